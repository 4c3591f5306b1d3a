/*
 * Shows one house advert at a time and decides whether it earns a reward. The public Show methods
 * all go through Show, which refuses while a panel is up, sets the time left and builds the panel.
 * The AdvertPanel on that panel then drives the service, passing frame time to Tick and clicks to
 * Tap. Both ways out meet in Close, which clears the state first and runs the reward callback
 * last, for a completed rewarded advert only.
 */
#include "engine/Ads.h"

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Ui.h"

namespace engine {

namespace {

const char* const kCloseHint = "Tap to close";
const char* const kSkipHint = "Tap to skip (no reward)";
// Indexed by the value of AdvertKind, so the order must match the enum.
const char* const kUnitNames[] = {"interstitial", "app-open", "rewarded"};

Text& AddLabel(Engine& engine, GameObject& parent, const char* name, Vec2 at, float fontSize) {
  GameObject& o = engine.CreateObject(name, &parent);
  o.localPosition = {at.x, at.y, 0};
  Text& t = o.AddComponent<Text>();
  t.size = {engine.ScreenSize().x * 0.85f, fontSize * 3};
  t.fontSize = fontSize;
  return t;
}

}  // namespace

AdService::AdService(Engine& engine, const AppSettings& settings)
    : engine_(engine), settings_(settings) {}

AdService::~AdService() = default;

bool AdService::ShowInterstitial() {
  return Show(AdvertKind::Interstitial, settings_.interstitialSeconds, settings_.interstitialUnit);
}

bool AdService::ShowAppOpen() {
  return Show(AdvertKind::AppOpen, settings_.appOpenSeconds, settings_.appOpenUnit);
}

bool AdService::ShowRewarded(const Lifetime& owner, std::function<void()> onCompleted) {
  if (!Show(AdvertKind::Rewarded, static_cast<float>(settings_.rewardedSeconds),
            settings_.rewardedUnit))
    return false;
  // Stored only after Show succeeds: Show clears the old callback, and a refused request must
  // leave the one of the advert on screen alone.
  onCompleted_ = OwnedCallback(owner, std::move(onCompleted));
  return true;
}

bool AdService::IsShowing() const {
  // Both are needed: the kind stays set when the panel is removed from outside, and the panel
  // reference then tells that nothing shows.
  return kind_.has_value() && panel_;
}

std::optional<AdvertKind> AdService::Showing() const {
  return IsShowing() ? kind_ : std::nullopt;
}

bool AdService::Show(AdvertKind kind, float seconds, const std::string& unit) {
  if (IsShowing()) return false;
  // A panel removed from outside leaves nothing to finish; its reward is lost.
  onCompleted_ = {};
  kind_ = kind;
  // A negative setting becomes 0, which closes the advert on its first Tick.
  left_ = std::max<Ticks>(0, SecondsToTicks(seconds));
  lastUnit_ = unit.empty() ? kUnitNames[static_cast<int>(kind)] : unit;
  ++shown_[static_cast<int>(kind)];
  BuildPanel(kind);
  return true;
}

void AdService::BuildPanel(AdvertKind kind) {
  Vec2 screen = engine_.ScreenSize();
  GameObject& root = engine_.CreateObject("HouseAdvert");
  // Keeps the advert on screen when a new scene loads.
  root.DontDestroyOnLoad();
  root.AddComponent<Canvas>().sortingOrder = settings_.advertSortingOrder;

  GameObject& back = engine_.CreateObject("Panel", &root);
  Image& image = back.AddComponent<Image>();
  image.sprite = "ui.panel";
  image.size = screen;
  image.pivot = {0, 0};
  image.color = {0.08f, 0.08f, 0.12f, 0.96f};

  const auto& lines = settings_.advertLines;
  // Lines are taken in turn: with three of them the picks are 0, 1, 2, 0. An empty list gives an
  // empty line and avoids a modulo by zero.
  std::string line = lines.empty() ? std::string() : lines[nextLine_++ % lines.size()];
  AddLabel(engine_, root, "Line", {screen.x / 2, screen.y / 2}, 60).text = line;
  bool rewarded = kind == AdvertKind::Rewarded;
  AddLabel(engine_, root, "Hint", {screen.x / 2, screen.y * 0.1f}, 40).text =
      rewarded ? kSkipHint : kCloseHint;
  // Stays null for the other kinds, which makes ShowCountdown do nothing for them.
  countdown_ = nullptr;
  if (rewarded)
    countdown_ = &AddLabel(engine_, root, "Countdown", {screen.x / 2, screen.y * 0.7f}, 72);
  ShowCountdown();
  root.AddComponent<AdvertPanel>(*this);
  panel_ = &root;
}

void AdService::ShowCountdown() {
  Text* t = countdown_.Get();
  if (!t) return;
  // Whole seconds still to wait, rounded up: "Reward in 5" for the whole first second.
  Ticks whole = (left_ + kTicksPerSecond - 1) / kTicksPerSecond;
  t->text = "Reward in " + std::to_string(whole);
}

void AdService::Tick(Ticks unscaled) {
  if (!IsShowing()) return;
  left_ = std::max<Ticks>(0, left_ - unscaled);
  ShowCountdown();
  if (left_ == 0) Close(true);
}

void AdService::Tap() {
  if (IsShowing()) Close(false);
}

void AdService::Close(bool completed) {
  bool rewardedKind = kind_ == AdvertKind::Rewarded;
  // The callback is taken out and the state cleared before it runs, so it can request another
  // advert without being refused or having its own request wiped afterwards.
  auto callback = std::move(onCompleted_);
  onCompleted_ = {};
  kind_.reset();
  engine_.Destroy(panel_.Get());
  panel_ = nullptr;
  countdown_ = nullptr;
  if (!rewardedKind) return;
  if (!completed) {
    ++skipped_;
    return;
  }
  ++rewarded_;
  callback();
}

void AdvertPanel::Update() {
  // A panel the service no longer holds must not use up the time of the advert that followed it.
  if (service_.Panel() != &gameObject()) return;
  service_.Tick(SecondsToTicks(GameClock().UnscaledDeltaTime()));
}

void AdvertPanel::Reflect(Reflection& r) {
  r.Value("secondsLeft", [this] { return service_.SecondsLeft(); });
  r.Operation("Tap", [this] { service_.Tap(); });
}

}  // namespace engine
