// Single-line fields on the real window: texts of any length stay whole, and a pasted or dropped
// text goes in up to its first line break.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <string>
#include <vector>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

// The line edit a field's text is typed into.
QLineEdit& lineEditOf(QWidget& widget) {
    // A combo box has a line edit only while it is editable, so this branch relies on the map box
    // being one that can be typed into. A widget that is none of the three kinds makes the last
    // cast throw std::bad_cast, because a reference cast cannot yield null.
    if (auto* combo = dynamic_cast<QComboBox*>(&widget))
        return *combo->lineEdit();
    if (auto* spin = dynamic_cast<SpinField*>(&widget))
        return *spin->editor();
    return dynamic_cast<QLineEdit&>(widget);
}

// Reads the text from the form's control and not from its widget, so that a test can check both
// ends of the link: what the screen shows and what the program believes was entered.
std::string modelText(const forms::Control& control) {
    if (auto* edit = dynamic_cast<const forms::Edit*>(&control))
        return edit->text();
    if (auto* combo = dynamic_cast<const forms::ComboBox*>(&control))
        return combo->text();
    if (auto* spin = dynamic_cast<const forms::SpinEdit*>(&control))
        return spin->text();
    // Throwing keeps a control of the wrong kind from passing as an empty field, which would match
    // the tests that expect "".
    throw std::logic_error("not a field: " + control.name());
}

// A text far past the 32,767 characters Qt's line edits allow by default, ending in `last`.
std::string longText(char first, char last) {
    // The last character is overwritten, not appended, so the length stays exactly 40000. Being
    // different from the rest, it shows that the end of the text survived and which character a
    // Backspace took.
    std::string text(40000, first);
    text.back() = last;
    return text;
}

class LongTexts : public LiveWindow {
protected:
    void SetUp() override {
        // Written before the base class sets up the window, because the tests expect the four
        // texts in the settings without loading anything themselves. CurrentBot=cnbot is part of
        // the set-up: the .def file box is enabled only for that bot, and a disabled box would
        // ignore the key presses.
        dir.write("Quorvel.qvl",
                  "[Bot Settings]\r\nCurrentBot=cnbot\r\nDefFile=" + longText('d', 'D') +
                      "\r\n\r\n[Game Settings]\r\nHostname=" + longText('h', 'H') +
                      "\r\n\r\n[Player Settings]\r\nPlayerName=" + longText('p', 'P') +
                      "\r\n\r\n[Map Settings]\r\nMap=" + longText('m', 'M') + "\r\n");
        LiveWindow::SetUp();
    }
};

// Each field is followed through three states: 40000 characters as stored, 39999 after one
// Backspace, 40001 after two typed letters. Widget, control and settings must agree, since a limit
// in the widget alone could cut the stored text at the first edit.
TEST_F(LongTexts, AreShownWholeAndOneBackspaceRemovesOneCharacter) {
    struct Case {
        forms::Control& control;
        std::string* field;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {form().PlayerNameSetup, &form().settings.PlayerName, longText('p', 'P')},
        {form().HostnameSetup, &form().settings.Hostname, longText('h', 'H')},
        {form().MapWahl, &form().settings.Map, longText('m', 'M')},
        {form().DefFileConfig, &form().settings.DefFile, longText('d', 'D')},
    };
    for (const Case& c : cases) {
        showPageOf(c.control);
        QLineEdit& edit = lineEditOf(*widgetOf(c.control));
        // Stops the test here if the text did not arrive whole from the file; the edits below
        // would then start from the wrong length.
        ASSERT_EQ(*c.field, c.stored) << c.control.name();
        EXPECT_EQ(edit.text().size(), 40000) << c.control.name();
        // The comparison is wrapped in EXPECT_TRUE so that a failure names the control without
        // printing two texts of 40,000 characters.
        EXPECT_TRUE(toAnsi(edit.text()) == c.stored) << c.control.name();

        // Backspace removes what stands before the cursor, so the cursor has to be at the end for
        // the differing last character to be the one that goes.
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        const std::string shortened = c.stored.substr(0, c.stored.size() - 1);
        EXPECT_TRUE(modelText(c.control) == shortened) << c.control.name();
        EXPECT_TRUE(*c.field == shortened) << c.control.name();
        EXPECT_EQ(edit.text().size(), 39999) << c.control.name();

        QTest::keyClicks(&edit, "xy");  // and typing goes on past the old limit
        EXPECT_EQ(modelText(c.control).size(), 40001u) << c.control.name();
        EXPECT_EQ(edit.text().size(), 40001) << c.control.name();
    }
}

using Paste = LiveWindow;

// Every clip is pasted into every field, and the result is read from the widget, the control and
// the settings. Text after the break must be dropped, not joined on: "P\nexec evil.cfg" gives "P",
// never "Pexec evil.cfg".
TEST_F(Paste, TakesTheClipboardUpToItsFirstLineBreakInEverySingleLineField) {
    struct Field {
        forms::Control& control;
        std::string* stored;  // the settings field the change handler writes, if any
    };
    const std::vector<Field> fields = {
        {form().PlayerNameSetup, &form().settings.PlayerName},
        {form().HostnameSetup, &form().settings.Hostname},
        {form().DefFileConfig, &form().settings.DefFile},
        {form().MapWahl, &form().settings.Map},
        {form().BotPfadSetup, &form().settings.KrazePfad},
    };
    struct Clip {
        const char* why;
        QString clipboard;
        const char* pasted;
    };
    // A clip that begins with a break has an empty first line, so it empties the selected field.
    // In the last clip U+00E4 is one QChar on the clipboard and must arrive as the single byte E4.
    const std::vector<Clip> clips = {
        {"LF", QStringLiteral("P\nexec evil.cfg"), "P"},
        {"CR", QStringLiteral("P\rexec evil.cfg"), "P"},
        {"CR LF", QStringLiteral("P\r\nexec evil.cfg\r\n"), "P"},
        {"LF CR", QStringLiteral("Pa\n\rx"), "Pa"},
        {"a break first", QStringLiteral("\nexec evil.cfg"), ""},
        {"no break", QStringLiteral("Plain \u00E4 name"), "Plain \xE4 name"},
    };
    // ColdNightBOT's .def file box is enabled only while ColdNightBOT is selected.
    QTest::mouseClick(&widget<QRadioButton>(form().ColdNightSetup), Qt::LeftButton);
    // Without this the .def file box would swallow no keys at all, and its failures would look
    // like paste errors.
    ASSERT_TRUE(form().DefFileConfig.enabled());
    for (const Field& field : fields) {
        showPageOf(field.control);
        QLineEdit& edit = lineEditOf(*widgetOf(field.control));
        for (const Clip& clip : clips) {
            const std::string name = field.control.name() + ", " + clip.why;
            // Selecting everything makes each clip replace the result of the one before, so the
            // expected text is the pasted part alone.
            edit.setFocus();
            edit.selectAll();
            QApplication::clipboard()->setText(clip.clipboard);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(toAnsi(edit.text()), clip.pasted) << name;
            EXPECT_EQ(modelText(field.control), clip.pasted) << name;
            // The bot path belongs to the selected bot. With ColdNightBOT chosen above, the edit
            // lands in CNPfad, so the KrazePfad pointer from the table is not the one to compare.
            if (field.control.name() == "BotPfadSetup")
                EXPECT_EQ(form().settings.CNPfad, clip.pasted) << name;
            else
                EXPECT_EQ(*field.stored, clip.pasted) << name;
        }
        // Into the middle of a text, in place of a selection, and with Shift+Insert.
        edit.setText(QStringLiteral("abcd"));
        // Start 1, length 2 selects "bc"; the clip's first line "X" takes its place, which leaves
        // "aXd" with the text on both sides untouched.
        edit.setSelection(1, 2);
        QApplication::clipboard()->setText(QStringLiteral("X\nY"));
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(toAnsi(edit.text()), "aXd") << field.control.name();
        EXPECT_EQ(modelText(field.control), "aXd") << field.control.name();
    }
}

// The key goes to the spin field itself and not to its inner editor, so the field's own key
// handling is part of the route. Text and number are both checked: with the break merely removed,
// the value would be 1234 instead of 12.
TEST_F(Paste, ASpinFieldTakesTheFirstLineToo) {
    showPage(1);
    auto& spin = widget<SpinField>(form().MaxClientsSetup);
    spin.setFocus();
    spin.editor()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12\r\n34"));
    QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form().MaxClientsSetup.text(), "12");
    EXPECT_EQ(form().settings.MaxClients, 12);
}

// With the cursor moved to the end, a paste that got through would lengthen the path. Widget and
// control are both compared with the text from before the key presses.
TEST_F(Paste, ReadOnlyFieldTakesNothing) {
    auto& path = widget<QLineEdit>(form().KingpinPfad);
    const QString before = path.text();
    path.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("C:\\other\\"));
    QTest::keyClick(&path, Qt::Key_End);
    QTest::keyClick(&path, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(path.text(), before);
    EXPECT_EQ(fromAnsi(form().KingpinPfad.text()), before);
}

TEST_F(Paste, TheContextMenusPasteAndADropTakeTheFirstLine) {
    auto& name = widget<QLineEdit>(form().PlayerNameSetup);
    makeActive();
    name.setFocus();
    name.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Menu\nexec evil.cfg"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, name.rect().center(),
                                name.mapToGlobal(name.rect().center()));
    QApplication::sendEvent(&name, &menuEvent);
    // The line edit opens its menu with popup(), which returns at once, so the menu is still on
    // screen after sendEvent and can be found as the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // Only the start is compared because the action's text may carry its shortcut after the
        // label.
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // Triggering the action from code does not close the popup, and an open one would stay in the
    // way of the drag that follows.
    menu->close();
    EXPECT_EQ(form().settings.PlayerName, "Menu");
    EXPECT_EQ(name.text(), QStringLiteral("Menu"));

    QMimeData dropped;
    dropped.setText(QStringLiteral("Drop\r\nexec evil.cfg"));
    // Two pixels inside the right edge lies beyond the short text "Menu", so the drop position is
    // its end and the result is "MenuDrop".
    const QPoint end(name.rect().right() - 2, name.rect().center().y());
    QDragEnterEvent enter(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&name, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&name, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(form().settings.PlayerName, "MenuDrop");
    EXPECT_EQ(name.text(), QStringLiteral("MenuDrop"));
}

// Follows a pasted line break to the places where it would do harm: in a script or an ini file,
// the text after it would become a line of its own. Button1 is clicked to have both files written.
TEST_F(Paste, APastedCommandNeverReachesTheScriptOrTheSettingsFile) {
    auto& name = widget<QLineEdit>(form().PlayerNameSetup);
    name.setFocus();
    name.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("P\nexec evil.cfg"));
    QTest::keyClick(&name, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&widget<KeyButton>(form().Button1), Qt::LeftButton);
    ASSERT_TRUE(errorBoxes.texts.empty());
    const std::string script = dir.read("kraze/kraze.cfg");
    // The closing quote and CR LF are part of the search, so a name with anything left after the P
    // does not match.
    EXPECT_NE(script.find("set name \"P\"\r\n"), std::string::npos);
    EXPECT_EQ(script.find("evil"), std::string::npos);
    const std::string settings = dir.read("Quorvel.qvl");
    EXPECT_NE(settings.find("PlayerName=P\r\n"), std::string::npos);
    EXPECT_EQ(settings.find("evil"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::qt::test
