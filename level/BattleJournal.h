#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/Ref.h"
#include "level/JournalRows.h"

// Keeps a journal of the battle being fought in the save store, so that a battle the system
// killed can be played again to where it stood. A battle is its start (level, mode, scene,
// random streams, the store's values) and the inputs handed in before each frame; frames are
// fixed steps counted from the battle scene's build. Any other scene's build ends the battle,
// and so does its end panel.
class BattleJournal : public engine::Behaviour {
 public:
  static engine::Ref<BattleJournal> Instance;
  // The game's journal keeper, made once on an object that survives scene changes.
  static BattleJournal& Install(engine::Engine& engine);
  // The journal keeper of this engine, or null when none is installed.
  static BattleJournal* Of(const engine::Engine& engine);

  // The battle controller's creation, however its scene was opened (the map, the first play,
  // a replay, the tournament, the harness): the scene being built is a battle, journaled from
  // its build on.
  void BattleCreated();

  // What the save holds from an earlier run: a battle to offer, or nothing. A journal that
  // cannot be played again is cleared here and `dropped` says why in one line.
  [[nodiscard]] bool HasBattleToResume(std::string& dropped);
  // Plays the journal's battle again, silently and at full speed, to its last frame; the
  // journal then goes on. Must be called outside a frame. False, the journal cleared and
  // `dropped` set, when it cannot be played again as it was.
  [[nodiscard]] bool Resume(std::string& dropped);
  void GiveUp();

  // Told the one line that says a journal was dropped (standard error, a message box).
  void SetNoticeHandler(std::function<void(const std::string&)> notice) {
    notice_ = std::move(notice);
  }

  bool Recording() const { return state_ == State::Recording; }
  // Frames since the battle scene was built.
  std::uint64_t Frame() const;
  nlohmann::json Dump() const;

  void Awake() override;
  void LateUpdate() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "BattleJournal"; }

 private:
  enum class State { Idle, Recording, Replaying };
  struct Battle {
    int level;
    bool tournament;
    std::string scene;
  };
  // How things stood as a scene's build began: a battle built in it starts from here.
  struct BuildStart {
    std::string scene;
    std::uint64_t frame = 0;
    engine::Random::State rng{}, cosmetic{};
    float timeScale = 1;
    std::vector<engine::PrefRecord> prefs;
  };

  void OnSceneBuild(const std::string& scene);
  void OnInput(const engine::EventSystem::Input& input);
  void Begin(const Battle& battle, const BuildStart& start);
  void End();
  bool BattleOver() const;
  std::uint64_t Digest() const;
  // The saved journal, or nothing with `why` set.
  std::optional<JournalRows::Journal> Readable(std::string& why) const;
  std::optional<std::string> WrongKind(const JournalRows::Header& header) const;
  void RestoreStore(const JournalRows::Header& header);
  bool CatchUp(const JournalRows::Journal& journal);
  void Replay(const JournalRows::Journal& journal);
  bool CheckDue();
  void Verify();
  std::string Dropped(const std::string& why);
  void LiftFingers();

  std::function<void(const std::string&)> notice_;
  State state_ = State::Idle;
  std::optional<BuildStart> build_;  // of the scene being built, until a battle takes it
  std::optional<Battle> battle_;     // the battle being journaled or replayed
  std::uint64_t baseFrame_ = 0;      // the engine's frame count at the battle scene's build
  std::optional<JournalRows::Header> replayHeader_;
  std::uint64_t replayTarget_ = 0;
  std::optional<std::uint64_t> replayDigest_;  // taken at the target frame
  const JournalRows::Journal* replaying_ = nullptr;
  std::size_t nextCheck_ = 0;       // the journal's first check the replay has not met yet
  bool replayAstray_ = false;       // a check failed: the replay went elsewhere
  std::uint64_t playedFrames_ = 0;  // frames since the build in which the game clock ran
  std::size_t inputFrameRow_ = 0;   // the row of the frame inputs are being gathered for, or 0
  JournalRows::FrameInputs gathering_;
};

// The game's version: a journal of another one may not play the same and is not replayed.
std::string GameVersion();
