#pragma once
// One run of the program on screen: the view, the program's start-up (FormCreate included) and
// the windows drawn from its forms, torn down in the reverse order.

#include <QWidget>

#include "platform/shell.h"
#include "qt/qt_view.h"
#include "qt/window_set.h"
#include "ui/program.h"

namespace quorvel::qt {

// Application-wide set-up before any window: name, font substitutes, default font, icon, and
// colours that follow a change of the desktop's palette.
void prepareApplication();

// The About dialog's contacts as configured in the build.
AboutContacts buildContacts();

class Session {
public:
    Session(Shell& shell, const AboutContacts& contacts);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Shows the main window on its current page (the first at start).
    void showMainWindow();
    QWidget& mainWindow();
    // Built on first need, as when the program first shows it.
    QWidget& aboutWindow();

    QtView view;
    Program program;
    WindowSet windows;
};

}  // namespace quorvel::qt
