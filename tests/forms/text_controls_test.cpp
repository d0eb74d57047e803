/*
 * Drives the text controls both as code does (setText, setValue) and as a user does (userEdit,
 * userStep, userLeave, userReplace), then checks the text they hold and who was told. The Edit and
 * SpinEdit fixtures attach an onChange handler that stores the control's text at the moment of the
 * call, so the tests can compare how often it ran and what it could see. A set by code runs the
 * handler only if the text differs, while typing runs it each time. The Memo tests look at bytes,
 * capacity, observer calls and revisions instead.
 */
#include "forms/text_controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/form.h"
#include "platform/app_error.h"

namespace quorvel::forms {
namespace {

// Counts handler runs and what the control showed inside each run.
struct Runs {
    // One entry per handler run, in order. The count is derived from it, so clearing the vector
    // resets both.
    std::vector<std::string> seen;
    int count() const { return static_cast<int>(seen.size()); }
};

Form makeWindow() {
    return Form("Window", "Test", Bounds{0, 0, 300, 200}, FrameStyle::FixedSingle);
}

// ---- Edit ----

struct EditFixture : ::testing::Test {
    // Members are initialised in the order of declaration, so window must stay above edit, whose
    // initialiser calls window.add.
    Form window = makeWindow();
    Edit& edit = window.add<Edit>("Name", nullptr, Bounds{1, 2, 3, 4}, "Player");
    Runs runs;
    void SetUp() override {
        edit.onChange = [this] { runs.seen.push_back(edit.text()); };
    }
};

TEST_F(EditFixture, CodeSetTextRunsOnlyWhenTheTextDiffers) {
    edit.setText("Player");
    EXPECT_EQ(runs.count(), 0);
    edit.setText("Other");
    EXPECT_EQ(runs.seen, (std::vector<std::string>{"Other"}));
    edit.setText("Other");
    EXPECT_EQ(runs.count(), 1);
    edit.setText("");
    EXPECT_EQ(runs.seen, (std::vector<std::string>{"Other", ""}));
}

TEST_F(EditFixture, UserEditRunsAfterEveryEditEvenWithTheSameText) {
    edit.userEdit("Player");
    edit.userEdit("Player");
    edit.userEdit("");
    EXPECT_EQ(runs.seen, (std::vector<std::string>{"Player", "Player", ""}));
    EXPECT_EQ(edit.text(), "");
}

TEST_F(EditFixture, TextIsKeptVerbatim) {
    // A hex escape takes in every hex digit that follows it; the blank after \xE4 ends it here.
    edit.userEdit("  two  blanks \xE4 ");
    EXPECT_EQ(edit.text(), "  two  blanks \xE4 ");
}

TEST_F(EditFixture, ReadOnlyOrDisabledEditTakesNoTypingButCodeStillSets) {
    edit.setReadOnly(true);
    edit.userEdit("typed");
    EXPECT_EQ(edit.text(), "Player");
    edit.setText("by code");
    EXPECT_EQ(edit.text(), "by code");
    edit.setReadOnly(false);
    edit.setEnabled(false);
    edit.userEdit("typed");
    EXPECT_EQ(edit.text(), "by code");
    // One run for the whole sequence: refused typing neither changes the text nor reaches the
    // handler.
    EXPECT_EQ(runs.seen, (std::vector<std::string>{"by code"}));
}

TEST_F(EditFixture, ObserverSeesEveryStateChange) {
    int notified = 0;
    edit.setObserver([&] { ++notified; });
    edit.setText("a");
    edit.userEdit("b");
    // The observer is told once per change, whether it comes from code or from typing.
    EXPECT_EQ(notified, 2);
}

// ---- SpinEdit ----

struct SpinFixture : ::testing::Test {
    Form window = makeWindow();
    // As MaxClientsSetup: 0 to 32, step 1.
    SpinEdit& clients =
        window.add<SpinEdit>("Clients", nullptr, Bounds{}, SpinRange{0, 32, 1, 2}, 16);
    // As LMSTimeWahl: 5 to 30, step 5.
    SpinEdit& join = window.add<SpinEdit>("Join", nullptr, Bounds{}, SpinRange{5, 30, 5, 2}, 15);
    Runs clientRuns;
    Runs joinRuns;
    void SetUp() override {
        clients.onChange = [this] { clientRuns.seen.push_back(clients.text()); };
        join.onChange = [this] { joinRuns.seen.push_back(join.text()); };
    }
};

TEST_F(SpinFixture, StartsWithTheDecimalTextOfItsValueAndRunsNothing) {
    EXPECT_EQ(clients.text(), "16");
    EXPECT_EQ(clients.value(), 16);
    EXPECT_EQ(join.text(), "15");
    EXPECT_EQ(clientRuns.count(), 0);
}

TEST_F(SpinFixture, CodeSetTextRunsOnlyWhenTheTextDiffersAndIsNotClamped) {
    clients.setText("16");
    EXPECT_EQ(clientRuns.count(), 0);
    // 99 lies above the maximum of 32 and still stays. Clamping belongs to setValue, the arrows
    // and leaving the field, not to setText.
    clients.setText("99");
    EXPECT_EQ(clientRuns.seen, (std::vector<std::string>{"99"}));
    EXPECT_EQ(clients.value(), 99);
}

struct SetValueCase {
    std::int32_t value;
    std::string text;
};

TEST_F(SpinFixture, CodeSetValueClampsThenSetsTheDecimalText) {
    // The rows share one control, so their order matters: each result differs from the text before
    // it, starting at "16", which is why all six show up in the list of runs. Two neighbouring
    // rows with the same result would give one run fewer.
    const std::vector<SetValueCase> cases = {{20, "20"},        {33, "32"},       {-1, "0"},
                                             {INT32_MAX, "32"}, {INT32_MIN, "0"}, {7, "7"}};
    for (const auto& c : cases) {
        clients.setValue(c.value);
        EXPECT_EQ(clients.text(), c.text) << c.value;
    }
    EXPECT_EQ(clientRuns.seen, (std::vector<std::string>{"20", "32", "0", "32", "0", "7"}));
    clients.setValue(7);
    EXPECT_EQ(clientRuns.count(), 6) << "same text again runs nothing";
}

TEST_F(SpinFixture, UserEditRunsEveryTimeAndIsNotClampedWhileTyping) {
    clients.userEdit("9");
    clients.userEdit("99");
    EXPECT_EQ(clients.text(), "99");
    EXPECT_EQ(clients.value(), 99);
    clients.userEdit("99");
    EXPECT_EQ(clientRuns.seen, (std::vector<std::string>{"9", "99", "99"}));
}

struct SpinValueCase {
    std::string text;
    std::int32_t value;
};

TEST_F(SpinFixture, SpinValueOfATextThatIsNoNumberIsTheMinimum) {
    // The minimum of 5 tells the fallback apart from a plain 0. A text that does read as a number
    // comes back unclamped, so 99 and -3 pass through although the range is 5 to 30.
    const std::vector<SpinValueCase> cases = {{"", 5},     {"-", 5},   {"+", 5},   {"1.5", 5},
                                              {"abc", 5},  {"12 ", 5}, {"99", 99}, {"-3", -3},
                                              {"$10", 16}, {" 20", 20}};
    for (const auto& c : cases) {
        join.userEdit(c.text);
        EXPECT_EQ(join.value(), c.value) << "[" << c.text << "]";
    }
}

struct StepCase {
    std::string start;
    int direction;
    std::string after;
    bool runs;
};

TEST_F(SpinFixture, ArrowsStepClampAndRunOnlyWhenTheTextChanges) {
    // The results are the value plus or minus the step, then clamped to 0 to 32: 99 - 1 = 98 gives
    // 32, and -5 + 1 = -4 gives 0.
    const std::vector<StepCase> cases = {
        {"16", +1, "17", true},
        {"16", -1, "15", true},
        {"32", +1, "32", false},  // at the maximum: nothing changes, nothing runs
        {"0", -1, "0", false},
        {"99", -1, "32", true},  // stepping from beyond the bounds lands inside
        {"99", +1, "32", true},
        {"", +1, "1", true},  // no number: the minimum plus the step
        {"", -1, "0", true},  // minimum minus the step, clamped; the text changes
        {"-5", +1, "0", true},
    };
    for (const auto& c : cases) {
        clients.setText(c.start);
        // Setting the start text can run the handler itself, so the record is emptied to leave
        // only what the step causes.
        clientRuns.seen.clear();
        clients.userStep(c.direction);
        EXPECT_EQ(clients.text(), c.after) << "[" << c.start << "] " << c.direction;
        EXPECT_EQ(clientRuns.count(), c.runs ? 1 : 0) << "[" << c.start << "] " << c.direction;
    }
}

TEST_F(SpinFixture, ArrowsUseTheStep) {
    join.userStep(+1);
    EXPECT_EQ(join.text(), "20");
    join.userStep(+1);
    join.userStep(+1);
    join.userStep(+1);
    EXPECT_EQ(join.text(), "30");
    // Four steps but three entries: 15 goes to 20, 25 and 30, and the fourth step is clamped back
    // to 30, which changes no text.
    EXPECT_EQ(joinRuns.seen, (std::vector<std::string>{"20", "25", "30"}));
    join.setText("");
    join.userStep(-1);
    EXPECT_EQ(join.text(), "5") << "minimum minus step, clamped";
}

struct LeaveCase {
    std::string typed;
    std::string after;
    bool runs;
};

TEST_F(SpinFixture, LeavingClampsAnOutOfBoundsNumberAndRunsTheHandler) {
    // Leaving rewrites the text only if it reads as a number outside 0 to 32. $FF is 255 and
    // becomes "32", while $10 is 16 and keeps its hex form. "99 " stays because the trailing blank
    // makes it no number at all.
    const std::vector<LeaveCase> cases = {
        {"99", "32", true},    {"-4", "0", true},          {"$FF", "32", true},
        {" 40", "32", true},   {"2147483647", "32", true}, {"20", "20", false},  // in bounds: stays
        {"$10", "$10", false},  // in bounds in another form: stays as typed
        {"", "", false},        // not a number: remains
        {"-", "-", false},     {"1.5", "1.5", false},      {"99 ", "99 ", false},
    };
    for (const auto& c : cases) {
        clients.userEdit(c.typed);
        // userEdit runs the handler each time, so its entry is dropped before the leave is
        // measured.
        clientRuns.seen.clear();
        clients.userLeave();
        EXPECT_EQ(clients.text(), c.after) << "[" << c.typed << "]";
        EXPECT_EQ(clientRuns.count(), c.runs ? 1 : 0) << "[" << c.typed << "]";
        if (c.runs) {
            // The handler reads the control while it runs, so this also shows that the new text is
            // in place before the call.
            EXPECT_EQ(clientRuns.seen.front(), c.after) << "handler sees the clamped text";
        }
    }
}

TEST_F(SpinFixture, LeavingAnEmptyFieldWithAMinimumAboveZeroChangesNothing) {
    join.userEdit("");
    // value() reports the minimum without writing it into the field, so a value of 5 does not mean
    // that the text says "5".
    EXPECT_EQ(join.value(), 5);
    joinRuns.seen.clear();
    join.userLeave();
    EXPECT_EQ(join.text(), "");
    EXPECT_EQ(joinRuns.count(), 0);
}

TEST_F(SpinFixture, DisabledFieldTakesNoUserInputButCodeStillSets) {
    clients.setEnabled(false);
    clients.userEdit("5");
    clients.userStep(+1);
    EXPECT_EQ(clients.text(), "16");
    EXPECT_EQ(clientRuns.count(), 0);
    clients.setValue(3);
    EXPECT_EQ(clients.text(), "3");
    EXPECT_EQ(clientRuns.count(), 1);
}

struct KeyCase {
    char key;
    bool accepted;
};

TEST(SpinKeyFilter, DigitsSignsSeparatorAndControlKeysOnly) {
    // The key filter is narrower than the number parser: '$', 'x' and the blank are refused as
    // keys, although "$10" and " 20" read as numbers once they are in the field. Carriage return
    // is refused while the other control characters below the blank listed here pass.
    const std::vector<KeyCase> cases = {
        {'0', true},   {'5', true},  {'9', true},     {'+', true},     {'-', true},
        {'.', true},   {'\b', true}, {'\x03', true},  {'\x16', true},  {'\x1A', true},
        {'\r', false}, {',', false}, {' ', false},    {'a', false},    {'$', false},
        {'x', false},  {'e', false}, {'\x7F', false}, {'\xE4', false},
    };
    for (const auto& c : cases) {
        // Going through unsigned char prints '\xE4' as 228 even where char is signed.
        EXPECT_EQ(SpinEdit::acceptsKey(c.key, '.'), c.accepted)
            << "key " << static_cast<int>(static_cast<unsigned char>(c.key));
    }
    // The separator is whatever the caller passes, so '.' and ',' swap roles here.
    EXPECT_TRUE(SpinEdit::acceptsKey(',', ','));
    EXPECT_FALSE(SpinEdit::acceptsKey('.', ','));
}

// ---- Memo ----

TEST(MemoTest, HoldsBytesAndRefusesMoreThanItsCapacity) {
    Form window = makeWindow();
    Memo& memo = window.add<Memo>("Memo", nullptr, Bounds{});
    memo.setText("a\r\nb\r\n");
    EXPECT_EQ(memo.text(), "a\r\nb\r\n");
    // The capacity is inclusive: a text of exactly kCapacity bytes goes in, and one byte more is
    // refused.
    std::string full(Memo::kCapacity, 'x');
    memo.setText(full);
    EXPECT_EQ(memo.text().size(), Memo::kCapacity);
    full.push_back('x');
    try {
        memo.setText(std::move(full));
        ADD_FAILURE() << "a text beyond the capacity went in";
    } catch (const AppError& error) {
        EXPECT_EQ(std::string(error.what()), "Text exceeds memo capacity");
    }
    EXPECT_EQ(memo.text().size(), Memo::kCapacity) << "the old text stays";
}

TEST(MemoTest, ReplacingARangeEditsTheBytesInPlaceAndTellsTheView) {
    struct Case {
        const char* why;
        std::size_t offset;
        std::size_t removed;
        const char* inserted;
        const char* result;
    };
    // Offsets count bytes, with CR at 2 and LF at 3 of six. Removing 4 from offset 1 takes "b",
    // CR, LF and "c", leaving "a--d". The \xA0 literal is split because "b" is a hex digit and
    // would otherwise join the escape.
    const Case cases[] = {
        {"insert at the start", 0, 0, "X", "Xab\r\ncd"},
        {"insert inside", 1, 0, "\xA0",
         "a\xA0"
         "b\r\ncd"},
        {"append", 6, 0, "\r\n", "ab\r\ncd\r\n"},
        {"remove a line break", 2, 2, "", "abcd"},
        {"replace across a line break", 1, 4, "--", "a--d"},
        {"remove everything", 0, 6, "", ""},
        {"a range past the end is cut at the end", 5, 100, "!", "ab\r\nc!"},
        {"an offset past the end appends", 100, 3, "!", "ab\r\ncd!"},
    };
    for (const Case& c : cases) {
        Form window = makeWindow();
        Memo& memo = window.add<Memo>("Memo", nullptr, Bounds{});
        memo.setText("ab\r\ncd");
        int observed = 0;
        // Attached after the initial setText, so the single call expected below comes from
        // userReplace.
        memo.setObserver([&] { ++observed; });
        const auto revision = memo.textRevision();
        memo.userReplace(c.offset, c.removed, c.inserted);
        EXPECT_EQ(memo.text(), c.result) << c.why;
        EXPECT_EQ(observed, 1) << c.why;
        EXPECT_NE(memo.textRevision(), revision) << c.why;
    }
}

TEST(MemoTest, EditsAllOverTheTextGiveWhatOneStringWouldHold) {
    // Edits that move back and forth, grow past any room kept for typing, and read the text or
    // single bytes in between, against the same edits on a plain string.
    struct Step {
        std::size_t offset;
        std::size_t removed;
        std::string inserted;
    };
    const std::string big(200 * 1024, 'B');
    // Each step works on the result of the one before. Some ranges run past the end on purpose:
    // the last step asks for 1000000 bytes, which removes the whole text and leaves "e".
    const std::vector<Step> steps = {
        {5, 0, "a"},      {6, 0, "b"},  {6, 1, ""},     {2, 3, "xyz"},     {90, 0, "end"},
        {0, 0, big},      {40, 0, "c"}, {41, 10, ""},   {3, 0, "\r\n"},    {big.size(), 5, "m"},
        {1, 100000, "d"}, {0, 0, big},  {7, 0, "tail"}, {1000000, 0, "!"}, {0, 1000000, "e"},
    };
    Form window = makeWindow();
    Memo& memo = window.add<Memo>("Memo", nullptr, Bounds{});
    std::string expected(100, '.');
    memo.setText(expected);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // std::string::replace throws for an offset past the end, whereas userReplace appends
        // there, so the offset is cut to the size first.
        const std::size_t offset = std::min(step.offset, expected.size());
        expected.replace(offset, std::min(step.removed, expected.size() - offset), step.inserted);
        memo.userReplace(step.offset, step.removed, step.inserted);
        // Stops at the first difference, since later steps would build on it and the loop below
        // relies on the size.
        ASSERT_EQ(memo.size(), expected.size()) << "step " << i;
        std::string byBytes;
        for (std::size_t at = 0; at < memo.size(); ++at)
            byBytes.push_back(memo.at(at));
        // Comparing inside ASSERT_TRUE keeps a failure from printing two strings of hundreds of
        // kilobytes.
        ASSERT_TRUE(byBytes == expected) << "step " << i << ", read byte by byte";
        // The whole text is read only after every third step, so the edits in between follow one
        // another with nothing but size and single-byte reads.
        if (i % 3 == 2) {
            ASSERT_TRUE(memo.text() == expected) << "step " << i;
        }
    }
    EXPECT_TRUE(memo.text() == expected);
    EXPECT_EQ(memo.text().size(), memo.size());
}

TEST(MemoTest, EveryWayOfChangingTheTextGivesANewRevision) {
    Form window = makeWindow();
    Memo& memo = window.add<Memo>("Memo", nullptr, Bounds{});
    std::vector<std::uint64_t> seen{memo.textRevision()};
    memo.setText("same");
    seen.push_back(memo.textRevision());
    memo.setText("same");  // the same bytes again are still a new text for the view
    seen.push_back(memo.textRevision());
    memo.userEdit("typed");
    seen.push_back(memo.textRevision());
    memo.userReplace(0, 1, "T");
    seen.push_back(memo.textRevision());
    // Neighbouring revisions only have to differ; nothing here asks them to grow.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen[i], seen[i - 1]) << "change " << i;
    try {
        memo.setText(std::string(Memo::kCapacity + 1, 'x'));
        ADD_FAILURE() << "a text beyond the capacity went in";
    } catch (const AppError&) {
    }
    EXPECT_EQ(memo.textRevision(), seen.back()) << "a refused text changes nothing";
}

}  // namespace
}  // namespace quorvel::forms
