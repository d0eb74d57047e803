// Named setups on the real window: "Save setup as..." through its dialog (a refused name says
// why there, an existing name asks first), the "Setups" submenu that loads one into the window,
// and its "Delete setup" submenu.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "live_window.h"
#include "support/folder_entries.h"

namespace quorvel::qt::test {
namespace {

// Runs `step` on the next modal window whose object name is `name` (a QMessageBox: any), once
// it shows; polled from the event loop, so it also runs inside a nested modal loop. A watch
// still waiting when it goes out of scope stops.
class ModalWatch {
public:
    // Create a watch before the call that opens the window: that call may not return until the
    // window is closed, so nothing after it could answer the window. An empty `name` stands for
    // any message box, otherwise the object name has to match exactly.
    ModalWatch(const QString& name, std::function<void(QWidget&)> step) {
        timer_.setInterval(5);
        // `name` and `step` are captured by copy, because the constructor's parameters are gone by
        // the time the timer first fires.
        QObject::connect(&timer_, &QTimer::timeout, [this, name, step] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            const bool wanted = name.isEmpty() ? qobject_cast<QMessageBox*>(modal) != nullptr
                                               : modal->objectName() == name;
            // Another modal window is in front: the timer keeps running, and a later tick looks
            // again.
            if (!wanted)
                return;
            // Stopped before the step, not after it: the step can run an event loop of its own, as
            // when Enter in the dialog brings up a question, and a tick there would run the same
            // step again inside itself.
            timer_.stop();
            step(*modal);
        });
        timer_.start();
    }

private:
    // Owns the connection to the lambda that holds `this`, so destroying the watch also ends the
    // polling.
    QTimer timer_;
};

// Drives the named-setup actions and menus of the live window. Actions and menus are looked up by
// object name beneath the widget of Button1, and a missing one throws with its name, so that a
// renamed object is told apart from a wrong behaviour.
struct Setups : LiveWindow {
    QAction& action(const char* name) const {
        auto* found = widgetOf(form().Button1)->findChild<QAction*>(QString::fromLatin1(name));
        if (found == nullptr)
            throw std::logic_error(std::string("no action ") + name);
        return *found;
    }
    QMenu& menu(const char* name) const {
        auto* found = widgetOf(form().Button1)->findChild<QMenu*>(QString::fromLatin1(name));
        if (found == nullptr)
            throw std::logic_error(std::string("no menu ") + name);
        return *found;
    }

    // Types `name` into the dialog as a user does and presses Enter; the dialog's refusal, if
    // it stays open, or "" once it closed.
    static QString typeName(QWidget& dialog, const QString& name) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("SetupName"));
        // Selecting first makes the typed name replace whatever the field already holds.
        field->selectAll();
        QTest::keyClicks(field, name);
        // The key click returns only once the dialog has dealt with Enter, including a question it
        // asks meanwhile, so the visibility read next is the final outcome.
        QTest::keyClick(field, Qt::Key_Return);
        if (!dialog.isVisible())
            return {};
        return dialog.findChild<QLabel*>(QStringLiteral("SetupNameRefusal"))->text();
    }

    // "Save setup as..." with `name`, answering a question about replacing with `replace`.
    void saveAs(const QString& name, QMessageBox::StandardButton replace = QMessageBox::Yes) {
        // Stands until the dialog's step has run, so a dialog that never opens fails the check at
        // the end instead of passing as "no refusal".
        QString refusal = QStringLiteral("(no dialog)");
        const ModalWatch forDialog(QStringLiteral("SaveSetupDialog"), [&](QWidget& dialog) {
            // Has to exist before the name is typed, since the question appears during the Enter
            // key click. For a new name no question comes, and the watch ends with this step.
            const ModalWatch forQuestion({}, [&](QWidget& box) {
                question = static_cast<QMessageBox&>(box).text();
                static_cast<QMessageBox&>(box).button(replace)->click();
            });
            refusal = typeName(dialog, name);
            // A refused name leaves the dialog open; it is closed here, or trigger() below would
            // go on waiting for it.
            if (dialog.isVisible())
                static_cast<QDialog&>(dialog).reject();
        });
        action("SaveSetupAs").trigger();
        EXPECT_EQ(refusal, QString()) << name.toStdString();
    }

    // The texts of a submenu as it opens; it stays open for the caller to choose from.
    QStringList open(QMenu& submenu) const {
        // popup() emits aboutToShow() and returns at once, where exec() would block, so the
        // actions read below are those of the menu as just opened.
        submenu.popup(widgetOf(form().Button1)->mapToGlobal(QPoint(0, 0)));
        QStringList texts;
        for (QAction* each : submenu.actions())
            texts.append(each->isSeparator() ? QStringLiteral("--") : each->text());
        return texts;
    }
    // Compares the action's raw text, in which an ampersand for a shortcut key counts as a
    // character. The result is null when nothing matches, so open the menu before looking for an
    // entry that is filled in on opening.
    static QAction* entry(QMenu& submenu, const QString& text) {
        for (QAction* each : submenu.actions())
            if (each->text() == text)
                return each;
        return nullptr;
    }

    void click(const forms::Control& control) const {
        // The click needs a visible widget, and only the current tab's page shows its controls.
        showPageOf(control);
        QTest::mouseClick(widgetOf(control), Qt::LeftButton);
    }

    // The last question asked by a message box. It is not reset between saves, so a test that
    // expects the same question twice clears it in between.
    QString question;
};

TEST_F(Setups, ThreeSavedFromTheWindowOneLoadedOneDeleted) {
    // With nothing saved, the menu holds one disabled line and neither a separator nor the delete
    // submenu.
    EXPECT_EQ(open(menu("SetupsMenu")), QStringList{"No setups saved"});
    EXPECT_FALSE(entry(menu("SetupsMenu"), QStringLiteral("No setups saved"))->isEnabled());
    menu("SetupsMenu").close();

    auto& player = widget<QLineEdit>(form().PlayerNameSetup);
    const auto typePlayer = [&](const QString& name) {
        player.selectAll();
        QTest::keyClicks(&player, name);
    };
    typePlayer(QStringLiteral("Duelist"));
    click(form().ZweiDuell);
    saveAs(QStringLiteral("1v1 kpdm1"));
    typePlayer(QStringLiteral("Bagman"));
    click(form().DMTeamplay);
    saveAs(QStringLiteral("Bagman with six bots"));
    typePlayer(QStringLiteral("Host"));
    // Changed only before the third save, so the first setup still has it off. Loading that one
    // later must therefore clear the box as well as bring back the player name and the mode.
    click(form().CheatsSetup);
    saveAs(QStringLiteral("LAN teamplay"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errorBoxes.texts.empty()) << errorBoxes.texts.front();
    EXPECT_FALSE(dir.exists("Quorvel.qvl")) << "saving a setup is no Launch";
    EXPECT_FALSE(dir.exists("kraze/kraze.cfg"));
    EXPECT_NE(dir.read("setups/1v1 kpdm1.qvl").find("PlayerName=Duelist\r\n"), std::string::npos);
    EXPECT_NE(dir.read("setups/LAN teamplay.qvl").find("Cheats=1\r\n"), std::string::npos);

    EXPECT_EQ(open(menu("SetupsMenu")), (QStringList{"1v1 kpdm1", "Bagman with six bots",
                                                     "LAN teamplay", "--", "Delete setup"}));
    entry(menu("SetupsMenu"), QStringLiteral("1v1 kpdm1"))->trigger();
    menu("SetupsMenu").close();
    // Checks both sides of a load: the widgets show the setup's values, and the settings in the
    // model hold them.
    EXPECT_EQ(player.text(), QStringLiteral("Duelist"));
    EXPECT_FALSE(widget<QCheckBox>(form().CheatsSetup).isChecked());
    EXPECT_EQ(form().settings.DMType, "deathmatch 1");
    EXPECT_EQ(form().settings.Cheats, 0);
    EXPECT_FALSE(dir.exists("Quorvel.qvl")) << "loading a setup saves nothing";

    open(menu("SetupsMenu"));
    EXPECT_EQ(open(menu("DeleteSetupMenu")),
              (QStringList{"1v1 kpdm1", "Bagman with six bots", "LAN teamplay"}));
    // Armed before the entry is triggered, because the question blocks inside trigger().
    const ModalWatch forQuestion({}, [&](QWidget& box) {
        question = static_cast<QMessageBox&>(box).text();
        static_cast<QMessageBox&>(box).button(QMessageBox::Yes)->click();
    });
    entry(menu("DeleteSetupMenu"), QStringLiteral("Bagman with six bots"))->trigger();
    menu("DeleteSetupMenu").close();
    menu("SetupsMenu").close();
    EXPECT_EQ(question, QStringLiteral("Delete the setup Bagman with six bots?"));
    EXPECT_FALSE(dir.exists("setups/Bagman with six bots.qvl"));
    // Opened again to see the list without the deleted setup; the other two keep their order.
    EXPECT_EQ(open(menu("SetupsMenu")),
              (QStringList{"1v1 kpdm1", "LAN teamplay", "--", "Delete setup"}));
    menu("SetupsMenu").close();
    EXPECT_TRUE(errorBoxes.texts.empty()) << errorBoxes.texts.front();
}

TEST_F(Setups, ARefusedNameSaysWhyInTheDialogAndToScreenReaders) {
    QString refusal;
    QString description;
    QString mended;
    bool stayedOpen = false;
    const ModalWatch forDialog(QStringLiteral("SaveSetupDialog"), [&](QWidget& dialog) {
        // The colon is the refused character, and the expected message names it before listing the
        // whole set.
        refusal = typeName(dialog, QStringLiteral("LAN: 4v4"));
        stayedOpen = dialog.isVisible();
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("SetupName"));
        // The reason is also the field's accessible description, so a reader can speak it with the
        // field that has the focus.
        description = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
        // Mending the name takes the reason away as it is typed.
        QTest::keyClick(field, Qt::Key_Backspace);
        field->setText(QStringLiteral("LAN 4v4"));
        // setText() does not emit textEdited(), which Qt keeps for changes by the user, so the
        // signal is sent by hand. The Backspace alone leaves "LAN: 4v", which still has the colon.
        Q_EMIT field->textEdited(field->text());
        mended = dialog.findChild<QLabel*>(QStringLiteral("SetupNameRefusal"))->text();
        static_cast<QDialog&>(dialog).reject();
    });
    action("SaveSetupAs").trigger();
    const QString expected =
        QStringLiteral("A setup name cannot hold : (none of / \\ : * ? \" < > | can be used).");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusal, expected);
    EXPECT_EQ(description, expected);
    EXPECT_EQ(mended, QString());
    EXPECT_FALSE(dir.exists("setups")) << "nothing saved";
}

TEST_F(Setups, AnExistingNameAsksBeforeItIsReplaced) {
    // A section the program does not own, to show whether a replacement keeps it.
    dir.write("setups/LAN.qvl", "[Extra]\r\nMine=1\r\n");
    auto& player = widget<QLineEdit>(form().PlayerNameSetup);
    player.selectAll();
    QTest::keyClicks(&player, QStringLiteral("Newer"));
    // No: the dialog stays for another name, and nothing is written.
    QString refusal;
    bool stayedOpen = false;
    const ModalWatch forDialog(QStringLiteral("SaveSetupDialog"), [&](QWidget& dialog) {
        const ModalWatch forQuestion({}, [&](QWidget& box) {
            question = static_cast<QMessageBox&>(box).text();
            static_cast<QMessageBox&>(box).button(QMessageBox::No)->click();
        });
        // Differs from the file LAN.qvl only in letter case, and still has to count as the same
        // setup.
        refusal = typeName(dialog, QStringLiteral("lan"));
        stayedOpen = dialog.isVisible();
        static_cast<QDialog&>(dialog).reject();
    });
    action("SaveSetupAs").trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(question, QStringLiteral("Replace the setup LAN?")) << "the name on disk";
    EXPECT_EQ(dir.read("setups/LAN.qvl"), "[Extra]\r\nMine=1\r\n");
    // Yes: the same file is replaced, keeping what the program does not own.
    question.clear();
    saveAs(QStringLiteral("lan"), QMessageBox::Yes);
    EXPECT_EQ(question, QStringLiteral("Replace the setup LAN?"));
    const std::string saved = dir.read("setups/LAN.qvl");
    EXPECT_TRUE(saved.starts_with("[Extra]\r\nMine=1\r\n\r\n")) << saved;
    EXPECT_NE(saved.find("PlayerName=Newer\r\n"), std::string::npos) << saved;
    // Still one file under its old spelling: no second lan.qvl beside it and no temporary file
    // left behind.
    EXPECT_EQ(quorvel::test::folderEntries(dir / "setups"), std::vector<std::string>{"LAN.qvl"});
    EXPECT_TRUE(errorBoxes.texts.empty()) << errorBoxes.texts.front();
}

TEST_F(Setups, ADamagedSetupShowsTheSettingsFilesMessage) {
    dir.write("setups/broken.qvl", "[Game Settings]\r\nMaxClients=lots\r\n");
    open(menu("SetupsMenu"));
    entry(menu("SetupsMenu"), QStringLiteral("broken"))->trigger();
    menu("SetupsMenu").close();
    // An ASSERT, because front() on the next line needs at least one text.
    ASSERT_EQ(errorBoxes.texts.size(), 1U);
    EXPECT_EQ(errorBoxes.texts.front(), "'lots' is not a valid integer value.");
    EXPECT_EQ(form().settings.MaxClients, 16) << "the key's default, as at start";
}

// Screen readers read the submenus from the menus' accessible trees: each opening's setups,
// the second opening as the first, and the dialog's field by its name.
TEST_F(Setups, ScreenReadersReadTheSubmenusAtEveryOpeningAndTheNamedField) {
    // Collects the names from the accessible tree instead of the actions. Separators have another
    // role and drop out, which is why the expected lists here have no "--"; disabled items are
    // marked.
    const auto namesRead = [](QMenu& submenu) {
        QStringList names;
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&submenu);
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* item = tree->child(i);
            if (item->role() == QAccessible::MenuItem)
                names.append(item->text(QAccessible::Name) +
                             (item->state().disabled ? QStringLiteral(" (greyed)") : QString()));
        }
        return names;
    };
    open(menu("SetupsMenu"));
    EXPECT_EQ(namesRead(menu("SetupsMenu")), QStringList{"No setups saved (greyed)"});
    menu("SetupsMenu").close();
    // In a menu text a single ampersand marks a shortcut key, so this name shows that a real one
    // reaches the reader intact. The empty file is listed like any other setup.
    dir.write("setups/Rock & Roll.qvl", "");
    dir.write("setups/duel.qvl", "");
    for (int opening = 0; opening < 2; ++opening) {
        open(menu("SetupsMenu"));
        // "duel" comes before "Rock & Roll", so letter case does not decide the order: by
        // character code the capital R would come first.
        EXPECT_EQ(namesRead(menu("SetupsMenu")),
                  (QStringList{"duel", "Rock & Roll", "Delete setup"}))
            << "opening " << opening;
        open(menu("DeleteSetupMenu"));
        EXPECT_EQ(namesRead(menu("DeleteSetupMenu")), (QStringList{"duel", "Rock & Roll"}));
        menu("DeleteSetupMenu").close();
        menu("SetupsMenu").close();
    }
    QString fieldName;
    const ModalWatch forDialog(QStringLiteral("SaveSetupDialog"), [&](QWidget& dialog) {
        // Read while the dialog is open and copied out, so that the check can wait until trigger()
        // has returned.
        fieldName = QAccessible::queryAccessibleInterface(dialog.findChild<QLineEdit*>("SetupName"))
                        ->text(QAccessible::Name);
        static_cast<QDialog&>(dialog).reject();
    });
    action("SaveSetupAs").trigger();
    EXPECT_EQ(fieldName, QStringLiteral("Setup name"));
}

}  // namespace
}  // namespace quorvel::qt::test
