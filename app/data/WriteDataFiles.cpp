// Writes the read-only data folder's files from the designer's tables; the build runs it.
// Usage: hexfray_data_files ASSET_FOLDER DATA_FOLDER
#include <iostream>
#include <string>
#include <vector>

#include "level/DataFiles.h"
#include "level/GameData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hexfray_data_files ASSET_FOLDER DATA_FOLDER\n";
    return 2;
  }
  engine::Faults errors;
  GameData data = LoadGameData(argv[1], std::nullopt, errors);
  for (const std::string& e : errors.Lines())
    std::cerr << "hexfray_data_files: " << e << "\n";
  if (!errors.Empty()) return 1;
  std::string error;
  if (!DataFiles::Write(data, argv[2], error)) {
    std::cerr << "hexfray_data_files: " << error << "\n";
    return 1;
  }
  return 0;
}
