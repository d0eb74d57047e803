#include "qt/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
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

}  // namespace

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
    return result;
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
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (text != forms::Color::WindowText && text != forms::Color::Default) {
            const QColor color = qtColor(text);
            palette.setColor(group, QPalette::WindowText, color);
            palette.setColor(group, QPalette::Text, color);
            palette.setColor(group, QPalette::ButtonText, color);
        }
        if (background != forms::Color::Default) {
            palette.setColor(group, backgroundRole, qtColor(background));
        }
    }
    return palette;
}

}  // namespace quorvel::qt
