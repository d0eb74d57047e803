// System and Wine texts on their way into the program's Windows-1252 text: from the encoding
// each comes in, with locales built for the test (fr_FR, de_DE, ru_RU) where the locale matters.

#include "platform/system_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/built_locales.h"

namespace quorvel {
namespace {

// Converts bytes in known encodings to the program's Windows-1252 text and compares the result
// with expected bytes, table by table. The first two tests hand the codeset to the call. The last
// two depend on installed locales and so share a fixture, which points LOCPATH at locales built
// for the run and puts the process state back afterwards. Off Windows all four tests are compiled;
// on Windows just the first, with a shorter table.
struct ConversionCase {
    const char* name;
    std::string bytes;
    const char* codeset;
    std::string text;
    // False once a character had to become a question mark. A question mark already in the input
    // loses nothing, so "why?" stays exact.
    bool exact;
};

TEST(ProgramText, ComesFromTheCodesetItIsIn) {
    // Literals are split after an escape when the next letter is a hex digit: "\xa9" followed by
    // "e" in one literal would be read as the single escape \xa9e.
    const ConversionCase cases[] = {
        {"UTF-8",
         "Permission non accord\xc3\xa9"
         "e",
         "UTF-8",
         "Permission non accord\xe9"
         "e",
         true},
        {"utf8 spelling", "\xc3\xa9t\xc3\xa9", "utf8", "\xe9t\xe9", true},
#ifndef _WIN32
        {"Latin-1",
         "Permission non accord\xe9"
         "e",
         "ISO-8859-1",
         "Permission non accord\xe9"
         "e",
         true},
        {"OEM 850", "verkn\x81pft", "CP850", "verkn\xfcpft", true},
        {"OEM 437 box-drawing",
         "a\xc4"
         "b",
         "CP437", "a?b", false},
#endif
        {"Cyrillic", "\xd0\x9e\xd1\x82", "UTF-8", "??", false},
        {"a question mark of its own", "why?", "CP850", "why?", true},
        {"unknown codeset is UTF-8", "\xc3\xbc", "NO-SUCH-CODESET", "\xfc", true},
        {"invalid UTF-8",
         "a\xff"
         "b",
         "UTF-8", "a?b", false},
    };
    for (const ConversionCase& c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves the flag unwritten
        // fails the check.
        bool exact = !c.exact;
        EXPECT_EQ(programTextFrom(c.bytes, c.codeset, &exact), c.text) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
    }
}

#ifndef _WIN32

TEST(WineOutputText, WinesOwnLinesAreUtf8AndTheProgramsAreInTheOemCodePage) {
    // The encoding is settled line by line, not for the whole text: in the mixed case C3 B6 on the
    // first line becomes the one byte F6, while 81 on the second is read as CP850 and becomes FC.
    const ConversionCase cases[] = {
        {"plain ASCII", "wine: failed\nShellExecuteEx failed\r\n", "CP850",
         "wine: failed\nShellExecuteEx failed\r\n", true},
        // What Wine 8 writes for start.exe under de_DE.UTF-8.
        {"OEM line", "mit der angegebenen Datei verkn\x81pft.\n", "CP850",
         "mit der angegebenen Datei verkn\xfcpft.\n", true},
        {"a UTF-8 path among OEM lines", "wine: chdir to /home/b\xc3\xb6tz\nverkn\x81pft\r\n",
         "CP850", "wine: chdir to /home/b\xf6tz\nverkn\xfcpft\r\n", true},
        {"Cyrillic OEM", "\x8e\xe8\xa8\xa1\xaa\xa0", "CP866", "??????", false},
        {"no line end at the end", "f\x82", "CP850", "f\xe9", true},
    };
    // The exact column goes unread here, because wineOutputText is given no flag to report
    // through.
    for (const ConversionCase& c : cases)
        EXPECT_EQ(wineOutputText(c.bytes, c.codeset), c.text) << c.name;
}

// The locales the cases need, built into the build folder, and the process's locale put back.
class InBuiltLocales : public ::testing::Test {
protected:
    // The old LOCPATH is noted before the possible skip, since GoogleTest runs TearDown after a
    // skipped SetUp too.
    void SetUp() override {
        const char* old = std::getenv("LOCPATH");
        hadLocPath_ = old != nullptr;
        if (hadLocPath_)
            oldLocPath_ = old;
        // Comes back empty when the locales could not be built, which skips the test instead of
        // failing it.
        const std::string folder =
            test::builtLocales({"fr_FR.UTF-8", "fr_FR.ISO-8859-1", "de_DE.UTF-8", "ru_RU.UTF-8"});
        if (folder.empty())
            GTEST_SKIP() << "localedef or the locale sources (package locales) are missing";
        ::setenv("LOCPATH", folder.c_str(), 1);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        if (hadLocPath_)
            ::setenv("LOCPATH", oldLocPath_.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

    std::string oldLocPath_;
    // Tells an unset LOCPATH from one set to an empty value, so TearDown restores the right one of
    // the two.
    bool hadLocPath_ = false;
};

struct MessageCase {
    const char* locale;
    int errnum;
    std::string text;
};

TEST_F(InBuiltLocales, SystemMessagesAreTheLocalesWordsInTheProgramsText) {
    const MessageCase cases[] = {
        {"fr_FR.UTF-8", EACCES,
         "Permission non accord\xe9"
         "e"},
        {"fr_FR.ISO-8859-1", EACCES,
         "Permission non accord\xe9"
         "e"},
        {"de_DE.UTF-8", ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        // Windows-1252 has no Cyrillic: the English words rather than question marks.
        {"ru_RU.UTF-8", EACCES, "Permission denied"},
        {"C", EACCES, "Permission denied"},
    };
    for (const MessageCase& c : cases) {
        // A failed setlocale leaves the previous locale in force, so going on would compare the
        // message with the wrong language.
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
        EXPECT_EQ(systemMessage(c.errnum), c.text) << c.locale;
    }
}

struct CodePageCase {
    std::vector<std::string> environment;
    const char* codePage;
};

TEST_F(InBuiltLocales, WinesConsoleCodePageFollowsTheCharacterTypesLocale) {
    // LC_ALL wins over LC_CTYPE, and that over LANG, whatever their order in the list:
    // LANG=de_DE.UTF-8 with LC_CTYPE=C.UTF-8 gives CP437, not the German CP850.
    const CodePageCase cases[] = {
        {{"LANG=de_DE.UTF-8"}, "CP850"},
        {{"LANG=fr_FR.ISO-8859-1"}, "CP850"},
        {{"LANG=C", "LC_ALL=ru_RU.UTF-8"}, "CP866"},
        {{"LANG=de_DE.UTF-8", "LC_CTYPE=C.UTF-8"}, "CP437"},
        {{"LC_CTYPE=ru_RU.UTF-8", "LANG=de_DE.UTF-8"}, "CP866"},
        // A locale that is not installed leaves Wine in "C": United States English.
        {{"LANG=pl_PL.UTF-8"}, "CP437"},
        {{}, "CP437"},
    };
    for (const CodePageCase& c : cases) {
        // Calling back() on an empty list is undefined, so the case without variables gets a label
        // of its own.
        const std::string shown = c.environment.empty() ? "(none)" : c.environment.back();
        EXPECT_EQ(wineConsoleCodePage(c.environment), c.codePage) << shown;
    }
}

#endif

}  // namespace
}  // namespace quorvel
