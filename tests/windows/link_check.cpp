// Built only by the Windows cross-build: links every non-Qt library into one program, so a
// missing Windows import (shell32 for ShellExecuteA, the file API) fails the build rather than
// a user's first start. Run from a game directory, it starts the main window without a display
// and prints what the error box would have shown.

#include <cstdio>

#include "forms/application.h"
#include "forms/form.h"
#include "platform/shell.h"
#include "ui/program.h"

namespace {

class ConsoleView : public quorvel::forms::ApplicationView {
public:
    void showErrorBox(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    void runModal(quorvel::forms::Form&) override {}
    void endModal(quorvel::forms::Form&) override {}
};

}  // namespace

int main() {
    ConsoleView view;
    const auto shell = quorvel::makeSystemShell();
    const quorvel::Program program(view, *shell, quorvel::AboutContacts{});
    std::printf("%s\n", program.Form1->settings.KingpinDir.c_str());
    return 0;
}
