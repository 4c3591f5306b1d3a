/*
 * Carries a save out to a file or a download and brings one back in, wording each outcome for the
 * player. An import goes in steps: Choose() or Answer() gives the file, Read() turns it into a
 * candidate, and ApplyImport puts the candidate's records into the preferences. Faults travel as
 * text, and an empty fault or refusal means success, so a refused candidate gets no further than
 * ApplyImport. With a page set, the files are passing copies, removed once downloaded or read.
 */
#include "engine/SaveTransfer.h"

#include "engine/SqliteStore.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::vector<PrefRecord> Records(const PlayerPrefs& prefs) {
  std::vector<PrefRecord> records;
  records.reserve(prefs.Entries().size());
  for (const auto& [key, value] : prefs.Entries())
    records.push_back({key, value});
  return records;
}

// `fault` has to read on from the file's name: the name a.db with the fault "is too big" gives:
// The file "a.db" is too big; nothing was imported.
std::string ImportRefusal(const std::string& name, const std::string& fault) {
  return "The file " + Quoted(name) + " " + fault +
         "; nothing was imported, and your save is as it was.";
}

}  // namespace

// The leading space lets ApplyImport append this straight after its own full stop. Rows a and b
// end the message with "left out: a, b."
std::string LeftOut(const std::vector<std::string>& dropped) {
  if (dropped.empty()) return {};
  std::string rows;
  for (const std::string& row : dropped)
    rows += (rows.empty() ? "" : ", ") + row;
  return dropped.size() == 1
             ? " It held a value that could not be read, which is left out: " + rows + "."
             : " It held " + std::to_string(dropped.size()) +
                   " values that could not be read, which are left out: " + rows + ".";
}

TransferOutcome ExportSave(const PlayerPrefs& prefs, const fs::path& file) {
  fs::path aside;
  const std::string fault = WriteSaveFile(file, Records(prefs), aside);
  if (!fault.empty()) {
    return {false, "Your save could not be exported: " + Quoted(file.string()) + " " + fault +
                       "; nothing there was changed."};
  }
  std::string message = "Your save was exported to " + Quoted(file.string()) + ".";
  // A path in `aside` means a save already stood at `file`, so the player is told where it went.
  if (!aside.empty())
    message += " The save that was there is kept as " + Quoted(aside.string()) + ".";
  return {true, message};
}

// On a fault the candidate carries only the name and the refusal, so no records of a refused file
// can reach the store.
ImportCandidate ReadImport(const fs::path& file, const KindRule& kinds, std::string shownName) {
  ImportCandidate candidate;
  candidate.shownName = std::move(shownName);
  SaveFileRead read = ReadSaveFile(file, kinds);
  if (!read.fault.empty()) {
    candidate.refusal = ImportRefusal(candidate.shownName, read.fault);
    return candidate;
  }
  candidate.records = std::move(read.records);
  candidate.dropped = std::move(read.dropped);
  return candidate;
}

TransferOutcome ApplyImport(PlayerPrefs& prefs, const ImportCandidate& candidate) {
  if (!candidate.Importable()) return {false, candidate.refusal};
  // Filled by ReplaceAll with the place of the former save, and shown only on success.
  std::string kept;
  if (!prefs.ReplaceAll(candidate.records, kept)) {
    return {false, "The save in " + Quoted(candidate.shownName) + " could not be imported: " +
                       prefs.StorageError() + " Your save is as it was."};
  }
  return {true, "The save in " + Quoted(candidate.shownName) +
                    " was imported; the save it took the place of is kept as " + Quoted(kept) +
                    "." + LeftOut(candidate.dropped)};
}

void SaveTransfer::SetFiles(fs::path exportFile, fs::path importFile) {
  exportFile_ = std::move(exportFile);
  importFile_ = std::move(importFile);
}

void SaveTransfer::SetPage(Page page) {
  page_ = std::move(page);
  // Read from page_, because `page` has been moved from. The import path is cleared, as a page's
  // file comes through Answer() instead.
  exportFile_ = page_.scratch;
  importFile_.clear();
}

TransferOutcome SaveTransfer::Export(const PlayerPrefs& prefs) const {
  if (exportFile_.empty()) return {false, "A save cannot be exported in this run."};
  if (!page_.download) return ExportSave(prefs, exportFile_);
  std::error_code ec;
  // An earlier export left here would be kept aside by WriteSaveFile as if it were a save of the
  // player's. A failed removal is not reported.
  fs::remove(exportFile_, ec);  // the page's own scratch file of an earlier export
  fs::path aside;
  const std::string fault = WriteSaveFile(exportFile_, Records(prefs), aside);
  if (!fault.empty()) return {false, "Your save could not be exported: it " + fault + "."};
  // `download` must be done with the file when it returns, because the file is removed next.
  page_.download(exportFile_);
  fs::remove(exportFile_, ec);
  return {true, "Your save is downloaded as " + Quoted(page_.downloadName) +
                    ". Keep the file, and import it on the other device."};
}

// Nothing returned means the player has been asked and Answer() will bring the file. Without a
// page the path may be empty, which Read() refuses.
std::optional<SaveTransfer::Chosen> SaveTransfer::Choose() {
  if (page_.choose) {
    page_.choose();
    return std::nullopt;
  }
  return Chosen{importFile_, importFile_.string(), std::nullopt};
}

std::optional<SaveTransfer::Chosen> SaveTransfer::Answer() const {
  return page_.chosen ? page_.chosen() : std::nullopt;
}

ImportCandidate SaveTransfer::Read(const Chosen& chosen, const KindRule& kinds) const {
  if (chosen.file.empty()) {
    ImportCandidate candidate;
    candidate.refusal = "A save cannot be imported in this run.";
    return candidate;
  }
  if (chosen.tooBig) {
    ImportCandidate candidate;
    candidate.shownName = chosen.name;
    candidate.refusal =
        ImportRefusal(chosen.name, SizeFault(*chosen.tooBig).value_or("is too big"));
    return candidate;
  }
  ImportCandidate candidate = ReadImport(chosen.file, kinds, chosen.name);
  // Without a page, chosen.file is the player's own file and must stay. A page's copy goes whether
  // it was read or refused.
  if (Chooses()) {
    std::error_code ec;
    fs::remove(chosen.file, ec);  // the page's copy of the player's file
  }
  return candidate;
}

std::string SaveTransfer::TakeNotice() {
  std::string notice = std::move(notice_);
  // A moved-from string may still hold text; clearing it makes sure a notice is given once.
  notice_.clear();
  return notice;
}

}  // namespace engine
