// The real windows drawn from the model, driven with real Qt input.

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

// What kind of widget stands for a control.
std::string kindOf(QWidget* widget) {
    // The casts run from top to bottom and the first match decides, so a class derived from
    // another in the list has to be tried before its base. A null widget fails each cast and comes
    // out as "other".
    if (dynamic_cast<QTabWidget*>(widget))
        return "tabs";
    if (dynamic_cast<KeyButton*>(widget))
        return "button";
    if (dynamic_cast<QCheckBox*>(widget))
        return "check";
    if (dynamic_cast<QRadioButton*>(widget))
        return "radio";
    if (dynamic_cast<GroupFrame*>(widget))
        return "group";
    if (dynamic_cast<BevelPanel*>(widget))
        return "panel";
    if (dynamic_cast<ClickLabel*>(widget))
        return "label";
    if (dynamic_cast<BevelLine*>(widget))
        return "line";
    if (dynamic_cast<SpinField*>(widget))
        return "spin";
    if (dynamic_cast<QComboBox*>(widget))
        return "combo";
    if (dynamic_cast<QLineEdit*>(widget))
        return "edit";
    if (dynamic_cast<QPlainTextEdit*>(widget))
        return "memo";
    return "other";
}

// The caption or text a widget shows.
QString shownText(QWidget* widget) {
    // Qt derives check boxes and radio buttons from QAbstractButton, so one cast serves them both.
    // KeyButton has no branch of its own below, so its caption has to be found here too.
    if (auto* button = dynamic_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* group = dynamic_cast<GroupFrame*>(widget))
        return group->caption();
    if (auto* panel = dynamic_cast<BevelPanel*>(widget))
        return panel->caption();
    if (auto* label = dynamic_cast<ClickLabel*>(widget))
        return label->text();
    // The number is read from the line edit inside the spin field, which is where typed text
    // appears.
    if (auto* spin = dynamic_cast<SpinField*>(widget))
        return spin->editor()->text();
    if (auto* combo = dynamic_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* edit = dynamic_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    // Tabs and bevel lines have no branch above and end here, which is why their rows in the
    // placement table expect an empty caption.
    return {};
}

// The text of a field as the model holds it.
std::string modelText(const forms::Control& control) {
    if (auto* edit = dynamic_cast<const forms::Edit*>(&control))
        return edit->text();
    if (auto* spin = dynamic_cast<const forms::SpinEdit*>(&control))
        return spin->text();
    if (auto* combo = dynamic_cast<const forms::ComboBox*>(&control))
        return combo->text();
    // This text stands for no real field content. A table row that leaves its caption null for a
    // control that is none of these three fails the comparison instead of matching by chance.
    return "(not a field)";
}

// One expected row of the placement table. The rows are aggregates, so a row may stop before the
// last member and then gets its default of null.
struct Placement {
    // Looked up with form().find, so it has to be the control's name in the model, not its
    // caption.
    const char* name;
    // One of the words kindOf returns.
    const char* kind;
    const char* parent;   // the model parent
    QRect geometry;       // a width of -1: sized to the text
    const char* caption;  // null: the field shows the model's text
    // The group box of the same container the control is drawn in, whose widget holds the
    // control's (geometry then relative to the group); null: the model parent's widget.
    const char* drawnIn = nullptr;
};

using WidgetTree = LiveWindow;

// Checks two trees at once: the model's, by parent name, and Qt's, by parent widget. They differ
// for controls drawn inside a group box. DMNormal is a child of Seite1 in the model, but its
// widget sits in that of DMTypeWahl. Its place (8, 16) counts from the group, which lies at (8,
// 8), so on the page it is at (16, 24).
TEST_F(WidgetTree, EachControlIsAWidgetOfItsKindAtItsBoundsInsideItsParent) {
    const Placement table[] = {
        {"Inhalt", "tabs", "Form1", {0, 0, 513, 289}, ""},
        {"Button1", "button", "Form1", {424, 296, 89, 33}, "Launch"},
        {"ToolTip", "panel", "Form1", {0, 296, 417, 33}, "Welcome to Quorvel!"},
        {"ExitSave", "check", "Form1", {416, 241, 89, 17}, "Save settings"},
        {"DMTypeWahl", "group", "Seite1", {8, 8, 185, 81}, " Multiplayer "},
        {"DMNormal", "radio", "Seite1", {8, 16, 113, 17}, "regular Deathmatch", "DMTypeWahl"},
        {"BotSkillSetup", "spin", "Seite1", {224, 82, 41, 22}, nullptr, "Limits"},
        {"BotSkillLabel", "panel", "Seite1", {152, 80, 65, 25}, "Bot Skill", "Limits"},
        {"FraglimitLabel", "panel", "Limits", {8, 16, 65, 25}, "Fraglimit"},
        {"DMFragWahl", "spin", "Limits", {80, 18, 49, 22}, nullptr},
        {"MapWahl", "combo", "Seite1", {56, 98, 137, 21}, nullptr},
        {"PlayerNameSetup", "edit", "PlayerSetupGroup", {72, 18, 105, 21}, nullptr},
        {"KrazeSetup", "radio", "GameSetupGroup", {16, 16, 73, 17}, "KrazeBOT"},
        {"CurrentDMFlagsLabel", "label", "Seite2", {304, 138, -1, 13}, "Current DM Flags:"},
        {"TeamplayByModel", "check", "DMFlagGroup", {128, 32, 137, 17}, "Teamplay by model, skin "},
        {"ZweiDuell", "button", "PreSetGroup", {8, 16, 81, 33}, "2 Player Duel"},
        {"BotDateiAnzeige", "memo", "TabSheet1", {8, 24, 353, 233}, ""},
        {"Bevel1", "line", "BotFilesGroup", {8, 128, 113, 9}, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        forms::Control* control = form().find(row.name);
        ASSERT_NE(control, nullptr);
        // A page's controls get their widgets when the page is first shown, so widgetOf would give
        // null for a row on a page not yet opened.
        showPageOf(*control);
        QWidget* view = widgetOf(*control);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(kindOf(view), row.kind);
        // Compares the model's parent, which stays the page even where the widget is held by a
        // group box.
        EXPECT_EQ(control->parent()->name(), row.parent);
        // The holder is the control whose widget should be the Qt parent: the named group box if
        // the row has one, otherwise the model parent.
        const forms::Control* holder =
            row.drawnIn != nullptr ? form().find(row.drawnIn) : control->parent();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(view->parentWidget(), widgetOf(*holder));
        QRect expected = row.geometry;
        // The width of such a label depends on the font of the machine, so it is measured from the
        // text the widget shows, in the widget's own font. The height from the table, 13 for
        // CurrentDMFlagsLabel, still has to match.
        if (expected.width() < 0) {
            expected.setWidth(view->fontMetrics().horizontalAdvance(shownText(view)));
        }
        EXPECT_EQ(view->geometry(), expected);
        // With a null caption the model's bytes are converted by fromAnsi and compared, so the row
        // does not fix a default value that belongs to the model.
        EXPECT_EQ(shownText(view),
                  row.caption ? QString::fromLatin1(row.caption) : fromAnsi(modelText(*control)));
    }
}

// Compares the tab widget with the model page by page, then uses the order of the window's child
// list to tell what lies above the tabs.
TEST_F(WidgetTree, PagesAreTheTabsInOrderAndTheWindowLevelControlsLieOnTop) {
    auto& tabs = widget<QTabWidget>(form().Inhalt);
    ASSERT_EQ(tabs.count(), 3);
    const forms::Page* pages[] = {&form().Seite1, &form().Seite2, &form().TabSheet1};
    const char* titles[] = {"General Settings", "DM-Flags", "Bots"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs.widget(i), widgetOf(*pages[i]));
        EXPECT_EQ(tabs.tabText(i), QString::fromLatin1(titles[i]));
    }
    EXPECT_EQ(tabs.currentIndex(), 0);

    // Qt keeps child widgets in stacking order, the last one on top, so a higher index means
    // nearer to the user.
    const QObjectList stacking = session->mainWindow().children();
    const auto below = stacking.indexOf(&tabs);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it from three controls of possibly different classes.
    for (const forms::Control* top : {static_cast<forms::Control*>(&form().Launch),
                                      static_cast<forms::Control*>(&form().ExitSave),
                                      static_cast<forms::Control*>(&form().InfoButton)}) {
        // indexOf gives -1 for a widget that is not a direct child of the window, so a control
        // placed inside the tabs fails here as well.
        EXPECT_GT(stacking.indexOf(widgetOf(*top)), below) << top->name();
    }
}

TEST_F(WidgetTree, WindowsHaveTheirFixedSizesTitlesAndFrames) {
    QWidget& main = session->mainWindow();
    // The height is the bottom of the lowest row of controls: the status strip starts at 296 and
    // is 33 high, 296 + 33 = 329.
    EXPECT_EQ(main.size(), QSize(514, 329));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorvel"));
    EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(main.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(main.windowIcon().isNull());

    // Asking for the About window builds it but does not show it, so its size and flags can be
    // checked while it is hidden.
    QWidget& dialog = session->aboutWindow();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.size(), QSize(234, 186));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(WidgetTree, ModelChangesReachTheWidgets) {
    // The Bots page is built and hidden again, so the changes reach live widgets.
    showPage(2);
    showPage(0);
    // The change is made on the model and not by a click on the widget, so whatever the widgets
    // show afterwards must have come to them from the model.
    program().app.dispatch([&] { form().ColdNightSetup.setChecked(true); });
    EXPECT_TRUE(widget<QRadioButton>(form().ColdNightSetup).isChecked());
    // Setting one radio button in the model clears its neighbour there, and that second change has
    // to arrive at its widget too.
    EXPECT_FALSE(widget<QRadioButton>(form().KrazeSetup).isChecked());
    EXPECT_FALSE(widget<QRadioButton>(form().DMLMS).isEnabled());
    EXPECT_TRUE(widget<QComboBox>(form().DefFileConfig).isEnabled());
    // Here and below the widget is compared with what the model holds now, so the test does not
    // depend on the names of the bot files.
    EXPECT_EQ(widget<BevelPanel>(form().BotDirLabel).caption(),
              fromAnsi(form().BotDirLabel.caption()));
    EXPECT_EQ(widget<QLineEdit>(form().BotPfadSetup).text(), fromAnsi(form().BotPfadSetup.text()));
    auto& files = widget<QComboBox>(form().BotConfigAnwahl);
    // Has to stop the test on a mismatch, because the loop uses the widget's row numbers as
    // indexes into the model's list.
    ASSERT_EQ(static_cast<std::size_t>(files.count()), form().BotConfigAnwahl.items().size());
    for (int i = 0; i < files.count(); ++i) {
        EXPECT_EQ(toAnsi(files.itemText(i)),
                  form().BotConfigAnwahl.items()[static_cast<std::size_t>(i)]);
    }
}

// A settings file that FormCreate loads into controls of the pages not shown at start.
class LazyPages : public LiveWindow {
protected:
    // The file has to be in the directory before the base class starts the program, since the
    // settings are loaded while the form is being created.
    void SetUp() override {
        dir.write("Quorvel.qvl",
                  "[Game Settings]\r\nHostname=Lazy Host\r\nMaxClients=7\r\nCheats=1\r\n");
        LiveWindow::SetUp();
    }
    // Whether any widget stands for one of the controls.
    bool anyBuilt(const std::vector<const forms::Control*>& controls) const {
        // widgetOf gives null for a control whose widget is not built, and the pointer serves as
        // the condition. An empty list gives false.
        return std::any_of(controls.begin(), controls.end(),
                           [&](const forms::Control* control) { return widgetOf(*control); });
    }
};

// Follows one page through its life: an empty tab, changes made to the model alone, the first
// showing, a change while hidden, and a second showing. The model must hold the full state
// throughout, as the widgets take theirs from it when they are built.
TEST_F(LazyPages, DMFlagsWidgetsAreBuiltOnFirstShowingInTheModelsCurrentState) {
    const std::vector<const forms::Control*> dmFlags = {
        &form().ShowDMFlags,   &form().FallingDamage,   &form().SameMap,     &form().CheatsSetup,
        &form().HostnameSetup, &form().MaxClientsSetup, &form().DMFlagGroup, &form().SetDMFlag};
    ASSERT_NE(widgetOf(form().Seite2), nullptr);  // the tab is there
    // findChildren searches the whole subtree, so not even a nested widget may exist under the
    // page yet.
    EXPECT_TRUE(widgetOf(form().Seite2)->findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(anyBuilt(dmFlags));

    // Two switches set through the model while their page has never been shown.
    program().app.dispatch([&] { form().FallingDamage.userClick(); });
    program().app.dispatch([&] { form().SameMap.userClick(); });
    ASSERT_EQ(form().ShowDMFlags.text(), "56");  // 16 + 8 + 32
    // Changing a control in the model must not bring its widget into being.
    EXPECT_FALSE(anyBuilt(dmFlags));

    showPage(1);
    // Showing the page through the tabs has to move the model's active page along with it.
    EXPECT_EQ(form().Inhalt.activePage(), 1u);
    EXPECT_EQ(widget<QLineEdit>(form().ShowDMFlags).text(), QStringLiteral("56"));
    EXPECT_TRUE(widget<QCheckBox>(form().FallingDamage).isChecked());
    EXPECT_TRUE(widget<QCheckBox>(form().SameMap).isChecked());
    EXPECT_FALSE(widget<QCheckBox>(form().WeaponsStay).isChecked());
    // What FormCreate loaded before any widget of the page existed.
    EXPECT_EQ(widget<QLineEdit>(form().HostnameSetup).text(), QStringLiteral("Lazy Host"));
    EXPECT_EQ(widget<SpinField>(form().MaxClientsSetup).editor()->text(), QStringLiteral("7"));
    EXPECT_TRUE(widget<QCheckBox>(form().CheatsSetup).isChecked());
    for (const forms::Control* control : dmFlags) {
        // None of these controls is drawn inside a group box other than its model parent, so here
        // the two parents agree.
        EXPECT_EQ(widgetOf(*control)->parentWidget(), widgetOf(*control->parent()))
            << control->name();
        EXPECT_TRUE(widgetOf(*control)->isVisible()) << control->name();
    }

    // Built once: the widgets stay the same and live when the page is shown again.
    QWidget* flags = widgetOf(form().ShowDMFlags);
    // The page is hidden now but its widgets exist. Clicking FallingDamage again takes its 8 off
    // the sum, 56 - 8 = 48, and the hidden field has to follow at once.
    showPage(0);
    program().app.dispatch([&] { form().FallingDamage.userClick(); });
    EXPECT_EQ(widget<QLineEdit>(form().ShowDMFlags).text(), QStringLiteral("48"));
    showPage(1);
    // The same pointer as before: showing the page again must not replace the widgets, or anything
    // holding on to one would lose it.
    EXPECT_EQ(widgetOf(form().ShowDMFlags), flags);
    EXPECT_FALSE(widget<QCheckBox>(form().FallingDamage).isChecked());
}

// Covers the opposite direction to a click on a tab: the model chooses the page, and the tab
// widget has to follow and build it. The bot was chosen earlier, while the lists to be filled had
// no widgets.
TEST_F(LazyPages, BotsPageShownThroughTheModelShowsTheBotChosenBefore) {
    const std::vector<const forms::Control*> bots = {&form().BotConfigAnwahl, &form().DefFileConfig,
                                                     &form().DefFileLabel, &form().BotDateiAnzeige};
    EXPECT_FALSE(anyBuilt(bots));
    QTest::mouseClick(&widget<QRadioButton>(form().ColdNightSetup), Qt::LeftButton);
    ASSERT_TRUE(form().ColdNightSetup.checked());
    EXPECT_FALSE(anyBuilt(bots));

    // This goes through the model's own page change, so the next line shows that the current tab
    // follows it.
    program().app.dispatch([&] { form().Inhalt.userSelectPage(2); });
    EXPECT_EQ(widget<QTabWidget>(form().Inhalt).currentIndex(), 2);
    EXPECT_TRUE(widgetOf(form().TabSheet1)->isVisible());
    auto& files = widget<QComboBox>(form().BotConfigAnwahl);
    QStringList shown;
    for (int i = 0; i < files.count(); ++i)
        shown.append(files.itemText(i));
    EXPECT_EQ(shown, (QStringList{"bot", "bot1", "bot2", "bot_pd", "ladies"}));
    EXPECT_TRUE(widget<QComboBox>(form().DefFileConfig).isEnabled());
    // The application's normal text colour means that the label is not greyed, in step with the
    // enabled box beside it.
    EXPECT_EQ(widget<BevelPanel>(form().DefFileLabel).palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    EXPECT_TRUE(widget<QPlainTextEdit>(form().BotDateiAnzeige).isVisible());
    // The DM-Flags page was never shown, so it is still not built.
    EXPECT_EQ(widgetOf(form().ShowDMFlags), nullptr);

    // And back to KrazeBOT while the page is shown: the label greys, the box goes out of use.
    QTest::mouseClick(&widget<QRadioButton>(form().KrazeSetup), Qt::LeftButton);
    EXPECT_FALSE(widget<QComboBox>(form().DefFileConfig).isEnabled());
    EXPECT_EQ(widget<BevelPanel>(form().DefFileLabel).palette().color(QPalette::WindowText),
              QColor(128, 128, 128));
}

TEST_F(LazyPages, AboutDialogIsBuiltWhenFirstNeeded) {
    // builtViewOf reports a view without creating one. It can be asked here without disturbing the
    // lazy building under test.
    EXPECT_EQ(session->windows.builtViewOf(about()), nullptr);
    EXPECT_EQ(widgetOf(about().Button1), nullptr);
    QWidget& dialog = session->aboutWindow();
    // After the first request for the window both lookups have to agree on one view.
    EXPECT_EQ(session->windows.builtViewOf(about()), session->windows.viewOf(about()));
    EXPECT_EQ(widget<KeyButton>(about().Button1).window(), &dialog);
    EXPECT_EQ(&session->aboutWindow(), &dialog);  // once
}

// The keyboard visits the controls container by container in creation order, and later siblings
// lie on top, however the pages were first shown.
TEST_F(LazyPages, FocusAndStackingOrderFollowCreationOrderWhicheverPageComesFirst) {
    // The pages are opened last to first, the reverse of their creation. Widgets simply added as
    // they are built would end up in the wrong focus order.
    showPage(2);
    showPage(1);
    showPage(0);
    QWidget& window = session->mainWindow();
    FormView& view = *session->windows.viewOf(form());

    std::vector<const forms::Control*> expected;
    // Walks the model depth first, adding each control that takes focus before the controls inside
    // it. It is a std::function because the lambda has to call itself. The ASSERT inside leaves
    // only the current call, not the test.
    const std::function<void(const forms::Control&)> visit = [&](const forms::Control& container) {
        for (const forms::Control* child : container.children()) {
            QWidget* shown = widgetOf(*child);
            ASSERT_NE(shown, nullptr) << child->name();
            if (shown->focusPolicy() != Qt::NoFocus)
                expected.push_back(child);
            visit(*child);
        }
        // This comes after the loop, so the pages themselves have been visited by now and only the
        // stacking check is skipped.
        if (container.kind() == forms::Kind::PageControl)
            return;  // pages are stacked by the tabs
        // Within each widget its controls' widgets stack in creation order; a group's widget
        // also holds those of the controls drawn inside it.
        std::vector<QWidget*> held;
        // Filters by the widget's real parent and not by the model's, since a group's widget also
        // holds controls whose model parent is the page. Taking them from form().controls() keeps
        // creation order.
        for (const auto& control : form().controls()) {
            QWidget* shown = widgetOf(*control);
            if (shown != nullptr && shown->parentWidget() == widgetOf(container))
                held.push_back(shown);
        }
        std::vector<QWidget*> stacked;
        // The child list is in stacking order. Children that stand for no control, such as a
        // widget's inner parts, are left out, as the model knows nothing of them. A control that
        // holds no others compares two empty lists.
        for (QObject* object : widgetOf(container)->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && view.controlOf(child) != nullptr)
                stacked.push_back(child);
        }
        EXPECT_EQ(stacked, held) << container.name();
    };
    visit(form());

    std::vector<const forms::Control*> visited;
    // Qt's focus chain is a ring, so the walk starts after the window and ends on coming back to
    // it.
    for (QWidget* next = window.nextInFocusChain(); next != &window;
         next = next->nextInFocusChain()) {
        const forms::Control* control = view.controlOf(next);
        if (control != nullptr && next->focusPolicy() != Qt::NoFocus)
            visited.push_back(control);
    }
    // Names instead of pointers, so that a failure prints a readable order.
    auto names = [](const std::vector<const forms::Control*>& controls) {
        std::vector<std::string> result;
        for (const forms::Control* control : controls)
            result.push_back(control->name());
        return result;
    };
    EXPECT_EQ(names(visited), names(expected));
}

using Input = LiveWindow;

// Follows a typed name from the key press through the model's settings into both files that a
// click on Launch writes. The trailing blank is typed on purpose and must survive every step.
TEST_F(Input, ClickingLaunchWritesTheScriptAndTheSettingsFile) {
    auto& name = widget<QLineEdit>(form().PlayerNameSetup);
    name.selectAll();
    QTest::keyClicks(&name, "Zed ");
    // A letter beyond ASCII goes in as its Windows-1252 byte.
    QTest::sendKeyEvent(QTest::Click, &name, Qt::Key_Adiaeresis, QString(QChar(0xE4)),
                        Qt::NoModifier);
    // One byte, 0xE4, and not the two that UTF-8 would need for the same letter.
    EXPECT_EQ(form().settings.PlayerName, "Zed \xE4");
    // The game keeps 7 bits of each byte of a name; the letter goes again.
    QTest::keyClick(&name, Qt::Key_Backspace);
    EXPECT_EQ(form().settings.PlayerName, "Zed ");

    QTest::mouseClick(&widget<KeyButton>(form().Button1), Qt::LeftButton);

    EXPECT_TRUE(errorBoxes.texts.empty());
    ASSERT_TRUE(dir.exists("kraze/kraze.cfg"));
    // The closing quote right after the blank shows that the name was not trimmed.
    EXPECT_NE(dir.read("kraze/kraze.cfg").find("set name \"Zed \"\r\n"), std::string::npos);
    ASSERT_TRUE(dir.exists("Quorvel.qvl"));
    EXPECT_NE(dir.read("Quorvel.qvl").find("PlayerName=Zed \r\n"), std::string::npos);
    EXPECT_TRUE(shell.calls.empty());  // "launch KP" is unticked at start
}

// The setting changes only when the whole text equals an item. "Center" gives 2, "Le" matches
// nothing and leaves 2, and the added "ft" completes "Left" and gives 1.
TEST_F(Input, TypingInTheHandednessBoxStoresOnlyWholeWords) {
    auto& hand = widget<QComboBox>(form().WelcheHand);
    hand.lineEdit()->selectAll();
    QTest::keyClicks(&hand, "Center");
    ASSERT_EQ(form().settings.Hand, 2);

    hand.lineEdit()->selectAll();
    QTest::keyClicks(&hand, "Le");
    EXPECT_EQ(form().WelcheHand.text(), "Le");
    EXPECT_EQ(hand.currentText(), QStringLiteral("Le"));  // no completion
    EXPECT_EQ(form().settings.Hand, 2);
    QTest::keyClicks(&hand, "ft");
    EXPECT_EQ(form().settings.Hand, 1);

    // Lower case matches no item, not even when the box loses the focus or Enter is pressed.
    makeActive();
    // Qt gives keyboard focus within the active window, so the window is made active first.
    // Otherwise the later move to another field might not count as leaving this box.
    hand.setFocus();
    hand.lineEdit()->selectAll();
    QTest::keyClicks(&hand, "center");
    // By default an editable combo box in Qt adds the typed text to its list on Enter, and the
    // count below shows that this one does not.
    QTest::keyClick(&hand, Qt::Key_Return);
    widget<QLineEdit>(form().PlayerNameSetup).setFocus();
    runLoopBriefly();
    EXPECT_EQ(form().WelcheHand.text(), "center");
    EXPECT_EQ(hand.currentText(), QStringLiteral("center"));
    EXPECT_EQ(hand.count(), 3);  // Enter added nothing
    EXPECT_EQ(form().settings.Hand, 1);
}

TEST_F(Input, ChoosingFromTheListRunsTheChangeHandler) {
    auto& cross = widget<QComboBox>(form().Fadenkreuz);
    // Clears the choice first, so that "Dot" cannot be left over from the start. Changing the
    // index in code does not emit activated, so no handler for a user's choice runs here.
    cross.setCurrentIndex(-1);
    emit cross.activated(2);  // what the list emits for a chosen row
    EXPECT_EQ(form().Fadenkreuz.text(), "Dot");
    // Emitting the signal does not itself move the box to the row, so the text shown here has come
    // back from the model.
    EXPECT_EQ(cross.currentText(), QStringLiteral("Dot"));
    EXPECT_EQ(form().settings.Crosshair, 2);
}

TEST_F(Input, SpinFieldTakesTypedNumbersAndClampsWhenLeft) {
    showPage(1);
    makeActive();
    auto& spin = widget<SpinField>(form().MaxClientsSetup);
    spin.setFocus();
    // Selects the old number, so that the typed digits replace it instead of being added to it.
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&spin, "99");
    EXPECT_EQ(form().MaxClientsSetup.text(), "99");
    // While the field has the focus the number is passed on as typed, even out of range: 99
    // reaches the settings although the limit is 32.
    EXPECT_EQ(form().settings.MaxClients, 99);

    // Moving the focus away is what applies the limit. 99 becomes 32 in the model, in the editor
    // and in the settings together.
    widget<QLineEdit>(form().HostnameSetup).setFocus();
    EXPECT_EQ(form().MaxClientsSetup.text(), "32");
    EXPECT_EQ(spin.editor()->text(), QStringLiteral("32"));
    EXPECT_EQ(form().settings.MaxClients, 32);

    QTest::keyClick(&spin, Qt::Key_Up);  // at the maximum: stays
    EXPECT_EQ(form().MaxClientsSetup.text(), "32");
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(form().MaxClientsSetup.text(), "31");
    EXPECT_EQ(form().settings.MaxClients, 31);
}

TEST_F(Input, SpinFieldRefusesOtherKeysWithABeep) {
    auto& spin = widget<SpinField>(form().LMSTimeWahl);
    int beeps = 0;
    // Replaces the sound with a counter, so that refusals can be counted.
    spin.beep = [&] { ++beeps; };
    const std::string before = form().LMSTimeWahl.text();

    struct Refused {
        Qt::Key key;
        const char* why;
    };
    for (const Refused& key :
         {Refused{Qt::Key_Return, "Enter"}, Refused{Qt::Key_Enter, "keypad Enter"},
          Refused{Qt::Key_A, "a letter"}, Refused{Qt::Key_Space, "a blank"}}) {
        const int was = beeps;
        QTest::keyClick(&spin, key.key);
        // Exactly one beep for each refused key, neither none nor two, and the text stays the same
        // in the model and in the editor.
        EXPECT_EQ(beeps, was + 1) << key.why;
        EXPECT_EQ(form().LMSTimeWahl.text(), before) << key.why;
        EXPECT_EQ(spin.editor()->text(), fromAnsi(before)) << key.why;
    }

    // Editing keys and digits are accepted in silence, so the count stays at the four refusals
    // above. Only the last character changes: a value of 15 would become 1 and then 10.
    QTest::keyClick(&spin, Qt::Key_End);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QTest::keyClicks(&spin, "0");
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(form().LMSTimeWahl.text(), before.substr(0, before.size() - 1) + "0");
    QTest::keyClicks(&spin, "77");  // at most two characters
    EXPECT_EQ(form().LMSTimeWahl.text().size(), 2u);
}

TEST_F(Input, RadioButtonsFollowTheModelNotQt) {
    auto& normal = widget<QRadioButton>(form().DMNormal);
    auto& lms = widget<QRadioButton>(form().DMLMS);
    ASSERT_TRUE(normal.isChecked());
    // Qt alone would leave the button checked as well. The model is asked too, because both have
    // to agree after a click that changes nothing.
    QTest::mouseClick(&normal, Qt::LeftButton);  // a click on the checked one changes nothing
    EXPECT_TRUE(normal.isChecked());
    EXPECT_TRUE(form().DMNormal.checked());

    QTest::mouseClick(&lms, Qt::LeftButton);
    EXPECT_TRUE(lms.isChecked());
    // The old button is cleared because the model cleared it, which keeps the two sides from
    // showing different choices.
    EXPECT_FALSE(normal.isChecked());
    EXPECT_EQ(form().settings.DMType, "deathmatch 2");
    QTest::mouseClick(&lms, Qt::LeftButton);
    EXPECT_TRUE(lms.isChecked());
}

TEST_F(Input, CheckBoxesToggleByClickAndSpaceBar) {
    // The check box belongs to the second page and has no widget until that page has been shown.
    showPage(1);
    auto& cheats = widget<QCheckBox>(form().CheatsSetup);
    QTest::mouseClick(&cheats, Qt::LeftButton);
    EXPECT_TRUE(cheats.isChecked());
    EXPECT_EQ(form().settings.Cheats, 1);
    QTest::keyClick(&cheats, Qt::Key_Space);
    EXPECT_FALSE(cheats.isChecked());
    EXPECT_EQ(form().settings.Cheats, 0);
}

TEST_F(Input, MemoTextReachesTheModelWithCrLf) {
    showPage(2);
    auto& memo = widget<QPlainTextEdit>(form().BotDateiAnzeige);
    QTest::keyClicks(&memo, "a");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "b");
    // Qt's plain text separates lines with a single line feed, while the model's text uses CR LF,
    // so the line break is converted on the way.
    EXPECT_EQ(form().BotDateiAnzeige.text(), "a\r\nb");
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
}

// The trailing blank makes the number invalid, as the text is not trimmed before conversion.
// Comparing whole lists also proves that exactly one box appeared.
TEST_F(Input, AnErrorInAHandlerShowsOneErrorBox) {
    showPage(1);
    auto& flags = widget<QLineEdit>(form().ShowDMFlags);
    flags.selectAll();
    QTest::keyClicks(&flags, "42 ");
    QTest::mouseClick(&widget<KeyButton>(form().SetDMFlag), Qt::LeftButton);
    ASSERT_EQ(errorBoxes.texts, std::vector<std::string>{"'42 ' is not a valid integer value."});
    EXPECT_EQ(errorBoxes.titles, std::vector<std::string>{"Quorvel"});
    EXPECT_EQ(errorBoxes.icons.front(), QMessageBox::Critical);
    EXPECT_EQ(errorBoxes.buttons.front(), 1);
}

using StatusStrip = LiveWindow;

TEST_F(StatusStrip, FollowsThePointer) {
    struct Stop {
        // A function, so that the control is looked up when its stop is reached. The lambdas below
        // name their return type because a deduced one would return the control by value.
        std::function<const forms::Control&()> control;
        // Empty for a control that lies on the window itself and can be seen whichever page is
        // open.
        std::optional<std::size_t> page;
        const char* hint;
    };
    const Stop stops[] = {
        {[&]() -> const forms::Control& { return form().Button1; }, {}, "Launch KP and Kraze!"},
        {[&]() -> const forms::Control& { return form().FraglimitLabel; }, 0, "Set all the limits"},
        {[&]() -> const forms::Control& { return form().DMNormal; }, 0, ""},
        {[&]() -> const forms::Control& { return form().DMTypeWahl; }, 0, ""},  // under the buttons
        {[&]() -> const forms::Control& { return form().PlayerNameSetup; }, 0,
         "Enter your (nick)name"},
        {[&]() -> const forms::Control& { return form().HostnameSetup; }, 1, ""},
        {[&]() -> const forms::Control& { return form().MaxClientsSetup; }, 1,
         "Maximum no. of players (1-32)"},
        {[&]() -> const forms::Control& { return form().DefFileLabel; }, 2,
         "Access to the bot files"},
    };
    EXPECT_EQ(form().ToolTip.caption(), "Welcome to Quorvel!");
    for (const auto& stop : stops) {
        // Tests whether a page was given, not its number, so page 0 is shown as well.
        if (stop.page)
            showPage(*stop.page);
        pointAt(stop.control());
        EXPECT_EQ(form().ToolTip.caption(), stop.hint) << stop.control().name();
        // The hint has to be in the model and also on the strip the user sees.
        EXPECT_EQ(widget<BevelPanel>(form().ToolTip).caption(), QString::fromLatin1(stop.hint));
    }
}

TEST_F(StatusStrip, ShowsTheLinkHintsOfTheOpenAboutDialog) {
    std::string overLink;
    bool shownModal = false;
    // Has to be set up before the click on InfoButton. The dialog is modal, so that click does not
    // return until the dialog closes, and the timer runs these steps inside the dialog's own event
    // loop.
    QTimer::singleShot(0, [&] {
        shownModal = session->aboutWindow().isVisible() &&
                     QApplication::activeModalWidget() == &session->aboutWindow();
        pointAt(about().Label2);
        overLink = form().ToolTip.caption();
        // Label9 has no hint, so pointing at it has to clear the link's text before the dialog
        // closes.
        pointAt(about().Label9);
        // Closes the dialog, which ends its event loop and lets the click on InfoButton return.
        // Without it the test would hang.
        QTest::mouseClick(&widget<KeyButton>(about().Button1), Qt::LeftButton);
    });
    QTest::mouseClick(&widget<KeyButton>(form().InfoButton), Qt::LeftButton);

    EXPECT_TRUE(shownModal);
    EXPECT_EQ(overLink, "mailto:me@example.org");
    EXPECT_EQ(form().ToolTip.caption(), "");
    EXPECT_FALSE(session->aboutWindow().isVisible());
}

// Wayland tells a program which of its windows the pointer is in and where inside it, never where
// on the screen: the window's own enter, move and leave decide, whatever the global position.
TEST_F(StatusStrip, FollowsEachWindowsOwnPointerEvents) {
    // Sends the event to the native window and not to the widget, so that Qt itself works out
    // which child is under the pointer, as it does for real input.
    const auto enter = [](QWidget& widget) {
        QWindow* window = widget.window()->windowHandle();
        // The event needs the position relative to the window, hence the mapping from the widget's
        // centre.
        const QPointF local = widget.mapTo(widget.window(), widget.rect().center());
        QEnterEvent event(local, local, widget.mapToGlobal(widget.rect().center()));
        QCoreApplication::sendEvent(window, &event);
        runLoopBriefly();
    };
    const auto leave = [](QWidget& widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget.window()->windowHandle(), &event);
        runLoopBriefly();
    };
    std::vector<std::string> strip;
    QTimer::singleShot(0, [&] {
        // The global position stays over the main window's "Last Man Standing" all the while.
        QWidget& lms = *widgetOf(form().DMLMS);
        // Parks the real cursor over a control of the main window. Code that asked for the global
        // position would find that control and not the label in the dialog.
        QCursor::setPos(lms.mapToGlobal(lms.rect().center()));
        enter(widget<ClickLabel>(about().Label2));  // no move after entering
        strip.push_back(form().ToolTip.caption());
        leave(widget<ClickLabel>(about().Label2));
        strip.push_back(form().ToolTip.caption());
        enter(widget<ClickLabel>(about().Label2));
        // Goes from one label to the other without a leave between them; the new position alone
        // has to clear the old hint.
        enter(widget<QLabel>(about().Label9));
        strip.push_back(form().ToolTip.caption());
        QTest::mouseClick(&widget<KeyButton>(about().Button1), Qt::LeftButton);
    });
    QTest::mouseClick(&widget<KeyButton>(form().InfoButton), Qt::LeftButton);
    // Three readings: over the link, after leaving the window, and over a label without a hint.
    EXPECT_EQ(strip, (std::vector<std::string>{"mailto:me@example.org", "", ""}));

    // The same in the main window: a window left by the pointer shows no hint of its own.
    QCursor::setPos(0, 0);
    // Lets the events of the moved cursor run out first, so that they cannot disturb the hint set
    // by the enter event below.
    runLoopBriefly();
    enter(widget<KeyButton>(form().Button1));
    EXPECT_EQ(form().ToolTip.caption(), "Launch KP and Kraze!");
    leave(widget<KeyButton>(form().Button1));
    EXPECT_EQ(form().ToolTip.caption(), "");
}

TEST_F(StatusStrip, AboutIgnoresEscAndCloseAndOpensLinks) {
    std::vector<bool> visible;
    // As with the other dialog tests, the steps are queued first because the click that opens the
    // dialog waits until it closes.
    QTimer::singleShot(0, [&] {
        QWidget& dialog = session->aboutWindow();
        // A plain QDialog is closed by Esc and by close(). This one has to stay open after both,
        // and the result is recorded here to be checked once the dialog is gone.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        visible.push_back(dialog.isVisible());
        // The link goes to the recording shell, so nothing is opened for real, and the dialog
        // stays on screen.
        QTest::mouseClick(&widget<ClickLabel>(about().Label6), Qt::LeftButton);
        visible.push_back(dialog.isVisible());
        QTest::mouseClick(&widget<KeyButton>(about().Button1), Qt::LeftButton);
    });
    QTest::mouseClick(&widget<KeyButton>(form().InfoButton), Qt::LeftButton);

    EXPECT_EQ(visible, (std::vector<bool>{true, true}));
    // Stops the test if the count is wrong, since the next line reads the first call.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, "http://example.org/index.html");
    EXPECT_EQ(widget<ClickLabel>(about().Label6).cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace quorvel::qt::test
