// Load and Save of a bot file through the Bots page's own steps, from 16 KB up to 16 MB, just
// under the memo's capacity. The text has LF line ends, so every Load also converts them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "support/form_harness.h"
#include "support/game_dir.h"

namespace {

// Returns exactly `bytes` bytes. A line is 54 bytes long, so 16000 gives 296 whole lines (15984
// bytes) and 16 filler characters.
std::string botText(std::int64_t bytes) {
    const std::string line = "set bot_name \"Fred\" skill 4 team none model male_thug\n";
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes));
    while (text.size() + line.size() <= static_cast<std::size_t>(bytes))
        text += line;
    text.append(static_cast<std::size_t>(bytes) - text.size(), 'x');
    return text;
}

// Four sizes, each ten times the last: 16000, 160000, 1600000 and 16000000 bytes.
void sizes(benchmark::internal::Benchmark* bench) {
    for (std::int64_t bytes = 16000; bytes <= 16000000; bytes *= 10)
        bench->Arg(bytes);
}

// `dir` is declared before `harness` because members are built in that order and the harness is
// constructed from the directory. Swapped, it would be handed an object not yet built.
struct BotPage {
    explicit BotPage(std::int64_t bytes) : harness(dir) {
        dir.write("kraze/bots/big.cfg", botText(bytes));
        harness.type(harness.form.BotConfigAnwahl, "big");
    }
    quorvel::test::GameDir dir;
    quorvel::test::FormHarness harness;
};

void BotFileLoad(benchmark::State& state) {
    BotPage page(state.range(0));
    for (auto _ : state) {
        page.harness.click(page.harness.form.BotConfigLoad);
    }
    // Errors gather in the view during the loop and are looked at once afterwards, which keeps the
    // check out of the timing.
    if (!page.harness.view.errors.empty())
        state.SkipWithError(page.harness.view.errors[0].c_str());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BotFileLoad)->Apply(sizes)->Unit(benchmark::kMillisecond);

void BotFileSave(benchmark::State& state) {
    BotPage page(state.range(0));
    // Loaded once, untimed, so that Save has the text to write; an error from this load is also
    // caught by the check below.
    page.harness.click(page.harness.form.BotConfigLoad);
    for (auto _ : state) {
        page.harness.click(page.harness.form.BotConfigSave);
    }
    if (!page.harness.view.errors.empty())
        state.SkipWithError(page.harness.view.errors[0].c_str());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BotFileSave)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
