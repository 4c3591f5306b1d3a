#include "level/BattleJournal.h"

#include <algorithm>

#include "board/Tile.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Ads.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/FloatBits.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/BattleView.h"
#include "level/GameSpeed.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"

#ifndef HEXFRAY_VERSION
#define HEXFRAY_VERSION "unknown"
#endif

using Input = engine::EventSystem::Input;
using JournalRows::kFirstInputRow;
using JournalRows::kHeaderRow;
using JournalRows::kStampRow;

engine::Ref<BattleJournal> BattleJournal::Instance;

namespace {

// Paused frames with nothing handed in that the replay steps before it lets the rest of such a
// stretch go by at once: what a press in the pause starts (a panel closing a frame later) is
// over by then.
constexpr int kSettleFrames = 30;

// The float's bits are mixed in, not a rounded value, so even the smallest drift in a health
// reaches the digest.
std::uint64_t MixFloat(std::uint64_t digest, float value) {
  return JournalRows::Mix(digest, engine::FloatBits(value));
}

}  // namespace

// The one static instance may belong to another engine, so its engine's address is compared before
// it is handed out.
BattleJournal* BattleJournal::Of(const engine::Engine& engine) {
  BattleJournal* journal = Instance.Get();
  return journal && &journal->engine() == &engine ? journal : nullptr;
}

std::string GameVersion() {
  return HEXFRAY_VERSION;
}

BattleJournal& BattleJournal::Install(engine::Engine& engine) {
  if (BattleJournal* journal = Of(engine)) return *journal;
  auto& installed = engine.CreateObject("BattleJournal").AddComponent<BattleJournal>();
  engine.FlushAwake();
  engine::Engine* owner = &engine;
  engine.AddSceneBuildHook(installed, [owner](const std::string& scene) {
    if (BattleJournal* journal = Of(*owner)) journal->OnSceneBuild(scene);
  });
  engine.Events().SetInputListener([owner](const Input& input) {
    if (BattleJournal* journal = Of(*owner)) journal->OnInput(input);
  });
  return *Instance;
}

void BattleJournal::Awake() {
  Instance = this;
  gameObject().DontDestroyOnLoad();
}

std::uint64_t BattleJournal::Frame() const {
  return engine().GameClock().FrameCount() - baseFrame_;
}

// The scene's build is the battle's frame 0: whatever the frame before left behind, the battle
// starts from the same streams and values.
void BattleJournal::OnSceneBuild(const std::string& scene) {
  build_.reset();
  engine::Engine& e = engine();
  if (state_ == State::Replaying) {
    if (replayHeader_ && battle_ && scene == battle_->scene) {
      e.Rng().SetState(replayHeader_->rng);
      e.CosmeticRng().SetState(replayHeader_->cosmetic);
      e.GameClock().SetTimeScale(replayHeader_->timeScale);
      baseFrame_ = e.GameClock().FrameCount();
    }
    return;
  }
  if (state_ == State::Recording) End();
  BuildStart start;
  start.scene = scene;
  start.frame = e.GameClock().FrameCount();
  start.rng = e.Rng().GetState();
  start.cosmetic = e.CosmeticRng().GetState();
  start.timeScale = e.GameClock().TimeScale();
  for (const auto& [key, value] : Prefs().Entries())
    start.prefs.push_back({key, value});
  build_ = std::move(start);
}

namespace {

// The level the holder carries, when the run's library holds it as it is: only such a level
// can be chosen again for the replay.
const LevelData* ChosenLevel() {
  if (!LevelDataHolder::Instance || !LevelLibrary::Instance) return nullptr;
  const LevelData& held = LevelDataHolder::Instance->ActiveLevel;
  const LevelData* known = LevelLibrary::Instance->data.levels.Find(held.Index);
  return known && LevelJson(*known) == LevelJson(held) ? known : nullptr;
}

}  // namespace

void BattleJournal::BattleCreated() {
  engine::Engine& e = engine();
  const bool thisBuild =
      build_ && build_->scene == e.ActiveSceneName() && build_->frame == e.GameClock().FrameCount();
  const LevelData* level = thisBuild && state_ == State::Idle ? ChosenLevel() : nullptr;
  if (level) {
    const bool tournament =
        TouranmentManager::instance && TouranmentManager::instance->IsTournament;
    Begin(Battle{level->Index, tournament, build_->scene}, *build_);
  }
  build_.reset();
}

void BattleJournal::Begin(const Battle& battle, const BuildStart& start) {
  state_ = State::Recording;
  engine().SetFixedStep(engine::kFixedStep);
  battle_ = battle;
  baseFrame_ = start.frame;
  JournalRows::Header header;
  header.version = GameVersion();
  header.levels = JournalRows::Fingerprint(LevelLibrary::Instance->data.levels);
  header.level = battle.level;
  header.tournament = battle.tournament;
  header.scene = battle.scene;
  header.rng = start.rng;
  header.cosmetic = start.cosmetic;
  header.timeScale = start.timeScale;
  header.prefs = start.prefs;
  engine::PlayerPrefs& prefs = Prefs();
  prefs.ClearJournal();
  prefs.SetJournalRow(kHeaderRow, JournalRows::HeaderRow(header));
  prefs.SetJournalRow(kStampRow, JournalRows::StampRow({0, 0}));
  inputFrameRow_ = 0;
  playedFrames_ = 0;
}

void BattleJournal::End() {
  // battle_ stays set, so that OnSceneBuild still recognises a replayed level after the end panel
  // has closed its journal.
  state_ = State::Idle;
  engine().SetFixedStep(std::nullopt);
  inputFrameRow_ = 0;
  Prefs().ClearJournal();
}

void BattleJournal::GiveUp() {
  End();
}

// An input takes effect in the next frame; all of one frame's inputs share a row.
void BattleJournal::OnInput(const Input& input) {
  if (state_ != State::Recording) return;
  const std::uint64_t frame = Frame() + 1;
  // An input during frame 8 is meant for frame 9 and opens a row at the end of the journal; a
  // second one in frame 8 rewrites that row with both inputs.
  if (inputFrameRow_ == 0 || gathering_.frame != frame) {
    gathering_ = {frame, {}};
    inputFrameRow_ = Prefs().JournalRows().size();
  }
  gathering_.inputs.push_back(input);
  Prefs().SetJournalRow(inputFrameRow_, JournalRows::InputRow(gathering_));
}

bool BattleJournal::BattleOver() const {
  const GameManager* battle = BattleView::Running();
  return battle && BattleView::EndShown(*battle);
}

std::uint64_t BattleJournal::Digest() const {
  std::uint64_t digest = JournalRows::kDigestSeed;
  for (std::uint32_t word : engine().Rng().GetState())
    digest = JournalRows::Mix(digest, word);
  const GameManager* battle = BattleView::Running();
  if (!battle) return digest;
  const BattleView::Look look = BattleView::Read(*battle);
  digest = MixFloat(digest, look.movesLeft);
  if (look.hero) digest = MixFloat(digest, look.hero->Health);
  for (const auto& enemy : BattleView::Enemies(*battle))
    if (enemy) digest = MixFloat(digest, enemy->Health);
  for (const auto& tile : BattleView::GatheredTiles(*battle))
    digest = JournalRows::Mix(digest, tile ? static_cast<std::uint64_t>(tile->GetTileType()) : 99);
  return digest;
}

// Counts the frames in which the game clock ran: every kCheckEvery of them is a check.
bool BattleJournal::CheckDue() {
  if (engine().GameClock().DeltaTicks() <= 0) return false;
  return ++playedFrames_ % JournalRows::kCheckEvery == 0;
}

void BattleJournal::LateUpdate() {
  if (state_ == State::Replaying) {
    if (replaying_) Verify();
    return;
  }
  if (state_ != State::Recording) return;
  if (BattleOver()) {
    End();
    return;
  }
  const std::uint64_t digest = Digest();
  if (CheckDue())
    Prefs().SetJournalRow(Prefs().JournalRows().size(), JournalRows::CheckRow({Frame(), digest}));
  Prefs().SetJournalRow(kStampRow, JournalRows::StampRow({Frame(), digest}));
  if (Frame() >= JournalRows::kLongestBattle) {
    End();
    if (notice_) notice_("The battle has lasted a day; it is no longer kept to be resumed.");
  }
}

// The replayed frame against the journal's checks: a check the replay passed without meeting,
// or one whose digest differs, ends the replay there.
void BattleJournal::Verify() {
  const std::vector<JournalRows::Check>& checks = replaying_->checks;
  const std::uint64_t frame = Frame();
  const bool due = CheckDue();
  if (nextCheck_ < checks.size() && checks[nextCheck_].frame < frame) replayAstray_ = true;
  if (due) {
    if (nextCheck_ < checks.size() && checks[nextCheck_].frame == frame &&
        checks[nextCheck_].digest == Digest())
      ++nextCheck_;
    else
      replayAstray_ = true;
  }
  if (frame == replayTarget_) replayDigest_ = Digest();
}

namespace {

// A text of the journal's as a message shows it.
std::string Cut(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

}  // namespace

// A value of the starting store kept as another kind than the game keeps its key: restored, it
// would be read as the wrong kind.
std::optional<std::string> BattleJournal::WrongKind(const JournalRows::Header& header) const {
  for (const engine::PrefRecord& record : header.prefs) {
    const std::optional<engine::PrefKind> declared = Prefs().DeclaredKind(record.key);
    const engine::PrefKind held = engine::KindOf(record.value);
    if (declared && *declared != held)
      return "its first row holds \"" + record.key + "\" as " +
             std::string(engine::KindName(held)) + ", which the game keeps as " +
             std::string(engine::KindName(*declared));
  }
  return std::nullopt;
}

std::optional<JournalRows::Journal> BattleJournal::Readable(std::string& why) const {
  const std::vector<std::string>& rows = Prefs().JournalRows();
  std::optional<JournalRows::Journal> journal = JournalRows::Parse(rows, why);
  if (!journal) return journal;
  const JournalRows::Header& header = journal->header;
  const LevelSet* levels = LevelLibrary::Instance ? &LevelLibrary::Instance->data.levels : nullptr;
  if (header.version != GameVersion()) {
    why = "it was played by version " + Cut(header.version) + " of the game, this is " +
          GameVersion();
  } else if (std::optional<std::string> kind = WrongKind(header)) {
    why = *kind;
  } else if (!levels || header.levels != JournalRows::Fingerprint(*levels)) {
    why = "the levels have changed since";
  } else if (!levels->Find(header.level)) {
    why = "its level " + std::to_string(header.level) + " is not in the level set";
  } else if (!engine().SceneIndex(header.scene)) {
    why = "it was fought in a scene this game does not have";
  } else {
    return journal;
  }
  return std::nullopt;
}

std::string BattleJournal::Dropped(const std::string& why) {
  End();
  std::string line = "The unfinished battle cannot be resumed (" + why + "); it was dropped.";
  if (notice_) notice_(line);
  return line;
}

bool BattleJournal::HasBattleToResume(std::string& dropped) {
  // Outside Idle the rows belong to the battle in progress and are not an offer.
  if (state_ != State::Idle || Prefs().JournalRows().empty()) return false;
  std::string why;
  if (Readable(why)) return true;
  dropped = Dropped(why);
  return false;
}

// Exactly the battle's starting store: a key the battle made is gone again, so it reads as
// absent until the replay makes it.
void BattleJournal::RestoreStore(const JournalRows::Header& header) {
  engine::PlayerPrefs& prefs = Prefs();
  // Keys are gathered first and deleted afterwards, so the store does not change under the loop.
  // With A and B in the header and A, B and C in the store, C is deleted and A and B are set back.
  std::vector<std::string> made;
  for (const auto& entry : prefs.Entries()) {
    const std::string& key = entry.first;
    bool kept = std::any_of(header.prefs.begin(), header.prefs.end(),
                            [&key](const engine::PrefRecord& r) { return r.key == key; });
    if (!kept) made.push_back(key);
  }
  for (const std::string& key : made)
    prefs.DeleteKey(key);
  for (const engine::PrefRecord& record : header.prefs) {
    if (const int* n = std::get_if<int>(&record.value)) {
      prefs.SetInt(record.key, *n);
    } else if (const float* f = std::get_if<float>(&record.value)) {
      prefs.SetFloat(record.key, *f);
    } else {
      prefs.SetString(record.key, std::get<std::string>(record.value));
    }
  }
}

bool BattleJournal::CatchUp(const JournalRows::Journal& journal) {
  engine::Engine& e = engine();
  const JournalRows::Header& header = journal.header;
  battle_ = Battle{header.level, header.tournament, header.scene};
  replayHeader_ = header;
  replayTarget_ = journal.stamp.frames;
  replayDigest_.reset();
  replaying_ = &journal;
  nextCheck_ = 0;
  replayAstray_ = false;
  playedFrames_ = 0;
  state_ = State::Replaying;
  RestoreStore(header);
  e.Audio().Hush(true);
  std::string error;
  const bool started = ChooseLevel(e, header.level, header.tournament, error) &&
                       e.LoadSceneNow(header.scene) && BattleView::Running();
  if (started) Replay(journal);
  e.Audio().Hush(false);
  replayHeader_.reset();
  replaying_ = nullptr;
  return started && !replayAstray_ && nextCheck_ == journal.checks.size() &&
         (replayTarget_ == 0 || replayDigest_ == journal.stamp.digest);
}

// Frame by frame with the recorded inputs, except where the battle stood paused with nothing
// handed in: once such a stretch has settled, its frames change nothing but the frame count and
// the unscaled clock, and those move on at once. The checks and the digest still prove the end.
void BattleJournal::Replay(const JournalRows::Journal& journal) {
  engine::Engine& e = engine();
  engine::Clock& clock = e.GameClock();
  std::size_t next = 0;
  int still = 0;  // paused frames in a row with nothing handed in
  for (std::uint64_t frame = 1; frame <= replayTarget_ && !replayAstray_;) {
    const std::uint64_t nextInput =
        next < journal.frames.size() ? journal.frames[next].frame : replayTarget_;
    const std::uint64_t until = std::min(nextInput, replayTarget_);
    if (still >= kSettleFrames && frame < until && !e.Platform().Ads().IsShowing() &&
        clock.AdvanceStopped(until - frame, engine::kFixedStep)) {
      frame = until;
      continue;
    }
    bool fed = false;
    for (; next < journal.frames.size() && journal.frames[next].frame == frame; ++next) {
      for (const Input& input : journal.frames[next].inputs)
        e.Events().Feed(input);
      fed = true;
    }
    const bool paused = clock.TimeScale() == GameSpeed::kPaused;
    e.Step(engine::kFixedStep);
    still = paused && !fed ? still + 1 : 0;
    ++frame;
  }
}

bool BattleJournal::Resume(std::string& dropped) {
  std::string why;
  std::optional<JournalRows::Journal> journal = Readable(why);
  if (!journal) {
    dropped = Dropped(why);
    return false;
  }
  const std::vector<std::string> rows = Prefs().JournalRows();
  if (!CatchUp(*journal)) {
    state_ = State::Idle;
    dropped = Dropped("it did not play the same way again");
    SceneList::OpenNow(engine(), SceneList::kMenuName);
    return false;
  }
  state_ = State::Recording;
  engine().SetFixedStep(engine::kFixedStep);
  inputFrameRow_ = 0;
  // Inputs handed in after the last frame never took effect: they leave the journal.
  if (journal->rowsInEffect != rows.size()) {
    engine::PlayerPrefs& prefs = Prefs();
    prefs.ClearJournal();
    for (std::size_t i = 0; i < journal->rowsInEffect; ++i)
      prefs.SetJournalRow(i, rows[i]);
  }
  LiftFingers();
  return true;
}

// The killed game's finger is long gone: a chain it was drawing is released in the next frame,
// as the lift would have been, and journaled like any other input.
void BattleJournal::LiftFingers() {
  engine::EventSystem& events = engine().Events();
  for (int id : events.HeldPointers())
    events.PointerUp(events.PointerPosition(id), id);
}

nlohmann::json BattleJournal::Dump() const {
  static constexpr const char* kStates[] = {"idle", "recording", "replaying"};
  nlohmann::json d = {{"state", kStates[static_cast<int>(state_)]},
                      {"rows", Prefs().JournalRows().size()}};
  if (state_ != State::Idle && battle_) {
    d["level"] = battle_->level;
    d["tournament"] = battle_->tournament;
    d["scene"] = battle_->scene;
    d["frame"] = Frame();
  }
  return d;
}

void BattleJournal::Reflect(engine::Reflection& r) {
  r.Value("state", [this] { return Dump()["state"]; });
  r.Operation("GiveUp", [this] { GiveUp(); });
}
