#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/Ref.h"

namespace engine {

class Engine;
class Text;
struct AppSettings;

enum class AdvertKind { Interstitial, AppOpen, Rewarded };

// The advertising layer, served locally and offline: house adverts for the game's own
// features on a full-screen panel above everything, timed in unscaled time so that they also
// close in a paused game. One advert shows at a time; a request while one shows is refused.
// Rewarded adverts count down and then report completion; a tap before the end skips the
// advert and its reward, so a reward always means the whole countdown was watched.
class AdService {
 public:
  AdService(Engine& engine, const AppSettings& settings);
  ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // Close after their time (a setting) or on a tap. False when refused: only while another
  // advert is showing, whose panel over the whole screen takes every press meant for the scene.
  bool ShowInterstitial();
  bool ShowAppOpen();
  // onCompleted runs once the countdown has ended, unless its owner is gone by then; refused,
  // it never runs.
  [[nodiscard]] bool ShowRewarded(const Lifetime& owner, std::function<void()> onCompleted);

  // A tap on the panel: closes it, or skips a rewarded advert without its reward.
  void Tap();

  bool IsShowing() const;
  std::optional<AdvertKind> Showing() const;
  int ShownCount(AdvertKind kind) const { return shown_[static_cast<int>(kind)]; }
  int RewardsGranted() const { return rewarded_; }
  int RewardsSkipped() const { return skipped_; }
  // Unit identifier of the advert showing or shown last.
  const std::string& LastUnit() const { return lastUnit_; }
  GameObject* Panel() const { return panel_.Get(); }
  double SecondsLeft() const { return TicksToSeconds(left_); }

 private:
  friend class AdvertPanel;
  bool Show(AdvertKind kind, float seconds, const std::string& unit);
  void BuildPanel(AdvertKind kind);
  void Tick(Ticks unscaled);
  void Close(bool completed);
  void ShowCountdown();

  Engine& engine_;
  const AppSettings& settings_;
  std::optional<AdvertKind> kind_;
  Ref<GameObject> panel_;
  Ref<Text> countdown_;
  Ticks left_ = 0;
  OwnedCallback onCompleted_;
  int shown_[3] = {0, 0, 0};
  int rewarded_ = 0, skipped_ = 0;
  std::size_t nextLine_ = 0;
  std::string lastUnit_;
};

// The behaviour on the advert panel: feeds it unscaled frame time and its taps.
class AdvertPanel : public Behaviour {
 public:
  explicit AdvertPanel(AdService& service) : service_(service) {}
  void Update() override;
  std::uint32_t PointerHandlers() const override { return kPointerClick; }
  void OnPointerClick(const PointerEvent&) override { service_.Tap(); }
  const char* TypeName() const override { return "AdvertPanel"; }
  void Reflect(Reflection& r) override;

 private:
  AdService& service_;
};

}  // namespace engine
