/*
 * Lets the player move a save out of the game and back in. Import gets a file either at once or
 * later through Update, and both ways lead to Consider, which refuses it or holds it as the
 * candidate and asks. Only ConfirmImport changes the save, and only while a candidate is held. The
 * outcome of a successful import is left as a notice for the next Start to show, since the scene
 * is about to change.
 */
#include "menus/SaveTransferControl.h"

#include <variant>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "progression/SaveKeys.h"

using engine::Show;

namespace {

// A missing key and a value of another type both give 0, so a save without a coin entry reads "0
// coins".
int IntIn(const std::vector<engine::PrefRecord>& records, std::string_view key) {
  for (const engine::PrefRecord& record : records)
    if (record.key == key)
      if (const int* value = std::get_if<int>(&record.value)) return *value;
  return 0;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void SaveTransferControl::Start() {
  engine::SaveTransfer& transfer = engine().Platform().Transfer();
  if (Where && transfer.ExportFile().empty()) {
    Where->text = "This run keeps no save to move.";
  } else if (Where) {
    Where->text = transfer.Chooses()
                      ? "Export downloads your save as a file; Import asks for one."
                      : "Export writes " + Quoted(transfer.ExportFile().filename().string()) +
                            " and Import reads " +
                            Quoted(transfer.ImportFile().filename().string()) + ", both in " +
                            Quoted(transfer.ExportFile().parent_path().string()) + ".";
  }
  // Shows what ConfirmImport left behind before the scene changed.
  if (std::string notice = transfer.TakeNotice(); !notice.empty()) Tell(notice);
}

void SaveTransferControl::Update() {
  if (!awaiting_) return;
  if (auto chosen = engine().Platform().Transfer().Answer()) {
    // Cleared first, so one answer is considered once.
    awaiting_ = false;
    Consider(*chosen);
  }
}

void SaveTransferControl::Export() {
  Tell(engine().Platform().Transfer().Export(Prefs()).message);
}

void SaveTransferControl::Import() {
  // Drops an earlier candidate, so a confirmation cannot apply a file chosen before this one.
  candidate_.reset();
  std::optional<engine::SaveTransfer::Chosen> chosen = engine().Platform().Transfer().Choose();
  // No immediate choice means the answer comes later, and Update starts asking for it.
  awaiting_ = !chosen;
  if (chosen) Consider(*chosen);
}

void SaveTransferControl::Consider(const engine::SaveTransfer::Chosen& chosen) {
  engine::ImportCandidate candidate = engine().Platform().Transfer().Read(chosen, Prefs().Kinds());
  if (!candidate.Importable()) {
    Tell(candidate.refusal);
    return;
  }
  if (ConfirmText) {
    ConfirmText->text =
        "Import the save in " + Quoted(candidate.shownName) + "? It holds " +
        Count(IntIn(candidate.records, SaveKeys::LastLevel), "level won", "levels won") + " and " +
        Count(IntIn(candidate.records, SaveKeys::LastC), "coin", "coins") + "." +
        engine::LeftOut(candidate.dropped) +
        " It takes the place of this save, which is kept aside on this device." +
        (EndsBattle ? " This battle ends, and the menu opens." : "");
  }
  // Moved only after the text is built, as the text still reads its records and name.
  candidate_ = std::move(candidate);
  Show(ConfirmPanel, true);
}

void SaveTransferControl::ConfirmImport() {
  if (!candidate_) return;
  Show(ConfirmPanel, false);
  engine::TransferOutcome outcome = engine::ApplyImport(Prefs(), *candidate_);
  // Released once applied, whatever the outcome: a second press finds nothing to import.
  candidate_.reset();
  if (!outcome.done) {
    Tell(outcome.message);
    return;
  }
  // Has to come before AfterImport, which may leave this scene. A failure is told here instead,
  // and the scene stays.
  engine().Platform().Transfer().LeaveNotice(outcome.message);
  if (AfterImport) AfterImport();
}

void SaveTransferControl::CancelImport() {
  candidate_.reset();
  Show(ConfirmPanel, false);
}

void SaveTransferControl::CloseMessage() {
  Show(MessagePanel, false);
}

void SaveTransferControl::Tell(const std::string& message) {
  if (MessageText) MessageText->text = message;
  Show(MessagePanel, true);
}

void SaveTransferControl::Reflect(engine::Reflection& r) {
  r.Value("Awaiting", [this] { return awaiting_; });
  r.Operation("Export", [this] { Export(); });
  r.Operation("Import", [this] { Import(); });
  r.Operation("ConfirmImport", [this] { ConfirmImport(); });
  r.Operation("CancelImport", [this] { CancelImport(); });
  r.Operation("CloseMessage", [this] { CloseMessage(); });
}
