// A game start that fails after the Launch handler has returned, on screen: the real shell
// starts a stand-in wine (a script on a private PATH) that gives up after a moment; the window
// keeps taking input meanwhile, and the error box comes once, with Wine's last words.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "live_window.h"
#include "platform/shell.h"
#include "platform/wine_start.h"
#include "qt/start_watcher.h"
#include "qt/widgets.h"

namespace quorvel::qt::test {
namespace {

namespace fs = std::filesystem;

class StartFailureOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        fs::create_directories(dir / "bin");
        std::ofstream(dir / "bin" / "wine")
            << "#!/bin/sh\nsleep 0.5\necho 'wine: could not load kingpin.exe' >&2\nexit 1\n";
        fs::permissions(dir / "bin" / "wine", fs::perms::owner_all);
        ::setenv("PATH", (dir / "bin").string().append(":/usr/bin:/bin").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        dir.write("kingpin.exe", "MZ");
        shell = makeSystemShell(&pending);
        session = std::make_unique<Session>(*shell,
                                            AboutContacts{"a@b.c", "1", "http://a/", "http://b/"});
        watcher = std::make_unique<StartWatcher>(session->program.app, pending);
        session->showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->mainWindow()));
    }
    void TearDown() override {
        watcher.reset();
        session.reset();
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
    }

    template <class W>
    W& widget(const forms::Control& control) const {
        return dynamic_cast<W&>(*session->windows.widgetOf(control));
    }

    quorvel::test::GameDir dir;
    PendingStarts pending;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Session> session;
    std::unique_ptr<StartWatcher> watcher;
    ErrorBoxWatcher errorBoxes;
    std::string oldPath_;
};

TEST_F(StartFailureOnScreen, TheErrorBoxComesLaterAndTheWindowStaysUsable) {
    TForm1& form = *session->program.Form1;
    QTest::mouseClick(session->windows.widgetOf(form.Launch), Qt::LeftButton);
    ASSERT_TRUE(form.Launch.checked());
    QTest::mouseClick(&widget<KeyButton>(form.Button1), Qt::LeftButton);
    // The click has returned; Wine is still at work.
    EXPECT_TRUE(errorBoxes.texts.empty());
    EXPECT_TRUE(pending.pending());

    // Typing goes on while Wine runs.
    auto& name = widget<QLineEdit>(form.PlayerNameSetup);
    name.selectAll();
    QTest::keyClicks(&name, "Zed");
    EXPECT_EQ(form.settings.PlayerName, "Zed");

    EXPECT_TRUE(QTest::qWaitFor([&] { return !errorBoxes.texts.empty(); }, 10000));
    EXPECT_EQ(errorBoxes.texts,
              std::vector<std::string>{"Cannot start kingpin.exe: wine: could not load kingpin.exe "
                                       "(Wine's output is in " +
                                       (dir / "state/quorvel/wine.log").string() + ")"});
    EXPECT_EQ(errorBoxes.titles, std::vector<std::string>{"Quorvel"});
    // Once: later checks find nothing more to show.
    QTest::qWait(500);
    EXPECT_EQ(errorBoxes.texts.size(), 1u);
    EXPECT_FALSE(pending.pending());
}

}  // namespace
}  // namespace quorvel::qt::test
