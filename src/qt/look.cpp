#include "qt/look.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "qt/text_codec.h"

namespace quorvel::qt {

namespace {

struct Substitution {
    const char* family;
    const char* substitute;
};

constexpr Substitution kSubstitutions[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
};

// The family itself when it is installed, else its first installed substitute. Asking for the
// face that is there spares Qt a fallback search for the missing one at every font. The list of
// installed families is read once; QFontDatabase::hasFamily would also run fontconfig's alias
// rules for every name it is asked about.
QString availableFamily(const QString& family) {
    static std::map<QString, QString> resolved;
    const auto found = resolved.find(family);
    if (found != resolved.end())
        return found->second;
    static const QStringList installed = QFontDatabase::families();
    const auto isInstalled = [](const QString& name) {
        return installed.contains(name, Qt::CaseInsensitive);
    };
    QString choice = family;
    if (!isInstalled(family)) {
        for (const QString& substitute : QFont::substitutes(family)) {
            if (isInstalled(substitute)) {
                choice = substitute;
                break;
            }
        }
    }
    resolved.emplace(family, choice);
    return choice;
}

// The model's colours of a widget that has its own, kept on it so that a new desktop palette can
// be followed.
constexpr const char* kTextColour = "quorvelTextColour";
constexpr const char* kBackgroundColour = "quorvelBackgroundColour";
constexpr const char* kBackgroundRole = "quorvelBackgroundRole";

// Gives every widget with colours of its own a palette made afresh from the desktop's new one,
// so that fixed colours are chosen for the palette in use (a theme may switch while we run).
class PaletteFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt tells the application itself and the windows, not each widget inside them.
        if (event->type() == QEvent::ApplicationPaletteChange &&
            watched == QApplication::instance()) {
            for (QWidget* widget : QApplication::allWidgets()) {
                const QVariant text = widget->property(kTextColour);
                if (!text.isValid())
                    continue;
                widget->setPalette(qtPalette(
                    static_cast<forms::Color>(text.toInt()),
                    static_cast<forms::Color>(widget->property(kBackgroundColour).toInt()),
                    static_cast<QPalette::ColorRole>(widget->property(kBackgroundRole).toInt())));
            }
        }
        return false;
    }
};

}  // namespace

void followDesktopPalette() {
    QApplication::instance()->installEventFilter(
        new PaletteFollower(QApplication::instance()));  // the application owns it
}

void applyColours(QWidget& widget, forms::Color text, forms::Color background,
                  QPalette::ColorRole backgroundRole) {
    widget.setProperty(kTextColour, static_cast<int>(text));
    widget.setProperty(kBackgroundColour, static_cast<int>(background));
    widget.setProperty(kBackgroundRole, static_cast<int>(backgroundRole));
    widget.setPalette(qtPalette(text, background, backgroundRole));
}

void installFontSubstitutions() {
    for (const auto& entry : kSubstitutions) {
        QFont::insertSubstitution(QString::fromLatin1(entry.family),
                                  QString::fromLatin1(entry.substitute));
    }
}

QFont qtFont(const forms::Font& font) {
    QFont result;
    result.setFamilies({availableFamily(fromAnsi(font.family))});
    result.setPixelSize(font.pixelHeight);
    result.setBold(font.bold);
    result.setUnderline(font.underline);
    // Stated as well, so that nothing of a theme's font (an italic one, say) shows through.
    result.setItalic(false);
    result.setStrikeOut(false);
    result.setOverline(false);
    return result;
}

namespace {

// The screen shows 8 bits a channel; a QColor may hold more (16), which would let a colour pass
// that is drawn a shade off, under the line.
QColor asDrawn(const QColor& color) {
    const QColor rgb = color.toRgb();
    return QColor(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace

double relativeLuminance(const QColor& color) {
    // WCAG 2, in double precision from the drawn 8-bit channels, so that a ratio just under the
    // line (4.496) is never taken for one on it.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = asDrawn(color);
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkPalette(const QPalette& palette) {
    return relativeLuminance(palette.color(QPalette::Active, QPalette::Window)) <
           relativeLuminance(palette.color(QPalette::Active, QPalette::WindowText));
}

QColor readableOn(const QColor& text, const std::vector<QColor>& backgrounds) {
    const auto worst = [&](const QColor& candidate) {
        double lowest = 21.0;
        for (const QColor& background : backgrounds)
            lowest = std::min(lowest, contrastRatio(candidate, background));
        return lowest;
    };
    if (worst(text) >= kReadableContrast)
        return text;
    // Same hue and saturation, lighter or darker: whichever way the far end reads better.
    const QColor hsl = text.toHsl();
    const bool lighter = worst(Qt::white) >= worst(Qt::black);
    for (int step = 1; step <= 100; ++step) {
        const float lightness = static_cast<float>(hsl.lightnessF()) +
                                (lighter ? 1.0F - static_cast<float>(hsl.lightnessF())
                                         : -static_cast<float>(hsl.lightnessF())) *
                                    static_cast<float>(step) / 100.0F;
        // Judged, and returned, as the screen will show it.
        const QColor candidate =
            asDrawn(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness));
        if (worst(candidate) >= kReadableContrast)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QColor qtColor(forms::Color color) {
    const QPalette system = QApplication::palette();
    switch (color) {
        case forms::Color::Default:
            return {};
        case forms::Color::WindowText:
            return system.color(QPalette::Active, QPalette::WindowText);
        case forms::Color::Window:
            return system.color(QPalette::Active, QPalette::Base);
        case forms::Color::ButtonFace:
            return system.color(QPalette::Active, QPalette::Button);
        // Classic grey of an inactive title bar: the status strip's background and the colour
        // of labels whose control is out of use.
        case forms::Color::InactiveCaption:
            return QColor(128, 128, 128);
        case forms::Color::Menu:
            return system.color(QPalette::Active, QPalette::Window);
        case forms::Color::MenuText:
            return system.color(QPalette::Active, QPalette::WindowText);
        case forms::Color::Navy:
            return QColor(0, 0, 128);
        case forms::Color::Maroon:
            return QColor(128, 0, 0);
    }
    return {};
}

QPalette qtPalette(forms::Color text, forms::Color background, QPalette::ColorRole backgroundRole) {
    QPalette palette;
    palette.setResolveMask(0);
    const QPalette system = QApplication::palette();
    // The fixed colours (navy and maroon links, the grey strip and disabled labels) were made
    // for a light window. On a dark one each gets the lightness it needs to stay readable on
    // what lies behind it: its own background, else the window's and the form's colour.
    QColor textColor = qtColor(text);
    if (isDarkPalette(system)) {
        std::vector<QColor> behind;
        if (background != forms::Color::Default) {
            behind.push_back(qtColor(background));
        } else {
            behind.push_back(system.color(QPalette::Active, backgroundRole));
            behind.push_back(system.color(QPalette::Active, QPalette::Button));
        }
        textColor = readableOn(textColor, behind);
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (text != forms::Color::WindowText && text != forms::Color::Default) {
            const QColor color = textColor;
            palette.setColor(group, QPalette::WindowText, color);
            palette.setColor(group, QPalette::Text, color);
            palette.setColor(group, QPalette::ButtonText, color);
        }
        if (background != forms::Color::Default) {
            palette.setColor(group, backgroundRole, qtColor(background));
        }
    }
    // A dark theme's grey for controls out of use is often too dim to read (#808080 on #424245 is
    // 2.5:1). It is lightened just enough, so a disabled control still reads as disabled. Set on
    // a window, it reaches every widget inside that keeps the disabled group of its window.
    if (isDarkPalette(system)) {
        std::vector<QColor> behind;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            behind.push_back(system.color(QPalette::Disabled, role));
        if (background != forms::Color::Default)
            behind.push_back(qtColor(background));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(QPalette::Disabled, role,
                             readableOn(system.color(QPalette::Disabled, role), behind));
        }
    }
    return palette;
}

}  // namespace quorvel::qt
