// Reading the installed maps for the map box: a maps folder of 2,000 loose .bsp files, a pack
// of 10,000 entries, and both together with the list put in order as the box shows it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bots/map_list.h"
#include "support/game_dir.h"
#include "support/pak_builder.h"

namespace {

// One game directory for the whole run: main with 2,000 loose maps, a bot directory with a
// 10,000-entry pack, and a third folder with both.
struct MapGame {
    MapGame() {
        std::vector<std::string> names;
        for (int i = 0; i < 10000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "maps/pak_map%05d.bsp", i);
            names.emplace_back(name);
        }
        const std::string pak = quorvel::test::makePakOfNames(names);
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "loose_map" + std::to_string(i) + ".bsp";
            dir.write("loose/maps/" + name, "IBSP");
            dir.write("both/maps/" + name, "IBSP");
        }
        dir.write("packed/pak0.pak", pak);
        dir.write("both/pak0.pak", pak);
    }
    std::string folder(const char* name) const { return (dir / name).string(); }
    quorvel::test::GameDir dir;
};

const MapGame& game() {
    static const MapGame instance;
    return instance;
}

const std::vector<std::string> kNine = {" ",     "kpdm1",   "kpdm2",   "kpdm3",  "kpdm4",
                                        "kpdm5", "team_pv", "team_rc", "team_sr"};

void MapsFromLooseFiles2000(benchmark::State& state) {
    const std::string folder = game().folder("loose");
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::mapsOfFolder(folder));
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(MapsFromLooseFiles2000)->Unit(benchmark::kMillisecond);

void MapsFromPak10000(benchmark::State& state) {
    const std::string folder = game().folder("packed");
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::mapsOfFolder(folder));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(MapsFromPak10000)->Unit(benchmark::kMillisecond);

// What one opening of the list costs: both sources read and the 12,009 items put in order.
void MapBoxListBoth(benchmark::State& state) {
    const std::string folder = game().folder("both");
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::mapListItems(kNine, quorvel::mapsOfFolder(folder)));
    state.SetItemsProcessed(state.iterations() * 12000);
}
BENCHMARK(MapBoxListBoth)->Unit(benchmark::kMillisecond);

}  // namespace
