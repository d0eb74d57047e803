#pragma once
// The one icon of the program, for the application and both windows.

#include <QIcon>

namespace quorvel::qt {

QIcon programIcon();

}  // namespace quorvel::qt
