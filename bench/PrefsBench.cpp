#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

class TempSave {
 public:
  TempSave() {
    std::string pattern = (fs::temp_directory_path() / "hexfray-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempSave() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path File() const { return dir_ / "save.db"; }

 private:
  fs::path dir_;
};

std::vector<std::string> MakeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("Level" + std::to_string(i) + "Stars");
  return keys;
}

// A set-up step of a benchmark; false, the benchmark skipped, when the save cannot be opened or
// written: it would measure a store that does nothing.
bool OpenSave(benchmark::State& state, engine::PlayerPrefs& prefs, const fs::path& file) {
  const std::string message = engine::AttachSave(prefs, file).message;
  if (!message.empty()) state.SkipWithError(message.c_str());
  return message.empty();
}
bool CommitSetUp(benchmark::State& state, engine::PlayerPrefs& prefs) {
  if (!prefs.Commit()) state.SkipWithError(prefs.StorageError().c_str());
  return !prefs.SavingFails();
}

// One frame's worth of writes: every key changes, then one commit.
void BM_CommitBurst(benchmark::State& state) {
  TempSave save;
  engine::PlayerPrefs prefs;
  if (!OpenSave(state, prefs, save.File())) return;
  const std::vector<std::string> keys = MakeKeys(static_cast<int>(state.range(0)));
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (const std::string& key : keys)
      prefs.SetInt(key, round);
    if (!prefs.Commit()) state.SkipWithError(prefs.StorageError().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommitBurst)->Arg(1)->Arg(10)->Arg(100);

// The common frame: nothing changed, so the commit must cost next to nothing.
void BM_CommitClean(benchmark::State& state) {
  TempSave save;
  engine::PlayerPrefs prefs;
  if (!OpenSave(state, prefs, save.File())) return;
  prefs.SetInt("LastC", 1);
  if (!CommitSetUp(state, prefs)) return;
  for (auto _ : state) {
    prefs.SetInt("LastC", 1);
    benchmark::DoNotOptimize(prefs.Commit());
  }
}
BENCHMARK(BM_CommitClean);

void BM_OpenSave(benchmark::State& state) {
  TempSave save;
  {
    engine::PlayerPrefs prefs;
    if (!OpenSave(state, prefs, save.File())) return;
    for (const std::string& key : MakeKeys(300))
      prefs.SetInt(key, 3);
    if (!CommitSetUp(state, prefs)) return;
  }
  for (auto _ : state) {
    engine::PlayerPrefs prefs;
    benchmark::DoNotOptimize(engine::AttachSave(prefs, save.File()));
  }
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond);

// A frame's commit while another program holds the write lock: it must fail at once, never
// wait for the lock, or every frame of the run would be held up.
void BM_CommitWhileLocked(benchmark::State& state) {
  TempSave save;
  engine::PlayerPrefs prefs;
  if (!OpenSave(state, prefs, save.File())) return;
  prefs.SetInt("LastC", 1);
  if (!CommitSetUp(state, prefs)) return;
  sqlite3* other = nullptr;
  sqlite3_open(save.File().c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int round = 1;
  for (auto _ : state) {
    prefs.SetInt("LastC", ++round);
    if (prefs.Commit()) state.SkipWithError("the lock did not hold");
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_CommitWhileLocked)->Unit(benchmark::kMicrosecond);

}  // namespace
