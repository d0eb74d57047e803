// Quorvel's own start-up, exactly as main() does it, reporting the first paint of the main
// window for the start-up benchmark.

#include <QApplication>

#include "bench/first_paint.h"
#include "platform/shell.h"
#include "qt/session.h"
#include "qt/wayland_title_bars.h"

int main(int argc, char** argv) {
    const quorvel::qt::WaylandTitleBars titleBars;
    QApplication application(argc, argv);
    titleBars.choose();
    quorvel::qt::prepareApplication();
    const auto shell = quorvel::makeSystemShell();
    quorvel::qt::Session session(*shell, quorvel::qt::buildContacts());
    const quorvel::bench::FirstPaintReporter reporter(session.mainWindow());
    session.showMainWindow();
    return QApplication::exec();
}
