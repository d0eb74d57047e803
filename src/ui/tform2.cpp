/*
 * Builds an About dialog whose texts and link targets come from the contact values passed in. Each
 * link label carries its target in its hint, and one shared click path reads that hint back and
 * hands it to the shell. The constructor's initialiser list creates the controls, and its body
 * then attaches the handlers. The form starts hidden, and its button ends the modal run through
 * the application.
 */
#include "ui/tform2.h"

namespace quorvel {

using forms::BevelCut;
using forms::Bounds;
using forms::Color;
using forms::Label;

namespace {

// Returns the label it was given, so that a control can be created, styled and bound to its
// reference member within one initialiser.
Label& styled(Label& label, forms::Font font) {
    label.setFont(std::move(font));
    return label;
}

forms::Font boldLine() {
    forms::Font font;
    font.pixelHeight = 13;
    font.bold = true;
    return font;
}

forms::Font linkFont(Color color) {
    forms::Font font;
    font.underline = true;
    font.color = color;
    return font;
}

// The hint is what a click opens, so changing it later also changes the link. Caption and target
// are set apart: the email label shows the plain address while its hint has "mailto:" in front.
Label& link(Label& label, Color color, std::string target) {
    label.setFont(linkFont(color));
    label.setHandCursor(true);
    label.setHint(std::move(target));
    return label;
}

}  // namespace

// The application and the shell are kept as references and must outlive the dialog. "index.html"
// is joined to contacts.web with nothing between them, so that value has to bring its own closing
// slash.
TForm2::TForm2(forms::Application& app, Shell& shell, const AboutContacts& contacts)
    : Form("Form2", "About", Bounds{365, 232, 234, 186}, forms::FrameStyle::Dialog),
      Panel1(add<forms::Panel>("Panel1", nullptr, Bounds{0, 0, 233, 25}, "Quorvel 0.9",
                               BevelCut::None, BevelCut::Raised)),
      Label9(styled(
          add<Label>("Label9", nullptr, Bounds{22, 32, 185, 16}, "Launcher for the KrazeBOT"),
          boldLine())),
      Label10(
          styled(add<Label>("Label10", nullptr, Bounds{36, 48, 155, 16}, "and the ColdNightBOT"),
                 boldLine())),
      Label1(add<Label>("Label1", nullptr, Bounds{0, 72, 28, 13}, "Email:")),
      Label2(link(add<Label>("Label2", nullptr, Bounds{48, 72, 0, 13}, contacts.email), Color::Navy,
                  "mailto:" + contacts.email)),
      Label3(add<Label>("Label3", nullptr, Bounds{0, 88, 28, 13}, "ICQ#:")),
      Label4(add<Label>("Label4", nullptr, Bounds{48, 88, 0, 13}, contacts.icq)),
      Bevel1(add<forms::Bevel>("Bevel1", nullptr, Bounds{0, 96, 233, 9})),
      Label5(add<Label>("Label5", nullptr, Bounds{0, 112, 26, 13}, "Web:")),
      Label6(link(add<Label>("Label6", nullptr, Bounds{48, 112, 0, 13}, contacts.web),
                  Color::Maroon, contacts.web + "index.html")),
      Label7(add<Label>("Label7", nullptr, Bounds{0, 128, 64, 13}, "KrazeBot and")),
      Label11(add<Label>("Label11", nullptr, Bounds{0, 144, 65, 13}, "ColdNightBot:")),
      Label8(link(add<Label>("Label8", nullptr, Bounds{72, 144, 0, 13}, contacts.botsWeb),
                  Color::Maroon, contacts.botsWeb)),
      Button1(add<forms::Button>("Button1", nullptr, Bounds{12, 160, 209, 25}, "Back")),
      app_(app),
      shell_(shell) {
    setBackground(Color::ButtonFace);
    setVisible(false);
    Label2.setBackground(Color::ButtonFace);

    forms::Font title;
    title.family = "Times New Roman";
    title.pixelHeight = 16;
    title.bold = true;
    Panel1.setFont(title);
    Panel1.setSingleBorder(true);

    Label2.onClick = [this] { Label2Click(); };
    Label6.onClick = [this] { Label6Click(); };
    Label8.onClick = [this] { Label8Click(); };
    // The captions beside the links say what each link is.
    Label1.setLabelFor(Label2);
    Label5.setLabelFor(Label6);
    // The caption for this link runs over two labels; Label11, the one on the link's own row, is
    // tied to it.
    Label11.setLabelFor(Label8);
    Button1.onClick = [this] { Button1Click(); };
}

void TForm2::Button1Click() {
    app_.endModal(*this);
}

void TForm2::openLink(const forms::Label& sender) {
    shell_.open(sender.hint(), "", "");
}

}  // namespace quorvel
