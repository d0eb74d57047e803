#pragma once
// The Launch button's context menu: "Copy command line" puts the command a Launch would start
// now on the clipboard, "Open script" opens the bot's server config script. The window itself
// looks as before.

#include <QWidget>

#include "forms/application.h"
#include "ui/tform1.h"

namespace quorvel::qt {

void installLaunchMenu(QWidget& button, forms::Application& app, TForm1& form);

}  // namespace quorvel::qt
