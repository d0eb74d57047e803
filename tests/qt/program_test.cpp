// The quorvel program itself, run as a user runs it: what each command-line form prints, its exit
// status, and that the game directory given is where the running program sits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_dir.h"
#include "support/program_run.h"
#include "support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::Environment;
using test::finish;
using test::Outcome;
using test::readAll;
using test::start;
using test::Strings;

Outcome run(const Strings& arguments, const Environment& changes = {}) {
    const fs::path scratch =
        fs::temp_directory_path() / ("quorvel-run-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const Outcome outcome = finish(start(arguments, changes, scratch), scratch);
    fs::remove_all(scratch);
    return outcome;
}

// Every way of having no graphical session at all.
const Environment kNoDisplay = {{"DISPLAY", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt},
                                {"QT_QPA_PLATFORM", std::nullopt}};

bool oneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

TEST(Program, AnswersWithoutADisplay) {
    struct Row {
        Strings arguments;
        int status;
        std::string outStart;  // stdout begins with it
        std::string errStart;  // stderr begins with it ("" : stderr stays empty)
    };
    const Row rows[] = {
        {{"--help"}, 0, "Usage: quorvel [OPTION]... [DIR]\n", ""},
        {{"-h"}, 0, "Usage: quorvel [OPTION]... [DIR]\n", ""},
        {{"--version"}, 0, "Quorvel 0.9\n", ""},
        {{"-v", "/no/such/dir"}, 0, "Quorvel 0.9\n", ""},
        {{"--frobnicate"}, 2, "", "quorvel: unknown option --frobnicate"},
        {{"a", "b"}, 2, "", "quorvel: one game directory at most, got 2"},
        {{"-style"}, 2, "", "quorvel: option -style needs a value"},
        {{"/no/such/dir"}, 2, "", "quorvel: cannot enter the game directory '/no/such/dir': "},
        {{}, 1, "", "quorvel: needs a graphical session"},
        {{"-style", "fusion"}, 1, "", "quorvel: needs a graphical session"},
    };
    test::GameDir dir;
    for (const Row& row : rows) {
        const Outcome outcome = run(row.arguments, kNoDisplay);
        const std::string shown = ::testing::PrintToString(row.arguments);
        EXPECT_EQ(outcome.status, row.status) << shown << outcome.err;
        EXPECT_TRUE(outcome.out.starts_with(row.outStart)) << shown << outcome.out;
        if (row.outStart.empty()) {
            EXPECT_EQ(outcome.out, "") << shown;
        }
        if (row.errStart.empty()) {
            EXPECT_EQ(outcome.err, "") << shown;
        } else {
            EXPECT_TRUE(outcome.err.starts_with(row.errStart)) << shown << outcome.err;
            EXPECT_TRUE(oneLine(outcome.err)) << shown << outcome.err;
        }
    }
}

// Platforms that draw on a display refuse to start without one with the same one-line message,
// never with Qt's abort.
TEST(Program, APlatformThatNeedsADisplayIsRefusedWithoutOne) {
    struct Row {
        Strings arguments;
        Environment environment;
        std::string errStart;
    };
    const std::string refused =
        "quorvel: needs a graphical session, but the platform xcb needs "
        "DISPLAY, which is not set;";
    const Row rows[] = {
        {{}, {{"QT_QPA_PLATFORM", "xcb"}}, refused},
        {{"-platform", "xcb"}, {}, refused},
        {{"-platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, refused},
        {{},
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
         "quorvel: needs a graphical session, but the platform wayland needs WAYLAND_DISPLAY"},
    };
    test::GameDir dir;
    for (const Row& row : rows) {
        Environment environment = kNoDisplay;
        for (const auto& [name, value] : row.environment)
            environment[name] = value;
        const Outcome outcome = run(row.arguments, environment);
        const std::string shown = ::testing::PrintToString(row.arguments);
        EXPECT_EQ(outcome.signal, 0) << shown << outcome.err;
        EXPECT_EQ(outcome.status, 1) << shown << outcome.err;
        EXPECT_TRUE(outcome.err.starts_with(row.errStart)) << shown << outcome.err;
        EXPECT_TRUE(oneLine(outcome.err)) << shown << outcome.err;
    }
}

// A private X server: Xvfb picks a free display itself and writes its number to a pipe, so runs
// side by side never meet on one display. Stopped (and its socket and lock removed) at the end.
class PrivateXvfb {
public:
    PrivateXvfb(int width, int height) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(pipeEnds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(126);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-dpi",
                   "96", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&ready, 1, 20000) == 1) {
            char c = 0;
            if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(pipeEnds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateXvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// What a program on a private X display needs besides it: a runtime folder of its own, and a
// session bus address that leads nowhere, so that D-Bus does not start a bus of its own for the
// display (one that would outlive the test and leave its address file in the home folder).
Environment onDisplay(const std::string& display, const fs::path& scratch) {
    fs::create_directories(scratch / "runtime");
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    // Under AddressSanitizer: libxkbcommon-x11 hands strndup a keymap name that is bounded but
    // not terminated, valid C that trips strict string checks in the X connection's set-up.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
        "strict_string_checks=0";
    return {{"DISPLAY", display},
            {"ASAN_OPTIONS", asanOptions},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"XDG_RUNTIME_DIR", (scratch / "runtime").string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (scratch / "no-bus").string()}};
}

// Runs the program until its main window is mapped; returns its pid (or -1 on failure, with the
// reason in `why`). The window is found by its title, as a desktop finds it.
pid_t startUntilWindow(const Strings& arguments, const Environment& environment,
                       const fs::path& scratch, const std::string& display, std::string& window,
                       std::string& why) {
    const pid_t pid = start(arguments, environment, scratch);
    const std::string search =
        "DISPLAY=" + display + " xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null";
    for (int i = 0; i < 400; ++i) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            why = "ended early: " + readAll(scratch / "err");
            return -1;
        }
        if (FILE* found = popen(search.c_str(), "r")) {
            char line[64] = {};
            const bool got = fgets(line, sizeof line, found) != nullptr;
            pclose(found);
            if (got) {
                window = std::string(line).substr(0, std::string(line).find('\n'));
                return pid;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "no window: " + readAll(scratch / "err");
    return pid;
}

bool haveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Qt's -display option names an X display as DISPLAY does: the program opens its window there.
TEST(Program, ADisplayOptionIsADisplay) {
    if (!haveTool("Xvfb") || !haveTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const PrivateXvfb server(640, 480);
    ASSERT_NE(server.display(), "") << "Xvfb did not start";
    test::GameDir dir;
    const fs::path scratch = dir / "scratch";
    fs::create_directory(scratch);
    Environment environment = onDisplay(server.display(), scratch);
    environment["DISPLAY"] = std::nullopt;
    std::string window;
    std::string why;
    const pid_t pid = startUntilWindow({"-display", server.display(), scratch.string()},
                                       environment, scratch, server.display(), window, why);
    ASSERT_GT(pid, 0) << why;
    EXPECT_NE(window, "") << why;
    kill(pid, SIGTERM);
    const Outcome outcome = finish(pid, scratch);
    EXPECT_EQ(outcome.signal, SIGTERM) << outcome.err;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << 'x' << r.height << '+' << r.x << '+' << r.y;
}

// Where a window lies on the X display, in the screen's pixels, as xdotool tells it.
Rect windowGeometry(const std::string& display, const std::string& window) {
    const std::string command =
        "DISPLAY=" + display + " xdotool getwindowgeometry --shell " + window + " 2>/dev/null";
    std::map<std::string, int> values;
    if (FILE* answer = popen(command.c_str(), "r")) {
        char line[128];
        while (fgets(line, sizeof line, answer) != nullptr) {
            const std::string text(line);
            const auto equals = text.find('=');
            if (equals != std::string::npos)
                values[text.substr(0, equals)] = std::atoi(text.c_str() + equals + 1);
        }
        pclose(answer);
    }
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// On a screen too small for the window's fixed place (1280x900 at twice the size, 640x450 in
// the window's units), the window is moved just enough to lie wholly on it; where it fits it
// keeps its place.
TEST(Program, TheWindowLiesWhollyOnTheScreen) {
    if (!haveTool("Xvfb") || !haveTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const PrivateXvfb server(1280, 900);
    ASSERT_NE(server.display(), "") << "Xvfb did not start";
    test::GameDir dir;
    struct Row {
        const char* scale;
        Rect expected;
    };
    const Row rows[] = {
        {"1", {241, 172, 514, 329}},
        {"2", {1280 - 1028, 900 - 658, 1028, 658}},
    };
    for (const Row& row : rows) {
        const fs::path scratch = dir / (std::string("scratch-") + row.scale);
        fs::create_directory(scratch);
        Environment environment = onDisplay(server.display(), scratch);
        environment["QT_SCALE_FACTOR"] = row.scale;
        std::string window;
        std::string why;
        const pid_t pid = startUntilWindow({scratch.string()}, environment, scratch,
                                           server.display(), window, why);
        ASSERT_GT(pid, 0) << why;
        // The place is set before the window is mapped; give the server a moment all the same.
        Rect geometry;
        for (int i = 0; i < 40; ++i) {
            geometry = windowGeometry(server.display(), window);
            if (geometry == row.expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(geometry, row.expected) << "scale " << row.scale;
        EXPECT_TRUE(geometry.x >= 0 && geometry.y >= 0 && geometry.x + geometry.width <= 1280 &&
                    geometry.y + geometry.height <= 900)
            << "scale " << row.scale << ": " << geometry;
        kill(pid, SIGTERM);
        finish(pid, scratch);
    }
}

// What a shell command prints.
std::string capture(const std::string& command) {
    std::string out;
    if (FILE* answer = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, answer) != nullptr)
            out += buffer;
        pclose(answer);
    }
    return out;
}

// The numbers in `text` after `label`, in order.
std::vector<int> numbersAfter(const std::string& text, const std::string& label) {
    std::vector<int> numbers;
    auto at = text.find(label);
    if (at == std::string::npos)
        return numbers;
    const std::string rest =
        text.substr(at + label.size(), text.find('\n', at) - at - label.size());
    for (std::size_t i = 0; i < rest.size();) {
        if (std::isdigit(static_cast<unsigned char>(rest[i])) != 0) {
            std::size_t used = 0;
            numbers.push_back(std::stoi(rest.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    return numbers;
}

// The window with the window manager's frame around it, in the screen's pixels; empty while the
// window manager has not framed it yet.
std::optional<Rect> framedGeometry(const std::string& display, const std::string& window) {
    const std::string prefix = "DISPLAY=" + display + " ";
    const std::string info = capture(prefix + "xwininfo -id " + window + " 2>/dev/null");
    const std::string extents =
        capture(prefix + "xprop -id " + window + " _NET_FRAME_EXTENTS 2>/dev/null");
    const auto x = numbersAfter(info, "Absolute upper-left X:");
    const auto y = numbersAfter(info, "Absolute upper-left Y:");
    const auto width = numbersAfter(info, "Width:");
    const auto height = numbersAfter(info, "Height:");
    const auto frame = numbersAfter(extents, "=");  // left, right, top, bottom
    if (x.empty() || y.empty() || width.empty() || height.empty() || frame.size() != 4)
        return std::nullopt;
    return Rect{x[0] - frame[0], y[0] - frame[2], width[0] + frame[0] + frame[1],
                height[0] + frame[2] + frame[3]};
}

// A window manager (openbox) on the display, its settings and caches in `home`.
class WindowManager {
public:
    WindowManager(const std::string& display, const fs::path& home) {
        fs::create_directories(home);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                     "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
                setenv(name, home.c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home / "no-bus").string()).c_str(),
                   1);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(126);
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it names itself on the root window.
        const std::string check =
            "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
        for (int i = 0; i < 200 && !ready_; ++i) {
            ready_ = capture(check).find("window id #") != std::string::npos;
            if (!ready_)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~WindowManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// With a window manager the title bar comes on top of the window's own size: the frame, title
// bar included, lies on the screen too, moved just enough (a pixel of rounding at twice the
// size); where it fits, the frame keeps the fixed place.
TEST(Program, TheFramedWindowLiesWhollyOnTheScreen) {
    if (!haveTool("Xvfb") || !haveTool("xwininfo") || !haveTool("xprop") || !haveTool("xdotool") ||
        !haveTool("openbox"))
        GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo, xprop and openbox";
    const PrivateXvfb server(1280, 900);
    ASSERT_NE(server.display(), "") << "Xvfb did not start";
    test::GameDir dir;
    const WindowManager manager(server.display(), dir / "wm");
    ASSERT_TRUE(manager.ready()) << "openbox did not start";
    for (const char* scale : {"1", "2"}) {
        const fs::path scratch = dir / (std::string("scratch-") + scale);
        fs::create_directory(scratch);
        Environment environment = onDisplay(server.display(), scratch);
        environment["QT_SCALE_FACTOR"] = scale;
        std::string window;
        std::string why;
        const pid_t pid = startUntilWindow({scratch.string()}, environment, scratch,
                                           server.display(), window, why);
        ASSERT_GT(pid, 0) << why;
        const auto stop = [&] {
            kill(pid, SIGTERM);
            finish(pid, scratch);
        };
        if (window.empty()) {
            stop();
            FAIL() << "scale " << scale << ": " << why;
        }
        // The frame comes after the mapping, and the window moves after the frame: wait until
        // it has been still for a moment.
        std::optional<Rect> frame;
        std::optional<Rect> previous;
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            frame = framedGeometry(server.display(), window);
            if (frame && previous && *frame == *previous && i >= 10)
                break;
            previous = frame;
        }
        if (!frame) {
            // What the display and the program say, for a failure on a machine that is not ours.
            const std::string prefix = "DISPLAY=" + server.display() + " ";
            int raw = 0;
            const bool ended = waitpid(pid, &raw, WNOHANG) == pid;
            const std::string seen =
                capture(prefix + "xwininfo -id " + window + " 2>&1") +
                capture(prefix + "xprop -id " + window + " WM_STATE _NET_FRAME_EXTENTS 2>&1") +
                capture(prefix + "xprop -root _NET_SUPPORTING_WM_CHECK 2>&1");
            if (!ended)
                stop();
            FAIL() << "scale " << scale << ": never framed; window " << window
                   << (ended ? " (the program had ended)" : "") << "\n"
                   << seen << readAll(scratch / "err");
        }
        const int right = frame->x + frame->width;
        const int bottom = frame->y + frame->height;
        EXPECT_TRUE(frame->x >= 0 && frame->y >= 0 && right <= 1280 && bottom <= 900)
            << "scale " << scale << ": " << *frame;
        if (std::string(scale) == "1") {
            EXPECT_EQ(frame->x, 241) << *frame;
            EXPECT_EQ(frame->y, 172) << *frame;
        } else {
            EXPECT_GE(right, 1280 - 2) << *frame;
            EXPECT_GE(bottom, 900 - 2) << *frame;
        }
        stop();
    }
}

TEST(Program, ADirectoryThatCannotBeEnteredEndsWithStatusTwo) {
    test::GameDir dir;
    dir.write("a file", "");
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    test::shareWithSandbox(dir);
    const std::string file = (dir / "a file").string();
    const std::string locked = (dir / "locked").string();
    const test::SandboxResult result =
        test::runInSandbox(test::SandboxOptions().unprivileged(), [&](test::SandboxChannel& out) {
            for (const std::string& target : {file, locked}) {
                const Outcome outcome = run({target}, kNoDisplay);
                out.send(std::to_string(outcome.status) + " " + outcome.err);
            }
        });
    ASSERT_TRUE(result.exitedNormally()) << result.describe();
    EXPECT_EQ(
        result.messages,
        Strings(
            {"2 quorvel: cannot enter the game directory '" + file + "': Not a directory\n",
             "2 quorvel: cannot enter the game directory '" + locked + "': Permission denied\n"}));
}

// The program started on a directory runs there, and Qt got the -platform option: without it
// there is no display to run on.
TEST(Program, StartsInTheGameDirectoryGiven) {
    test::GameDir dir;
    fs::create_directory(dir / "Kingpin Spiele Über");
    const fs::path gameDir = dir / "Kingpin Spiele Über";
    const fs::path scratch = dir / "scratch";
    fs::create_directory(scratch);
    Environment changes = kNoDisplay;
    const pid_t pid = start({"-platform", "offscreen", gameDir.string()}, changes, scratch);
    // Polled: a sanitizer build starts slowly. Then it must still be running (its window open).
    fs::path cwd;
    for (int i = 0; i < 400; ++i) {
        std::error_code error;
        cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            FAIL() << "ended early: " << readAll(scratch / "err");
        }
        if (!error && cwd == gameDir)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "still running: " << readAll(scratch / "err");
    EXPECT_EQ(cwd, gameDir);
    kill(pid, SIGTERM);
    const Outcome outcome = finish(pid, scratch);
    EXPECT_EQ(outcome.signal, SIGTERM);
}

TEST(Program, QtOptionsReachQt) {
    test::GameDir dir;
    // An unknown platform plugin is Qt's to refuse: it names the plugin and gives up.
    const Outcome outcome = run({"-platform", "no-such-platform"}, kNoDisplay);
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find("\"no-such-platform\""), std::string::npos) << outcome.err;
}

// A platform plugin that is missing or cannot start ends the program with one line naming it and
// status 1, not with Qt's abort and its page of advice.
TEST(Program, APlatformPluginThatCannotStartEndsWithOneLine) {
    test::GameDir dir;
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    // A plugin that is missing names the package it comes with; one that is there and cannot
    // start gives Qt's reason instead, since no package would help.
    const std::string noServer = (dir / "no-such-x-server").string() + ":0";
    struct Row {
        const char* why;
        Strings arguments;
        Environment environment;
        std::string named;
        std::string said;  // besides the plugin's name
    };
    const Row rows[] = {
        {"missing, by option",
         {"-platform", "no-such-platform"},
         kNoDisplay,
         "\"no-such-platform\"",
         "is missing (on Debian it comes with qt6-qpa-plugins)"},
        {"missing, by environment",
         {},
         {{"QT_QPA_PLATFORM", "no-such-platform"}},
         "\"no-such-platform\"",
         "is missing (on Debian it comes with qt6-qpa-plugins)"},
        // A Wayland session whose compositor is gone: Qt's Wayland plugin is there but cannot
        // connect, and with no X display nothing else can start either.
        {"Wayland without its compositor",
         {},
         {{"DISPLAY", std::nullopt},
          {"QT_QPA_PLATFORM", std::nullopt},
          {"WAYLAND_DISPLAY", "quorvel-no-such-compositor"},
          {"XDG_RUNTIME_DIR", runtime.string()},
          {"XDG_SESSION_TYPE", "wayland"}},
         "\"wayland\"",
         "(Failed to create wl_display"},
        {"an X display with no server",
         {},
         {{"DISPLAY", noServer},
          {"QT_QPA_PLATFORM", "xcb"},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", runtime.string()}},
         "\"xcb\"",
         "(could not connect to display " + noServer + ")"},
    };
    for (const Row& row : rows) {
        const Outcome outcome = run(row.arguments, row.environment);
        EXPECT_EQ(outcome.signal, 0) << row.why;
        EXPECT_EQ(outcome.status, 1) << row.why;
        EXPECT_TRUE(oneLine(outcome.err)) << row.why << ": " << outcome.err;
        EXPECT_EQ(outcome.err.rfind("quorvel: ", 0), 0u) << row.why << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(row.named), std::string::npos) << row.why << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(row.said), std::string::npos) << row.why << ": " << outcome.err;
        const bool missing = row.said.find("missing") != std::string::npos;
        EXPECT_EQ(outcome.err.find("on Debian it comes with") != std::string::npos, missing)
            << row.why << ": " << outcome.err;
    }
}

TEST(Program, DesktopEntryForTheGameDirectory) {
    test::GameDir dir;
    fs::create_directory(dir / "Kingpin Spiele Über");
    const fs::path gameDir = dir / "Kingpin Spiele Über";
    const fs::path data = dir / "data";
    struct Row {
        Strings arguments;
        fs::path workingDir;
        Environment environment;
        fs::path folder;
    };
    const Row rows[] = {
        {{"--desktop-entry", gameDir.string()},
         dir.path(),
         {{"XDG_DATA_HOME", data.string()}},
         data / "applications"},
        {{"--desktop-entry"}, gameDir, {{"XDG_DATA_HOME", data.string()}}, data / "applications"},
        {{"--desktop-entry"},
         gameDir,
         {{"XDG_DATA_HOME", std::nullopt}, {"HOME", dir.path()}},
         dir / ".local/share/applications"},
    };
    for (const Row& row : rows) {
        fs::current_path(row.workingDir);
        const Outcome outcome = run(row.arguments, row.environment);
        const std::string shown = ::testing::PrintToString(row.arguments);
        ASSERT_EQ(outcome.status, 0) << shown << outcome.err;
        EXPECT_EQ(outcome.err, "");
        ASSERT_TRUE(outcome.out.starts_with("Menu entry written: ")) << outcome.out;
        const fs::path entry = outcome.out.substr(20, outcome.out.size() - 21);
        EXPECT_EQ(entry.parent_path(), row.folder) << shown;
        const std::string text = readAll(entry);
        EXPECT_NE(text.find("\nPath=" + gameDir.string() + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nExec=" QUORVEL_PROGRAM " \"" + gameDir.string() + "\"\n"),
                  std::string::npos)
            << text;
#ifdef QUORVEL_DESKTOP_FILE_VALIDATE
        const std::string check = QUORVEL_DESKTOP_FILE_VALIDATE " '" + entry.string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif
        fs::remove_all(row.folder);
    }
    fs::current_path(dir.path());
    const Outcome refused = run({"--desktop-entry", "/no/such/dir"}, {});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(oneLine(refused.err)) << refused.err;
}

// A name the format cannot hold is refused before anything is written; an empty name is a
// directory that cannot be entered, never the current one.
TEST(Program, DesktopEntryRefusals) {
    test::GameDir dir;
    const fs::path data = dir / "data";
    struct Row {
        std::string gameDir;
        int status;
        std::string err;
    };
    std::vector<Row> rows;
    for (const std::string name : {"start\x01"
                                   "end",
                                   "colour\x1B[31m", "Kingpin\xE9"}) {
        fs::create_directory(dir / name);
        rows.push_back({(dir / name).string(), 1, "quorvel: the game directory's name "});
    }
    rows.push_back({"", 2, "quorvel: cannot enter the game directory '': "});
    for (const Row& row : rows) {
        const Outcome outcome =
            run({"--desktop-entry", row.gameDir}, {{"XDG_DATA_HOME", data.string()}});
        const std::string shown = ::testing::PrintToString(row.gameDir);
        EXPECT_EQ(outcome.status, row.status) << shown << outcome.err;
        EXPECT_EQ(outcome.out, "") << shown;
        EXPECT_TRUE(outcome.err.starts_with(row.err)) << shown << outcome.err;
        EXPECT_TRUE(oneLine(outcome.err)) << shown << outcome.err;
        EXPECT_FALSE(fs::exists(data / "applications") && !fs::is_empty(data / "applications"))
            << shown << ": nothing written";
    }
}

}  // namespace
}  // namespace quorvel
