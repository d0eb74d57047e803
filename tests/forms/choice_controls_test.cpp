/*
 * Checks when combo boxes, check boxes and radio buttons run their handlers, telling changes made
 * by code (setText, setChecked) from input by the user (userEdit, userChoose, userClick). A combo
 * box runs onChange for user input alone, a check box runs onClick for a change of state from
 * either side, and a radio button runs it when it becomes checked, while the siblings it unchecks
 * stay silent. Disabling a control blocks the user, but check boxes and radio buttons still obey
 * code. The fixtures record what the handlers see, so a state stored too late would show.
 */
#include "forms/choice_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/static_controls.h"

namespace quorvel::forms {
namespace {

using Strings = std::vector<std::string>;

Form makeWindow() {
    return Form("Window", "Test", Bounds{0, 0, 300, 200}, FrameStyle::FixedSingle);
}

// ---- ComboBox ----

struct ComboFixture : ::testing::Test {
    Form window = makeWindow();
    ComboBox& hand =
        window.add<ComboBox>("Hand", nullptr, Bounds{}, Strings{"Right", "Left", "Center"});
    Strings seen;
    void SetUp() override {
        hand.onChange = [this] { seen.push_back(hand.text()); };
    }
};

TEST_F(ComboFixture, CodeChangesRunNothing) {
    hand.setText("Left");
    hand.setText("Other");
    hand.clearItems();
    hand.addItem("A");
    // The text is kept apart from the list: "Other" was not an item, and clearing the list does
    // not clear it.
    EXPECT_EQ(hand.text(), "Other");
    EXPECT_EQ(hand.items(), Strings{"A"});
    EXPECT_TRUE(seen.empty());
}

TEST_F(ComboFixture, TypingRunsAfterEveryEdit) {
    hand.userEdit("L");
    hand.userEdit("Le");
    // The same text again still runs the handler; edits are not filtered by comparing with the old
    // text.
    hand.userEdit("Le");
    hand.userEdit("");
    EXPECT_EQ(seen, (Strings{"L", "Le", "Le", ""}));
}

TEST_F(ComboFixture, ChoosingSetsTheTextFirstThenRuns) {
    hand.userChoose(2);
    hand.userChoose(2);
    hand.userChoose(0);
    EXPECT_EQ(seen, (Strings{"Center", "Center", "Right"}));
    EXPECT_EQ(hand.text(), "Right");
}

TEST_F(ComboFixture, ChoosingBeyondTheListDoesNothing) {
    hand.userChoose(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(hand.text(), "");
}

TEST_F(ComboFixture, DisabledBoxTakesNoUserInput) {
    hand.setEnabled(false);
    hand.userEdit("Left");
    hand.userChoose(1);
    EXPECT_EQ(hand.text(), "");
    EXPECT_TRUE(seen.empty());
}

TEST(ComboSorting, SortedBoxSortsItsInitialItemsAndInsertsAtTheSortedPlace) {
    Form window = makeWindow();
    ComboBox& maps = window.add<ComboBox>("Maps", nullptr, Bounds{},
                                          Strings{"team_sr", "kpdm2", " ", "kpdm1", "Kpdm3"},
                                          "Map to play", true, 9);
    // Case is ignored, or Kpdm3 would come before kpdm1 in byte order. Digits are compared as
    // characters, so kpdm10 later lands between kpdm1 and kpdm2.
    EXPECT_EQ(maps.items(), (Strings{" ", "kpdm1", "kpdm2", "Kpdm3", "team_sr"}));
    EXPECT_EQ(maps.dropDownRows(), 9);
    maps.addItem("kpdm10");
    maps.addItem("A");
    maps.addItem("zzz");
    EXPECT_EQ(maps.items(),
              (Strings{" ", "A", "kpdm1", "kpdm10", "kpdm2", "Kpdm3", "team_sr", "zzz"}));
    EXPECT_EQ(maps.text(), "Map to play");
}

TEST(ComboSorting, UnsortedBoxKeepsOrderAndAppends) {
    Form window = makeWindow();
    ComboBox& files =
        window.add<ComboBox>("Files", nullptr, Bounds{}, Strings{"kpdm5", "botdata", "kpdm1"});
    files.addItem("a");
    EXPECT_EQ(files.items(), (Strings{"kpdm5", "botdata", "kpdm1", "a"}));
    EXPECT_EQ(files.dropDownRows(), 8);
}

TEST(ComboItems, SetItemsKeepsTheGivenOrderAndTellsTheViewOnce) {
    Form window = makeWindow();
    ComboBox& maps = window.add<ComboBox>("Maps", nullptr, Bounds{}, Strings{"kpdm2", "kpdm1"},
                                          "Map to play", true, 9);
    int changes = 0;
    maps.setObserver([&] { ++changes; });
    std::string ran;
    maps.onChange = [&] { ran += "change"; };
    // Even on a sorted box setItems() takes the list as given, without sorting it, and notifies
    // the observer once for the whole list.
    maps.setItems({"kpdm1", "kpdm2", "a_map", "Z"});
    EXPECT_EQ(maps.items(), (Strings{"kpdm1", "kpdm2", "a_map", "Z"}));
    EXPECT_EQ(changes, 1);
    maps.setItems({"kpdm1", "kpdm2", "a_map", "Z"});
    EXPECT_EQ(changes, 1) << "the same list is no change";
    EXPECT_EQ(maps.text(), "Map to play");
    EXPECT_EQ(ran, "");
    // The list is not in sorted order now, so the place depends on how the search runs: a scan
    // from the front for the first larger item would put b before kpdm1, while the expected place
    // is between a_map and Z.
    maps.addItem("b");  // sorting still places what is added one by one
    EXPECT_EQ(maps.items(), (Strings{"kpdm1", "kpdm2", "a_map", "b", "Z"}));
}

TEST(ComboItems, DropDownRunsItsHandlerBeforeTheListIsUsedWhenEnabled) {
    Form window = makeWindow();
    ComboBox& maps = window.add<ComboBox>("Maps", nullptr, Bounds{}, Strings{"kpdm1"});
    maps.userDropDown();  // no handler: nothing to run
    int runs = 0;
    maps.onDropDown = [&] {
        ++runs;
        maps.setItems({"kpdm1", "extra"});
    };
    maps.userDropDown();
    EXPECT_EQ(runs, 1);
    // Index 1 exists because onDropDown has just replaced the one-item list; with the old list
    // this choice would be out of range.
    maps.userChoose(1);
    EXPECT_EQ(maps.text(), "extra");
    maps.setEnabled(false);
    maps.userDropDown();
    EXPECT_EQ(runs, 1);
}

// ---- CheckBox ----

struct CheckFixture : ::testing::Test {
    Form window = makeWindow();
    CheckBox& box = window.add<CheckBox>("Box", nullptr, Bounds{}, "Caption");
    std::vector<bool> seen;  // the state the handler saw
    void SetUp() override {
        box.onClick = [this] { seen.push_back(box.checked()); };
    }
};

TEST_F(CheckFixture, CodeSameStateRunsNothingEitherDirectionRuns) {
    // A fresh box is unchecked, so this call changes nothing. Of the next three, the repeated true
    // is the one without a run.
    box.setChecked(false);
    EXPECT_TRUE(seen.empty());
    box.setChecked(true);
    box.setChecked(true);
    box.setChecked(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CheckFixture, UserClickTogglesAndTheHandlerSeesTheNewState) {
    box.userClick();
    box.userClick();
    box.userClick();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(box.checked());
}

TEST_F(CheckFixture, DisabledBoxIgnoresClicksButNotCode) {
    box.setEnabled(false);
    box.userClick();
    EXPECT_FALSE(box.checked());
    box.setChecked(true);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST(CheckBoxStart, StartsInItsGivenStateWithoutRunning) {
    Form window = makeWindow();
    int runs = 0;
    CheckBox& box = window.add<CheckBox>("Box", nullptr, Bounds{}, "Save settings", true);
    box.onClick = [&] { ++runs; };
    EXPECT_TRUE(box.checked());
    box.setChecked(true);
    EXPECT_EQ(runs, 0);
}

// ---- RadioButton ----

struct RadioFixture : ::testing::Test {
    Form window = makeWindow();
    GroupBox& frame = window.add<GroupBox>("Frame", nullptr, Bounds{}, "");
    // One group on the window (a group box among them is no radio), one inside the frame.
    RadioButton& a = window.add<RadioButton>("A", nullptr, Bounds{}, "A", true);
    RadioButton& b = window.add<RadioButton>("B", nullptr, Bounds{}, "B");
    RadioButton& c = window.add<RadioButton>("C", nullptr, Bounds{}, "C");
    RadioButton& x = window.add<RadioButton>("X", &frame, Bounds{}, "X", true);
    RadioButton& y = window.add<RadioButton>("Y", &frame, Bounds{}, "Y");
    Strings runs;
    void SetUp() override {
        for (RadioButton* radio : {&a, &b, &c, &x, &y}) {
            radio->onClick = [this, radio] { runs.push_back(radio->name()); };
        }
    }
    // One digit per button in the order A, B, C, X, Y; the start is 10010, with A and X checked.
    std::string states() const {
        std::string s;
        for (const RadioButton* radio : {&a, &b, &c, &x, &y})
            s += radio->checked() ? '1' : '0';
        return s;
    }
};

TEST_F(RadioFixture, CodeCheckUnchecksTheGroupSilentlyAndRunsItsOwnHandler) {
    b.setChecked(true);
    // B takes over from A while X in the frame keeps its mark. A loses its state without a run of
    // its handler, unlike a check box that code unchecks.
    EXPECT_EQ(states(), "01010");
    EXPECT_EQ(runs, Strings{"B"});
}

TEST_F(RadioFixture, CodeCheckOfACheckedButtonRunsNothing) {
    a.setChecked(true);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(states(), "10010");
}

TEST_F(RadioFixture, CodeCheckRunsItsHandlerEvenWhenDisabled) {
    c.setEnabled(false);
    // setChecked() goes ahead whatever the enabled state, whereas userClick() on a disabled button
    // does nothing.
    c.setChecked(true);
    EXPECT_EQ(states(), "00110");
    EXPECT_EQ(runs, Strings{"C"});
}

TEST_F(RadioFixture, CodeCheckAlsoUnchecksADisabledSibling) {
    a.setEnabled(false);
    b.setChecked(true);
    EXPECT_FALSE(a.checked());
}

TEST_F(RadioFixture, UncheckingRunsNothingAndLeavesTheGroupEmpty) {
    // Unchecking a radio button by code is allowed and picks no replacement, so 10010 becomes
    // 00010. The second call finds it already unchecked.
    a.setChecked(false);
    a.setChecked(false);
    EXPECT_EQ(states(), "00010");
    EXPECT_TRUE(runs.empty());
}

TEST_F(RadioFixture, UserClickOnUncheckedChecksUnchecksOthersAndRuns) {
    c.userClick();
    EXPECT_EQ(states(), "00110");
    EXPECT_EQ(runs, Strings{"C"});
}

TEST_F(RadioFixture, UserClickOnCheckedDoesNothing) {
    // A click on a checked radio button does not toggle it, as it would a check box.
    a.userClick();
    x.userClick();
    EXPECT_EQ(states(), "10010");
    EXPECT_TRUE(runs.empty());
}

TEST_F(RadioFixture, UserClickOnDisabledDoesNothing) {
    b.setEnabled(false);
    b.userClick();
    EXPECT_EQ(states(), "10010");
    EXPECT_TRUE(runs.empty());
}

TEST_F(RadioFixture, GroupsArePerParent) {
    // A group is the radio buttons with the same parent: Y unchecks X, 10010 to 10001, then B
    // unchecks A, 10001 to 01001.
    y.userClick();
    EXPECT_EQ(states(), "10001") << "the window's group keeps its checked button";
    b.setChecked(true);
    EXPECT_EQ(states(), "01001") << "the frame's group keeps its checked button";
    EXPECT_EQ(runs, (Strings{"Y", "B"}));
}

TEST_F(RadioFixture, OtherHandlersDoNotRunWhenUncheckedByTheGroup) {
    // The handler of the button being unchecked must not run, whatever order they sit in.
    c.userClick();
    a.userClick();
    b.setChecked(true);
    // C unchecks A, A unchecks C, then B unchecks A. The button losing its mark sits before the
    // newly checked one, then after it, and three checks still give three runs.
    EXPECT_EQ(runs, (Strings{"C", "A", "B"}));
}

}  // namespace
}  // namespace quorvel::forms
