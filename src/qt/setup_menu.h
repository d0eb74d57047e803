#pragma once
// The Launch button's menu items for named setups: "Save setup as..." and the "Setups" submenu
// (each setup loads on choosing it; its "Delete setup" submenu removes one after asking).

#include <QWidget>

#include "forms/application.h"
#include "ui/tform1.h"

namespace quorvel::qt {

// Adds the items, in that order, after the ones `menu` has: `menu` is the Launch button's menu,
// or the button itself while its menu is made from the button's own actions. `window` owns the
// dialogs.
void addSetupItems(QWidget& menu, QWidget& window, forms::Application& app, TForm1& form);

}  // namespace quorvel::qt
