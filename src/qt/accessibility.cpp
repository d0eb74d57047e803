#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "qt/views/choice_buttons.h"
#include "qt/views/line_accessible.h"
#include "qt/views/views.h"
#include "qt/widgets.h"

namespace quorvel::qt {

namespace {

// The main window is a frame, the About dialog a dialog; both are named by their titles.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* window = qobject_cast<QWidget*>(object);
    if (window == nullptr || !window->isWindow())
        return nullptr;
    const bool dialog = dynamic_cast<UnclosableWindow*>(window) != nullptr;
    return new QAccessibleWidget(window, dialog ? QAccessible::Dialog : QAccessible::Window);
}

QAccessibleInterface* accessibleOfOurs(const QString& className, QObject* object) {
    using Factory = QAccessibleInterface* (*)(const QString&, QObject*);
    for (const Factory factory :
         {accessibleChoice, accessibleLine, accessibleSpin, accessibleCombo, accessiblePanel,
          accessibleLabel, accessibleGroup, accessiblePage, accessibleTabBar, accessibleWindow}) {
        if (QAccessibleInterface* found = factory(className, object))
            return found;
    }
    return nullptr;
}

}  // namespace

void installAccessibility() {
    QAccessible::installFactory(&accessibleOfOurs);
}

}  // namespace quorvel::qt
