// One keystroke in the Bots page's memo holding a bot file of 16 KiB, 1 MiB and just under the
// memo's capacity (16 MiB), on the real window (Qt's offscreen display unless one is named). A
// keystroke is the key's press and release in the middle of the text and the repaint it causes;
// the iterations alternate a key and Backspace, so the text keeps its size.
//   cmake --build build --target bench_memo && build/tests/bench/bench_memo

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/text_controls.h"
#include "qt/session.h"
#include "qt/widgets.h"
#include "support/game_dir.h"
#include "support/recording.h"
#include "ui/tform1.h"

namespace {

using quorvel::TForm1;
using quorvel::forms::Memo;

// The first line is the longest, as a bot file's heading comment usually is: a line that grows
// past the widest one makes Qt's layout measure every line again, which a keystroke in an
// ordinary line must not cost.
std::string botText(std::size_t bytes) {
    const std::string heading =
        "// Bots of this server, one a line: name, skill, team and model; edit with care\r\n";
    const std::string line = "set bot_name \"Fred\" skill 4 team none model male_thug\r\n";
    std::string text = heading;
    text.reserve(bytes);
    while (text.size() + line.size() <= bytes)
        text += line;
    text.append(bytes - text.size(), 'x');
    return text;
}

template <class W>
W& widgetOf(quorvel::qt::Session& session, const quorvel::forms::Control& control) {
    return dynamic_cast<W&>(*session.windows.widgetOf(control));
}

// The main window on the Bots page with a bot file of `bytes` bytes loaded and the cursor in the
// middle of its middle line.
struct FullMemo {
    explicit FullMemo(std::size_t size)
        : bytes(size), session(shell, quorvel::qt::buildContacts()), form(*session.program.Form1) {
        dir.write("kraze/bots/big.cfg", botText(bytes));
        session.showMainWindow();
        widgetOf<QTabWidget>(session, form.Inhalt).setCurrentIndex(2);
        QTest::keyClicks(&widgetOf<QComboBox>(session, form.BotConfigAnwahl), "big");
        QTest::mouseClick(&widgetOf<quorvel::qt::KeyButton>(session, form.BotConfigLoad),
                          Qt::LeftButton);
        memo = &widgetOf<QPlainTextEdit>(session, form.BotDateiAnzeige);
        memo->setFocus();
        QTextCursor cursor(memo->document()->findBlockByNumber(memo->blockCount() / 2));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 8);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        QApplication::processEvents();
    }
    // Puts the cursor at the end of the first line, the longest.
    void toLongestLine() {
        QTextCursor cursor(memo->document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        QApplication::processEvents();
    }
    bool loaded() const { return form.BotDateiAnzeige.text().size() == bytes; }

    // Alternates `key` and Backspace, one keystroke an iteration, each with its repaint.
    void run(benchmark::State& state, Qt::Key key) {
        if (!loaded()) {
            state.SkipWithError("the bot file did not load");
            return;
        }
        const std::size_t added = key == Qt::Key_Return ? 2 : 1;
        bool typed = false;
        for (auto _ : state) {
            QTest::keyClick(memo, typed ? Qt::Key_Backspace : key);
            QApplication::processEvents();
            typed = !typed;
        }
        if (form.BotDateiAnzeige.text().size() != (typed ? bytes + added : bytes))
            state.SkipWithError("the keys did not reach the model");
        state.counters["bytes"] = static_cast<double>(bytes);
    }

    std::size_t bytes;
    quorvel::test::GameDir dir;
    quorvel::test::RecordingShell shell;
    quorvel::qt::Session session;
    TForm1& form;
    QPlainTextEdit* memo = nullptr;
};

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(16 * 1024)
        ->Arg(1024 * 1024)
        ->Arg(static_cast<std::int64_t>(Memo::kCapacity) - 2)
        ->Unit(benchmark::kMillisecond);
}

// A letter typed into an ordinary line, then taken back with Backspace.
void KeystrokeInAFullMemo(benchmark::State& state) {
    FullMemo(static_cast<std::size_t>(state.range(0))).run(state, Qt::Key_Q);
}
BENCHMARK(KeystrokeInAFullMemo)->Apply(sizes);

// A letter typed at the end of the longest line, then taken back: when the longest line gets
// shorter, Qt's plain text layout measures every line for the new longest one.
void KeystrokeInTheLongestLine(benchmark::State& state) {
    FullMemo memo(static_cast<std::size_t>(state.range(0)));
    memo.toLongestLine();
    memo.run(state, Qt::Key_Q);
}
BENCHMARK(KeystrokeInTheLongestLine)->Apply(sizes);

// Enter, then Backspace joining the lines again: the line count changes with every key.
void LineBreakInAFullMemo(benchmark::State& state) {
    FullMemo(static_cast<std::size_t>(state.range(0))).run(state, Qt::Key_Return);
}
BENCHMARK(LineBreakInAFullMemo)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quorvel::qt::prepareApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
