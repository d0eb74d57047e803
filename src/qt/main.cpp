// Quorvel: the program on screen. The command line is read before Qt starts, so --help, --version
// and a wrong game directory are answered without a display; Qt's own options go on to Qt.

#include <QApplication>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/current_dir.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/wine_start.h"
#include "qt/game_directory_chooser.h"
#include "qt/platform_failure.h"
#include "qt/session.h"
#include "qt/start_watcher.h"
#include "qt/wayland_title_bars.h"
#include "ui/command_line.h"
#include "ui/desktop_entry.h"
#include "ui/game_directory.h"
#include "ui/setup_option.h"

namespace {

int refuse(const std::string& why, int status) {
    std::cerr << "quorvel: " << why << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    quorvel::recordStartDirectory();
    using quorvel::CommandLine;
    const CommandLine line = quorvel::parseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
        case CommandLine::Action::UsageError:
            return refuse(line.error + " (quorvel --help lists the options)", quorvel::kExitUsage);
        case CommandLine::Action::Help:
            std::cout << quorvel::helpText();
            return EXIT_SUCCESS;
        case CommandLine::Action::Version:
            std::cout << quorvel::versionText();
            return EXIT_SUCCESS;
        case CommandLine::Action::DesktopEntry:
        case CommandLine::Action::Run:
            break;
    }
    // An empty name is a directory that cannot be entered, not the current one.
    if (line.gameDirGiven) {
        const std::string why = quorvel::enterGameDirectory(line.gameDir);
        if (!why.empty())
            return refuse(why, quorvel::kExitUsage);
    }
    quorvel::CommandLineSetup setup;
    if (line.setupGiven) {
        setup = quorvel::findCommandLineSetup(line.setup);
        if (!setup.error.empty())
            return refuse(setup.error, quorvel::kExitUsage);
    }
    if (line.action == CommandLine::Action::DesktopEntry) {
        try {
            // The menu entry names the directory by its bytes on disk, not by the program's
            // Windows-1252 text of it.
            const std::string file = quorvel::writeDesktopEntry(
                quorvel::applicationsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                std::filesystem::current_path().string(), quorvel::runningExecutable(argv[0]),
                quorvel::nativeArgument(setup.name));
            std::cout << "Menu entry written: " << file << '\n';
            return EXIT_SUCCESS;
        } catch (const std::exception& error) {
            return refuse(error.what(), EXIT_FAILURE);
        }
    }
#if !defined(_WIN32) && !defined(__APPLE__)
    const std::string noSession =
        quorvel::missingGraphicalSession(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                         std::getenv("QT_QPA_PLATFORM"), line);
    if (!noSession.empty()) {
        return refuse("needs a graphical session, but " + noSession +
                          "; start it from the desktop or give Qt a platform with -platform",
                      quorvel::kExitNoDisplay);
    }
#endif

    // QApplication keeps references to these for its whole life and removes what it reads.
    std::vector<std::string> qtStrings = line.qtArguments;
    std::vector<char*> qtArgv;
    qtArgv.reserve(qtStrings.size() + 1);
    for (std::string& argument : qtStrings)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtStrings.size());
    const quorvel::qt::WaylandTitleBars titleBars;
    std::optional<quorvel::qt::PlatformFailureGuard> platformFailure(std::in_place);
    QApplication application(qtArgc, qtArgv.data());
    platformFailure.reset();
    titleBars.choose();
    quorvel::qt::prepareApplication();
    // Started from the desktop's menu, the current directory is seldom the game's: ask for it.
    if (line.gameDir.empty() && !quorvel::isGameDirectory(".") &&
        !quorvel::qt::chooseGameDirectory(quorvel::qt::recentDirectoriesFileOfUser()))
        return EXIT_SUCCESS;
    quorvel::PendingStarts pendingStarts;
    const auto shell = quorvel::makeSystemShell(&pendingStarts);
    quorvel::qt::Session session(*shell, quorvel::qt::buildContacts());
    if (line.setupGiven)
        session.program.app.dispatch([&] { session.program.Form1->LoadSetup(setup.name); });
    const quorvel::qt::StartWatcher startWatcher(session.program.app, pendingStarts);
    session.showMainWindow();
    return QApplication::exec();
}
