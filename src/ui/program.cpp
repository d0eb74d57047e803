/*
 * Builds both forms around one application, setting the view before FormCreate is dispatched so
 * that an error there can be shown.
 */
#include "ui/program.h"

namespace quorvel {

Program::Program(forms::ApplicationView& view, Shell& shell, const AboutContacts& contacts)
    : app("Quorvel") {
    app.setView(&view);
    Form1 = std::make_unique<TForm1>(app, shell);
    app.dispatch([this] { Form1->FormCreate(); });
    Form2 = std::make_unique<TForm2>(app, shell, contacts);
    Form1->setAboutDialog(Form2.get());
}

}  // namespace quorvel
