#pragma once

#include <string>
#include <vector>

#include "combat/HeroData.h"
#include "level/LevelData.h"

namespace engine {
class DataFile;
class Faults;
}  // namespace engine

// The levels a run can play, sorted by Index, and the file they came from.
struct LevelSet {
  std::string source;
  std::vector<LevelData> levels;

  const LevelData* Find(int index) const;
};

// Reads {"levels": [{...}, ...]}. Every fault names the file, the level (by its Index, or by its
// place in the list when the Index itself is bad) and the field. `enemies` are the statistics
// tables each enemy's grade must have an entry in.
LevelSet ReadLevelSet(engine::DataFile& file, const HeroTables& enemies, engine::Faults& errors);

// The shipped set must hold every level from 1 to 120.
void CheckCompleteSet(const LevelSet& set, engine::Faults& errors);
