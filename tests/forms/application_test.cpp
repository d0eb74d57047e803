/*
 * Checks how an application object handles errors, modal windows and hints, with a recording view
 * in place of a screen. An error that leaves a dispatched handler is caught, given its full stop
 * where the error box rule asks for one, and passed to the view with the title. For hints, idle()
 * works out the effective hint of the control it is given, searching outward through the
 * containers, and runs onHint when the text differs from the current one.
 */
#include "forms/application.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/choice_controls.h"
#include "forms/form.h"
#include "forms/static_controls.h"
#include "forms/text_controls.h"
#include "platform/app_error.h"

namespace quorvel::forms {
namespace {

using Strings = std::vector<std::string>;

// runModal() returns at once instead of waiting for the window to close, so a test can call
// showModal() and endModal() one after the other.
class RecordingView : public ApplicationView {
public:
    void showErrorBox(const std::string& title, const std::string& text) override {
        boxes.push_back(title + "/" + text);
    }
    void runModal(Form& form) override { events.push_back("run " + form.name()); }
    void endModal(Form& form) override { events.push_back("end " + form.name()); }
    Strings boxes;
    Strings events;
};

// ---- error box text ----

struct BoxTextCase {
    std::string message;
    std::string shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<BoxTextCase> {};

// The last character is compared with '.' (0x2E) by byte value: '/' is 0x2F and gets a full stop,
// '-' is 0x2D and does not. Bytes from 0x80 up count as large, so the comparison must be unsigned;
// as signed char they would be negative and sort before '.'. Empty text has no last character and
// stays empty.
TEST_P(ErrorBoxTextTest, AppendsAFullStopOnlyAfterACharacterSortingAfterIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxTextTest,
    ::testing::Values(
        BoxTextCase{"File not found", "File not found."},
        BoxTextCase{"I/O error 112", "I/O error 112."},
        BoxTextCase{"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        BoxTextCase{"Cannot open file kraze\\bots\\x.cfg", "Cannot open file kraze\\bots\\x.cfg."},
        BoxTextCase{"ends in slash/", "ends in slash/."},  // '/' sorts after '.'
        BoxTextCase{"Done.", "Done."}, BoxTextCase{"Stop!", "Stop!"},
        BoxTextCase{"(aside)", "(aside)"}, BoxTextCase{"trailing blank ", "trailing blank "},
        BoxTextCase{"ends in comma,", "ends in comma,"},  // ',' sorts before '.'
        BoxTextCase{"ends in minus-", "ends in minus-"},
        BoxTextCase{"ends in quote'", "ends in quote'"},
        BoxTextCase{"ends in tab\t", "ends in tab\t"},
        BoxTextCase{"umlaut \xE4", "umlaut \xE4."},  // bytes above 127 sort after
        BoxTextCase{"high \x80", "high \x80."}, BoxTextCase{"\xFF", "\xFF."}, BoxTextCase{"", ""}));

// ---- dispatch ----

TEST(Dispatch, AnEscapedErrorIsShownOnceWithTheTitleAndTheRunGoesOn) {
    RecordingView view;
    Application app("Quorvel");
    app.setView(&view);
    Strings steps;
    app.dispatch([&] {
        steps.push_back("before");
        throw AppError("File not found");
        steps.push_back("after");  // never reached
    });
    EXPECT_EQ(steps, Strings{"before"}) << "what ran before the error stays done";
    EXPECT_EQ(view.boxes, Strings{"Quorvel/File not found."});
    app.dispatch([&] { steps.push_back("next"); });
    EXPECT_EQ(steps, (Strings{"before", "next"}));
    EXPECT_EQ(view.boxes.size(), 1u);
}

// IoError(5) and bad_alloc are shown with a message text, while the length_error shows the text it
// was built with. The full stop rule applies here too: "Stop!" stays as it is because '!' sorts
// before '.'.
TEST(Dispatch, ErrorsOfEveryKindShowTheirOwnText) {
    RecordingView view;
    Application app;
    app.setView(&view);
    app.dispatch([] { throw IoError(5); });
    app.dispatch([] { throw AppError("Stop!"); });
    app.dispatch([] { throw std::bad_alloc(); });
    app.dispatch([] { throw std::length_error("string too long"); });
    EXPECT_EQ(view.boxes, (Strings{"Quorvel/File access denied.", "Quorvel/Stop!",
                                   "Quorvel/Out of memory.", "Quorvel/string too long."}));
}

TEST(Dispatch, AnErrorInsideACodeChangeEndsTheWholeHandler) {
    // A handler run caused by a code change runs inside that change; its error ends the outer
    // handler too, and is shown once.
    RecordingView view;
    Application app;
    app.setView(&view);
    Form window("W", "T", Bounds{}, FrameStyle::FixedSingle);
    CheckBox& box = window.add<CheckBox>("Box", nullptr, Bounds{}, "c");
    box.onClick = [] { throw AppError("Invalid filename"); };
    Strings steps;
    app.dispatch([&] {
        steps.push_back("start");
        // setChecked() calls onClick directly, so the throw passes through it and skips the rest
        // of this handler before dispatch catches it.
        box.setChecked(true);
        steps.push_back("after the change");
    });
    EXPECT_EQ(steps, Strings{"start"});
    // The new state is stored before the handler runs, and the error does not roll it back.
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(view.boxes, Strings{"Quorvel/Invalid filename."});
}

TEST(Dispatch, ReportErrorShowsLikeDispatch) {
    RecordingView view;
    Application app("Title");
    app.setView(&view);
    app.reportError(AppError("Text exceeds memo capacity"));
    EXPECT_EQ(view.boxes, Strings{"Title/Text exceeds memo capacity."});
}

TEST(Modal, ShowAndEndGoThroughTheView) {
    RecordingView view;
    Application app;
    app.setView(&view);
    Form about("Form2", "About", Bounds{}, FrameStyle::Dialog);
    app.showModal(about);
    app.endModal(about);
    EXPECT_EQ(view.events, (Strings{"run Form2", "end Form2"}));
}

// ---- hint chain ----

struct HintFixture : ::testing::Test {
    Form window{"Window", "T", Bounds{}, FrameStyle::FixedSingle};
    // Parents are added first, because a child's add() takes a pointer to its container. The
    // nesting is window, page control, page, group, control, which is the path a hint search
    // climbs.
    PageControl& pages = window.add<PageControl>("Pages", nullptr, Bounds{});
    Page& page = window.add<Page>("Page", &pages, "General");
    GroupBox& group = window.add<GroupBox>("Group", &page, Bounds{}, " Limits ");
    Panel& label = window.add<Panel>("Label", &group, Bounds{}, "Fraglimit");
    SpinEdit& spin = window.add<SpinEdit>("Spin", &group, Bounds{}, SpinRange{0, 9, 1, 1}, 0);
    GroupBox& bare = window.add<GroupBox>("Bare", &page, Bounds{}, " Other ");
    Edit& bareEdit = window.add<Edit>("BareEdit", &bare, Bounds{});
    Button& button = window.add<Button>("Button", nullptr, Bounds{}, "Go");
    void SetUp() override {
        group.setHint("Set all the limits");
        spin.setHint("Set the fraglimit");
        button.setHint("short|long part|more");
    }
};

TEST_F(HintFixture, OwnHintElseTheContainersOutwardElseEmpty) {
    // spin answers for itself, label takes the text of its group, and page finds nothing, since
    // the search goes outward and does not look into the groups a page contains.
    EXPECT_EQ(spin.effectiveHint(), "Set the fraglimit");
    EXPECT_EQ(label.effectiveHint(), "Set all the limits");
    EXPECT_EQ(group.effectiveHint(), "Set all the limits");
    EXPECT_EQ(bareEdit.effectiveHint(), "");
    EXPECT_EQ(page.effectiveHint(), "");
    EXPECT_EQ(window.effectiveHint(), "");
}

TEST_F(HintFixture, TheWindowsHintEndsTheChain) {
    window.setHint("window hint");
    EXPECT_EQ(bareEdit.effectiveHint(), "window hint");
    EXPECT_EQ(label.effectiveHint(), "Set all the limits");
}

TEST_F(HintFixture, LongPartFollowsTheFirstBar) {
    // The first bar alone splits the hint, so a second one is part of the text. An empty part
    // after the bar is a valid result and is not replaced by the short part.
    EXPECT_EQ(button.effectiveHint(), "long part|more");
    button.setHint("short|");
    EXPECT_EQ(button.effectiveHint(), "");
    button.setHint("|long");
    EXPECT_EQ(button.effectiveHint(), "long");
}

// A control's own long part, as assistive tools read it: never its container's.
TEST_F(HintFixture, OwnLongHintIgnoresTheContainer) {
    const struct {
        const char* hint;
        const char* longPart;
    } cases[] = {
        {"short|long part|more", "long part|more"},
        {"no bar at all", "no bar at all"},
        {"short|", ""},
        {"|long", "long"},
        {"", ""},
    };
    for (const auto& row : cases) {
        button.setHint(row.hint);
        EXPECT_EQ(button.longHint(), row.longPart) << row.hint;
    }
    EXPECT_EQ(label.longHint(), "");  // its group has one; the label itself has none
}

TEST_F(HintFixture, AControlWhoseHintIsOnlyTheShortPartDoesNotFallBackToItsContainer) {
    // The hint itself is not empty, and that ends the search; the empty long part is then the
    // result, not the group's "Set all the limits".
    spin.setHint("short|");
    EXPECT_EQ(spin.effectiveHint(), "");
}

// ---- idle ----

TEST_F(HintFixture, IdleRunsOnHintOnlyWhenTheTextDiffers) {
    Application app;
    Strings shown;
    app.onHint = [&] { shown.push_back(app.hint()); };
    EXPECT_EQ(app.hint(), "");
    app.idle(nullptr);
    app.idle(&bareEdit);  // empty as at start: nothing
    EXPECT_TRUE(shown.empty());
    app.idle(&label);
    app.idle(&group);  // another control, same text: nothing
    app.idle(&label);
    app.idle(&spin);
    app.idle(&spin);
    app.idle(&button);
    app.idle(nullptr);
    app.idle(&page);
    // Ten calls give four runs: the first two match the empty starting text, group and the repeats
    // match the text already current, and the final page is as empty as the nullptr before it.
    EXPECT_EQ(shown, (Strings{"Set all the limits", "Set the fraglimit", "long part|more", ""}));
    EXPECT_EQ(app.hint(), "");
}

TEST_F(HintFixture, IdleKeepsTheCurrentHintEvenWithoutAHandler) {
    Application app;
    // The text is stored although there is no handler to tell, so a handler set later is not run
    // for it.
    app.idle(&spin);
    EXPECT_EQ(app.hint(), "Set the fraglimit");
    Strings shown;
    app.onHint = [&] { shown.push_back(app.hint()); };
    app.idle(&spin);
    EXPECT_TRUE(shown.empty()) << "the text was already current";
    app.idle(&label);
    EXPECT_EQ(shown, Strings{"Set all the limits"});
}

TEST_F(HintFixture, IdleFollowsAChangedHintOfTheSameControl) {
    Application app;
    Strings shown;
    app.onHint = [&] { shown.push_back(app.hint()); };
    app.idle(&button);
    // The comparison is between texts, not controls, so a new hint on the same button counts as a
    // change.
    button.setHint("Launch KP and ColdNight!");
    app.idle(&button);
    EXPECT_EQ(shown, (Strings{"long part|more", "Launch KP and ColdNight!"}));
}

TEST(Application, TitleDefaultsToQuorvel) {
    EXPECT_EQ(Application().title(), "Quorvel");
    EXPECT_EQ(Application("Other").title(), "Other");
}

}  // namespace
}  // namespace quorvel::forms
