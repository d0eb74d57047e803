#pragma once
// Starting programs and opening links, the way the Windows shell's "open" verb does.

#include <memory>
#include <string>
#include <vector>

namespace quorvel {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens `file` with `parameters` (one Windows command-line string) in `directory` (empty: the
    // current one). Throws AppError when the start itself fails.
    virtual void open(const std::string& file, const std::string& parameters,
                      const std::string& directory) = 0;
};

class PendingStarts;

// The real shell of this platform: ShellExecuteA on Windows; elsewhere a detached start without a
// shell, ".exe" files through wine (startWine: the WINE variable's program first, Wine's output
// in its log), links through xdg-open (open on macOS). With `pending`, a Wine start that fails
// within its first seconds is reported there.
std::unique_ptr<Shell> makeSystemShell(PendingStarts* pending = nullptr);

// Splits a command-line string into arguments by the Windows (CommandLineToArgvW) rules for
// arguments after the program name.
std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine);

}  // namespace quorvel
