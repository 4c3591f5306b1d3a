#pragma once

#include "engine/Behaviour.h"
#include "engine/ScriptHooks.h"

// "Resume your battle?" over whatever scene is open (the start scene, then the menu behind it):
// it survives scene changes until the player answers.
class ResumeOffer : public engine::Behaviour {
 public:
  engine::GameObject* panel = nullptr;  // shown once the start-up is over

  // The question waits for the start-up bar and its advert: both would still be under way
  // over the battle caught up, where the recorded battle had none, and take its touches.
  void Update() override;
  // Resumes after the frame, when the battle can be caught up outside any frame.
  void Resume();
  void GiveUp();

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "ResumeOffer"; }

 private:
  void Close();
  bool answered_ = false;
  bool asked_ = false;
};

// Opens the offer when the save holds a battle to resume; a journal that cannot be replayed is
// dropped instead, with its one line through the journal's notice. True when offered.
bool OfferResume(engine::Engine& engine);

// The harness's `resume` (the game started as a relaunch would, the battle resumed when there
// is one) and the journal's part of the dump.
void RegisterResumeScriptHooks(engine::ScriptHooks& hooks);
