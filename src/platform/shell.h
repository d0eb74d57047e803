#pragma once
// Starting programs and opening links, the way the Windows shell's "open" verb does.

#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace quorvel {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens `file` with `parameters` (one Windows command-line string) in `directory` (empty: the
    // current one). Throws AppError when the start itself fails.
    virtual void open(const std::string& file, const std::string& parameters,
                      const std::string& directory) = 0;
    // Opens the document `file` in `directory` with the desktop's program for its type; never
    // runs the file itself, whatever its permission bits. The Windows shell's open does just
    // that for a document, so that is the default. Throws AppError.
    virtual void openDocument(const std::string& file, const std::string& directory) {
        open(file, "", directory);
    }
};

class PendingStarts;

// The real shell of this platform: ShellExecuteA on Windows; elsewhere a detached start without a
// shell, ".exe" files through wine (startWine: the WINE variable's program first, Wine's output
// in its log), links and documents (files that are not executable) through xdg-open (open on
// macOS). With `pending`, a Wine start that fails within its first seconds is reported there.
std::unique_ptr<Shell> makeSystemShell(PendingStarts* pending = nullptr);

// What open(file, parameters, directory) starts for a program file (not a link): on Windows the
// file itself in the directory as given; elsewhere the file's full path in the directory, an
// ".exe" through wine (the WINE variable's program, else wine on PATH). The parameters are split
// by the Windows rules. Throws AppError when no wine program is found.
ProgramStart planProgramStart(const std::string& file, const std::string& parameters,
                              const std::string& directory);

// The environment change open() makes for a program file: on POSIX, an ".exe" runs through
// Wine with wineEnvironment(); nothing changes otherwise.
EnvironmentChange plannedEnvironment(const std::string& file);

// Splits a command-line string into arguments by the Windows (CommandLineToArgvW) rules for
// arguments after the program name.
std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine);

}  // namespace quorvel
