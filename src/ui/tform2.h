#pragma once
// The About dialog: name, version, what it launches, and the author's contact links.

#include <string>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/static_controls.h"
#include "platform/shell.h"

namespace quorvel {

// Contact values are configuration of the build.
struct AboutContacts {
    std::string email;
    std::string icq;
    std::string web;      // shown; its page "index.html" is opened
    std::string botsWeb;  // shown and opened
};

class TForm2 : public forms::Form {
public:
    TForm2(forms::Application& app, Shell& shell, const AboutContacts& contacts);

    forms::Panel& Panel1;
    forms::Label& Label9;
    forms::Label& Label10;
    forms::Label& Label1;
    forms::Label& Label2;
    forms::Label& Label3;
    forms::Label& Label4;
    forms::Bevel& Bevel1;
    forms::Label& Label5;
    forms::Label& Label6;
    forms::Label& Label7;
    forms::Label& Label11;
    forms::Label& Label8;
    forms::Button& Button1;

    void Label2Click() { openLink(Label2); }
    void Label6Click() { openLink(Label6); }
    void Label8Click() { openLink(Label8); }
    void Button1Click();

private:
    void openLink(const forms::Label& sender);
    forms::Application& app_;
    Shell& shell_;
};

}  // namespace quorvel
