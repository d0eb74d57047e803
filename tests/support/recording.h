/*
 * Keeps what the program asks of its view and shell in public lists that tests read afterwards,
 * without showing or starting anything. The shell can also be told to fail.
 */
#pragma once
// Recording stand-ins for the view and the shell.

#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "platform/shell.h"

namespace quorvel::test {

class RecordingView : public forms::ApplicationView {
public:
    void showErrorBox(const std::string& title, const std::string& text) override {
        titles.push_back(title);
        errors.push_back(text);
    }
    // Returns at once, so code after a modal call goes on without waiting for endModal.
    void runModal(forms::Form& form) override { modalShown.push_back(form.name()); }
    void endModal(forms::Form& form) override { modalEnded.push_back(form.name()); }

    std::vector<std::string> titles;
    std::vector<std::string> errors;
    std::vector<std::string> modalShown;
    std::vector<std::string> modalEnded;
};

struct ShellCall {
    std::string file;
    std::string parameters;
    std::string directory;
    // Memberwise equality lets a test compare a whole list of calls with the expected one.
    friend bool operator==(const ShellCall&, const ShellCall&) = default;
};

class RecordingShell : public Shell {
public:
    void open(const std::string& file, const std::string& parameters,
              const std::string& directory) override {
        // Recorded before the throw, so a failed call is in the list too.
        calls.push_back({file, parameters, directory});
        if (!failWith.empty())
            throw AppError(failWith);
    }
    // Documents are recorded apart from starts: a document handed to open() could be run.
    void openDocument(const std::string& file, const std::string& directory) override {
        documents.push_back({file, "", directory});
        if (!failWith.empty())
            throw AppError(failWith);
    }
    std::vector<ShellCall> calls;
    std::vector<ShellCall> documents;
    // While not empty, both open and openDocument throw an AppError with this text.
    std::string failWith;
};

}  // namespace quorvel::test
