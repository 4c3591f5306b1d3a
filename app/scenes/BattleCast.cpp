#include "app/scenes/BattleCast.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app/scenes/HeroLooks.h"
#include "app/scenes/SceneParts.h"
#include "app/scenes/SettingsRows.h"
#include "app/scenes/SpeedControl.h"
#include "board/GameManager.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "combat/RageBar.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "fx/HitNumbers.h"
#include "fx/Scaler.h"
#include "level/LevelData.h"
#include "level/LevelLibrary.h"
#include "level/StarRating.h"
#include "menus/MixerVol.h"
#include "menus/ScrollContent.h"
#include "menus/Time_Manager.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;

// The world as the camera shows it: half the screen's height is this many world units, so one
// unit is 1920 / 2 / 4.4 = 218 logical pixels and the screen is 4.95 units wide.
constexpr float kViewHalfHeight = 4.4f;
constexpr float kPixelsPerUnit = scene_parts::kScreen.y / 2 / kViewHalfHeight;
constexpr float kViewWidth = 1080 / kPixelsPerUnit;
// Feet on the ground line just above the board; characters are this tall.
constexpr float kGroundY = 1.05f;
constexpr float kCharacterSize = 1.1f;
// The first enemy stands here; the hero starts a walk to its left (it stops 0.82 away) that
// lasts past the first hand-out of moves at 0.8 s: a hero already standing would give the
// enemy its turn first.
constexpr float kFirstEnemyX = 0.5f;
constexpr float kHeroStartX = kFirstEnemyX - 1.5f;
// The camera looks this far ahead of the hero, so the hero and a row of three enemies with their
// bars fit both before and after the hero's walk to the first one.
constexpr float kLookAhead = 1.8f;
// Displays above a character's head, in logical pixels of their own (world units x 218).
constexpr float kDisplayAboveCentre = 0.86f;
constexpr float kDisplayScale = 1 / kPixelsPerUnit;
// The hero fights 0.82 units (179 px) left of its enemy: its display stands this much higher
// and both bars are narrow enough to leave a gap between them, so the two never read as one.
// The hero's number sits on its bar, which keeps it low enough to stay clear of the first
// lesson's text across the top of the screen.
constexpr float kHeroDisplayLift = 34;
constexpr Vec2 kHeroBar = {160, 36};
constexpr Vec2 kEnemyBar = {176, 28};
// Each shield keeps to its own character's half of the 179 px between them.
constexpr Vec2 kHeroShield = {0.92f, 1.2f};
constexpr Vec2 kEnemyWard = {0.66f, 1.3f};

// Draw order of the world: backdrop, characters, their effects, their displays.
enum Order { kBackdrop = -10, kCharacter = 1, kEffect = 5, kDisplay = 10 };

// Pictures let presses through by default; a caller that wants a pressable or blocking picture
// turns raycastTarget back on afterwards. World displays pass kDisplay, while HUD items keep order
// 0.
engine::Image& Picture(GameObject& o, std::string sprite, Vec2 size, int order = 0) {
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = std::move(sprite);
  image.size = size;
  image.raycastTarget = false;
  image.sortingOrder = order;
  return image;
}

// Adds a draw order to the shared label helper, because text over a character has to be lifted to
// kDisplay with its bar.
engine::Text& Label(GameObject& o, std::string text, float fontSize, Vec2 size, int order = 0) {
  engine::Text& label = scene_parts::Label(o, std::move(text), fontSize, size);
  label.sortingOrder = order;
  return label;
}

// A bar whose fill shrinks from the right: background, then the fill over it.
engine::Image& Bar(Engine& e, GameObject& parent, const char* name, std::string fill, Vec2 size,
                   Vec3 at) {
  GameObject& bar = Child(e, parent, name, at);
  Picture(bar, "ui.bar.back", size, kDisplay);
  // The fill's origin is its left edge, 4 pixels inside the background. For a 180 x 28 bar it
  // starts at -86 and is 172 x 20, which leaves a 4-pixel rim on every side.
  GameObject& inner = Child(e, bar, std::string(name) + "Fill", {-size.x / 2 + 4, 0, 0});
  auto& image = Picture(inner, std::move(fill), {size.x - 8, size.y - 8}, kDisplay);
  // The pivot on the left edge makes the x offset above the place where the fill starts; with a
  // centred pivot the fill would stick out to the left of its background.
  image.pivot = {0, 0.5f};
  image.filled = true;
  image.fillMethod = engine::FillMethod::Horizontal;
  return image;
}

GameObject& Display(Engine& e, GameObject& root, float lift = 0) {
  GameObject& display =
      Child(e, root, "Canvas", {0, kDisplayAboveCentre + lift * kDisplayScale, 0});
  display.localScale = {kDisplayScale, kDisplayScale, 1};
  return display;
}

// The numbers of the blows on a character rise over its body from here, above everything of the
// world; a few slots, so blows in quick succession each keep theirs.
constexpr float kNumbersAboveCentre = -0.05f;
constexpr int kNumberSlots = 3;

engine::Ref<HitNumbers> Numbers(Engine& e, GameObject& root) {
  GameObject& pops = Child(e, root, "HitNumbers", {0, kNumbersAboveCentre, 0});
  pops.localScale = {kDisplayScale, kDisplayScale, 1};
  auto& numbers = pops.AddComponent<HitNumbers>();
  for (int i = 0; i < kNumberSlots; ++i) {
    GameObject& slot = Child(e, pops, "Pop" + std::to_string(i));
    engine::Text& amount = Label(slot, "", 60, {300, 90}, kDisplay + 2);
    engine::Text& note =
        Label(Child(e, slot, "Note"), "", HitNumbers::kNoteSize, {300, 50}, kDisplay + 2);
    amount.bold = note.bold = true;
    slot.SetActive(false);
    numbers.slots.push_back({&slot, &amount, &note});
  }
  return &numbers;
}

// Has to be called before any other child is added, so that the body is the first child and the
// camera target or the shield becomes the second.
engine::SkeletonAnimation& Body(Engine& e, GameObject& root, std::string skeleton) {
  auto& body = Child(e, root, "Body").AddComponent<engine::SkeletonAnimation>();
  body.skeleton = std::move(skeleton);
  body.size = {kCharacterSize, kCharacterSize};
  body.sortingOrder = kCharacter;
  return body;
}

// The glow is centred on the character and 1.3 times its size (1.43 units), drawn over the body
// but under the bars. It is left active here, unlike the icons, so a scene that does not want it
// must switch it off.
engine::Ref<GameObject> Overlay(Engine& e, GameObject& root, const char* name, const char* sprite,
                                engine::Color tint) {
  GameObject& o = Child(e, root, name);
  auto& glow = o.AddComponent<engine::SpriteRenderer>();
  glow.sprite = sprite;
  glow.size = {kCharacterSize * 1.3f, kCharacterSize * 1.3f};
  glow.color = tint;
  glow.sortingOrder = kEffect;
  return &o;
}

// Missing tables or an unknown name give a default-built HeroData, not an error. The result refers
// either to the table's own entry or to a static object, so it never points at a temporary.
const HeroData& Table(const HeroTables* tables, std::string_view name) {
  static const HeroData kNone;
  if (!tables) return kNone;
  auto it = tables->find(name);
  return it == tables->end() ? kNone : it->second;
}

// Null while no level library exists; Table turns that into default data, so characters can still
// be built without one.
const HeroTables* Heroes() {
  return LevelLibrary::Instance ? &LevelLibrary::Instance->data.heroes : nullptr;
}
const HeroTables* EnemyTables() {
  return LevelLibrary::Instance ? &LevelLibrary::Instance->data.enemies : nullptr;
}

GameObject& BuildHero(Engine& e, std::string_view name) {
  const HeroLook& look = LookOf(name);
  GameObject& root = e.CreateObject(std::string(look.hero));
  root.tag = "Player";
  root.AddComponent<engine::Animator>().controller = "hero";
  // Footsteps: the battle pauses them whenever the hero stands still.
  auto& steps = root.AddComponent<engine::AudioSource>();
  steps.clip = e.Audio().LoadClip("Footsteps");
  steps.loop = true;
  steps.outputMixer = &e.Audio().Mixer("SFX");
  Body(e, root, std::string(look.battle));
  Child(e, root, "CameraTarget", {kLookAhead, 0, 0});  // the camera follows the second child
  auto& hero = root.AddComponent<PcControl>();
  hero.Hero = look.hero == "Hero";
  hero.Female = look.hero == "Female";
  hero.Hero2 = look.hero == "Hero2";
  hero.Data = Table(Heroes(), look.hero);
  hero.SPGreen = Overlay(e, root, "SPGreen", "fx.spark", {0.45f, 1, 0.4f, 1});
  hero.Spyellow = Overlay(e, root, "Spyellow", "fx.spark", {1, 0.9f, 0.3f, 1});
  hero.SPPurple = Overlay(e, root, "SPPurple", "fx.blast", {0.8f, 0.45f, 1, 1});
  hero.SPRed = Overlay(e, root, "SPRed", "fx.heal", {1, 0.5f, 0.55f, 1});
  hero.SpBlue = Overlay(e, root, "SpBlue", "fx.shield", {0.5f, 0.75f, 1, 1});
  hero.SpBlue->GetComponent<engine::SpriteRenderer>()->size = kHeroShield;
  auto& audio = e.Audio();
  hero.Attack01 = audio.LoadClip("Attack01");
  hero.Attack02 = audio.LoadClip("Attack02");
  hero.Attack03 = audio.LoadClip("Attack03");
  hero.Hit = audio.LoadClip(std::string(look.hit));
  hero.Def = audio.LoadClip("Def");
  hero.DefActive = audio.LoadClip("DefActive");
  hero.Potion = audio.LoadClip("Potion");
  GameObject& display = Display(e, root, kHeroDisplayLift);
  hero.HPBarFill = &Bar(e, display, "HPBar", "ui.bar.fill.health", kHeroBar, {});
  // The hero's mark on its bar's left end: the one bar with a sign of its own.
  Picture(Child(e, display, "HeroMark", {-kHeroBar.x / 2 - 14, 0, 0}), "ui.mark.hero", {44, 44},
          kDisplay);
  hero.HealthText = &Label(Child(e, display, "HealthText"), "", 34, kHeroBar, kDisplay + 1);
  hero.Numbers = Numbers(e, root);
  return root;
}

// Icons start hidden. At 44 pixels wide and spaced 50 apart (-50, 0, 50), the three leave 6-pixel
// gaps between them.
engine::Ref<GameObject> Icon(Engine& e, GameObject& display, const char* name, const char* sprite,
                             float x) {
  GameObject& icon = Child(e, display, name, {x, 66, 0});
  Picture(icon, sprite, {44, 44}, kDisplay);
  icon.SetActive(false);
  return &icon;
}

GameObject& BuildEnemy(Engine& e, std::string_view name) {
  GameObject& root = e.CreateObject(std::string(name));
  root.AddComponent<engine::Animator>().controller = "enemy";
  Body(e, root, "enemy." + std::string(name));
  GameObject& shield = Child(e, root, "Shield");  // the second child: the objective's shield
  auto& cover = shield.AddComponent<engine::SpriteRenderer>();
  cover.sprite = "fx.ward";  // a tall violet frame: not the hero's round blue shield
  cover.size = kEnemyWard;
  cover.color = {1, 1, 1, 0.9f};
  cover.sortingOrder = kEffect;
  shield.SetActive(false);
  auto& enemy = root.AddComponent<NpcControl>();
  enemy.EnemyName = std::string(name);
  enemy.IsMage = name == "Mage";
  enemy.Data = Table(EnemyTables(), name);
  auto& audio = e.Audio();
  std::string kind(name);
  enemy.Attack01 = audio.LoadClip(kind + "Attack");
  enemy.Hit = audio.LoadClip(kind + "Hit");
  enemy.Dead = audio.LoadClip(kind + "Dead");
  enemy.Def = audio.LoadClip("Def");
  enemy.DefActive = audio.LoadClip("DefActive");
  enemy.Potion = audio.LoadClip("Potion");

  GameObject& display = Display(e, root);
  enemy.Canvas = &display;
  enemy.HPBarfill = &Bar(e, display, "HPBar", "ui.bar.fill.enemy", kEnemyBar, {});
  enemy.HealthText =
      &Label(Child(e, display, "HealthText", {0, 38, 0}), "", 34, {230, 44}, kDisplay);
  GameObject& rage = Child(e, display, "RageBar", {0, -30, 0});
  engine::Image& rageFill = Bar(e, rage, "Rage", "ui.bar.fill.rage", {150, 20}, {});
  rage.AddComponent<Scaler>();
  rage.AddComponent<RageBar>().img = &rageFill;
  enemy.RageBar = &rageFill;
  rageFill.fillAmount = 0;
  // Beside the rage bar, inside the enemy's own 1.25-unit share of the row, with its caption
  // under it: the number counts the moves left before this enemy strikes.
  GameObject& counter = Child(e, display, "WaitingTurns", {100, -30, 0});
  Picture(counter, "ui.badge", {52, 52}, kDisplay);
  enemy.WaitingTurnsText = &Label(counter, "", 34, {52, 52}, kDisplay);
  GameObject& caption = Child(e, counter, "Caption", {0, -44, 0});
  Label(caption, "moves", 34, {150, 40}, kDisplay);
  caption.SetActive(false);
  enemy.MovesCaption = &caption;
  // On the last move before the strike: a glow around the counter, and its caption says so.
  GameObject& mark = Child(e, counter, "StrikeMark");
  Picture(Child(e, mark, "Glow"), "ui.badge.alarm", {104, 104}, kDisplay - 1);
  GameObject& plate = Child(e, mark, "Plate", {0, -44, 0});
  Picture(plate, "ui.plate.alarm", {170, 44}, kDisplay + 1);
  Label(plate, "last move", 34, {166, 40}, kDisplay + 1);
  mark.SetActive(false);
  enemy.StrikeMark = &mark;
  enemy.Green = Icon(e, display, "Green", "tile.1", -50);
  enemy.Yellow = Icon(e, display, "Yellow", "tile.0", 0);
  enemy.Purple = Icon(e, display, "Purple", "tile.3", 50);
  enemy.Numbers = Numbers(e, root);
  return root;
}

// Two copies side by side, the second mirrored, so the camera can follow the hero down the row
// of enemies without running off the picture.
void BuildBackdrop(Engine& e, const std::string& environment, float cameraX) {
  for (int i = 0; i < 2; ++i) {
    GameObject& part = e.CreateObject(i == 0 ? "Backdrop" : "Backdrop2");
    // In the battle cameraX is 0.8, so the copies are centred at 0.8 and 5.75 and cover about
    // -1.68 to 8.23. The camera can therefore move one view width (4.95) to the right before the
    // picture ends.
    part.localPosition = {cameraX + i * kViewWidth, 0, 5};
    auto& sprite = part.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "bg." + environment;
    sprite.size = {kViewWidth, 2 * kViewHalfHeight};
    // Mirroring makes the second copy begin with the same column of pixels the first one ends
    // with, which hides the seam.
    sprite.flipX = i == 1;
    sprite.sortingOrder = kBackdrop;
  }
}

GameObject& Spot(Engine& e, const char* name, Vec3 at) {
  GameObject& o = e.CreateObject(name);
  o.localPosition = at;
  return o;
}

// The position is relative to the parent, which may be the canvas or another item: the coin icon
// at x -95 lies inside its panel, not off the screen.
GameObject& HudItem(Engine& e, GameObject& canvas, const char* name, const char* sprite, Vec3 at,
                    Vec2 size) {
  GameObject& item = Child(e, canvas, name, at);
  Picture(item, sprite, size);
  return item;
}

// Under the top bar's middle, where the objectives' counters stand, clear of the fighters' bars.
void BuildStarRating(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& rating = Child(e, canvas, "StarRating", {540, 1745, 0});
  GameObject& stars = HudItem(e, rating, "Stars", "ui.panel", {}, {250, 84});
  auto& view = rating.AddComponent<StarRating>();
  view.battleController = &gm.gameObject();
  view.stars = &stars;
  view.Filled = "ui.star";
  view.Empty = "ui.star.empty";
  for (int i = 0; i < Rewards::kMaxStars; ++i)
    view.Stars[static_cast<std::size_t>(i)] =
        &Picture(Child(e, stars, "Star" + std::to_string(i + 1), {(i - 1) * 72.0f, 0, 0}),
                 view.Filled, {68, 68});
  stars.SetActive(false);
}

void BuildHud(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& coins = HudItem(e, canvas, "CoinBG", "ui.panel", {170, 1850, 0}, {280, 90});
  HudItem(e, coins, "CoinIcon", "ui.coin", {-95, 0, 0}, {70, 70});
  auto& coinText = Label(Child(e, coins, "CoinText", {30, 0, 0}), "0", 44, {190, 70});
  coinText.alignment = engine::Text::Align::Left;
  gm.CoinBG = &coins;
  gm.CoinText = &coinText;

  GameObject& timer = HudItem(e, canvas, "Timer", "ui.panel", {170, 1850, 0}, {280, 90});
  auto& countdown = timer.AddComponent<Time_Manager>();
  countdown.timeText = &Label(Child(e, timer, "TimerText"), "02:00", 48, {260, 80});
  countdown.battleController = &gm.gameObject();
  timer.SetActive(false);
  gm.Timer = &timer;

  auto counter = [&](const char* name, const char* icon, engine::Ref<engine::Text>& text) {
    GameObject& bg = HudItem(e, canvas, name, "ui.panel", {540, 1850, 0}, {230, 90});
    HudItem(e, bg, "Icon", icon, {-60, 0, 0}, {70, 70});
    text = &Label(Child(e, bg, "Text", {35, 0, 0}), "0/3", 44, {130, 70});
    bg.SetActive(false);
    return &bg;
  };
  gm.KeyBG = counter("KeyBG", "ui.key", gm.KeyText);
  gm.BombBG = counter("BombBG", "ui.bomb", gm.BombText);
  BuildStarRating(e, canvas, gm);

  GameObject& connecting =
      HudItem(e, canvas, "ConnectingPanel", "ui.panel", {540, 960, 0}, {700, 220});
  Label(Child(e, connecting, "Text"), "Connecting...", 60, {640, 100});
  connecting.SetActive(false);
  gm.ConnectingPanel = &connecting;
}

// The pause button and its panel (the volume sliders, the game speed and the ways on), which the
// button opens and closes, and the loading cover of the way out.
void BuildPause(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& pause =
      HudItem(e, canvas, "PauseButton", "ui.pause", kPauseButtonAt, kPauseButtonSize);
  pause.GetComponent<engine::Image>()->raycastTarget = true;
  scene_parts::FingerArea(e, pause, kPauseButtonSize);
  pause.AddComponent<engine::Button>();  // bound below, to the panel's Resume
  gm.PauseButton = &pause;
  GameObject& panel = HudItem(e, canvas, "PausePanel", "ui.panel", {540, 960, 0}, {900, 1440});
  panel.GetComponent<engine::Image>()->raycastTarget = true;
  // While paused nothing beneath takes a press: not the board, nor a lesson's or an end panel's
  // control, which would move the battle on behind the panel. Its controls, built after, lie
  // above this cover.
  Child(e, panel, "Cover").AddComponent<engine::HitArea>().size = scene_parts::kScreen;
  auto slider = [&](const char* name, float y) {
    GameObject& o = HudItem(e, panel, name, "ui.bar.back", {0, y, 0}, {600, 40});
    o.GetComponent<engine::Image>()->raycastTarget = true;
    scene_parts::FingerArea(e, o, {600, 40});
    auto& s = o.AddComponent<engine::Slider>();
    s.minValue = -80;  // decibels: silent
    s.maxValue = 0;    // full volume
    auto& fill = Picture(Child(e, o, "Fill"), "ui.bar.fill.health", {588, 28});
    fill.filled = true;
    auto& view = o.AddComponent<SliderFill>();
    view.slider = &s;
    view.fill = &fill;
    Label(Child(e, panel, name == std::string_view("MusicSlider") ? "MusicLabel" : "SFXLabel",
                {0, y + 55, 0}),
          name == std::string_view("MusicSlider") ? "Music" : "Sound", 40, {600, 60});
    return engine::Ref<engine::Slider>(&s);
  };
  gm.MusicSlider = slider("MusicSlider", 575);
  gm.SFXSlider = slider("SFXSlider", 435);
  BuildSpeedControl(e, panel, {0, 275, 0});
  BuildVibrationRow(e, panel, {0, 80, 0});
  BuildSaveRow(e, panel, {0, -120, 0}, canvas, true);
  engine::Ref<GameManager> controller(&gm);
  engine::Ref<GameObject> shown(&panel);
  auto button = [&](const char* name, const char* caption, float x, std::function<void()> fn) {
    GameObject& o = HudItem(e, panel, name, "ui.button", {x, -540, 0}, {230, 110});
    o.GetComponent<engine::Image>()->raycastTarget = true;
    scene_parts::FingerArea(e, o, {230, 110});
    Label(Child(e, o, "Text"), caption, 44, {220, 90});
    o.AddComponent<engine::Button>().AddListener(gm, std::move(fn));
  };
  auto resume = [controller, shown] {
    if (!controller) return;
    controller->SwitchPause();
    if (shown) shown->SetActive(controller->IsPause);
  };
  button("Resume", "Resume", -250, resume);
  button("Replay", "Replay", 0, [controller] {
    if (!controller) return;
    controller->SwitchPause();
    controller->ReloadLevel();
  });
  // The battle stays paused on the way to the map: offline the way waits ten seconds, under the
  // loading cover in place of the panel, and nothing (the pause button included) may let the
  // battle go on behind it meanwhile.
  button("Map", "Map", 250, [controller, shown] {
    if (!controller) return;
    if (shown) shown->SetActive(false);
    if (controller->PauseButton) controller->PauseButton->SetActive(false);
    if (controller->LoadingPanel) controller->LoadingPanel->SetActive(true);
    controller->SetToMap();
    controller->LoadLevel(0);
  });
  if (auto* pause = gm.PauseButton ? gm.PauseButton->GetComponent<engine::Button>() : nullptr)
    pause->AddListener(gm, resume);
  GameObject& loading =
      HudItem(e, canvas, "LoadingPanel", "ui.panel", {540, 960, 0}, scene_parts::kScreen);
  Label(Child(e, loading, "Text"), "Loading...", 80, {800, 120});
  loading.GetComponent<engine::Image>()->raycastTarget = true;  // the battle under it is left
  loading.SetActive(false);
  gm.LoadingPanel = &loading;
  auto& volume = panel.AddComponent<MixerVol>();
  volume.Mixer = e.Audio().FindMixer("Master");
  volume.SFX = e.Audio().FindMixer("SFX");
  volume.Bind(*gm.MusicSlider, *gm.SFXSlider);
  panel.SetActive(false);
}

GameObject& ViewCamera(Engine& e, float x) {
  GameObject& camera = e.CreateObject("FXCamera");
  // Set back to z -10 while characters stand at 0 and the backdrop at 5. The projection is
  // orthographic, so these depths do not change any sizes.
  camera.localPosition = {x, 0, -10};
  camera.AddComponent<engine::Camera>().orthographicSize = kViewHalfHeight;
  return camera;
}

}  // namespace

const engine::Template& HeroTemplate(Engine& e, std::string_view hero) {
  std::string name(LookOf(hero).hero);
  return e.DefineTemplate("Battle." + name,
                          [name](Engine& en) -> GameObject& { return BuildHero(en, name); });
}

// The name is copied into a string that the builder owns, because a string_view could outlive the
// text it points to.
const engine::Template& EnemyTemplate(Engine& e, std::string_view name) {
  std::string kind(name);
  return e.DefineTemplate("Battle." + kind,
                          [kind](Engine& en) -> GameObject& { return BuildEnemy(en, kind); });
}

FightCast BuildFightView(Engine& e, const std::string& environment, std::string_view hero,
                         std::string_view enemy) {
  constexpr float kApart = 1.0f;  // each side of the view's centre
  ViewCamera(e, 0);
  BuildBackdrop(e, environment, 0);
  constexpr float kStandY = kGroundY + kCharacterSize / 2;
  GameObject& fighter =
      e.Instantiate(HeroTemplate(e, hero), {-kApart, kStandY, 0}, engine::Quat::Identity());
  GameObject& foe =
      e.Instantiate(EnemyTemplate(e, enemy), {kApart, kStandY, 0}, engine::Quat::Identity());
  // No chain effects, no rage and no turns in this fight: their overlays and counters stay off.
  auto* pc = fighter.GetComponent<PcControl>();
  for (auto& overlay : {pc->SPGreen, pc->Spyellow, pc->SPPurple, pc->SPRed, pc->SpBlue})
    if (overlay) overlay->SetActive(false);
  for (const char* part : {"Canvas/RageBar", "Canvas/WaitingTurns"})
    if (GameObject* o = foe.FindChild(part)) o->SetActive(false);
  // The hero stands its ground here: no steps.
  if (auto* steps = fighter.GetComponent<engine::AudioSource>()) {
    steps->playOnAwake = false;
    steps->Stop();
  }
  return {pc, foe.GetComponent<NpcControl>()};
}

void BuildBattleWorld(Engine& e, GameManager& gm, const std::string& environment) {
  float cameraX = kHeroStartX + kLookAhead;
  GameObject& camera = ViewCamera(e, cameraX);
  camera.AddComponent<CameraControler>();
  BuildBackdrop(e, environment, cameraX);

  gm.HeroPrefab = &HeroTemplate(e, "Hero");
  gm.FemalePrefab = &HeroTemplate(e, "Female");
  gm.Hero2Prefab = &HeroTemplate(e, "Hero2");
  for (size_t i = 0; i < Levels::EnemyNames.size(); ++i)
    gm.EnemiesPrefab[i] = &EnemyTemplate(e, Levels::EnemyNames[i]);
  Spot(e, "Player", {kHeroStartX, kGroundY + kCharacterSize / 2, 0});
  gm.EnemyGenPos = &Spot(e, "EnemyGenPos", {kFirstEnemyX, kGroundY + kCharacterSize / 2, 0});

  // One source cannot go to two mixers: the music plays on the camera's source (the level end
  // stops it for the end sound) through "Master", and the controller's own source, on which
  // every battle effect plays, has no clip and goes through "SFX".
  auto& audio = e.Audio();
  auto& music = camera.AddComponent<engine::AudioSource>();
  music.clip = audio.LoadClip("Music");
  music.loop = true;
  music.outputMixer = &audio.Mixer("Master");
  music.outputGroup = "Master";
  auto& effects = gm.gameObject().AddComponent<engine::AudioSource>();
  effects.playOnAwake = false;
  effects.outputMixer = &audio.Mixer("SFX");
  effects.outputGroup = "SFX";
  gm.Master = &audio.Mixer("Master");
  gm.SFX = &audio.Mixer("SFX");
}

void BuildBattleHud(Engine& e, GameManager& gm, GameObject& canvas) {
  BuildHud(e, canvas, gm);
}

void BuildBattlePause(Engine& e, GameManager& gm, GameObject& canvas) {
  BuildPause(e, canvas, gm);
}
