#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/SaveTransfer.h"

namespace engine {
class Text;
}

// "Export save" and "Import save" on a settings panel. An export is written (or downloaded) at
// once; an import is first read and shown for the player to confirm, with what the file holds,
// and once done the scene gives way to the menu, which reads the new save from the start. Lives
// on an object that stays shown, so the menu that follows an import tells how it went.
class SaveTransferControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> MessagePanel;
  engine::Ref<engine::Text> MessageText;
  engine::Ref<engine::GameObject> ConfirmPanel;
  engine::Ref<engine::Text> ConfirmText;
  engine::Ref<engine::Text> Where;  // where the installed game's files are, or what a page does
  bool EndsBattle = false;          // on a battle's pause panel: an import ends the battle
  std::function<void()> AfterImport;

  void Start() override;
  void Update() override;

  void Export();
  // Reads the import file (natively) or asks the page for one, then asks to confirm.
  void Import();
  void ConfirmImport();
  void CancelImport();
  void CloseMessage();

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "SaveTransferControl"; }

 private:
  void Consider(const engine::SaveTransfer::Chosen& chosen);
  void Tell(const std::string& message);
  std::optional<engine::ImportCandidate> candidate_;
  bool awaiting_ = false;  // the page is asking the player for a file
};
