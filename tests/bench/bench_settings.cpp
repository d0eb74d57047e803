// The settings file at growing sizes: the INI engine alone (parse, serialise, the save's 32
// writes) and the real load and save on a temporary game directory. The file holds the
// program's keys plus `lines` lines of a section the program does not use, which every save keeps.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "support/form_harness.h"
#include "support/game_dir.h"

namespace {

// The [Extra] section has to come last, since the loop appends its keys to whatever section is
// open at the end. With `lines` at 100 it adds HandAddedKey0 to HandAddedKey99.
std::string settingsText(std::int64_t lines) {
    std::string text =
        "[Bot Settings]\r\nCurrentBot=kraze\r\nKrazePfad=kraze\r\nCNPfad=cnbot\r\n"
        "DefFile=bot.def\r\n\r\n[Game Settings]\r\nHostname=Kingpin Host\r\n"
        "DMType=deathmatch 1\r\nMaxClients=16\r\nLMSFrag=5\r\nLMSTime=30\r\nDMTime=30\r\n"
        "DMFrag=50\r\nCashlimit=1000\r\nRealMode=0\r\nCheats=0\r\nBotSkill=4\r\n\r\n"
        "[Player Settings]\r\nPlayerName=Player\r\nHand=0\r\nCrosshair=1\r\n\r\n"
        "[Map Settings]\r\nMap=kpdm1\r\n\r\n[DM Flags]\r\nAllowHealth=1\r\n\r\n[Extra]\r\n";
    for (std::int64_t i = 0; i < lines; ++i) {
        text += "HandAddedKey" + std::to_string(i) + "=some value kept by every save\r\n";
    }
    text += "\r\n";
    return text;
}

// Counts of added lines, not bytes: 100, 1000, 10000 and 100000.
void sizes(benchmark::internal::Benchmark* bench) {
    for (std::int64_t lines = 100; lines <= 100000; lines *= 10)
        bench->Arg(lines);
}

void IniParse(benchmark::State& state) {
    const std::string text = settingsText(state.range(0));
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a parse whose result nobody uses.
        benchmark::DoNotOptimize(quorvel::IniFile::parse(text));
    }
    // The argument counts lines, so the throughput is taken from the real length of the text.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(IniParse)->Apply(sizes);

void IniSerialize(benchmark::State& state) {
    // Parsed once before the timing starts, so the loop measures serialising alone.
    const quorvel::IniFile file = quorvel::IniFile::parse(settingsText(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.serialize());
    }
}
BENCHMARK(IniSerialize)->Apply(sizes);

// What a save does to the copy: parse, write every key, serialise.
void IniSaveCycle(benchmark::State& state) {
    const std::string text = settingsText(state.range(0));
    for (auto _ : state) {
        // Parsed anew in every round so that FixedFOV is missing each time. With one object kept
        // across the loop, only the first round would add the key and the later ones would
        // overwrite it.
        quorvel::IniFile file = quorvel::IniFile::parse(text);
        file.writeString("Game Settings", "Hostname", "Kingpin Host");
        file.writeString("Player Settings", "PlayerName", "Player");
        file.writeString("DM Flags", "FixedFOV", "0");  // a key the file lacks
        benchmark::DoNotOptimize(file.serialize());
    }
}
BENCHMARK(IniSaveCycle)->Apply(sizes);

// Times the load into a form's controls and settings. The file is written before the harness is
// built on the same directory, and neither step is timed.
void LoadSettings(benchmark::State& state) {
    quorvel::test::GameDir dir;
    dir.write(quorvel::kSettingsFileName, settingsText(state.range(0)));
    quorvel::test::FormHarness harness(dir);
    quorvel::SettingsControls controls = harness.form.settingsControls();
    // Holds the last error the load reported through its callback; the loop runs on regardless,
    // and the result is judged after it.
    std::string error;
    for (auto _ : state) {
        quorvel::LoadSettingsFile(controls, harness.form.settings,
                                  [&](const quorvel::AppError& e) { error = e.what(); });
    }
    // An error shown in the view takes the place of one from the callback, so a failure on either
    // path marks the run as failed.
    if (!harness.view.errors.empty())
        error = harness.view.errors.front();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(LoadSettings)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// Every round saves over the file the round before left behind. The [Extra] lines survive each
// save, so the work stays in step with the argument instead of shrinking after the first round.
void SaveSettings(benchmark::State& state) {
    quorvel::test::GameDir dir;
    dir.write(quorvel::kSettingsFileName, settingsText(state.range(0)));
    quorvel::test::FormHarness harness(dir);
    const quorvel::SettingsControls controls = harness.form.settingsControls();
    for (auto _ : state) {
        quorvel::SaveSettingsFile(controls, harness.form.settings);
    }
    // Only the first error is reported, as later rounds would most likely repeat it.
    if (!harness.view.errors.empty())
        state.SkipWithError(harness.view.errors.front().c_str());
}
BENCHMARK(SaveSettings)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
