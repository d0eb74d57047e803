// On screen: the map box reads the installed maps when its list is about to be used, and the
// Launch button's right-click menu copies the command line and opens the bot's script.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_window.h"
#include "support/pak_builder.h"

namespace quorvel::qt::test {
namespace {

namespace fs = std::filesystem;

QStringList itemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

const QStringList kNine = {
    QStringLiteral(" "),       QStringLiteral("kpdm1"),   QStringLiteral("kpdm2"),
    QStringLiteral("kpdm3"),   QStringLiteral("kpdm4"),   QStringLiteral("kpdm5"),
    QStringLiteral("team_pv"), QStringLiteral("team_rc"), QStringLiteral("team_sr")};

struct MapBoxOnScreen : LiveWindow {
    void installMaps() const {
        dir.write("main/maps/dm_city.bsp", "IBSP");
        dir.write("main/pak0.pak", quorvel::test::makePakOfNames({"maps/rc_trains.bsp"}));
        dir.write("kraze/maps/kraze_arena.bsp", "IBSP");
        dir.write("cnbot/maps/cn_hall.bsp", "IBSP");
    }
    QStringList withKraze() const {
        return kNine + QStringList{"dm_city", "kraze_arena", "rc_trains"};
    }
};

TEST_F(MapBoxOnScreen, OpeningTheListReadsTheMapsAndABotSwitchFollows) {
    installMaps();
    auto& box = widget<QComboBox>(form().MapWahl);
    EXPECT_EQ(itemsOf(box), kNine) << "nothing is read at the start";
    box.showPopup();
    EXPECT_EQ(itemsOf(box), withKraze());
    EXPECT_EQ(box.currentText(), QStringLiteral("kpdm1"));
    box.hidePopup();
    QTest::mouseClick(widgetOf(form().ColdNightSetup), Qt::LeftButton);
    EXPECT_EQ(itemsOf(box), (kNine + QStringList{"cn_hall", "dm_city", "rc_trains"}));
    EXPECT_TRUE(errorBoxes.texts.empty());
}

TEST_F(MapBoxOnScreen, TheArrowKeysStepThroughTheFullList) {
    installMaps();
    auto& box = widget<QComboBox>(form().MapWahl);
    makeActive();
    box.setFocus();
    // From the last of the nine, the next step reaches the first map found.
    box.setEditText(QStringLiteral("team_sr"));
    form().MapWahl.setText("team_sr");
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(itemsOf(box), withKraze());
    EXPECT_EQ(form().MapWahl.text(), "dm_city");
    EXPECT_EQ(form().settings.Map, "dm_city");
}

#ifndef _WIN32
// Linux's start through Wine: a stand-in wine first on PATH while the test runs. (Windows opens
// the game through its shell, which the Windows zip's check starts for real.)
struct LaunchMenu : LiveWindow {
    void SetUp() override {
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        fs::create_directories(dir / "bin");
        std::ofstream(dir / "bin/wine") << "#!/bin/sh\n";
        fs::permissions(dir / "bin/wine", fs::perms::owner_all);
        ::setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        LiveWindow::SetUp();
    }
    void TearDown() override {
        LiveWindow::TearDown();
        ::setenv("PATH", oldPath.c_str(), 1);
    }
    QAction* action(const char* name) const {
        return widgetOf(form().Button1)->findChild<QAction*>(QString::fromLatin1(name));
    }
    std::string oldPath;
};

// The menu that a context-menu request opens on the button (QMenu::exec runs a loop of its
// own): its entries' texts, after the first one has been chosen.
QStringList chooseFirstEntryOfMenu(QWidget& button, QContextMenuEvent::Reason reason) {
    QStringList offered;
    QTimer::singleShot(20, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* entry : menu->actions())
            offered.append(entry->text());
        menu->actions().front()->trigger();
        menu->close();
    });
    // What the platform sends for a right click, or for the menu key while the button has the
    // focus.
    const QPoint at = button.rect().center();
    QContextMenuEvent request(reason, at, button.mapToGlobal(at));
    QApplication::sendEvent(&button, &request);
    return offered;
}

TEST_F(LaunchMenu, TheContextMenuOffersBothEntriesAndCopyPutsTheLineOnTheClipboard) {
    QWidget& button = *widgetOf(form().Button1);
    const std::string expected = "cd " + dir.path().string() + " && " +
                                 (dir / "bin/wine").string() + " " + dir.path().string() +
                                 "/kingpin.exe +game kraze +exec kraze.cfg";
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_EQ(chooseFirstEntryOfMenu(button, reason),
                  (QStringList{"Copy command line", "Open script", "Save setup as...", "Setups"}));
        EXPECT_EQ(toAnsi(QGuiApplication::clipboard()->text()), expected);
    }
    EXPECT_TRUE(shell.calls.empty()) << "copying starts nothing";
    EXPECT_TRUE(errorBoxes.texts.empty());
}

// Assistive tools keep the menu they were shown once: every opening must show that same menu,
// still alive after it closed, with every entry as its accessible children.
TEST_F(LaunchMenu, ThreeOpeningsShowOneLastingMenuWithEveryEntryToAssistiveTools) {
    QWidget& button = *widgetOf(form().Button1);
    std::vector<QPointer<QMenu>> shown;
    for (int opening = 0; opening < 3; ++opening) {
        QStringList entries;
        QTimer::singleShot(20, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            shown.emplace_back(menu);
            if (menu == nullptr)
                return;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
            for (int i = 0; accessible != nullptr && i < accessible->childCount(); ++i)
                entries.append(accessible->child(i)->text(QAccessible::Name));
            menu->close();
        });
        const QPoint at = button.rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, button.mapToGlobal(at));
        QApplication::sendEvent(&button, &request);
        EXPECT_EQ(entries,
                  (QStringList{"Copy command line", "Open script", "Save setup as...", "Setups"}))
            << opening;
    }
    ASSERT_EQ(shown.size(), 3U);
    for (const auto& menu : shown) {
        EXPECT_FALSE(menu.isNull()) << "the menu outlives its opening";
        EXPECT_EQ(menu.data(), shown.front().data());
    }
    EXPECT_TRUE(shell.calls.empty());
}

// A bot directory the game's command line cannot carry: one error box, and the clipboard keeps
// what it held rather than a line that would start the game somewhere else.
TEST_F(LaunchMenu, ABotDirectoryTheGameCannotTakeIsNotCopied) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form().BotPfadSetup.userEdit("b\xF6tz");
    action("CopyCommandLine")->trigger();
    EXPECT_EQ(errorBoxes.texts, std::vector<std::string>{"Invalid bot directory: b\xF6tz."});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// A blank in the bot directory: in quotes for the shell, one argument to wine.
TEST_F(LaunchMenu, ABotDirectoryWithABlankIsCopiedQuoted) {
    form().BotPfadSetup.userEdit("my bots");
    action("CopyCommandLine")->trigger();
    EXPECT_TRUE(errorBoxes.texts.empty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(
        QStringLiteral("/kingpin.exe +game 'my bots' +exec kraze.cfg")))
        << QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(LaunchMenu, OpenScriptOpensTheSelectedBotsScript) {
    dir.write("kraze/kraze.cfg", "// script\r\n");
    dir.write("cnbot/cnbot.cfg", "// script\r\n");
    action("OpenScript")->trigger();
    QTest::mouseClick(widgetOf(form().ColdNightSetup), Qt::LeftButton);
    action("OpenScript")->trigger();
    const std::string game = dir.path().string() + "/";
    EXPECT_EQ(shell.documents,
              (std::vector<quorvel::test::ShellCall>{{"kraze\\kraze.cfg", "", game},
                                                     {"cnbot\\cnbot.cfg", "", game}}));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(LaunchMenu, WithoutWineCopyShowsOneErrorAndKeepsTheClipboard) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ::setenv("PATH", (dir / "nowhere").c_str(), 1);
    action("CopyCommandLine")->trigger();
    EXPECT_EQ(errorBoxes.texts,
              std::vector<std::string>{"Cannot start kingpin.exe: wine was not found on PATH."});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

#endif  // _WIN32

}  // namespace
}  // namespace quorvel::qt::test
