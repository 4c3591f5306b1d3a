/*
 * Asks whether to carry on an interrupted battle and acts on the answer. OfferResume builds the
 * question hidden on a root that outlives scene changes, and the offer's Update shows it once no
 * fill bar is running and no advert is up. The first answer goes to the battle journal and
 * destroys the root: giving up is passed on at once, resuming waits until after the frame. The
 * script hooks reach the same journal without the question.
 */
#include "app/scenes/ResumePanel.h"

#include "app/scenes/MenuScenes.h"
#include "app/scenes/SceneParts.h"
#include "engine/Ads.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/BattleJournal.h"
#include "level/SceneList.h"
#include "menus/LoadMenu.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Picture;

namespace {

constexpr int kAboveEverything = 60;  // over the loading bar (50)
constexpr engine::Color kShade{0.05f, 0.04f, 0.03f, 0.72f};

void AnswerButton(engine::Engine& e, GameObject& parent, const char* name, const char* caption,
                  Vec3 at, ResumeOffer& offer, void (ResumeOffer::*answer)()) {
  engine::Ref<ResumeOffer> owner(&offer);
  scene_parts::CaptionedButton(e, parent, name, caption, at, {340, 130})
      .AddListener(offer, [owner, answer] {
        if (owner) (owner.Get()->*answer)();
      });
}

}  // namespace

void ResumeOffer::Update() {
  // asked_ ends this check for good once the question is up, so a bar or an advert that starts
  // later doesn't hide it again.
  if (asked_ || !panel) return;
  for (ImageFillController* bar : engine().FindObjectsOfType<ImageFillController>())
    if (bar->isFilling) return;
  if (engine().Platform().Ads().IsShowing()) return;
  asked_ = true;
  panel->SetActive(true);
}

void ResumeOffer::Resume() {
  // Nothing can be resumed before the question has been shown. answered_ is shared with GiveUp, so
  // only the first answer counts.
  if (answered_ || !asked_) return;
  answered_ = true;
  Close();
  engine::Engine& e = engine();
  // Close destroys this object, so the work left for later captures the engine and not the offer.
  e.AfterFrame([&e] {
    std::string dropped;
    BattleJournal* journal = BattleJournal::Of(e);
    // A failed replay leads to the start scene; with no journal nothing more happens.
    if (journal && !journal->Resume(dropped)) SceneList::OpenNow(e, SceneList::kStartName);
  });
}

void ResumeOffer::GiveUp() {
  if (answered_) return;
  answered_ = true;
  if (BattleJournal* journal = BattleJournal::Of(engine())) journal->GiveUp();
  Close();
}

void ResumeOffer::Close() {
  engine().Destroy(&gameObject());
}

void ResumeOffer::Reflect(engine::Reflection& r) {
  r.Operation("Resume", [this] { Resume(); });
  r.Operation("GiveUp", [this] { GiveUp(); });
}

bool OfferResume(engine::Engine& e) {
  BattleJournal* journal = BattleJournal::Of(e);
  std::string dropped;
  if (!journal || !journal->HasBattleToResume(dropped)) return false;
  GameObject& root = e.CreateObject("ResumeOffer");
  root.AddComponent<engine::Canvas>().sortingOrder = kAboveEverything;
  root.DontDestroyOnLoad();
  GameObject& question = Child(e, root, "Question");
  // Only the question is hidden: the offer sits on the root, which stays active so that Update can
  // run and show it.
  question.SetActive(false);
  // The shade takes every press meant for the scene below until the player answers.
  GameObject& shade = Child(e, question, "Shade", {540, 960, 0});
  Picture(shade, "", scene_parts::kScreen, true).color = kShade;
  GameObject& panel = Child(e, question, "Panel", {540, 960, 0});
  Picture(panel, "ui.panel", {900, 520}, true);
  Label(Child(e, panel, "Text", {0, 120, 0}), "Resume your battle?", 70, {820, 110});
  auto& offer = root.AddComponent<ResumeOffer>();
  offer.panel = &question;
  AnswerButton(e, panel, "Resume", "Resume", {-200, -120, 0}, offer, &ResumeOffer::Resume);
  AnswerButton(e, panel, "GiveUp", "Give up", {200, -120, 0}, offer, &ResumeOffer::GiveUp);
  e.FlushAwake();
  return true;
}

namespace {

bool ResumeCommand(engine::Engine& e, const std::vector<std::string>& args, std::string& error) {
  if (!args.empty()) {
    error = "resume takes no arguments";
    return false;
  }
  BattleJournal* journal = BattleJournal::Of(e);
  if (!journal) {
    error = "this run keeps no battle journal";
    return false;
  }
  std::string dropped;
  // No battle, or one that fails to replay, still counts as success: the start scene opens
  // instead. Only arguments and a missing journal are errors.
  if (journal->HasBattleToResume(dropped) && journal->Resume(dropped)) return true;
  SceneList::OpenNow(e, SceneList::kStartName);
  return true;
}

nlohmann::json JournalDump(engine::Engine& e) {
  BattleJournal* journal = BattleJournal::Of(e);
  return journal ? journal->Dump() : nlohmann::json();
}

}  // namespace

void RegisterResumeScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddCommand("resume", ResumeCommand);
  hooks.AddDumpSection("journal", JournalDump);
}
