#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"

namespace engine {

struct TransferOutcome {
  bool done = false;
  std::string message;  // one paragraph for the player, whatever came of it
};

// A save read for import, with what the player is told about it.
struct ImportCandidate {
  std::string shownName;  // the file as the player knows it
  std::vector<PrefRecord> records;
  std::vector<std::string> dropped;  // the values left out, each named with its fault
  std::string refusal;               // the whole message when it cannot be imported
  bool Importable() const { return refusal.empty(); }
};

// "It held 2 values that could not be read, which are left out: ..." (with a space before), or
// "" when nothing was left out.
std::string LeftOut(const std::vector<std::string>& dropped);

// Writes every value of `prefs`, and no battle journal, to `file` as a save of its own. A save of
// this game that stood there is kept aside; anything else there is refused and left untouched.
[[nodiscard]] TransferOutcome ExportSave(const PlayerPrefs& prefs,
                                         const std::filesystem::path& file);
// Reads `file` exactly as the store reads a save it opens, without writing to it or beside it:
// what is not a save of this game, or is damaged, is refused; rows of the wrong kind are left
// out and named.
[[nodiscard]] ImportCandidate ReadImport(const std::filesystem::path& file, const KindRule& kinds,
                                         std::string shownName);
// The candidate's values take the place of every value and of the battle journal, in one
// transaction of the store, which keeps the save it held aside. Nothing changes on a refusal.
[[nodiscard]] TransferOutcome ApplyImport(PlayerPrefs& prefs, const ImportCandidate& candidate);

// How a save leaves this device and comes to it. The installed game writes and reads files at
// places the settings panels name; a page hands the export to the browser as a download and asks
// the player for the file to import (frontend/Browser.cpp).
class SaveTransfer {
 public:
  // A file the player gave for import: where it now is, and the name to tell them.
  struct Chosen {
    std::filesystem::path file;
    std::string name;
    std::optional<std::uintmax_t> tooBig;  // its size, when it was not even brought in
  };
  // What a page does in place of the files.
  struct Page {
    std::filesystem::path scratch;  // an export is written here, then handed to `download`
    std::string downloadName;       // what the download is called
    std::function<void(const std::filesystem::path& written)> download;
    std::function<void()> choose;                   // asks the player for a file
    std::function<std::optional<Chosen>()> chosen;  // the player's answer, once there is one
  };

  void SetFiles(std::filesystem::path exportFile, std::filesystem::path importFile);
  void SetPage(Page page);

  bool Chooses() const { return static_cast<bool>(page_.choose); }
  const std::filesystem::path& ExportFile() const { return exportFile_; }
  const std::filesystem::path& ImportFile() const { return importFile_; }

  [[nodiscard]] TransferOutcome Export(const PlayerPrefs& prefs) const;
  // The import file at once where there is one; a page asks the player instead (nothing now),
  // and Answer() brings the file.
  std::optional<Chosen> Choose();
  std::optional<Chosen> Answer() const;
  [[nodiscard]] ImportCandidate Read(const Chosen& chosen, const KindRule& kinds) const;

  // An import leaves the scene it was made in; what the player is told waits for the next.
  void LeaveNotice(std::string message) { notice_ = std::move(message); }
  std::string TakeNotice();

 private:
  std::filesystem::path exportFile_, importFile_;
  Page page_;
  std::string notice_;
};

}  // namespace engine
