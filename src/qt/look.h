#pragma once
// How the model's fonts and system colours look in Qt.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "forms/geometry.h"

namespace quorvel::qt {

// Asks for the model's family first and falls back to a metric-compatible face where it is
// missing (Liberation Sans for "MS Sans Serif", Liberation Serif for "Times New Roman").
void installFontSubstitutions();
QFont qtFont(const forms::Font& font);

// Contrast of two colours by the WCAG 2 formula, from 1 (the same) to 21 (black and white), of
// the colours as drawn (8 bits a channel), computed exactly: nothing is rounded before the
// comparison with kReadableContrast.
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast a text keeps with its background.
inline constexpr double kReadableContrast = 4.5;
// A palette whose window is darker than its text.
bool isDarkPalette(const QPalette& palette);
// `text` when it keeps kReadableContrast with every colour of `backgrounds`, else the nearest
// colour of its hue, lighter or darker, that does, as an 8-bit colour.
QColor readableOn(const QColor& text, const std::vector<QColor>& backgrounds);

// The colour of a system colour role; Default gives an invalid colour (keep the widget's own).
QColor qtColor(forms::Color color);

// A palette that sets only what differs from the widget's normal look: the text colour when it
// is not the ordinary window text, and the background, when one is given, in `backgroundRole`
// only (a window's colour must not reach the fields inside it). The disabled group is left
// alone so that a disabled control still looks disabled. On a dark palette the text colour is
// made readable on its background (readableOn), and so is the theme's disabled text colour; on
// a light one the colours are used as they are.
QPalette qtPalette(forms::Color text, forms::Color background, QPalette::ColorRole backgroundRole);

// Sets qtPalette's palette on `widget`; once followDesktopPalette has run, the palette is made
// again whenever the application's palette changes (a desktop theme switched while we run).
void followDesktopPalette();
void applyColours(QWidget& widget, forms::Color text, forms::Color background,
                  QPalette::ColorRole backgroundRole);

}  // namespace quorvel::qt
