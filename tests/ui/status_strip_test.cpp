// The status strip of a started main window: the hint of the control under the pointer, else of
// its containers, shown only when the text changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/form_harness.h"
#include "support/game_dir.h"

namespace quorvel {
namespace {

using Strings = std::vector<std::string>;

// Rests a pretend pointer on the controls of a started main window and watches the text of its
// strip. app.idle works out the hint for the place and runs onHint when that text has changed; the
// installed handler then puts it into ToolTip. SetUp wraps the handler to record each caption in
// shown, so a test can tell a strip that was written again from one left alone. The order of the
// members matters: h is built on dir, and f refers to the form inside h.
struct StatusStrip : ::testing::Test {
    test::GameDir dir;
    test::FormHarness h{dir};
    TForm1& f = h.form;
    Strings shown;  // the strip's caption after each run of the hint handler

    void SetUp() override {
        // The installed handler is copied and captured by value, so it outlives the assignment to
        // onHint below. It has to run before the caption is recorded, or shown would hold the text
        // from before the change.
        auto installed = h.program.app.onHint;
        ASSERT_TRUE(installed) << "FormCreate installs the hint handler";
        h.program.app.onHint = [this, installed] {
            installed();
            shown.push_back(f.ToolTip.caption());
        };
    }
    // The pointer rests on `control` (null: over no window of the program) and the loop idles.
    void point(const forms::Control* control) { h.program.app.idle(control); }
};

TEST_F(StatusStrip, WelcomeStaysUntilAPlaceWithAHint) {
    EXPECT_EQ(f.ToolTip.caption(), "Welcome to Quorvel!");
    // These places all give an empty hint, which is no change from the start, so the handler does
    // not run and the welcome text stays. The casts give the braced list the single element type
    // that the loop needs.
    for (const forms::Control* place :
         {static_cast<const forms::Control*>(&f.ToolTip), static_cast<const forms::Control*>(&f),
          static_cast<const forms::Control*>(&f.HostnameSetup),
          static_cast<const forms::Control*>(&f.DMNormal),
          static_cast<const forms::Control*>(nullptr)}) {
        point(place);
    }
    EXPECT_EQ(f.ToolTip.caption(), "Welcome to Quorvel!");
    EXPECT_TRUE(shown.empty());
    point(&f.Button1);
    EXPECT_EQ(shown, Strings{"Launch KP and Kraze!"});
}

struct PlaceCase {
    std::string control;
    std::string hint;
};

TEST_F(StatusStrip, EachPlaceShowsItsOwnOrItsContainersHint) {
    // An empty hint means that neither the control nor a container around it has one, and the
    // strip must then go blank.
    const std::vector<PlaceCase> cases = {
        {"FraglimitLabel", "Set all the limits"},
        {"Panel2", "Set all the limits"},
        {"DMFragWahl", "Set the fraglimit (0 for no limit)"},
        {"DMTypeWahl", "Choose the multiplayer-mod"},
        {"DMNormal", ""},
        {"DMLMS", ""},
        {"DMTeamplay", ""},
        {"MapLabel", ""},
        {"HandnessLabel", "General player setup"},
        {"KPDirLabel", "General game setup"},
        {"HostnameSetup", ""},
        {"HostnameLabel", ""},
        {"MaxClientsLabel", ""},
        {"MaxClientsSetup", "Maximum no. of players (1-32)"},
        {"CurrentDMFlagsLabel", ""},
        {"AllowHealth", "Removes all heath packs"},
        {"ZweiDuell", "Preset for a 1 on 1 duel"},
        {"PreSetGroup", "Some DM Flag presets"},
        {"DefFileConfig", "Access to the bot files"},
        {"DefFileLabel", "Access to the bot files"},
        {"Bevel1", "Access to the bot files"},
        {"Label2", ""},
        {"BotDateiAnzeige", "Content of the config file"},
        {"Seite1", ""},
        {"Inhalt", ""},
        {"ToolTip", ""},
        {"InfoButton", "Click here for information and links!"},
    };
    for (const auto& c : cases) {
        // The handler runs only on a change of text, and neighbouring rows can share one, as
        // FraglimitLabel and Panel2 do. The stop at Button1, whose hint is in no row, makes each
        // row a real change.
        point(&f.Button1);  // a known, different text first
        point(f.find(c.control));
        EXPECT_EQ(f.ToolTip.caption(), c.hint) << c.control;
        // The application's hint and the strip's caption are separate: idle sets the first, and
        // the handler brings it to the second.
        EXPECT_EQ(h.program.app.hint(), c.hint) << c.control;
    }
}

TEST_F(StatusStrip, OnceAHintWasShownAPlaceWithoutOneEmptiesTheStripForGood) {
    point(&f.ExitSave);
    // Going from a text to none is a change too, so the strip is emptied and the welcome text does
    // not return. The two places after this one are also without a hint and add no third entry to
    // shown.
    point(&f.HostnameLabel);
    EXPECT_EQ(f.ToolTip.caption(), "");
    point(nullptr);
    point(&f);
    EXPECT_EQ(shown, (Strings{"Saves setting after clicking on Launch", ""}));
}

TEST_F(StatusStrip, TheComparisonIsOnTheTextNotOnTheControl) {
    point(&f.FraglimitLabel);
    point(&f.Limits);
    point(&f.Panel2);
    point(&f.LMSFragLabel);
    // Four different controls give the same text, so only the first stop runs the handler.
    EXPECT_EQ(shown, Strings{"Set all the limits"});
}

TEST_F(StatusStrip, ButtonShowsItsNewHintAfterABotChange) {
    point(&f.Button1);
    const std::string before = f.ToolTip.caption();
    // The pointer rests on Button1 before and after, but the bot change gives the button a new
    // hint. The next idle has to read the hint again and not conclude from the same control that
    // nothing changed.
    h.click(f.ColdNightSetup);
    point(&f.Button1);
    EXPECT_EQ(f.ToolTip.caption(), f.Button1.hint());
    EXPECT_NE(f.ToolTip.caption(), before);
}

TEST_F(StatusStrip, TheAboutDialogsLinksShowTheirHintsInTheMainStrip) {
    // The dialog is a second window of the same application. Its hints go through the same onHint,
    // whose handler writes to the main window's strip.
    TForm2& about = *h.program.Form2;
    point(&about.Label2);
    EXPECT_EQ(f.ToolTip.caption(), "mailto:me@example.org");
    point(&about.Label6);
    EXPECT_EQ(f.ToolTip.caption(), "http://example.org/index.html");
    point(&about.Label1);
    EXPECT_EQ(f.ToolTip.caption(), "");
    point(&about.Button1);
    EXPECT_EQ(f.ToolTip.caption(), "");
    // Four stops make three runs: Label1 empties the strip, and Button1 after it gives an empty
    // text again.
    EXPECT_EQ(shown.size(), 3u);
}

TEST(StatusStripStart, NoHintHandlerWhenTheWindowIsMadeWithoutFormCreate) {
    forms::Application app("Quorvel");
    test::RecordingShell shell;
    TForm1 form(app, shell);
    EXPECT_FALSE(app.onHint);
    app.idle(&form.Button1);
    // The application keeps track of the hint even without a handler, but nothing carries it to
    // the strip, which stays at the caption it was built with.
    EXPECT_EQ(app.hint(), "Launch KP and Kraze!");
    EXPECT_EQ(form.ToolTip.caption(), "Welcome to Quorvel!");
}

}  // namespace
}  // namespace quorvel
