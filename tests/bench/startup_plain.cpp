// A reference for the start-up benchmark: a plain Qt window of Quorvel's size with about as many
// ordinary widgets as Quorvel has controls, built the usual way. It shows what any window of
// this kind costs over an empty one, so Quorvel's own overhead can be told apart from Qt's.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(514, 329);
    window.move(241, 172);
    window.setWindowTitle(QStringLiteral("Plain"));
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 513, 289);
    const char* names[] = {"General Settings", "DM-Flags", "Bots"};
    for (const char* name : names) {
        auto* page = new QWidget;
        tabs->addTab(page, QString::fromLatin1(name));
        auto* group = new QGroupBox(QStringLiteral("Group"), page);
        group->setGeometry(8, 8, 273, 137);
        for (int i = 0; i < 10; ++i) {
            auto* label = new QLabel(QStringLiteral("Label %1").arg(i), group);
            label->setGeometry(8 + (i % 2) * 128, 16 + (i / 2) * 20, 60, 17);
            auto* box = new QCheckBox(QStringLiteral("Check %1").arg(i), group);
            box->setGeometry(70 + (i % 2) * 128, 16 + (i / 2) * 20, 60, 17);
        }
        for (int i = 0; i < 3; ++i) {
            auto* spin = new QSpinBox(page);
            spin->setGeometry(300, 8 + i * 30, 60, 22);
            auto* combo = new QComboBox(page);
            combo->setEditable(true);
            combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
            combo->setGeometry(370, 8 + i * 30, 100, 21);
            auto* edit = new QLineEdit(QStringLiteral("text"), page);
            edit->setGeometry(300, 100 + i * 30, 100, 21);
            auto* button = new QPushButton(QStringLiteral("Button"), page);
            button->setGeometry(410, 100 + i * 30, 80, 25);
            auto* radio = new QRadioButton(QStringLiteral("Radio"), page);
            radio->setGeometry(8, 160 + i * 20, 100, 17);
        }
    }
    new QPlainTextEdit(tabs->widget(2));
    auto* launch = new QPushButton(QStringLiteral("Launch"), &window);
    launch->setGeometry(424, 296, 89, 33);
    auto* strip = new QLabel(QStringLiteral("Welcome"), &window);
    strip->setGeometry(0, 296, 417, 33);
    const quorvel::bench::FirstPaintReporter reporter(window);
    window.show();
    return QApplication::exec();
}
