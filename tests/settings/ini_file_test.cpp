/*
 * Feeds byte strings held in memory to IniFile and compares lookups and serialized output byte for
 * byte, so no file on disk is involved. Three tables drive the parameterized suites: one
 * serializes an untouched copy, one looks up a single value, and one applies a list of writes in
 * order before serializing. Together the tables fix the format's rules: CR LF, a lone LF and a
 * lone CR end a line, names match regardless of A-Z case, and the first matching section or key
 * wins. The closing tests repeat these operations on very long inputs.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace std::string_literals;  // "\0" inside fixtures needs the length of the literal

// ---- Reading: what survives into the copy, shown by writing the copy out unchanged ----------

struct RoundTripCase {
    // Becomes part of the gtest name, so it may hold letters, digits and underscores only and must
    // be unique within its table.
    const char* name;
    // A std::string rather than a char pointer: with the s suffix the fixture keeps its full
    // length, while a pointer would end at the first NUL.
    std::string input;
    // A kept section comes out as its header, its lines and one empty line, with CR LF throughout:
    // "[A]\rk=v\rj=w" becomes "[A]\r\nk=v\r\nj=w\r\n\r\n".
    std::string output;
};

// gtest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the struct. Without it, a failure would print the object's raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class IniRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// With no write in between, a difference can come only from parsing or serializing. Comparing
// std::string objects covers bytes after a NUL as well.
TEST_P(IniRoundTrip, SerializesWhatWasKept) {
    EXPECT_EQ(IniFile::parse(GetParam().input).serialize(), GetParam().output);
}

// Take care with escapes when adding rows. A hex escape swallows the hex digits that follow it, so
// "\xC4rger" works because r is not one; "\0" likewise absorbs following octal digits.
const std::vector<RoundTripCase> kRoundTrips = {
    {"empty_file", "", ""},
    {"crlf_lines", "[A]\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
    {"lone_lf_lines", "[A]\nk=v\nj=w\n", "[A]\r\nk=v\r\nj=w\r\n\r\n"},
    {"lone_cr_lines", "[A]\rk=v\rj=w", "[A]\r\nk=v\r\nj=w\r\n\r\n"},
    {"mixed_line_ends", "[A]\r\na=1\rb=2\nc=3\r\n", "[A]\r\na=1\r\nb=2\r\nc=3\r\n\r\n"},
    // LF CR is two line ends with an empty line between them, and empty lines are dropped.
    {"lf_cr_is_two_ends", "[A]\n\rk=v", "[A]\r\nk=v\r\n\r\n"},
    {"no_final_line_end", "[A]\r\nk=v", "[A]\r\nk=v\r\n\r\n"},
    {"nul_is_a_byte_of_its_line", "[A]\r\nk=v\r\nj=\0w\r\n\0\r\nlost=1\r\n[B]\r\n"s,
     "[A]\r\nk=v\r\nj=\0w\r\n\0\r\nlost=1\r\n\r\n[B]\r\n\r\n"s},
    // A header must start with "[": a NUL before it makes a line ahead of every section.
    {"nul_before_header_makes_no_section", "\0[A]\r\nk=v\r\n"s, ""},
    {"nul_after_header_makes_a_key_line", "[A]\r\n[B]\0\r\nk=v\r\n"s,
     "[A]\r\n[B]\0\r\nk=v\r\n\r\n"s},
    {"comments_and_empty_lines_dropped", "[A]\r\n; note\r\n\r\nk=v\r\n;x=1\r\n\r\n\r\n",
     "[A]\r\nk=v\r\n\r\n"},
    {"lines_before_first_section_dropped", "k=v\r\nfree text\r\n[A]\r\nj=w\r\n",
     "[A]\r\nj=w\r\n\r\n"},
    // Only a ";" in the first column makes a comment; nothing is trimmed.
    {"indented_semicolon_is_a_key_line", "[A]\r\n ;k=v\r\n", "[A]\r\n ;k=v\r\n\r\n"},
    {"blanks_kept", "[A]\r\n k = v \r\n   \r\n", "[A]\r\n k = v \r\n   \r\n\r\n"},
    {"line_without_equals_kept", "[A]\r\njust words\r\nk=v\r\n",
     "[A]\r\njust words\r\nk=v\r\n\r\n"},
    {"empty_section_name", "[]\r\nk=v\r\n", "[]\r\nk=v\r\n\r\n"},
    {"section_without_lines", "[A]\r\n[B]\r\nk=v\r\n", "[A]\r\n\r\n[B]\r\nk=v\r\n\r\n"},
    {"unclosed_header_is_a_key_line", "[A]\r\n[B\r\nB]\r\n[\r\n", "[A]\r\n[B\r\nB]\r\n[\r\n\r\n"},
    {"header_with_text_after_bracket_is_a_key_line", "[A]\r\n[B]x\r\n", "[A]\r\n[B]x\r\n\r\n"},
    {"duplicate_sections_kept_in_order", "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\n",
     "[A]\r\nk=1\r\n\r\n[B]\r\n\r\n[a]\r\nk=2\r\n\r\n"},
    {"bytes_above_127", "[\xC4rger]\r\n\xFC\xE4=\xFF\x80\r\n",
     "[\xC4rger]\r\n\xFC\xE4=\xFF\x80\r\n\r\n"},
};

// The lambda receives gtest's info object, whose param member is the table row; hence
// param.param.name.
INSTANTIATE_TEST_SUITE_P(Fixtures, IniRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Lookup --------------------------------------------------------------------------------

struct LookupCase {
    const char* name;
    std::string input;
    std::string section;
    std::string key;
    // An empty string is a different result from nullopt: "Hostname=" is found and has the value
    // "", so no default may take its place.
    std::optional<std::string> value;  // nullopt: not found
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

// A lookup settles on the first matching section and does not go on to a later one. With "[A] j=1"
// followed by "[A] k=2", asking for k in A finds nothing.
TEST_P(IniLookup, FindsFirstMatchIgnoringCase) {
    const LookupCase& c = GetParam();
    // The copy is const, so this test compiles only while read() and readString() can be called on
    // a const object.
    const IniFile file = IniFile::parse(c.input);
    // The two lookups have to agree: readString() gives back its default exactly where read()
    // gives nullopt, and the stored value otherwise, even when that value is empty.
    EXPECT_EQ(file.read(c.section, c.key), c.value);
    EXPECT_EQ(file.readString(c.section, c.key, "<default>"), c.value.value_or("<default>"));
}

// Defined ahead of kLookups because the table copies it during its own initialization, and
// variables in one source file are initialized in order of definition.
const std::string kGame = "Game Settings";

// The name is what stands before the first "=", blanks included, and the value is the rest of the
// line: "k=a=b" gives "a=b", while "Cheats =1" defines "Cheats ". The rows for "@" and "`" (0x40
// and 0x60) and for 0xC4 and 0xE4 guard the case folding: both pairs differ by 0x20, just as "A"
// and "a" do, yet must not match.
const std::vector<LookupCase> kLookups = {
    {"exact", "[Game Settings]\r\nCheats=1\r\n", kGame, "Cheats", "1"},
    {"lower_case_names", "[game settings]\r\ncheats=1\r\n", kGame, "Cheats", "1"},
    {"upper_case_names", "[GAME SETTINGS]\r\nCHEATS=1\r\n", kGame, "Cheats", "1"},
    {"blank_before_equals_is_part_of_name", "[Game Settings]\r\nCheats =1\r\n", kGame, "Cheats",
     std::nullopt},
    {"blank_before_name", "[Game Settings]\r\n Cheats=1\r\n", kGame, "Cheats", std::nullopt},
    {"key_prefix_does_not_match", "[Game Settings]\r\nCheatsX=1\r\nCheat=2\r\n", kGame, "Cheats",
     std::nullopt},
    {"blanks_inside_brackets_name_another_section", "[ Game Settings ]\r\nCheats=1\r\n", kGame,
     "Cheats", std::nullopt},
    {"section_prefix_does_not_match", "[Game Settings 2]\r\nCheats=1\r\n", kGame, "Cheats",
     std::nullopt},
    {"missing_section", "[Other]\r\nCheats=1\r\n", kGame, "Cheats", std::nullopt},
    {"missing_key", "[Game Settings]\r\nRealMode=1\r\n", kGame, "Cheats", std::nullopt},
    {"empty_value", "[Game Settings]\r\nHostname=\r\n", kGame, "Hostname", ""},
    {"blank_led_value", "[Player Settings]\r\nPlayerName= Ace\r\n", "Player Settings", "PlayerName",
     " Ace"},
    {"trailing_blank_kept", "[Game Settings]\r\nMaxClients=12 \r\n", kGame, "MaxClients", "12 "},
    {"value_up_to_end_of_line_with_more_equals", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"first_key_wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
    {"first_section_wins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
    {"first_section_wins_even_without_the_key", "[A]\r\nj=1\r\n[A]\r\nk=2\r\n", "A", "k",
     std::nullopt},
    {"line_without_equals_never_found", "[A]\r\nk\r\n", "A", "k", std::nullopt},
    {"empty_section_name", "[]\r\nk=v\r\n", "", "k", "v"},
    {"lone_cr_ends_line", "[A]\rk=v\rj=w", "A", "k", "v"},
    {"nul_kept_in_value", "[A]\r\nk=v\0w\r\n"s, "A", "k", "v\0w"s},
    {"key_led_by_nul_is_another_key", "[A]\r\n\0k=v\r\n"s, "A", "k", std::nullopt},
    {"key_with_nul_found_by_its_bytes", "[A]\r\n\0k=v\r\nk=w\r\n"s, "A", "\0k"s, "v"},
    {"section_with_nul_found_by_its_bytes", "[A\0B]\r\nk=v\r\n"s, "A\0b"s, "K", "v"},
    {"lines_after_nul_still_read", "[A]\r\nj=\0\r\nk=v\r\n"s, "A", "k", "v"},
    // Case is folded for A-Z only; other bytes must be equal.
    {"high_bytes_compared_as_bytes", "[\xE4]\r\nk=1\r\n", "\xC4", "k", std::nullopt},
    {"high_bytes_equal", "[\xE4x]\r\nk=1\r\n", "\xE4X", "K", "1"},
    {"non_letters_not_folded", "[A]\r\n@=1\r\n", "A", "`", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, IniLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Writing -------------------------------------------------------------------------------

struct Write {
    std::string section;
    // When the key exists, its line is rewritten with this spelling, but a section header already
    // in the file keeps its own: writing "Cheats" under "[game settings]" turns "cheats=1" into
    // "Cheats=1".
    std::string key;
    std::string value;
};

struct WriteCase {
    const char* name;
    std::string input;
    // Order matters, since a later write sees what an earlier one created. Writing to B, A and
    // then B again puts the third key into the first section, not into a new one.
    std::vector<Write> writes;
    std::string output;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// Comparing the complete output shows not just the new value but also that neighbouring lines and
// sections kept their place.
TEST_P(IniWrite, ReplacesInPlaceOrAppends) {
    const WriteCase& c = GetParam();
    IniFile file = IniFile::parse(c.input);
    for (const Write& w : c.writes)
        file.writeString(w.section, w.key, w.value);
    EXPECT_EQ(file.serialize(), c.output);
}

// Writing is meant to be idempotent: a key appended by the first round must be found and replaced
// by the second, not appended again.
TEST_P(IniWrite, SecondWriteOfTheSameValuesChangesNothing) {
    const WriteCase& c = GetParam();
    IniFile first = IniFile::parse(c.input);
    for (const Write& w : c.writes)
        first.writeString(w.section, w.key, w.value);
    const std::string once = first.serialize();
    // The second round starts from the serialized bytes, so this also checks that IniFile reads
    // its own output back without loss.
    IniFile second = IniFile::parse(once);
    for (const Write& w : c.writes)
        second.writeString(w.section, w.key, w.value);
    EXPECT_EQ(second.serialize(), once);
}

// A line without "=" is not a key. Writing "words" to a section that holds the plain line "words"
// therefore keeps that line and appends "words=x" at the section's end.
const std::vector<WriteCase> kWrites = {
    {"new_file_in_write_order",
     "",
     {{"B", "x", "1"}, {"A", "y", "2"}, {"B", "z", "3"}},
     "[B]\r\nx=1\r\nz=3\r\n\r\n[A]\r\ny=2\r\n\r\n"},
    {"lower_case_replaced_in_place_header_keeps_case",
     "[game settings]\r\nhostname=h\r\ncheats=1\r\nextra=e\r\n",
     {{"Game Settings", "Cheats", "1"}},
     "[game settings]\r\nhostname=h\r\nCheats=1\r\nextra=e\r\n\r\n"},
    {"blank_before_equals_kept_and_key_appended",
     "[Game Settings]\r\nCheats =1\r\nRealMode=0\r\n",
     {{"Game Settings", "Cheats", "0"}},
     "[Game Settings]\r\nCheats =1\r\nRealMode=0\r\nCheats=0\r\n\r\n"},
    {"appended_after_section_last_line_not_at_file_end",
     "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
     {{"A", "new", "v"}},
     "[A]\r\na=1\r\nnew=v\r\n\r\n[B]\r\nb=1\r\n\r\n"},
    {"missing_section_appended_at_end",
     "[A]\r\na=1\r\n",
     {{"Game Settings", "Cheats", "0"}},
     "[A]\r\na=1\r\n\r\n[Game Settings]\r\nCheats=0\r\n\r\n"},
    {"blanks_in_brackets_get_a_new_section",
     "[ Game Settings ]\r\nCheats=1\r\n",
     {{"Game Settings", "Cheats", "0"}},
     "[ Game Settings ]\r\nCheats=1\r\n\r\n[Game Settings]\r\nCheats=0\r\n\r\n"},
    {"first_of_duplicate_sections_updated_second_kept",
     "[Game Settings]\r\nCheats=1\r\n[Game Settings]\r\nCheats=1\r\nRealMode=1\r\n",
     {{"Game Settings", "Cheats", "0"}, {"Game Settings", "RealMode", "0"}},
     "[Game Settings]\r\nCheats=0\r\nRealMode=0\r\n\r\n"
     "[Game Settings]\r\nCheats=1\r\nRealMode=1\r\n\r\n"},
    {"first_of_duplicate_keys_replaced",
     "[A]\r\nk=1\r\nk=2\r\n",
     {{"A", "K", "3"}},
     "[A]\r\nK=3\r\nk=2\r\n\r\n"},
    {"line_without_equals_kept_in_place",
     "[A]\r\nwords\r\nk=1\r\nmore words\r\n",
     {{"A", "k", "2"}, {"A", "words", "x"}},
     "[A]\r\nwords\r\nk=2\r\nmore words\r\nwords=x\r\n\r\n"},
    {"unknown_sections_kept_in_place",
     "[Bot Settings]\r\nCurrentBot=kraze\r\n[Extra]\r\nfoo=bar\r\nnote\r\n[Map "
     "Settings]\r\nMap=x\r\n",
     {{"Bot Settings", "CurrentBot", "cnbot"}, {"Map Settings", "Map", "kpdm2"}},
     "[Bot Settings]\r\nCurrentBot=cnbot\r\n\r\n[Extra]\r\nfoo=bar\r\nnote\r\n\r\n"
     "[Map Settings]\r\nMap=kpdm2\r\n\r\n"},
    {"empty_and_blank_led_values_written_as_given",
     "[A]\r\nh=old\r\n",
     {{"A", "h", ""}, {"A", "p", " Ace"}},
     "[A]\r\nh=\r\np= Ace\r\n\r\n"},
    {"comments_and_stray_lines_dropped_on_write",
     "stray=1\r\n; comment\r\n[A]\r\n\r\n;k=0\r\nk=1\r\n",
     {{"A", "k", "2"}},
     "[A]\r\nk=2\r\n\r\n"},
    {"high_bytes_kept",
     "[A]\r\n\xE4=\xFF\r\n",
     {{"A", "\xC4", "1"}},
     "[A]\r\n\xE4=\xFF\r\n\xC4=1\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, IniWrite, ::testing::ValuesIn(kWrites),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Large inputs --------------------------------------------------------------------------

TEST(IniLargeInput, HundredThousandLines) {
    // The header already has the CR LF form of the output, so both texts can start from the same
    // string.
    std::string input = "[Game Settings]\r\n";
    std::string expected = input;
    for (int i = 0; i < 100000; ++i) {
        const std::string line = "key" + std::to_string(i) + "=" + std::to_string(i);
        // The three line ends take turns: CR for i = 0, LF for i = 1, CR LF for i = 2. Text
        // follows each of them directly, so a lone CR cannot merge with a following LF into one
        // line end.
        input += line + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n");
        expected += line + "\r\n";
    }
    // The key comes after 100,000 others, so finding and replacing it has to get past all of them.
    // The expected text already holds the new value 0 and the empty line that closes the section.
    input += "Cheats=1\r\n";
    expected += "Cheats=0\r\n\r\n";

    IniFile file = IniFile::parse(input);
    EXPECT_EQ(file.read("game settings", "KEY99999"), "99999");
    EXPECT_EQ(file.read("Game Settings", "Cheats"), "1");
    file.writeString("Game Settings", "Cheats", "0");
    EXPECT_EQ(file.serialize(), expected);
}

TEST(IniLargeInput, HundredThousandSections) {
    std::string input;
    // These sections have no lines, so the output gives each a header and an empty line, and the
    // section looked up lies behind all 100,000.
    for (int i = 0; i < 100000; ++i)
        input += "[S" + std::to_string(i) + "]\n";
    input += "[Map Settings]\nMap=kpdm3\n";

    IniFile file = IniFile::parse(input);
    EXPECT_EQ(file.read("Map Settings", "Map"), "kpdm3");
    file.writeString("Map Settings", "Map", "kpdm4");
    const std::string output = file.serialize();
    // Only both ends of the output are compared; the last one shows that the write reached the
    // final section and left its predecessor alone.
    EXPECT_TRUE(output.starts_with("[S0]\r\n\r\n[S1]\r\n\r\n"));
    EXPECT_TRUE(output.ends_with("[S99999]\r\n\r\n[Map Settings]\r\nMap=kpdm4\r\n\r\n"));
}

TEST(IniLargeInput, OneMegabyteLine) {
    const std::string value(std::size_t{1} << 20, 'x');
    // The line of y characters has no "=", so no key matches it, but it still counts as the
    // section's last line: "short=1" goes after it. 1 << 20 is 1,048,576 bytes.
    const std::string input = "[A]\r\nlong=" + value + "\r\n" + std::string(1 << 20, 'y') + "\r\n";

    IniFile file = IniFile::parse(input);
    EXPECT_EQ(file.read("A", "long"), value);
    file.writeString("A", "short", "1");
    EXPECT_EQ(file.serialize(),
              "[A]\r\nlong=" + value + "\r\n" + std::string(1 << 20, 'y') + "\r\nshort=1\r\n\r\n");
}

}  // namespace
}  // namespace quorvel
