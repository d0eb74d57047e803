// The menu entry for one game directory: its text, its file name and where it is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/app_error.h"
#include "support/game_dir.h"
#include "support/posix_only.h"
#include "ui/desktop_entry.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The value of `key` in an entry's text.
std::string valueOf(const std::string& text, const std::string& key) {
    // Takes the first line that begins with the key and an equals sign, and answers "<missing>"
    // when there is none, so that an absent key differs from an empty value.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. For the key Path the value begins at index 5, after four letters and the
        // equals sign.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "<missing>";
}

TEST(DesktopEntryText, PlainDirectory) {
    // Nothing in these two paths is reserved, so Exec carries them without quotes. The entry's
    // name ends in the last part of the directory.
    const std::string text = desktopEntryText("/home/ann/Kingpin", "/usr/bin/quorvel");
    EXPECT_EQ(text,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quorvel: Kingpin\n"
              "Comment=Kingpin bot match launcher in /home/ann/Kingpin\n"
              "Icon=quorvel\n"
              "Exec=/usr/bin/quorvel /home/ann/Kingpin\n"
              "Path=/home/ann/Kingpin\n"
              "Terminal=false\n"
              "Categories=Game;ActionGame;\n");
}

TEST(DesktopEntryText, QuotesAndEscapesWhatTheFormatReserves) {
    // Exec and Path are expected separately because Exec holds a command line, with quoting and
    // percent codes on top of the string escapes, while Path holds one plain string.
    struct Row {
        std::string gameDir;
        std::string exec;
        std::string path;
    };
    // The single backslash in /g/back\slash shows both layers: quoting makes it two and the string
    // rule four in Exec, while Path has only the string rule and ends with two. A percent sign is
    // doubled in Exec alone.
    const Row rows[] = {
        {"/home/ann/Kingpin Spiele/Über", "/usr/bin/quorvel \"/home/ann/Kingpin Spiele/Über\"",
         "/home/ann/Kingpin Spiele/Über"},
        // Inside quotes ", `, $ and \ take a backslash; the string rule then doubles every one.
        {"/g/a\"b", "/usr/bin/quorvel \"/g/a\\\\\"b\"", "/g/a\"b"},
        {"/g/$HOME`x`", "/usr/bin/quorvel \"/g/\\\\$HOME\\\\`x\\\\`\"", "/g/$HOME`x`"},
        {"/g/back\\slash", "/usr/bin/quorvel \"/g/back\\\\\\\\slash\"", "/g/back\\\\slash"},
        // A percent sign would start a field code.
        {"/g/100%", "/usr/bin/quorvel /g/100%%", "/g/100%"},
        {"/g/tab\there", "/usr/bin/quorvel \"/g/tab\\there\"", "/g/tab\\there"},
        {"/g/semi;colon", "/usr/bin/quorvel \"/g/semi;colon\"", "/g/semi;colon"},
    };
    for (const Row& r : rows) {
        const std::string text = desktopEntryText(r.gameDir, "/usr/bin/quorvel");
        EXPECT_EQ(valueOf(text, "Exec"), r.exec) << r.gameDir;
        EXPECT_EQ(valueOf(text, "Path"), r.path) << r.gameDir;
    }
    // The program's own path is quoted by the same rules, independently of the directory: here
    // only the first word needs quotes.
    EXPECT_EQ(valueOf(desktopEntryText("/g", "/opt/my apps/quorvel"), "Exec"),
              "\"/opt/my apps/quorvel\" /g");
}

TEST(DesktopEntryText, RefusesNamesThatAreNotUtf8) {
    // Four ways to break UTF-8: a lead byte followed by a plain letter, a sequence cut off at the
    // end, an overlong form and an encoded surrogate.
    for (const std::string dir : {"/g/\xC4rger", "/g/\xC3", "/g/\xC0\xAF", "/g/\xED\xA0\x80"}) {
        EXPECT_THROW(desktopEntryText(dir, "/usr/bin/quorvel"), AppError) << dir;
    }
    // A valid four-byte sequence must pass, so the check cannot simply turn away long sequences.
    EXPECT_NO_THROW(desktopEntryText("/g/\xF0\x9F\x8E\xAE", "/usr/bin/quorvel"));
}

TEST(DesktopEntryText, RefusesControlCharactersTheFormatCannotHold) {
    // The first literal is split because a hex escape takes as many hex digits as follow, and the
    // "b" would become part of the number.
    for (const std::string dir : {"/g/a\x01"
                                  "b",
                                  "/g/\x1B[31m", "/g/del\x7F", "/g/\x1F"}) {
        EXPECT_THROW(desktopEntryText(dir, "/usr/bin/quorvel"), AppError) << dir;
        // The program path is held to the same rule as the directory, so each bad name is tried in
        // that position too.
        EXPECT_THROW(desktopEntryText("/g", "/opt" + dir), AppError) << dir;
    }
    // These three have escapes; a C1 control in UTF-8 is text to the format.
    for (const std::string dir : {"/g/a\tb", "/g/a\nb", "/g/a\rb",
                                  "/g/a\xC2\x85"
                                  "b"}) {
        EXPECT_NO_THROW(desktopEntryText(dir, "/usr/bin/quorvel")) << dir;
    }
}

TEST(ApplicationsFolder, FollowsTheBaseDirectoryRules) {
    QUORVEL_POSIX_ONLY("menu entries are for freedesktop desktops, in POSIX paths");
    EXPECT_EQ(applicationsFolder("/x/data", "/home/ann"), "/x/data/applications");
    // An unset, an empty and a relative data directory all fall back to the home directory.
    EXPECT_EQ(applicationsFolder(nullptr, "/home/ann"), "/home/ann/.local/share/applications");
    EXPECT_EQ(applicationsFolder("", "/home/ann"), "/home/ann/.local/share/applications");
    EXPECT_EQ(applicationsFolder("relative/data", "/home/ann"),
              "/home/ann/.local/share/applications");
    EXPECT_EQ(applicationsFolder("/x/data", nullptr), "/x/data/applications");
    // With neither value usable there is no folder to name, and an exception is expected instead
    // of a path made from an empty home.
    EXPECT_THROW(applicationsFolder(nullptr, nullptr), AppError);
    EXPECT_THROW(applicationsFolder("", ""), AppError);
}

TEST(DesktopEntryFileName, OnePerDirectoryAndAValidId) {
    // Two of these end in the same folder name, so that part alone cannot make the file name
    // unique. The space and the umlaut lie outside the characters allowed below, and "/" has no
    // last part to borrow.
    const std::string dirs[] = {"/home/ann/Kingpin", "/home/bob/Kingpin", "/home/ann/Kingpin Über",
                                "/"};
    std::set<std::string> names;
    for (const std::string& dir : dirs) {
        const std::string name = desktopEntryFileName(dir);
        EXPECT_EQ(name, desktopEntryFileName(dir)) << "the same directory gives the same file";
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789-_."),
                  std::string::npos)
            << name;
        EXPECT_TRUE(name.starts_with("quorvel-") && name.ends_with(".desktop")) << name;
        names.insert(name);
    }
    // The set drops duplicates, so a size equal to the number of directories means that no two
    // shared a name.
    EXPECT_EQ(names.size(), std::size(dirs));
}

TEST(WriteDesktopEntry, CreatesTheFolderAndReplacesAnOldEntry) {
    QUORVEL_POSIX_ONLY("menu entries are for freedesktop desktops, in POSIX paths");
    test::GameDir dir;
    const std::string folder = (dir / "data/applications").string();
    const std::string file = writeDesktopEntry(folder, "/g/Kingpin", "/usr/bin/quorvel");
    EXPECT_EQ(file, (fs::path(folder) / desktopEntryFileName("/g/Kingpin")).string());
    std::ifstream in(file, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, desktopEntryText("/g/Kingpin", "/usr/bin/quorvel"));

    // The file name depends on the game directory alone, so another program path leads to the same
    // file and replaces its text.
    EXPECT_EQ(writeDesktopEntry(folder, "/g/Kingpin", "/opt/quorvel"), file);
    std::ifstream again(file, std::ios::binary);
    std::string replaced((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(valueOf(replaced, "Exec"), "/opt/quorvel /g/Kingpin");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no partial file left behind";
}

TEST(WriteDesktopEntry, FailuresNameWhatCouldNotBeWritten) {
    test::GameDir dir;
    dir.write("plain-file", "");
    try {
        writeDesktopEntry((dir / "plain-file/applications").string(), "/g", "/usr/bin/quorvel");
        // Reached only if the call returned without throwing, which would otherwise let the test
        // pass unnoticed.
        ADD_FAILURE() << "a folder under a file cannot be made";
    } catch (const AppError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("cannot create the folder "))
            << error.what();
    }
    // The entry's own name taken by a directory: the rename over it fails.
    const std::string folder = (dir / "apps").string();
    // The inner folder keeps the directory from being empty, so it cannot give way to the new
    // file.
    fs::create_directories(fs::path(folder) / desktopEntryFileName("/g") / "inside");
    try {
        writeDesktopEntry(folder, "/g", "/usr/bin/quorvel");
        ADD_FAILURE() << "a directory in the entry's place cannot be replaced";
    } catch (const AppError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("cannot write the menu entry "))
            << error.what();
    }
    // The text is first written beside the target under a .part name, and a failed rename must not
    // leave that file in the menu folder.
    EXPECT_FALSE(fs::exists(fs::path(folder) / (desktopEntryFileName("/g") + ".part")));
}

}  // namespace
}  // namespace quorvel
