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

#include "platform/shell.h"
#include "platform/wine_start.h"
#include "qt/platform_failure.h"
#include "qt/session.h"
#include "qt/start_watcher.h"
#include "ui/command_line.h"
#include "ui/desktop_entry.h"

namespace {

int refuse(const std::string& why, int status) {
    std::cerr << "quorvel: " << why << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!line.gameDir.empty()) {
        const std::string why = quorvel::enterGameDirectory(line.gameDir);
        if (!why.empty())
            return refuse(why, quorvel::kExitUsage);
    }
    if (line.action == CommandLine::Action::DesktopEntry) {
        try {
            // The menu entry names the directory by its bytes on disk, not by the program's
            // Windows-1252 text of it.
            const std::string file = quorvel::writeDesktopEntry(
                quorvel::applicationsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                std::filesystem::current_path().string(), quorvel::runningExecutable(argv[0]));
            std::cout << "Menu entry written: " << file << '\n';
            return EXIT_SUCCESS;
        } catch (const std::exception& error) {
            return refuse(error.what(), EXIT_FAILURE);
        }
    }
#if !defined(_WIN32) && !defined(__APPLE__)
    if (!quorvel::graphicalSessionAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                            std::getenv("QT_QPA_PLATFORM"), line.platformGiven)) {
        return refuse(
            "needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set; start it "
            "from the desktop or give Qt a platform with -platform",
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
    std::optional<quorvel::qt::PlatformFailureGuard> platformFailure(std::in_place);
    QApplication application(qtArgc, qtArgv.data());
    platformFailure.reset();
    quorvel::qt::prepareApplication();
    quorvel::PendingStarts pendingStarts;
    const auto shell = quorvel::makeSystemShell(&pendingStarts);
    quorvel::qt::Session session(*shell, quorvel::qt::buildContacts());
    const quorvel::qt::StartWatcher startWatcher(session.program.app, pendingStarts);
    session.showMainWindow();
    return QApplication::exec();
}
