#pragma once
// How the model's fonts and system colours look in Qt.

#include <QColor>
#include <QFont>
#include <QPalette>

#include "forms/geometry.h"

namespace quorvel::qt {

// Asks for the model's family first and falls back to a metric-compatible face where it is
// missing (Liberation Sans for "MS Sans Serif", Liberation Serif for "Times New Roman").
void installFontSubstitutions();
QFont qtFont(const forms::Font& font);

// The colour of a system colour role; Default gives an invalid colour (keep the widget's own).
QColor qtColor(forms::Color color);

// A palette that sets only what differs from the widget's normal look: the text colour when it
// is not the ordinary window text, and the background, when one is given, in `backgroundRole`
// only (a window's colour must not reach the fields inside it). The disabled group is left
// alone so that a disabled control still looks disabled.
QPalette qtPalette(forms::Color text, forms::Color background, QPalette::ColorRole backgroundRole);

}  // namespace quorvel::qt
