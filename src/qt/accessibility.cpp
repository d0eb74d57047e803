/*
 * Tells assistive tools what a window is and what a dialog says. Qt calls the installed factory
 * with a class name and an object; the factory offers both to a row of makers, and the first that
 * returns an interface decides, while null from all of them leaves the object to Qt. The maker for
 * windows comes last, and its dialog interface gathers the captions anew whenever the description
 * is asked for.
 */
#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "qt/views/choice_buttons.h"
#include "qt/views/line_accessible.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

// A dialog's description is its text: the captions of its labels and panels, line by line from
// the top, so that a screen reader reads all of it when the dialog opens.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return shownText();
        return QAccessibleWidget::text(kind);
    }

private:
    QString shownText() const {
        struct Caption {
            QPoint at;
            QString text;
        };
        std::vector<Caption> captions;
        for (QWidget* child : widget()->findChildren<QWidget*>()) {
            // Visibility is asked relative to the dialog, so captions count even before the dialog
            // itself is shown, while those inside a hidden parent do not.
            if (!child->isVisibleTo(widget()))
                continue;
            QString text;
            if (auto* panel = dynamic_cast<BevelPanel*>(child))
                text = panel->caption();
            else if (auto* label = dynamic_cast<ClickLabel*>(child))
                text = label->text();
            if (!text.trimmed().isEmpty())
                captions.push_back({child->mapTo(widget(), QPoint(0, 0)), text.trimmed()});
        }
        // Positions are in the dialog's coordinates, whichever widget holds the caption. Captions
        // at (10,40), (80,20) and (10,20) are read third, second, first.
        std::sort(captions.begin(), captions.end(), [](const Caption& a, const Caption& b) {
            return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
        QStringList lines;
        int lineTop = -1;
        for (const Caption& caption : captions) {
            if (!lines.isEmpty() && caption.at.y() == lineTop)
                lines.back() += u' ' + caption.text;
            else
                lines.append(caption.text);
            lineTop = caption.at.y();
        }
        return lines.join(u' ');
    }
};

// The main window is a frame, the About dialog a dialog; both are named by their titles.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object) {
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // more specific name is tried before this one comes up.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* window = qobject_cast<QWidget*>(object);
    if (window == nullptr || !window->isWindow())
        return nullptr;
    if (dynamic_cast<UnclosableWindow*>(window) != nullptr)
        return new DialogAccessible(window);
    return new QAccessibleWidget(window, QAccessible::Window);
}

QAccessibleInterface* accessibleOfOurs(const QString& className, QObject* object) {
    using Factory = QAccessibleInterface* (*)(const QString&, QObject*);
    for (const Factory factory : {accessibleChoice, accessibleLine, accessibleSpin, accessibleCombo,
                                  accessiblePanel, accessibleLabel, accessibleGroup, accessiblePage,
                                  accessiblePageStack, accessibleTabBar, accessibleWindow}) {
        if (QAccessibleInterface* found = factory(className, object))
            return found;
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    // Qt asks the factory installed last first, so this must run after the QApplication has
    // installed the one for Qt's own widgets.
    QAccessible::installFactory(&accessibleOfOurs);
}

}  // namespace quorvel::qt
