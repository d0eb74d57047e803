#pragma once
// Start-up of the program, without its drawing: the application, the main window with its
// settings loaded, and the About dialog, in that order.

#include <memory>

#include "forms/application.h"
#include "platform/shell.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

namespace quorvel {

class Program {
public:
    // `view` receives error boxes from the first handler on, FormCreate included.
    Program(forms::ApplicationView& view, Shell& shell, const AboutContacts& contacts);

    forms::Application app;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

}  // namespace quorvel
