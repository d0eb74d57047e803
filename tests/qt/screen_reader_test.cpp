// What a screen reader meets in the window: page keys from anywhere, pages named as their tabs,
// controls inside the groups they are drawn in, and fields whose text reaches the model by any
// door.

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

using ScreenReader = LiveWindow;

QAccessibleInterface* accessibleOf(QWidget* widget) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
    if (found == nullptr)
        throw std::logic_error("no accessible interface");
    return found;
}

// The name of the nearest grouping above the accessible object, or "" when there is none.
QString groupAbove(QAccessibleInterface* inner) {
    for (QAccessibleInterface* up = inner->parent(); up != nullptr; up = up->parent()) {
        if (up->role() == QAccessible::Grouping)
            return up->text(QAccessible::Name);
        if (up->role() == QAccessible::PropertyPage || up->role() == QAccessible::Window)
            return {};
    }
    return {};
}

// Each page is its tab's page, named by its tab, and the tab list has a name of its own.
TEST_F(ScreenReader, PagesAreNamedByTheirTabsAndTheTabListIsNamed) {
    const auto& pages = form().Inhalt.children();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        showPage(i);
        QAccessibleInterface* page = accessibleOf(widgetOf(*pages[i]));
        EXPECT_EQ(page->role(), QAccessible::PropertyPage) << i;
        EXPECT_EQ(page->text(QAccessible::Name),
                  widget<QTabWidget>(form().Inhalt).tabText(static_cast<int>(i)));
    }
    QAccessibleInterface* list = accessibleOf(widget<QTabWidget>(form().Inhalt).tabBar());
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
}

// A control drawn inside a group box is inside it in the tree, so the reader says the group's
// name when the focus enters it; the others stay outside. The hint rule keeps the model's
// containers: the radio buttons still show an empty strip.
TEST_F(ScreenReader, ControlsDrawnInsideAGroupAreInsideItInTheTree) {
    struct Row {
        std::function<forms::Control&()> control;
        const char* group;
    };
    const Row rows[] = {
        {[&]() -> forms::Control& { return form().DMNormal; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().DMLMS; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().DMTeamplay; }, " Multiplayer "},
        {[&]() -> forms::Control& { return form().BotSkillSetup; }, " Limits "},
        {[&]() -> forms::Control& { return form().BotSkillLabel; }, " Limits "},
        {[&]() -> forms::Control& { return form().DMFragWahl; }, " Limits "},
        {[&]() -> forms::Control& { return form().MapWahl; }, ""},
        {[&]() -> forms::Control& { return form().MapLabel; }, ""},
        {[&]() -> forms::Control& { return form().KrazeSetup; }, " Game Setup "},
    };
    for (const Row& row : rows) {
        forms::Control& control = row.control();
        EXPECT_EQ(groupAbove(accessibleOf(widgetOf(control))).toStdString(), row.group)
            << control.name();
    }
    // Drawn where it was: the same place on the window.
    QWidget& window = session->mainWindow();
    EXPECT_EQ(widgetOf(form().DMLMS)->mapTo(&window, QPoint(0, 0)),
              widgetOf(form().Seite1)->mapTo(&window, QPoint(16, 44)));
    EXPECT_EQ(widgetOf(form().BotSkillSetup)->mapTo(&window, QPoint(0, 0)),
              widgetOf(form().Seite1)->mapTo(&window, QPoint(432, 90)));
    pointAt(form().BotSkillSetup);
    EXPECT_EQ(form().ToolTip.caption(), form().BotSkillSetup.hint());
    pointAt(form().DMLMS);
    EXPECT_EQ(form().ToolTip.caption(), "");
}

// Ctrl+Tab / Ctrl+PageDown and their reverses turn the pages wherever the focus is in the
// window, around the ends; the focus then is on the tabs, where the reader says the new page.
TEST_F(ScreenReader, PageKeysTurnThePagesFromAnywhereInTheWindow) {
    makeActive();
    struct Case {
        const char* where;
        std::function<forms::Control&()> focus;
        std::size_t from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t to;
    };
    const Case cases[] = {
        {"Launch", [&]() -> forms::Control& { return form().Button1; }, 0, Qt::Key_Tab,
         Qt::ControlModifier, 1},
        {"launch KP", [&]() -> forms::Control& { return form().Launch; }, 1, Qt::Key_Tab,
         Qt::ControlModifier, 2},
        {"Info, around the end", [&]() -> forms::Control& { return form().InfoButton; }, 2,
         Qt::Key_Tab, Qt::ControlModifier, 0},
        {"Save settings, back", [&]() -> forms::Control& { return form().ExitSave; }, 0,
         Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {"a spin field", [&]() -> forms::Control& { return form().DMFragWahl; }, 0,
         Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"the File box", [&]() -> forms::Control& { return form().BotConfigAnwahl; }, 2,
         Qt::Key_PageUp, Qt::ControlModifier, 1},
        {"the File box, on", [&]() -> forms::Control& { return form().BotConfigAnwahl; }, 2,
         Qt::Key_PageDown, Qt::ControlModifier, 0},
        {"the memo", [&]() -> forms::Control& { return form().BotDateiAnzeige; }, 2, Qt::Key_Tab,
         Qt::ControlModifier, 0},
        {"a name field", [&]() -> forms::Control& { return form().PlayerNameSetup; }, 0,
         Qt::Key_PageUp, Qt::ControlModifier, 2},
    };
    auto& tabs = widget<QTabWidget>(form().Inhalt);
    for (const Case& step : cases) {
        showPage(step.from);
        forms::Control& target = step.focus();
        const std::string fileBefore = form().BotConfigAnwahl.text();
        QWidget* focus = widgetOf(target);
        ASSERT_NE(focus, nullptr) << step.where;
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(form().Inhalt.activePage(), step.to) << step.where;
        EXPECT_EQ(tabs.currentIndex(), static_cast<int>(step.to)) << step.where;
        EXPECT_EQ(QApplication::focusWidget(), tabs.tabBar()) << step.where;
        EXPECT_EQ(form().BotConfigAnwahl.text(), fileBefore)
            << step.where << ": the keys are not typed";
    }
}

}  // namespace
}  // namespace quorvel::qt::test
