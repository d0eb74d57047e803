#pragma once
// The Launch button's context menu: "Copy command line" puts the command a Launch would start
// now on the clipboard, "Open script" opens the bot's server config script. The window itself
// looks as before.

#include <QMenu>
#include <QWidget>

#include "forms/application.h"
#include "ui/tform1.h"

namespace quorvel::qt {

// Makes the menu, once, as a child of the button, and returns it: further entries are added to
// this same menu. Every opening shows this one menu, so that assistive tools keep seeing its
// entries (a menu made anew per opening reaches them empty from the second opening on).
QMenu& installLaunchMenu(QWidget& button, forms::Application& app, TForm1& form);

}  // namespace quorvel::qt
