// The baseline of the start-up benchmark: an empty window of Quorvel's client size.

#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(514, 329);
    window.move(241, 172);
    window.setWindowTitle(QStringLiteral("Empty"));
    const quorvel::bench::FirstPaintReporter reporter(window);
    window.show();
    return QApplication::exec();
}
