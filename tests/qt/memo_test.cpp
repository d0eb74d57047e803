// The bot file memo on the real window: what comes in goes out, byte for byte, and typing stays
// one small edit of the model however much text the memo holds.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <string>

#include "live_window.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

// Drives the bot file memo with real keys, clicks, pastes and input events, then compares the
// file's bytes, the model's text and the widget's document. SetUp names the bot file, so load()
// and save() work on kraze/bots/x.cfg, which the tests write beforehand and read back afterwards.
// Model and file hold Windows-1252 bytes, with CR LF for a typed line break, while the widget
// holds UTF-16 with one separator for a paragraph break. The tests therefore place the cursor by
// block and column and expect the edit at the matching byte.
class Memo : public LiveWindow {
protected:
    void SetUp() override {
        LiveWindow::SetUp();
        // This has to come first: widgetOf() gives null for a control whose page is not built yet,
        // and widget() then throws.
        showPage(2);
        auto& name = widget<QComboBox>(form().BotConfigAnwahl);
        // With the old name selected, the typed "x" replaces it instead of being added to it. The
        // setting gets the extension as well, hence "x.cfg".
        name.lineEdit()->selectAll();
        QTest::keyClicks(&name, "x");
        ASSERT_EQ(form().settings.BotFile, "x.cfg");
    }
    QPlainTextEdit& memo() const { return widget<QPlainTextEdit>(form().BotDateiAnzeige); }
    // The memo's document as UTF-8, one "\n" a paragraph break.
    std::string shownText() const {
        // toRawText() keeps no-break spaces, which toPlainText() would turn into ordinary blanks.
        // Its paragraph breaks are U+2029 and are mapped to "\n" here.
        return memo()
            .document()
            ->toRawText()
            .replace(QChar::ParagraphSeparator, u'\n')
            .toStdString();
    }
    void load() const {
        QTest::mouseClick(&widget<KeyButton>(form().BotConfigLoad), Qt::LeftButton);
    }
    void save() const {
        QTest::mouseClick(&widget<KeyButton>(form().BotConfigSave), Qt::LeftButton);
    }
    // Makes control and high bytes readable in a failure message: "k\xA0" becomes "6B A0 ".
    static std::string hex(const std::string& bytes) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (const char byte : bytes) {
            // Where char is signed, '\xA0' is negative and its shifted value would index before
            // the table.
            const auto value = static_cast<unsigned char>(byte);
            text += {digits[value >> 4], digits[value & 15], ' '};
        }
        return text;
    }
};

TEST_F(Memo, EveryByteThatIsLoadedIsSavedAfterAKeystroke) {
    struct Case {
        const char* name;
        char byte;
    };
    const Case cases[] = {
        {"no-break space", '\xA0'},
        {"soft hyphen", '\xAD'},
        {"unassigned 81", '\x81'},
        {"unassigned 8D", '\x8D'},
        {"unassigned 90", '\x90'},
        {"unassigned 9D", '\x9D'},
        {"tab", '\x09'},
        {"NUL", '\0'},
        {"form feed", '\x0C'},
        {"euro sign", '\x80'},
        {"y diaeresis", '\xFF'},
    };
    for (const Case& c : cases) {
        // The count constructor keeps the NUL case as a string of one byte; built from a C string
        // it would be empty.
        const std::string b(1, c.byte);
        // At the start and end of a line, inside one, alone on one, and as the last byte.
        const std::string content = b + "a" + b + "b" + b + "\r\n" + b + "\r\n\r\nend" + b;
        dir.write("kraze/bots/x.cfg", content);
        load();
        ASSERT_TRUE(errorBoxes.texts.empty()) << c.name;
        // Typing at the very start puts one byte before all the others, so the expected result is
        // simply "k" followed by the loaded content.
        memo().moveCursor(QTextCursor::Start);
        QTest::keyClicks(&memo(), "k");
        save();
        ASSERT_TRUE(errorBoxes.texts.empty()) << c.name;
        EXPECT_EQ(hex(dir.read("kraze/bots/x.cfg")), hex("k" + content)) << c.name;
        EXPECT_EQ(form().BotDateiAnzeige.text(), "k" + content) << c.name;
    }
}

TEST_F(Memo, EditsAnywhereKeepTheBytesAroundThemAndTheLineBreaksCrLf) {
    // Four blocks for the cursor: 0 "one", 1 "two", 2 empty and 3 "three", with a no-break space
    // at the end of each but the empty one.
    const std::string content = "one\xA0\r\ntwo\xA0\r\n\r\nthree\xA0";
    struct Case {
        const char* why;
        std::function<void(QPlainTextEdit&)> keys;
        std::string expected;
    };
    // Block and column are captured by value because the returned function outlives this call.
    // at(1, 3) stands after "two" and before its no-break space.
    const auto at = [](int block, int column) {
        return [block, column](QPlainTextEdit& editor) {
            QTextCursor cursor(editor.document()->findBlockByNumber(block));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column);
            editor.setTextCursor(cursor);
        };
    };
    const Case cases[] = {
        {"type in a later line",
         [&](QPlainTextEdit& e) {
             at(1, 3)(e);
             QTest::keyClicks(&e, "X");
         },
         "one\xA0\r\ntwoX\xA0\r\n\r\nthree\xA0"},
        {"Enter in the middle of a line",
         [&](QPlainTextEdit& e) {
             at(3, 2)(e);
             QTest::keyClick(&e, Qt::Key_Return);
         },
         "one\xA0\r\ntwo\xA0\r\n\r\nth\r\nree\xA0"},
        {"Shift+Enter breaks the line as Enter does",
         [&](QPlainTextEdit& e) {
             at(0, 1)(e);
             QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier);
         },
         "o\r\nne\xA0\r\ntwo\xA0\r\n\r\nthree\xA0"},
        {"Backspace at a line start joins the lines",
         [&](QPlainTextEdit& e) {
             at(1, 0)(e);
             QTest::keyClick(&e, Qt::Key_Backspace);
         },
         "one\xA0two\xA0\r\n\r\nthree\xA0"},
        {"Delete at a line end joins the lines",
         [&](QPlainTextEdit& e) {
             // Block 2 is empty, so column 0 is also its end, and Delete takes the break between
             // it and "three".
             at(2, 0)(e);
             QTest::keyClick(&e, Qt::Key_Delete);
         },
         "one\xA0\r\ntwo\xA0\r\nthree\xA0"},
        {"a selection over two line breaks typed over",
         [&](QPlainTextEdit& e) {
             at(1, 2)(e);
             QTextCursor cursor = e.textCursor();
             // From "tw|o" two blocks on is the start of "three", so the selection holds "o", the
             // no-break space, both breaks and the empty line. "Y" replaces them all.
             cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 2);
             e.setTextCursor(cursor);
             QTest::keyClicks(&e, "Y");
         },
         "one\xA0\r\ntwYthree\xA0"},
        {"select all and type",
         [&](QPlainTextEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "z");
         },
         "z"},
        {"a typed character beyond Windows-1252 is a question mark",
         [&](QPlainTextEdit& e) {
             at(3, 5)(e);
             QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_unknown, QString(QChar(0x0416)),
                                 Qt::NoModifier);
         },
         "one\xA0\r\ntwo\xA0\r\n\r\nthree?\xA0"},
        {"undo after typing gives the loaded bytes back",
         [&](QPlainTextEdit& e) {
             at(0, 0)(e);
             QTest::keyClicks(&e, "abc");
             // One undo must take back all three letters, as they were typed in one run.
             QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
         },
         "one\xA0\r\ntwo\xA0\r\n\r\nthree\xA0"},
        {"a pasted text with every kind of line break",
         [&](QPlainTextEdit& e) {
             at(2, 0)(e);
             // CR LF, LF, CR and the Unicode line separator each have to arrive as a single CR LF.
             // The paste fills the empty block 2, so its old break follows the "t".
             QApplication::clipboard()->setText(QStringLiteral("p\r\nq\nr\rs") +
                                                QChar(QChar::LineSeparator) +
                                                QString::fromUtf16(u"t\u00A0"));
             QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
         },
         "one\xA0\r\ntwo\xA0\r\np\r\nq\r\nr\r\ns\r\nt\xA0\r\nthree\xA0"},
    };
    for (const Case& c : cases) {
        // Written and loaded anew for each case, so that no case starts from the edits of the one
        // before.
        dir.write("kraze/bots/x.cfg", content);
        load();
        ASSERT_TRUE(errorBoxes.texts.empty()) << c.why;
        c.keys(memo());
        save();
        EXPECT_EQ(hex(dir.read("kraze/bots/x.cfg")), hex(c.expected)) << c.why;
    }
}

TEST_F(Memo, WhatComesInShowsAtOnceAsItIsSaved) {
    // Ж and ł have no Windows-1252 byte; the emoji is two UTF-16 units, two bytes of the memo.
    const QString cyrillic = QString::fromUtf16(u"\u0416");
    const QString polish = QString::fromUtf16(u"\u0142");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    const auto type = [](QPlainTextEdit& e, const QString& text) {
        // The whole text travels in one key event, so the two halves of the emoji arrive together.
        QTest::sendKeyEvent(QTest::Click, &e, Qt::Key_unknown, text, Qt::NoModifier);
    };
    const auto paste = [](QPlainTextEdit& e, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        const char* why;
        std::function<void(QPlainTextEdit&)> input;
        QString shown;
        std::string saved;
    };
    const Case cases[] = {
        {"typed Zhe", [&](QPlainTextEdit& e) { type(e, cyrillic); }, "a?\nb", "a?\r\nb"},
        {"typed l with stroke", [&](QPlainTextEdit& e) { type(e, polish); }, "a?\nb", "a?\r\nb"},
        {"typed emoji", [&](QPlainTextEdit& e) { type(e, emoji); }, "a??\nb", "a??\r\nb"},
        {"typed e acute stays", [&](QPlainTextEdit& e) { type(e, QString::fromUtf16(u"\u00E9")); },
         QString::fromUtf16(u"a\u00E9\nb"), "a\xE9\r\nb"},
        {"pasted, with a line break and a euro sign",
         [&](QPlainTextEdit& e) {
             // Traced: two question marks for the two letters, the break, two more for the emoji's
             // two units, then the euro sign, which has the byte 80.
             paste(e, cyrillic + polish + QStringLiteral("\n") + emoji +
                          QString::fromUtf16(u"\u20AC"));
         },
         QString::fromUtf16(u"a??\n??\u20AC\nb"), "a??\r\n??\x80\r\nb"},
        {"committed by an input method",
         [&](QPlainTextEdit& e) {
             QInputMethodEvent commit;
             commit.setCommitString(cyrillic + QStringLiteral("x"));
             QApplication::sendEvent(&e, &commit);
         },
         "a?x\nb", "a?x\r\nb"},
        {"inserted by an assistive technology",
         [&](QPlainTextEdit& e) {
             QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&e);
             // A failed ASSERT here leaves only this lambda; the loop still goes on to the checks
             // and the save.
             ASSERT_NE(iface, nullptr);
             ASSERT_NE(iface->editableTextInterface(), nullptr);
             iface->editableTextInterface()->insertText(1, polish + emoji);
             // Gives work queued by the insertion a turn of the event loop before the shown text
             // is compared.
             QTest::qWait(0);
             QApplication::processEvents();
         },
         "a???\nb", "a???\r\nb"},
    };
    for (const Case& c : cases) {
        dir.write("kraze/bots/x.cfg", "a\r\nb");
        load();
        ASSERT_TRUE(errorBoxes.texts.empty()) << c.why;
        QTextCursor cursor(memo().document());
        // Position 1 lies between "a" and the line break, so each input lands at the end of the
        // first line.
        cursor.setPosition(1);
        memo().setTextCursor(cursor);
        c.input(memo());
        // Compared before saving, so the question marks must come from the input itself and not
        // from a save or reload.
        EXPECT_EQ(shownText(), c.shown.toStdString()) << c.why;
        save();
        EXPECT_EQ(hex(dir.read("kraze/bots/x.cfg")), hex(c.saved)) << c.why;
        // What the screen shows is the file: loading it again shows the same.
        load();
        EXPECT_EQ(shownText(), c.shown.toStdString()) << c.why;
    }
}

TEST_F(Memo, TypingGoesOnAfterTheCursorOfAReplacedCharacter) {
    dir.write("kraze/bots/x.cfg", "ab");
    load();
    QTextCursor cursor(memo().document());
    cursor.setPosition(1);
    memo().setTextCursor(cursor);
    // The typed letter becomes "?" and the cursor must end up behind it. Left in front, the next
    // key would give "ac?b" instead of "a?cb".
    QTest::sendKeyEvent(QTest::Click, &memo(), Qt::Key_unknown, QString::fromUtf16(u"\u0416"),
                        Qt::NoModifier);
    QTest::keyClicks(&memo(), "c");
    EXPECT_EQ(form().BotDateiAnzeige.text(), "a?cb");
    // Two undos have to be enough for both keystrokes, so replacing the character must not cost a
    // further step. Model and widget are both checked, since they could drift apart.
    QTest::keyClick(&memo(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&memo(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form().BotDateiAnzeige.text(), "ab");
    EXPECT_EQ(memo().toPlainText(), QStringLiteral("ab"));
}

TEST_F(Memo, LoneLineEndsInTheModelsTextStayMappedThroughEdits) {
    // The bot file editor makes line ends uniform, but the memo itself must not rely on it.
    form().BotDateiAnzeige.setText("a\rb\nc\r\nd");
    // CR, LF and CR LF each count as one break in the widget, although the last takes two bytes in
    // the model.
    ASSERT_EQ(memo().blockCount(), 4);
    QTextCursor cursor(memo().document()->findBlockByNumber(2));
    memo().setTextCursor(cursor);
    QTest::keyClicks(&memo(), "X");
    EXPECT_EQ(form().BotDateiAnzeige.text(), "a\rb\nXc\r\nd");
    QTest::keyClick(&memo(), Qt::Key_Backspace);
    // The first Backspace removes the "X", the second the lone LF before "c". The CR and the CR LF
    // around them stay as they were.
    QTest::keyClick(&memo(), Qt::Key_Backspace);
    EXPECT_EQ(form().BotDateiAnzeige.text(), "a\rbc\r\nd");
    memo().moveCursor(QTextCursor::End);
    // A newly typed break is CR LF even in a text with other line ends.
    QTest::keyClick(&memo(), Qt::Key_Return);
    EXPECT_EQ(form().BotDateiAnzeige.text(), "a\rbc\r\nd\r\n");
}

TEST_F(Memo, ANewTextFromTheProgramReplacesWhatWasTypedEvenWhenItIsTheSame) {
    dir.write("kraze/bots/x.cfg", "same");
    load();
    QTest::keyClicks(&memo(), "typed ");
    ASSERT_EQ(form().BotDateiAnzeige.text(), "typed same");
    // The file still holds what was loaded first, yet loading must drop the typed text and not be
    // skipped as unchanged.
    load();
    EXPECT_EQ(memo().toPlainText(), QStringLiteral("same"));
    EXPECT_EQ(form().BotDateiAnzeige.text(), "same");
    // Here the new text equals the current one, and widget and model must still agree on it.
    form().BotDateiAnzeige.setText("same");
    EXPECT_EQ(memo().toPlainText(), QStringLiteral("same"));
}

}  // namespace
}  // namespace quorvel::qt::test
