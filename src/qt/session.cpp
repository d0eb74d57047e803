/*
 * Sets up the application-wide look, then ties one run of the program to its windows. A Session
 * builds the view first, the program on that view and the windows from the program's forms. Only
 * then can the launch and setup menus be hung on Button1's widget, which exists once the windows
 * are built.
 */
#include "qt/session.h"

#include <QApplication>
#include <QMenu>

#include "qt/accessibility.h"
#include "qt/compact_style.h"
#include "qt/icon.h"
#include "qt/launch_menu.h"
#include "qt/look.h"
#include "qt/setup_menu.h"

namespace quorvel::qt {

void prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // The name of the installed menu entry: Wayland docks match the window to it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    QApplication::setStyle(new CompactStyle);  // the application owns its style
    installFontSubstitutions();
    followDesktopPalette();
    QApplication::setFont(qtFont(forms::Font{}));
    QApplication::setWindowIcon(programIcon());
    installAccessibility();
}

Session::Session(Shell& shell, const AboutContacts& contacts)
    : program(view, shell, contacts),
      windows(program.app, {program.Form1.get(), program.Form2.get()}) {
    view.setWindows(&windows);
    QMenu& launchMenu =
        installLaunchMenu(*windows.widgetOf(program.Form1->Button1), program.app, *program.Form1);
    addSetupItems(launchMenu, mainWindow(), program.app, *program.Form1);
}

Session::~Session() {
    // The body runs before the members are destroyed, and windows goes first among them, so the
    // view must drop its pointer here.
    view.setWindows(nullptr);
}

void Session::showMainWindow() {
    mainWindow().show();
}

QWidget& Session::mainWindow() {
    return windows.viewOf(*program.Form1)->window();
}

QWidget& Session::aboutWindow() {
    return windows.viewOf(*program.Form2)->window();
}

}  // namespace quorvel::qt
