// The program's icon: a 32 by 32 crosshair in the 16-colour palette, drawn for Quorvel.
#include "qt/icon.h"

#include <QApplication>
#include <QPixmap>

namespace quorvel::qt {

namespace {

// XPM: width height colours chars-per-pixel, then the palette, then the rows. The same file is
// the source of the icon files that are installed (packaging/make-icons.sh).
#include "qt/icon.xpm"  // NOLINT(bugprone-suspicious-include): the picture is C source

}  // namespace

QIcon programIcon() {
    static const QIcon icon{QPixmap(quorvel_icon)};
    return icon;
}

}  // namespace quorvel::qt
