// The Bots page on real files: choosing, creating, loading and saving bot files, and what stays
// after each failure. The game directory is current again after every click.

#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "support/form_harness.h"
#include "support/posix_only.h"
#include "support/sandbox.h"
#include "support/system_errors.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The names offered in KrazeBOT mode, in order. This is not the list that decides whether a
// created file's name is appended: "botdata" is offered here, yet the Botdata case below expects
// it to be added again.
const std::vector<std::string> kKrazeItems = {"kpdm1", "kpdm2", "kpdm3",
                                              "kpdm4", "kpdm5", "botdata"};
const std::vector<std::string> kColdNightItems = {"bot", "bot1", "bot2", "bot_pd", "ladies"};

// Takes the list by value, so the caller's copy stays unchanged and calls can be nested to expect
// the same name twice.
std::vector<std::string> plus(std::vector<std::string> items, const std::string& more) {
    items.push_back(more);
    return items;
}

// Directory iteration has no specified order, so the names are sorted before they are compared
// with a literal list. Tests compare the whole result, which also exposes a temporary file left
// behind by a Save.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Drives the form through its controls as a user would: type a name, click, then compare the memo,
// the offered names, the error list and the files on disk. GoogleTest builds a new fixture for
// each test and each parameter row, so no file or list entry carries over from one case to the
// next.
class BotFiles : public ::testing::Test {
protected:
    // Types the name instead of picking it from the list, so names that are not offered can be
    // used too. The typed text has no extension; the form adds the one of the current mode when it
    // stores the name.
    void choose(const std::string& name) { ui.type(form.BotConfigAnwahl, name); }
    void load() { ui.click(form.BotConfigLoad); }
    void save() { ui.click(form.BotConfigSave); }
    // The current directory belongs to the whole process. A handler that left it elsewhere would
    // make later relative paths resolve in the wrong folder.
    void expectInGameDirectory() { EXPECT_EQ(fs::current_path(), dir.path()); }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    void expectNoError() { EXPECT_TRUE(ui.view.errors.empty()) << ui.view.errors.front(); }

    // The order of these three members matters: the harness is built from the directory, and the
    // reference is bound to the form inside the harness. Destruction runs the other way round, so
    // the directory outlives the form.
    GameDir dir;
    FormHarness ui{dir};
    TForm1& form = ui.form;
};

// One row of the creation table. Typed names carry no extension, while the expected path shows the
// folder and extension that the mode contributes.
struct CreateCase {
    const char* label;
    bool coldNight;
    const char* typed;
    const char* created;  // under the game directory
    bool appended;
};

class MissingFile : public BotFiles, public ::testing::WithParamInterface<CreateCase> {};

// A missing file is created empty; its name joins the list unless its file name occurs in the
// mode's known-file list (substring, case-sensitive). A second Load finds the file.
TEST_P(MissingFile, IsCreatedEmptyAndOfferedWhenUnknown) {
    // The steps are the same for both bots; the optional click on ColdNightSetup changes the
    // folder, the extension and the list of known names.
    const CreateCase& c = GetParam();
    if (c.coldNight)
        ui.click(form.ColdNightSetup);
    // Taken after the mode switch, because the switch replaces the offered names.
    const std::vector<std::string> before = form.BotConfigAnwahl.items();
    // Gives the memo some text first, so the later check proves that loading a newly created file
    // clears it.
    form.BotDateiAnzeige.userEdit("old text");
    choose(c.typed);

    load();
    expectNoError();
    expectInGameDirectory();
    ASSERT_TRUE(dir.exists(c.created));
    EXPECT_EQ(dir.read(c.created), "");
    EXPECT_EQ(form.BotDateiAnzeige.text(), "");
    // The check asks whether the typed name occurs inside a known one: "dm1" is part of "kpdm1"
    // and is not appended, while "KPDM1" differs in case and is.
    const std::vector<std::string> after = c.appended ? plus(before, c.typed) : before;
    EXPECT_EQ(form.BotConfigAnwahl.items(), after);

    // The file exists now, so this Load takes the ordinary reading path and must not append the
    // name a second time.
    load();
    expectNoError();
    EXPECT_EQ(form.BotConfigAnwahl.items(), after);
}

// The labels become parts of test names, so they must be unique and hold only letters and digits.
// The last argument turns each row's label into that name.
INSTANTIATE_TEST_SUITE_P(
    Names, MissingFile,
    ::testing::Values(CreateCase{"KnownKraze", false, "kpdm1", "kraze/bots/kpdm1.cfg", false},
                      CreateCase{"Botdata", false, "botdata", "kraze/bots/botdata.cfg", true},
                      CreateCase{"NewKraze", false, "mine", "kraze/bots/mine.cfg", true},
                      CreateCase{"InsideKnown", false, "dm1", "kraze/bots/dm1.cfg", false},
                      CreateCase{"OtherCase", false, "KPDM1", "kraze/bots/KPDM1.cfg", true},
                      CreateCase{"Empty", false, "", "kraze/bots/.cfg", false},
                      CreateCase{"KnownColdNight", true, "ladies", "cnbot/botdef/ladies.def",
                                 false},
                      CreateCase{"NewColdNight", true, "mine", "cnbot/botdef/mine.def", true},
                      CreateCase{"EmptyColdNight", true, "", "cnbot/botdef/.def", false}),
    [](const auto& each) { return std::string(each.param.label); });

TEST_F(BotFiles, TypedThenDeletedNameMeansJustTheExtension) {
    choose("x");
    choose("");
    EXPECT_EQ(form.settings.BotFile, ".cfg");
}

// The decision to append looks at the known names and not at what the list already holds. Deleting
// the file makes the second Load create it again, which adds "mine" once more.
TEST_F(BotFiles, AppendedNamesMayRepeat) {
    choose("mine");
    load();
    fs::remove(dir / "kraze/bots/mine.cfg");
    load();
    expectNoError();
    EXPECT_EQ(form.BotConfigAnwahl.items(), plus(plus(kKrazeItems, "mine"), "mine"));
}

// One file content before and after the memo has unified its line ends. Because Save writes the
// memo's text back, the second string is checked twice, in the memo and on disk.
struct RoundTrip {
    const char* label;
    std::string onDisk;
    std::string inMemo;  // also what Save writes back
};

class LoadAndSave : public BotFiles, public ::testing::WithParamInterface<RoundTrip> {};

// Saves straight after loading with no edit between, so a difference on disk can come only from
// the conversion. The folder must then hold one file, which shows that the Save left no helper
// file beside it.
TEST_P(LoadAndSave, MakesLineEndsCrLfAndAddsNone) {
    const RoundTrip& c = GetParam();
    dir.write("kraze/bots/kpdm2.cfg", c.onDisk);
    choose("kpdm2");
    load();
    expectNoError();
    EXPECT_EQ(form.BotDateiAnzeige.text(), c.inMemo);
    save();
    expectNoError();
    expectInGameDirectory();
    EXPECT_EQ(dir.read("kraze/bots/kpdm2.cfg"), c.inMemo);
    EXPECT_EQ(filesIn(dir / "kraze/bots"), std::vector<std::string>{"kpdm2.cfg"});
}

// In the Mixed row, "\n" and the "\r" after it count as two line ends, and after b a lone "\r" is
// followed by a "\r\n" pair, so again two. A last line without an end gets none. The AnsiBytes row
// is not valid UTF-8, so a decoding step on the way would change its bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadAndSave,
    ::testing::Values(RoundTrip{"LfOnly", "name Ace\nskill 3\n", "name Ace\r\nskill 3\r\n"},
                      RoundTrip{"CrLf", "name Ace\r\nskill 3\r\n", "name Ace\r\nskill 3\r\n"},
                      RoundTrip{"LoneCr", "a\rb\r", "a\r\nb\r\n"},
                      RoundTrip{"NoLastLineEnd", "a\r\nb", "a\r\nb"},
                      RoundTrip{"Mixed", "a\n\rb\r\r\nc", "a\r\n\r\nb\r\n\r\nc"},
                      RoundTrip{"AnsiBytes", "\xe4\xf6\xfc \xff\t;\n", "\xe4\xf6\xfc \xff\t;\r\n"},
                      RoundTrip{"Empty", "", ""}),
    [](const auto& each) { return std::string(each.param.label); });

// The typed text replaces the longer-lived file content completely, and its last line "two"
// reaches the disk without a line end being added.
TEST_F(BotFiles, SaveWritesTheMemoExactly) {
    dir.write("kraze/bots/kpdm3.cfg", "old\r\n");
    choose("kpdm3");
    load();
    ui.type(form.BotDateiAnzeige, "one\r\ntwo");
    save();
    expectNoError();
    EXPECT_EQ(dir.read("kraze/bots/kpdm3.cfg"), "one\r\ntwo");
}

// Save goes to the name chosen at the time of the click, not to the file the memo was loaded from.
// The earlier file stays as it was, and the new name joins the list just as it does when Load
// creates a file.
TEST_F(BotFiles, SaveAfterChoosingAnotherNameWritesTheMemoThere) {
    dir.write("kraze/bots/kpdm2.cfg", "two\r\n");
    choose("kpdm2");
    load();
    choose("fresh");
    save();
    expectNoError();
    expectInGameDirectory();
    EXPECT_EQ(dir.read("kraze/bots/fresh.cfg"), "two\r\n");
    EXPECT_EQ(dir.read("kraze/bots/kpdm2.cfg"), "two\r\n");
    EXPECT_EQ(form.BotConfigAnwahl.items(), plus(kKrazeItems, "fresh"));
}

// The switch changes the directory but leaves the stored file name alone, so the Load looks for
// "kpdm1.cfg", still with the Kraze extension, under cnbot/botdef. The name is unknown to
// ColdNightBOT and is therefore appended to its list.
TEST_F(BotFiles, KrazeNameAfterSwitchIsLookedForInTheColdNightDirectory) {
    ui.choose(form.BotConfigAnwahl, 0);
    ui.click(form.ColdNightSetup);
    load();
    expectNoError();
    expectInGameDirectory();
    EXPECT_TRUE(dir.exists("cnbot/botdef/kpdm1.cfg"));
    EXPECT_FALSE(dir.exists("kraze/bots/kpdm1.cfg"));
    EXPECT_EQ(form.BotConfigAnwahl.items(), plus(kColdNightItems, "kpdm1"));
}

// The bots folder lies three levels down here instead of two, so going back up by a fixed number
// of steps would end in the wrong directory. The backslash in the typed path must also lead to the
// nested folder on systems that separate with a slash.
TEST_F(BotFiles, BotDirectoryBelowASubfolderWorksAndReturns) {
    dir.write("mods/kraze/bots/kpdm4.cfg", "deep\n");
    ui.type(form.BotPfadSetup, "mods\\kraze");
    choose("kpdm4");
    load();
    expectNoError();
    expectInGameDirectory();
    EXPECT_EQ(form.BotDateiAnzeige.text(), "deep\r\n");
    ui.type(form.BotDateiAnzeige, "deeper");
    save();
    expectNoError();
    expectInGameDirectory();
    EXPECT_EQ(dir.read("mods/kraze/bots/kpdm4.cfg"), "deeper");
}

// Nothing is typed or picked here, which differs from choosing a name and then changing it. Both
// clicks report the same message, and the empty folder shows that neither went on to create a
// file.
TEST_F(BotFiles, NothingChosenIsRefusedBeforeAnyStep) {
    form.BotDateiAnzeige.userEdit("kept");
    load();
    save();
    EXPECT_EQ(ui.view.errors,
              (std::vector<std::string>{"Choose a bot file first.", "Choose a bot file first."}));
    expectInGameDirectory();
    EXPECT_TRUE(filesIn(dir / "kraze/bots").empty());
    EXPECT_EQ(form.BotDateiAnzeige.text(), "kept");
    EXPECT_EQ(form.BotConfigAnwahl.items(), kKrazeItems);
}

// One way to break a Load or Save. A null pointer means that the step is left out, which is not
// the same as an empty text typed as the bot directory.
struct FailureCase {
    const char* label;
    const char* botDirectory;  // typed into BotPfadSetup; nullptr keeps "kraze"
    const char* removeFolder;  // removed before the click; nullptr for none
    const char* makeFolder;    // a folder in the way of the file; nullptr for none
    bool save;
    const char* error;
};

class FailingStep : public BotFiles, public ::testing::WithParamInterface<FailureCase> {};

// A failing step shows its I/O error, writes nothing and leaves the game directory current.
TEST_P(FailingStep, ShowsTheErrorAndReturns) {
    const FailureCase& c = GetParam();
    // Written before any folder is removed, so the removal takes this file along. That is why its
    // content is compared further down only when no folder was removed.
    dir.write("kraze/bots/kpdm5.cfg", "old\r\n");
    if (c.botDirectory != nullptr)
        ui.type(form.BotPfadSetup, c.botDirectory);
    if (c.removeFolder != nullptr)
        fs::remove_all(dir / c.removeFolder);
    if (c.makeFolder != nullptr)
        fs::create_directories(dir / c.makeFolder);
    // The obstructing folder is named "folder.cfg", so typing "folder" makes the handler meet a
    // directory where it expects a file.
    choose(c.makeFolder != nullptr ? "folder" : "kpdm5");
    form.BotDateiAnzeige.userEdit("kept");

    if (c.save)
        save();
    else
        load();
    EXPECT_EQ(ui.view.errors, std::vector<std::string>{c.error});
    expectInGameDirectory();
    EXPECT_EQ(form.BotDateiAnzeige.text(), "kept");
    // A name is added only after its file could be created; the unknown name "folder" must not
    // show up after the failure.
    EXPECT_EQ(form.BotConfigAnwahl.items(), kKrazeItems);
    if (c.removeFolder == nullptr) {
        EXPECT_EQ(dir.read("kraze/bots/kpdm5.cfg"), "old\r\n");
    }
    // If the handler went on after failing to enter the bot directory, its work on the bots folder
    // would happen in the game directory itself.
    EXPECT_FALSE(dir.exists("bots"));
}

// The error tells which step failed: an unusable bot directory gives "Invalid filename.", while an
// existing one without its bots folder gives "File not found.". Both handlers report the same text
// for the same broken folder.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(
        FailureCase{"NoBotsFolderLoad", nullptr, "kraze/bots", nullptr, false, "File not found."},
        FailureCase{"NoBotsFolderSave", nullptr, "kraze/bots", nullptr, true, "File not found."},
        FailureCase{"NoBotDirectory", "gone", nullptr, nullptr, false, "Invalid filename."},
        FailureCase{"EmptyBotDirectoryLoad", "", nullptr, nullptr, false, "Invalid filename."},
        FailureCase{"EmptyBotDirectorySave", "", nullptr, nullptr, true, "Invalid filename."},
        FailureCase{"FolderInTheWay", nullptr, nullptr, "kraze/bots/folder.cfg", false,
                    "File access denied."}),
    [](const auto& each) { return std::string(each.param.label); });

// The counterpart of the removed bots folder in the other mode: the cnbot directory remains, only
// the folder below it is gone. Load reports this and does not create the folder.
TEST_F(BotFiles, MissingBotdefFolderInColdNightMode) {
    fs::remove_all(dir / "cnbot/botdef");
    ui.click(form.ColdNightSetup);
    choose("bot");
    load();
    EXPECT_EQ(ui.view.errors, std::vector<std::string>{"File not found."});
    expectInGameDirectory();
    EXPECT_FALSE(dir.exists("cnbot/botdef"));
}

// Tests both sides of the limit: kCapacity + 1 characters are refused and exactly kCapacity are
// accepted. The texts contain no line ends, so the conversion to CR LF cannot change their length.
TEST_F(BotFiles, TextOverTheMemoCapacityKeepsTheOldText) {
    dir.write("kraze/bots/kpdm1.cfg", std::string(forms::Memo::kCapacity + 1, 'x'));
    dir.write("kraze/bots/kpdm2.cfg", std::string(forms::Memo::kCapacity, 'y'));
    form.BotDateiAnzeige.userEdit("kept");
    choose("kpdm1");
    load();
    EXPECT_EQ(ui.view.errors, std::vector<std::string>{"Text exceeds memo capacity."});
    expectInGameDirectory();
    EXPECT_EQ(form.BotDateiAnzeige.text(), "kept");

    choose("kpdm2");
    load();
    // The error list is not cleared between the two Loads, so a count of one means that the second
    // added nothing.
    EXPECT_EQ(ui.view.errors.size(), 1u);
    EXPECT_EQ(form.BotDateiAnzeige.text().size(), forms::Memo::kCapacity);
}

// A file far over the capacity is refused by its size, before it is read: a gigabyte (sparse, so
// it costs no disk) gives the capacity error at once and not "Out of memory".
TEST_F(BotFiles, HugeFileIsRefusedBeforeItIsRead) {
    dir.write("kraze/bots/kpdm1.cfg", "");
    fs::resize_file(dir / "kraze/bots/kpdm1.cfg", std::uintmax_t{1} << 30);
    form.BotDateiAnzeige.userEdit("kept");
    choose("kpdm1");
    // Reset directly before the click, so the count covers the Load and not the preparation. One
    // gigabyte in 16384 reads would be 65536 bytes per read.
    faults::resetCallCount();
    load();
    EXPECT_LT(faults::callCount(), 20);  // the steps around the file, not 16384 reads
    EXPECT_EQ(ui.view.errors, std::vector<std::string>{"Text exceeds memo capacity."});
    EXPECT_EQ(form.BotDateiAnzeige.text(), "kept");
    expectInGameDirectory();
}

// What is no regular file is never read: a link to /dev/zero would be read until memory is gone,
// a FIFO would block the handler for ever. Both give the error of a file that cannot be opened,
// and a Save does not replace them.
TEST_F(BotFiles, NoRegularFileIsNeitherReadNorReplaced) {
    // The preprocessor guard below is needed as well, because mkfifo and alarm are not available
    // to a Windows build.
    QUORVEL_POSIX_ONLY("a FIFO, a link to /dev/zero and an alarm");
#ifndef _WIN32
    fs::create_symlink("/dev/zero", dir / "kraze/bots/kpdm1.cfg");
    ASSERT_EQ(::mkfifo((dir / "kraze/bots/kpdm2.cfg").c_str(), 0644), 0);
    form.BotDateiAnzeige.userEdit("kept");
    // The clicks happen in a child process, so the form in this process does not change; the
    // errors and the memo text have to be sent back as messages.
    const SandboxResult result = runInSandbox(SandboxOptions(), [&](SandboxChannel& out) {
        ::alarm(5);  // a blocking open ends the child instead of the test
        for (const char* name : {"kpdm1", "kpdm2"}) {
            choose(name);
            load();
            save();
        }
        for (const std::string& error : ui.view.errors)
            out.send(error);
        out.send("memo " + form.BotDateiAnzeige.text());
    });
    // Must hold before the messages are compared: if a call blocks, the alarm signal kills the
    // child and this check reports it.
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{
                  "Cannot open file kpdm1.cfg.", "Cannot create file kpdm1.cfg.",
                  "Cannot open file kpdm2.cfg.", "Cannot create file kpdm2.cfg.", "memo kept"}));
    // symlink_status looks at the link itself instead of its target, so this fails if Save
    // replaced the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "kraze/bots/kpdm1.cfg")));
    EXPECT_TRUE(fs::is_fifo(dir / "kraze/bots/kpdm2.cfg"));
#endif
}

// Every file step of Load and Save, made to fail one at a time: the error is shown once, the game
// directory is current again, and the bot file holds either its old or its new content, never a
// part. A failing existence test is among them: it must not pass for "missing", or the file
// would be created anew and emptied.
struct SweepCase {
    const char* label;
    bool save;
};

class EveryFailingCall : public BotFiles, public ::testing::WithParamInterface<SweepCase> {};

// For each kind of call the first, second, third and further occurrence fails in turn, until a run
// ends without the fault firing. If a handler makes two reads, runs 1 and 2 inject a fault and run
// 3 ends the inner loop.
TEST_P(EveryFailingCall, LeavesOldOrNewContentAndReturns) {
    const bool saving = GetParam().save;
    const std::string old = "old 1\r\nold 2\r\n";
    choose("kpdm1");
    const std::vector<faults::Call> kinds = {faults::Call::Open,           faults::Call::Read,
                                             faults::Call::Write,          faults::Call::Sync,
                                             faults::Call::Close,          faults::Call::Rename,
                                             faults::Call::Remove,         faults::Call::ReadLink,
                                             faults::Call::SetPermissions, faults::Call::Status};
    int injected = 0;
    for (const faults::Call kind : kinds) {
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(kind)) + " #" +
                         std::to_string(nth));
            // File, memo and error list are reset for each run, before the fault is armed, so that
            // it cannot hit this preparation.
            dir.write("kraze/bots/kpdm1.cfg", old);
            form.BotDateiAnzeige.userEdit("new");
            ui.view.errors.clear();
            faults::arm(nth, test::failure::ioFailure, kind);
            if (saving) {
                save();
            } else {
                load();
            }
            // The result is taken before disarming, and disarming comes before the file is read
            // back, so the checks themselves run without an injected fault.
            const bool fired = faults::fired();
            faults::disarm();
            if (!fired)
                break;
            ++injected;
            expectInGameDirectory();
            const std::string content = dir.read("kraze/bots/kpdm1.cfg");
            // Either content is accepted because a failure may come before or after the new file
            // has taken effect. A mixture or a shortened text is not.
            if (saving) {
                EXPECT_TRUE(content == old || content == "new") << content;
            } else {
                EXPECT_EQ(content, old);
                EXPECT_TRUE(form.BotDateiAnzeige.text() == "new" ||
                            form.BotDateiAnzeige.text() == old);
            }
            // Zero errors are allowed too, since a handler may complete its work although one call
            // failed.
            EXPECT_LE(ui.view.errors.size(), 1u);
            // One condition serves both handlers: old file and new memo together mean that a Save
            // did not reach the disk or a Load did not reach the memo. Such a click must have
            // shown an error.
            if (content == old && form.BotDateiAnzeige.text() == "new") {
                EXPECT_EQ(ui.view.errors.size(), 1u) << "a lost step went unreported";
            }
        }
    }
    // Without this the test would pass even if no fault ever fired, because the loops would end
    // before their checks.
    EXPECT_GT(injected, 0);
}

INSTANTIATE_TEST_SUITE_P(Handlers, EveryFailingCall,
                         ::testing::Values(SweepCase{"Load", false}, SweepCase{"Save", true}),
                         [](const auto& each) { return std::string(each.param.label); });

// Root ignores file modes, so the permission cases click inside an unprivileged child; the child
// reports the error texts, the current directory and the memo.
class BotFilesUnprivileged : public BotFiles {
protected:
    // Returns the error texts first, then the current directory, then the memo, and the tests
    // compare the list in that order. The changes made by the click stay in the child. The exit
    // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<std::string> clickInSandbox(forms::Button& button, const SandboxOptions& options) {
        shareWithSandbox(dir);
        const SandboxResult result = runInSandbox(options, [&](SandboxChannel& out) {
            ui.click(button);
            for (const std::string& error : ui.view.errors)
                out.send(error);
            out.send("cwd " + fs::current_path().string());
            out.send("memo " + form.BotDateiAnzeige.text());
        });
        EXPECT_TRUE(result.exitedNormally()) << result.describe();
        return result.messages;
    }
    std::string inGameDirectory() const { return "cwd " + dir.path().string(); }
};

// On POSIX, replacing a file by a rename depends on the folder's permissions and not on the file's
// own. The refusal therefore has to come from looking at the file, and the unchanged content shows
// that it did.
TEST_F(BotFilesUnprivileged, ReadOnlyBotFileIsNotReplaced) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    dir.write("kraze/bots/kpdm1.cfg", "old\r\n");
    choose("kpdm1");
    load();
    ui.type(form.BotDateiAnzeige, "new");
    fs::permissions(dir / "kraze/bots/kpdm1.cfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(
        clickInSandbox(form.BotConfigSave, SandboxOptions().unprivileged()),
        (std::vector<std::string>{"Cannot create file kpdm1.cfg.", inGameDirectory(), "memo new"}));
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "old\r\n");
    EXPECT_EQ(filesIn(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

// The file exists but cannot be opened, so Load must neither treat it as absent and create it nor
// clear the memo.
TEST_F(BotFilesUnprivileged, UnreadableBotFileKeepsTheMemo) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    dir.write("kraze/bots/kpdm1.cfg", "secret\r\n");
    choose("kpdm1");
    form.BotDateiAnzeige.userEdit("kept");
    fs::permissions(dir / "kraze/bots/kpdm1.cfg", fs::perms::none);
    EXPECT_EQ(
        clickInSandbox(form.BotConfigLoad, SandboxOptions().unprivileged()),
        (std::vector<std::string>{"Cannot open file kpdm1.cfg.", inGameDirectory(), "memo kept"}));
}

// Read and execute rights let the handler look into the folder and find no file, but creating one
// needs the write right. The failure thus comes at the creation step.
TEST_F(BotFilesUnprivileged, UnwritableBotsFolderRefusesANewFile) {
    QUORVEL_POSIX_ONLY("a child process without root's rights, permission bits");
    choose("mine");
    fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(clickInSandbox(form.BotConfigLoad, SandboxOptions().unprivileged()),
              (std::vector<std::string>{"File access denied.", inGameDirectory(), "memo "}));
    EXPECT_FALSE(dir.exists("kraze/bots/mine.cfg"));
}

// The bots folder takes no new file, the bot file may be written: the Save rewrites it in place,
// and a full disk there puts the old bytes back.
TEST_F(BotFilesUnprivileged, FullDiskInAClosedFolderKeepsTheOldContent) {
    QUORVEL_POSIX_ONLY("a child process without root's rights and a file-size limit");
    // The old content is 309 bytes long and fits under the limit of 1024, so it can be written
    // back after the new 4096 bytes have failed. The byte above 0x7F checks that the restore does
    // not convert the text.
    const std::string old = "old \xA0\r\n" + std::string(300, 'o') + "\r\n";
    dir.write("kraze/bots/kpdm1.cfg", old);
    choose("kpdm1");
    load();
    const std::string big(4096, 'z');
    ui.type(form.BotDateiAnzeige, big);
    shareWithSandbox(dir);
    fs::permissions(dir / "kraze/bots", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(
        clickInSandbox(form.BotConfigSave, SandboxOptions().unprivileged().limitFileSize(1024)),
        (std::vector<std::string>{"Stream write error.", inGameDirectory(), "memo " + big}));
    // Gives the folder its write right back before the results are examined; without it, entries
    // could not be removed from the folder.
    fs::permissions(dir / "kraze/bots", fs::perms::owner_all);
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), old);
    EXPECT_EQ(filesIn(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

// Root too: a bot file without any write bit is read-only, as it is on Windows.
TEST_F(BotFiles, FileWithoutWriteBitsIsNotReplacedByAnyUser) {
    dir.write("kraze/bots/kpdm1.cfg", "old\r\n");
    choose("kpdm1");
    load();
    ui.type(form.BotDateiAnzeige, "new");
    fs::permissions(dir / "kraze/bots/kpdm1.cfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Clicked in the test process itself. When that runs as root, the system would permit the
    // write, so the refusal depends on the handler checking the mode bits.
    save();
    EXPECT_EQ(ui.view.errors, std::vector<std::string>{"Cannot create file kpdm1.cfg."});
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "old\r\n");
    expectInGameDirectory();
}

// Here the folder accepts new files, unlike in the closed-folder case. The 4096 bytes break the
// 1024-byte limit during the write; the old file must survive, and the partly written one must be
// gone from the folder.
TEST_F(BotFilesUnprivileged, FullDiskKeepsTheOldContent) {
    QUORVEL_POSIX_ONLY("a file-size limit in a child process");
    dir.write("kraze/bots/kpdm1.cfg", "old\r\n");
    choose("kpdm1");
    load();
    const std::string big(4096, 'z');
    ui.type(form.BotDateiAnzeige, big);
    EXPECT_EQ(clickInSandbox(form.BotConfigSave, SandboxOptions().limitFileSize(1024)),
              (std::vector<std::string>{"Stream write error.", inGameDirectory(), "memo " + big}));
    EXPECT_EQ(dir.read("kraze/bots/kpdm1.cfg"), "old\r\n");
    EXPECT_EQ(filesIn(dir / "kraze/bots"), std::vector<std::string>{"kpdm1.cfg"});
}

}  // namespace
}  // namespace quorvel::test
