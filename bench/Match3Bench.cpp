#include <benchmark/benchmark.h>

#include "engine/Random.h"
#include "match3/Match3Rules.h"

namespace {

using Match3Rules::TypeGrid;

// Full grids of random colours, half of them holding runs, so the scan's both outcomes count.
std::vector<TypeGrid> Grids(int count) {
  engine::Random rng(42);
  std::vector<TypeGrid> grids(count);
  for (auto& g : grids)
    for (auto& column : g)
      for (auto& t : column)
        t = static_cast<Data::TileTypes>(rng.Range(0, Data::colourCount) + 1);
  return grids;
}

// Grids as the player meets them at rest: no run anywhere, the hint has to try every swap.
std::vector<TypeGrid> RestingGrids(int count) {
  std::vector<TypeGrid> out;
  for (const TypeGrid& g : Grids(count * 40))
    if (Match3Rules::FindMatch(g).empty() && static_cast<int>(out.size()) < count) out.push_back(g);
  return out;
}

void BM_Match3FindMatch(benchmark::State& state) {
  std::vector<TypeGrid> grids = Grids(64);
  size_t i = 0, matched = 0;
  for (auto _ : state) {
    auto found = Match3Rules::FindMatch(grids[i++ % grids.size()]);
    matched += found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matchedPerScan"] =
      benchmark::Counter(static_cast<double>(matched) / state.iterations());
}
BENCHMARK(BM_Match3FindMatch);

void BM_Match3FindHint(benchmark::State& state) {
  std::vector<TypeGrid> grids = RestingGrids(64);
  size_t i = 0, hinted = 0;
  for (auto _ : state) {
    auto hints = Match3Rules::FindHint(grids[i++ % grids.size()]);
    hinted += hints.empty() ? 0 : 1;
    benchmark::DoNotOptimize(hints);
  }
  state.counters["grids"] = static_cast<double>(grids.size());
  state.counters["withHint"] = benchmark::Counter(static_cast<double>(hinted) / state.iterations());
}
BENCHMARK(BM_Match3FindHint);

}  // namespace
