// Check boxes, radio buttons and links with the mouse and the keyboard, as on Windows.

#include <QAccessible>
#include <QCheckBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <functional>
#include <string>
#include <vector>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

using MouseAndKeys = LiveWindow;

// The whole laid-out rectangle reacts, also beyond the painted caption.
TEST_F(MouseAndKeys, ClickAnywhereInTheLaidOutRectangleToggles) {
    struct Spot {
        std::function<forms::Control&()> control;
        std::size_t page;
        QPoint at;
        std::function<bool()> reached;
    };
    const Spot spots[] = {
        {[&]() -> forms::Control& { return form().AllowHealth; },
         1,
         {75, 8},
         [&] { return form().AllowHealth.checked(); }},
        {[&]() -> forms::Control& { return form().AllowHealth; },
         1,
         {96, 16},
         [&] { return !form().AllowHealth.checked(); }},  // the far corner: off again
        {[&]() -> forms::Control& { return form().DMLMS; },
         0,
         {110, 2},
         [&] { return form().settings.DMType == "deathmatch 2"; }},
        {[&]() -> forms::Control& { return form().ColdNightSetup; },
         0,
         {86, 14},
         [&] { return form().settings.BotMode == 0; }},
    };
    for (const Spot& spot : spots) {
        forms::Control& control = spot.control();
        SCOPED_TRACE(control.name() + " at " + std::to_string(spot.at.x()));
        showPage(spot.page);
        QWidget* button = widgetOf(control);
        ASSERT_GT(button->width(), spot.at.x());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, spot.at);
        EXPECT_TRUE(spot.reached());
    }
}

// Arrow keys move the check with the focus inside a group, around its ends and past buttons out
// of use; the handler of the newly checked button runs as for a click.
TEST_F(MouseAndKeys, ArrowKeysMoveTheCheckInsideARadioGroup) {
    makeActive();
    auto& normal = widget<QRadioButton>(form().DMNormal);
    normal.setFocus();
    struct Step {
        Qt::Key key;
        const char* dmType;
        const forms::RadioButton* checked;
    };
    const Step steps[] = {
        {Qt::Key_Down, "deathmatch 2", &form().DMLMS},
        {Qt::Key_Right, "teamplay 1", &form().DMTeamplay},
        {Qt::Key_Down, "deathmatch 1", &form().DMNormal},  // around the end
        {Qt::Key_Up, "teamplay 1", &form().DMTeamplay},
        {Qt::Key_Left, "deathmatch 2", &form().DMLMS},
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(form().settings.DMType, step.dmType);
        EXPECT_TRUE(step.checked->checked());
        EXPECT_EQ(QApplication::focusWidget(), widgetOf(*step.checked));
        EXPECT_TRUE(widget<QRadioButton>(*step.checked).isChecked());
    }

    // The other group is its own: the bot buttons, whose handler switches the bot.
    widget<QRadioButton>(form().KrazeSetup).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(form().settings.BotMode, 0);
    EXPECT_TRUE(form().ColdNightSetup.checked());
    EXPECT_TRUE(form().DMLMS.checked());  // untouched by the other group
    // With ColdNightBOT "Last Man Standing" is out of use, and the arrows pass over it.
    ASSERT_FALSE(form().DMLMS.enabled());
    normal.setFocus();
    QTest::keyClick(&normal, Qt::Key_Down);
    EXPECT_TRUE(form().DMTeamplay.checked());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form().DMTeamplay));
}

// The About dialog opens on "Back"; Tab reaches the three links, and Enter, the space bar or the
// accessibility action opens each as a click does.
TEST_F(MouseAndKeys, AboutLinksAreReachedWithTabAndOpenedFromTheKeyboard) {
    std::vector<std::string> focused;
    QTimer::singleShot(0, [&] {
        QWidget& dialog = session->aboutWindow();
        // Back closes the dialog whatever happens before, so that no test hangs on it.
        const auto back = qScopeGuard(
            [&] { QTest::mouseClick(&widget<KeyButton>(about().Button1), Qt::LeftButton); });
        if (!QTest::qWaitForWindowActive(&dialog))
            return;
        const auto focusName = [] {
            QWidget* widget = QApplication::focusWidget();
            return widget != nullptr ? toAnsi(widget->objectName()) : std::string("(none)");
        };
        focused.push_back(focusName());
        QTest::keyClick(&dialog, Qt::Key_Tab);
        focused.push_back(focusName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused.push_back(focusName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QAccessibleInterface* link =
            QAccessible::queryAccessibleInterface(widgetOf(about().Label8));
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused.push_back(focusName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused.push_back(focusName());
    });
    QTest::mouseClick(&widget<KeyButton>(form().InfoButton), Qt::LeftButton);

    EXPECT_EQ(focused,
              (std::vector<std::string>{"Button1", "Label2", "Label6", "Label8", "Button1"}));
    std::vector<std::string> opened;
    for (const auto& call : shell.calls)
        opened.push_back(call.file);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"mailto:me@example.org", "http://example.org/index.html",
                                        "http://bots.example.org/"}));
    EXPECT_FALSE(session->aboutWindow().isVisible());
}

// Labels that open nothing take no focus.
TEST_F(MouseAndKeys, PlainLabelsStayOutOfTheTabOrder) {
    session->aboutWindow();
    for (const forms::Control* label : {static_cast<const forms::Control*>(&about().Label1),
                                        static_cast<const forms::Control*>(&about().Label4),
                                        static_cast<const forms::Control*>(&about().Label9)}) {
        EXPECT_EQ(widgetOf(*label)->focusPolicy(), Qt::NoFocus) << label->name();
    }
    EXPECT_EQ(widgetOf(form().CurrentDMFlagsLabel), nullptr);  // its page is not built yet
    showPage(1);
    EXPECT_EQ(widgetOf(form().CurrentDMFlagsLabel)->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace quorvel::qt::test
