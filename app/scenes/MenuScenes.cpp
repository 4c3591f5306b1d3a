/*
 * Builds two scenes in code: a start screen with a loading bar, and the menu with its level map,
 * home page, level info and settings panels. BuildMenuScene creates one MainMenu and one canvas;
 * each build step hangs its objects under that canvas and stores pointers to them in MainMenu's
 * fields. The steps depend on one another: level buttons gathered while the map is built are later
 * wired to one shared info panel, and the home page has to exist before the shop and the record
 * panel. Handlers that touch the menu hold engine::Ref handles and test them before use. Key
 * bindings come last, since they find the finished panels by name.
 */
#include "app/scenes/MenuScenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scenes/HeroLooks.h"
#include "app/scenes/RecordPanel.h"
#include "app/scenes/SceneParts.h"
#include "app/scenes/SettingsRows.h"
#include "app/scenes/ShopScenes.h"
#include "app/scenes/SpeedControl.h"
#include "board/TileCode.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/Rewards.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "menus/LevelButton.h"
#include "menus/LevelPanel.h"
#include "menus/LoadMenu.h"
#include "menus/MainMenu.h"
#include "menus/MixerVol.h"
#include "menus/PanelKeys.h"
#include "menus/ScrollContent.h"
#include "progression/SaveKeys.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Picture;

using scene_parts::kScreen;
// Level n sits at 260 + 190 * (n - 1), so level 1 is at 260 and level 2 at 450. With buttons 150
// high, a step of 190 keeps 40 free between neighbours even where the path runs straight up.
constexpr float kButtonStep = 190;     // map height per level
constexpr float kMapMargin = 260;      // below level 1 and above level 120
constexpr Vec2 kButtonSize{150, 150};  // a thumb's press anywhere on the badge
// Laid over a locked level's button; the alpha of 0.72 darkens the badge but still lets it show
// through.
constexpr engine::Color kShade{0.05f, 0.04f, 0.03f, 0.72f};

// A panel-coloured button with its caption; the handlers belong to `owner`.
engine::Button& TextButton(Engine& e, GameObject& parent, const char* name, const char* caption,
                           Vec3 at, Vec2 size, const engine::Lifetime& owner,
                           std::function<void()> onClick) {
  engine::Button& button = scene_parts::CaptionedButton(e, parent, name, caption, at, size);
  button.AddListener(owner, std::move(onClick));
  return button;
}

// Hidden unless `shown` is passed, so a panel can be filled here and appear only when a handler or
// MainMenu activates it. Hiding the root hides everything built under it.
GameObject& Panel(Engine& e, GameObject& parent, const char* name, Vec3 at, Vec2 size,
                  bool shown = false) {
  GameObject& o = Child(e, parent, name, at);
  Picture(o, "ui.panel", size, true);  // takes the presses meant for what lies under it
  o.SetActive(shown);
  return o;
}

// The slider holds the value and a separate child image shows it; SliderFill gets pointers to both
// and links them. The fill is 12 smaller each way, so an 800 x 56 bar has a 788 x 44 fill with a
// rim of 6 all round.
engine::Slider& FilledSlider(Engine& e, GameObject& parent, const char* name, Vec3 at, Vec2 size,
                             const char* fill) {
  GameObject& o = Child(e, parent, name, at);
  Picture(o, "ui.bar.back", size, true);
  scene_parts::FingerArea(e, o, size);
  auto& slider = o.AddComponent<engine::Slider>();
  auto& fillImage = Picture(Child(e, o, "Fill"), fill, {size.x - 12, size.y - 12});
  fillImage.filled = true;
  fillImage.fillAmount = 0;
  auto& view = o.AddComponent<SliderFill>();
  view.slider = &slider;
  view.fill = &fillImage;
  return slider;
}

// Start scene ---------------------------------------------------------------------------------

void BuildStartScene(Engine& e) {
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  Picture(Child(e, canvas, "Backdrop", {540, 960, 0}), "bg.Forest", kScreen);
  Label(Child(e, canvas, "Title", {540, 1240, 0}), "Hexfray", 150, {1000, 200});

  // The bar outlives the start scene and fills over the menu; a second visit to this scene
  // fills the same bar again instead of leaving a hidden copy behind each time.
  for (auto* bar : e.FindObjectsOfType<ImageFillController>(true)) {
    // The search includes inactive objects, because a bar that has filled is hidden by then.
    // Activating it starts the refill, and the return after the first match skips building a
    // second bar.
    bar->gameObject().SetActive(true);
    e.Find("Canvas")->AddComponent<LoadMenu>();
    return;
  }
  GameObject& bar = e.CreateObject("LoadingBar");
  // A canvas of its own with a high sorting order, so the bar is drawn over the menu's canvas,
  // which keeps the default order.
  bar.AddComponent<engine::Canvas>().sortingOrder = 50;
  bar.localPosition = {540, 60, 0};  // below the home page's lowest controls
  engine::Slider& slider = FilledSlider(e, bar, "Bar", {}, {800, 56}, "ui.bar.fill.rage");
  // On the bar's own object, so that hiding the full bar stops it and showing it again refills.
  auto& fill = slider.gameObject().AddComponent<ImageFillController>();
  fill.fillSlider = &slider;
  canvas.AddComponent<LoadMenu>();
}

// Menu scene ----------------------------------------------------------------------------------

struct MenuParts {
  // The menu and canvas are references and the struct lives only while BuildMenuScene runs.
  // Handlers that fire later must capture an engine::Ref to what they need, not this struct.
  MainMenu& menu;
  GameObject& canvas;
  // Filled by BuildMap, one entry per level, and read by BuildLevelInfo, which therefore has to
  // run after it.
  std::vector<LevelButton*> buttons;
  GameObject* infoPanel = nullptr;
};

// The path winds as a sine wave about the screen's middle, repeating roughly every ten levels.
// Centres stay within 240 and 840, so a button 150 wide stays within 165 and 915; level 1 gives
// 540 + 300 * sin(0.62), about 714.
float ButtonX(int index) {
  return 540 + 300 * std::sin(static_cast<float>(index) * 0.62f);
}

void BuildMap(Engine& e, MenuParts& m) {
  // One branch is a temporary, so the whole conditional yields a temporary vector, which the const
  // reference keeps alive to the end of the function. Without a library the list is empty and the
  // map gets neither backdrop nor buttons.
  const auto& levels = LevelLibrary::Instance ? LevelLibrary::Instance->data.levels.levels
                                              : std::vector<LevelData>{};
  // There is one step fewer than there are levels: with 120 levels this is 520 + 190 * 119 =
  // 23130.
  const float height = 2 * kMapMargin + kButtonStep * static_cast<float>(Levels::kLast - 1);
  GameObject& map = Child(e, m.canvas, "Map", {0, 0, 0});
  // Gives the map a touch area over the whole screen, so that a drag starting between the buttons
  // has something to land on. The pivot of {0, 0} makes the area grow up and right from the map's
  // origin in the bottom left corner.
  auto& surface = map.AddComponent<engine::HitArea>();
  surface.size = kScreen;
  surface.pivot = {0, 0};
  GameObject& content = Child(e, map, "Content");
  // One stretch of backdrop per environment change along the path.
  for (size_t i = 0; i < levels.size();) {
    // Starting j at i means the inner loop steps at least once, so every stretch holds a level and
    // the outer loop ends.
    size_t j = i;
    while (j < levels.size() && levels[j].Map == levels[i].Map)
      ++j;
    // A border lies halfway between two buttons. If the environment changes at i = 10, the border
    // is 260 + 190 * 9.5 = 2065, between level 10 at 1970 and level 11 at 2160. This counts list
    // positions while the buttons use level.Index, so the two agree only if the levels are listed
    // in order from 1. The first and last stretches run on to the map's ends.
    float bottom = i == 0 ? 0 : kMapMargin + kButtonStep * (static_cast<float>(i) - 0.5f);
    float top =
        j == levels.size() ? height : kMapMargin + kButtonStep * (static_cast<float>(j) - 0.5f);
    GameObject& stretch =
        Child(e, content, "Land" + std::to_string(i + 1), {540, (bottom + top) / 2, 0});
    // The picture is created without its sprite; the sprite's name goes to NearPicture together
    // with the image it belongs to.
    auto& near = stretch.AddComponent<NearPicture>();
    near.image = &Picture(stretch, "", {kScreen.x, top - bottom});
    near.sprite = "bg." + levels[i].Map;
    i = j;
  }
  // The level the map treats as current: the later of the last one played and the one after the
  // last finished. LastPlay 3 and LastLevel 7 give 8; once the final level is finished, the clamp
  // keeps the result on it. The button with this index becomes LastLevelButton below.
  int anchor = std::clamp(
      std::max(e.Prefs().GetInt(SaveKeys::LastPlay), e.Prefs().GetInt(SaveKeys::LastLevel) + 1),
      Levels::kFirst, Levels::kLast);
  for (const LevelData& level : levels) {
    float y = kMapMargin + kButtonStep * static_cast<float>(level.Index - 1);
    GameObject& b =
        Child(e, content, "Level" + std::to_string(level.Index), {ButtonX(level.Index), y, 0});
    Picture(b, "ui.button", kButtonSize, true);
    GameObject& stars = Child(e, b, "Stars", {0, 66, 0});
    GameObject& badge = Child(e, b, "Badge");
    Picture(Child(e, badge, "Coin"), "ui.count", {110, 110});
    Label(Child(e, badge, "Number"), "", 56, {130, 80});
    auto& button = b.AddComponent<LevelButton>();
    m.buttons.push_back(&button);
    button.Data = level;
    // The stars stand at x = -42, 0 and 42 with the middle one 8 higher. At 46 wide they overlap
    // by 4 and read as one arc above the badge.
    for (int s = 0; s < 3; ++s) {
      GameObject& star =
          Child(e, stars, "S0" + std::to_string(s + 1), {(s - 1) * 42.0f, s == 1 ? 8.0f : 0.0f, 0});
      Picture(star, "ui.star", {46, 46});
      (s == 0 ? button.S01 : s == 1 ? button.S02 : button.S03) = &star;
    }
    GameObject& flag = Child(e, b, "Flag", {52, 52, 0});
    Picture(flag, "ui.badge", {50, 50});
    button.Flag = &flag;
    // Added after the badge and as large as the button, so that it covers the level's number while
    // the level is locked.
    GameObject& lock = Child(e, b, "Lock");
    Picture(lock, "", kButtonSize).color = kShade;
    Label(Child(e, lock, "Text", {0, -48, 0}), "Locked", engine::kReadableFontSize, {150, 44});
    button.Lock = &lock;
    // The button has no listener yet. BuildLevelInfo fetches this component from each level button
    // and dereferences it unchecked, so it must be added here.
    b.AddComponent<engine::Button>();
    if (level.Index == anchor) m.menu.LastLevelButton = &button;
  }
  GameObject& middle = Child(e, m.canvas, "MiddlePoint", {540, 960, 0});
  m.menu.MiddlePoint = &middle;

  GameObject& barObject = Child(e, m.canvas, "MapScrollBar", {1050, 900, 0});
  // At the screen's right edge: its touch area grows inwards, where a finger reaches all of it.
  constexpr Vec2 kBar{36, 1400};
  Picture(barObject, "ui.bar.back", kBar, true);
  // The pivot puts the touch area's right edge kBar.x / 2 = 18 to the right of the bar's centre.
  // That is x = 1068, level with the bar's own edge, and all the extra width goes to the left.
  scene_parts::FingerArea(e, barObject, kBar)->pivot = {1 - kBar.x / 2 / engine::kFingerSide, 0.5f};
  auto& bar = barObject.AddComponent<engine::Scrollbar>();
  bar.direction = engine::Scrollbar::Direction::Vertical;
  m.menu.MapScrollBar = &bar;
  auto& scroll = map.AddComponent<ScrollContent>();
  scroll.bar = &bar;
  scroll.content = &content;
  // How far the content moves as the bar goes from 0 to 1: down by the part of the map that does
  // not fit. With a map of 23130 on a screen 1920 high that is 21210, which brings the map's top
  // to the screen's top.
  scroll.travel = {0, -(height - kScreen.y)};
}

// The panel's enemies in fighting order, each with the tile of the colour it resists, and the
// star conditions under them, each beside the rating it names (empty stars by their hollow).
LevelPanel& BuildEnemiesAndStars(Engine& e, GameObject& panel) {
  constexpr float kTextSize = 40;
  // A left-aligned text whose box starts at `left`.
  auto text = [&](GameObject& line, const char* name, float left, float width) {
    return &Label(Child(e, line, name, {left + width / 2, 0, 0}), "", kTextSize, {width, 64},
                  engine::Text::Align::Left);
  };
  auto& info = panel.AddComponent<LevelPanel>();
  for (std::size_t k = 0; k < Levels::EnemyNames.size(); ++k)
    info.EnemyPictures[k] = "enemy.icon." + std::string(Levels::EnemyNames[k]);
  for (int code = 0; code < TileCode::RandomKinds; ++code)
    info.ColourPictures[static_cast<std::size_t>(code)] = "tile." + std::to_string(code);
  // Laid out from its top edge down; the panel places it under the objectives it shows.
  GameObject& details = Child(e, panel, "Details");
  // Everything below hangs from this object with negative y, so moving it moves the enemies and
  // stars together.
  info.Details = &details;
  // Must match the layout below: the stars part starts at -420, the third star line is centred 268
  // under that and its text reaches 32 further, so 420 + 268 + 32 = 720.
  info.DetailsHeight = 720;
  Label(Child(e, details, "EnemiesTitle", {0, -32, 0}), "Enemies", 50, {760, 64}).color =
      scene_parts::kGold;
  for (int i = 0; i < 3; ++i) {
    GameObject& line =
        Child(e, details, "Enemy" + std::to_string(i + 1), {0, -127 - 108.0f * i, 0});
    EnemyLine parts;
    parts.line = &line;
    parts.portrait = &Picture(Child(e, line, "Portrait", {-345, 0, 0}), "", {104, 104});
    // The columns are fitted by hand along the line: portrait -397 to -293, kind -270 to -40,
    // resistance -30 to 310, colour tile 322 to 414. Widening one means shifting the next.
    parts.kind = text(line, "Kind", -270, 230);
    parts.resists = text(line, "Resists", -30, 340);
    parts.colour = &Picture(Child(e, line, "Colour", {368, 0, 0}), "", {92, 92});
    info.EnemyLines.push_back(parts);
  }
  // Right under the last enemy shown.
  GameObject& starsPart = Child(e, details, "StarsPart", {0, -420, 0});
  info.StarsPart = &starsPart;
  // Has to equal the 108 between the enemy lines above. Raising the stars part by one step for a
  // missing enemy, from -420 to -312, then keeps the same gap of 25 under the last portrait.
  info.EnemyLineStep = 108;
  Label(Child(e, starsPart, "StarsTitle", {0, -32, 0}), "Stars", 50, {760, 64}).color =
      scene_parts::kGold;
  for (int row = 0; row < Rewards::kMaxStars; ++row) {
    // The best rating comes first: row 0 shows every star filled and each later row one fewer.
    // StarLines uses the same order, so index 0 is the text for the full rating.
    const int stars = Rewards::kMaxStars - row;
    GameObject& line =
        Child(e, starsPart, "StarLine" + std::to_string(stars), {0, -112 - 78.0f * row, 0});
    for (int s = 0; s < Rewards::kMaxStars; ++s)
      Picture(Child(e, line, "Star" + std::to_string(s + 1), {-375 + 50.0f * s, 0, 0}),
              s < stars ? "ui.star" : "ui.star.empty", {52, 52});
    info.StarLines[static_cast<std::size_t>(row)] = text(line, "Text", -225, 665);
  }
  return info;
}

// One info panel for every button: choosing a level fills it and opens it.
void BuildLevelInfo(Engine& e, MenuParts& m) {
  constexpr Vec2 kInfoSize{900, 1560};
  constexpr float kControlsY = -630;
  constexpr Vec2 kControlSize{320, 130};
  GameObject& panel = Panel(e, m.canvas, "LevelInfo", {540, 960, 0}, kInfoSize);
  // The map's buttons would show through the frame between the lines.
  Picture(Child(e, panel, "Plate"), "", kInfoSize - Vec2{40, 40}).color = scene_parts::kPlate;
  struct {
    engine::Text *LevelText, *EnemyText, *KeyText, *BombText, *EnemyMission, *KeyMission,
        *BombMission;
    GameObject* Boss;
  } texts{};
  texts.LevelText = &Label(Child(e, panel, "LevelText", {0, 670, 0}), "", 80, {760, 80});
  // Each objective's count stands on its picture, as the battle's counters do, beside its line.
  auto row = [&](const char* mark, const char* picture, const char* count, const char* mission,
                 float y, engine::Text*& countText, engine::Text*& missionText) {
    // The icon and its mission line are both children of the panel, not of each other, so whoever
    // moves or hides a row must handle both. ObjectiveRows pairs them for that.
    GameObject& icon = Child(e, panel, mark, {-250, y, 0});
    Picture(icon, picture, {104, 104});
    GameObject& badge = Child(e, icon, "Badge", {40, -34, 0});
    Picture(badge, "ui.count", {62, 62});
    countText = &Label(Child(e, badge, count), "", 38, {62, 62});
    missionText =
        &Label(Child(e, panel, mission, {140, y, 0}), "", 54, {600, 80}, engine::Text::Align::Left);
    return &icon;
  };
  row("EnemyMark", "ui.enemies", "EnemyText", "EnemyMission", 530, texts.EnemyText,
      texts.EnemyMission);
  GameObject* keyMark =
      row("KeyMark", "ui.key", "KeyText", "KeyMission", 405, texts.KeyText, texts.KeyMission);
  GameObject* bombMark =
      row("BombMark", "ui.bomb", "BombText", "BombMission", 280, texts.BombText, texts.BombMission);
  GameObject& boss = Child(e, panel, "Boss", {330, 670, 0});
  Label(boss, "BOSS", 50, {180, 70}).color = {1, 0.35f, 0.25f, 1};
  texts.Boss = &boss;
  LevelPanel& info = BuildEnemiesAndStars(e, panel);
  // Looks the objects up by the names given to row() above, so a rename must be made in both
  // places. The order is that of the rows from top to bottom.
  for (auto [mark, line] :
       {std::pair{"EnemyMark", "EnemyMission"}, std::pair{"KeyMark", "KeyMission"},
        std::pair{"BombMark", "BombMission"}})
    info.ObjectiveRows.push_back({panel.FindChild(mark), panel.FindChild(line)});
  // This and the half height repeat the layout above: rows at 530, 405 and 280 are 125 apart, and
  // a badge reaches 34 + 31 = 65 below its row's centre, while the picture reaches only 52.
  info.RowStep = 125;
  info.RowHalfHeight = 65;  // the count's badge hangs below the picture
  // The top edge of Play and Close, -630 + 65 = -565, is the lowest the details may reach. With
  // all three rows shown they can start at 280 - 65 = 215 and end at 215 - 720 = -505, which
  // leaves 60 to spare.
  info.ControlsTop = kControlsY + kControlSize.y / 2;
  engine::Ref<MainMenu> menu(&m.menu);
  engine::Ref<GameObject> self(&panel);
  TextButton(e, panel, "Play", "Play", {-190, kControlsY, 0}, kControlSize, m.menu, [menu] {
    if (menu) menu->LoadLevel();
  });
  TextButton(e, panel, "Close", "Close", {190, kControlsY, 0}, kControlSize, m.menu, [self] {
    if (self) self->SetActive(false);
  });
  m.infoPanel = &panel;
  // All the level buttons share one set of texts, so the panel shows whichever level wrote to it
  // last.
  for (LevelButton* button : m.buttons) {
    button->LevelText = texts.LevelText;
    button->EnemyText = texts.EnemyText;
    button->KeyText = texts.KeyText;
    button->BombText = texts.BombText;
    button->EnemyMission = texts.EnemyMission;
    button->KeyMission = texts.KeyMission;
    button->BombMission = texts.BombMission;
    button->Boss = texts.Boss;
    button->KeyMark = keyMark;
    button->BombMark = bombMark;
    button->Panel = &info;
    engine::Ref<LevelButton> chosen(button);
    button->gameObject().GetComponent<engine::Button>()->AddListener(*button, [chosen, self] {
      if (!chosen || chosen->IsLocked()) return;
      // The level's data is set before the panel opens, so the panel never appears with the
      // previous level's texts, and Play then loads the level chosen here.
      chosen->SetLoadData();
      if (self) self->SetActive(true);
    });
  }
}

// The settings panel opens from the top bar and from the home page, which covers the bar.
std::function<void()> OpenSettings(MainMenu& menu) {
  engine::Ref<MainMenu> ref(&menu);
  return [ref] {
    if (!ref) return;
    // Read at the time of the press, because the top bar and home page make this handler before
    // BuildPanels has set SetPanel. The panel is activated before its animation is switched; Close
    // does the reverse, switching first and closing after.
    if (ref->SetPanel) ref->SetPanel->SetActive(true);
    ref->SwitchAnim();
  };
}

void BuildTopBar(Engine& e, MenuParts& m) {
  // The map scrolls under the bar, not between its items; half-hidden buttons take no presses.
  Picture(Child(e, m.canvas, "TopStrip", {540, 1840, 0}), "", {kScreen.x, 160}, true).color = {
      0.06f, 0.05f, 0.04f, 0.94f};
  GameObject& coins = Child(e, m.canvas, "CoinBG", {190, 1840, 0});
  Picture(coins, "ui.panel", {320, 100});
  Picture(Child(e, coins, "CoinIcon", {-110, 0, 0}), "ui.coin", {76, 76});
  auto& label = Label(Child(e, coins, "CoinText", {30, 0, 0}), "0", 48, {220, 76});
  // The home page adds a second coin label to the same list, so the menu can keep both showing one
  // amount.
  m.menu.CoinTexts.push_back(&label);
  engine::Ref<MainMenu> menu(&m.menu);
  TextButton(e, m.canvas, "Settings", "Settings", {880, 1840, 0}, {300, 100}, m.menu,
             OpenSettings(m.menu));
  TextButton(e, m.canvas, "Home", "Home", {540, 1840, 0}, {240, 100}, m.menu, [menu] {
    if (menu && menu->HomePage) menu->HomePage->SetActive(true);
  });
}

void BuildHomePage(Engine& e, MenuParts& m) {
  GameObject& home = Child(e, m.canvas, "HomePage", {540, 960, 0});
  Picture(home, "bg.Forest", kScreen, true);
  BuildDriftingBackdrop(e, home);
  Label(Child(e, home, "Title", {0, 640, 0}), "Hexfray", 140, {1000, 180});
  GameObject& coins = Child(e, home, "CoinBG", {-350, 880, 0});
  Picture(coins, "ui.panel", {320, 100});
  Picture(Child(e, coins, "CoinIcon", {-110, 0, 0}), "ui.coin", {76, 76});
  m.menu.CoinTexts.push_back(&Label(Child(e, coins, "CoinText", {30, 0, 0}), "0", 48, {220, 76}));

  // The carousel: three heroes side by side, the bar's 0, 0.5 and 1 centre each in turn.
  GameObject& window = Child(e, home, "Heroes", {0, 150, 0});
  GameObject& strip = Child(e, window, "Strip");
  for (std::size_t i = 0; i < SaveKeys::HeroNames.size(); ++i) {
    std::string_view name = SaveKeys::HeroNames[i];
    GameObject& hero = Child(e, strip, std::string(name) + "Menu", {i * 1080.0f, 0, 0});
    Picture(hero, std::string(LookOf(name).portrait), {520, 520});
    Label(Child(e, hero, "Name", {0, -310, 0}), DisplayName(name), 56, {500, 80});
  }
  GameObject& carousel = Child(e, home, "UpScroll", {0, -240, 0});
  Picture(carousel, "ui.bar.back", {420, 24}, true);
  scene_parts::FingerArea(e, carousel, {420, 24});
  auto& up = carousel.AddComponent<engine::Scrollbar>();
  m.menu.UpScroll = &up;
  auto& slide = window.AddComponent<ScrollContent>();
  slide.bar = &up;
  slide.content = &strip;
  // Heroes stand 1080 apart, so three need a travel of 2 * 1080 = 2160; at 0.5 the strip has moved
  // by 1080 and the second is centred. Another hero needs a longer travel.
  slide.travel = {-2160, 0};
  engine::Ref<MainMenu> menu(&m.menu);
  TextButton(e, home, "Settings", "Settings", {340, 880, 0}, {300, 100}, m.menu,
             OpenSettings(m.menu));
  TextButton(e, home, "NextHero", ">", {400, 150, 0}, {120, 120}, m.menu, [menu] {
    if (menu) menu->MoveToNextTarget(0.25f);
  });
  TextButton(e, home, "Play", "Play", {0, -420, 0}, {460, 150}, m.menu, [menu, &e] {
    if (!menu) return;
    // A first play goes straight to FirstTimePlay and this handler leaves the home page as it is.
    // Later plays hide the page to uncover the map, then set the map's position.
    if (e.Prefs().GetInt(SaveKeys::PlayCount) == 0) {
      menu->FirstTimePlay();
      return;
    }
    if (menu->HomePage) menu->HomePage->SetActive(false);
    menu->SetMapValue();
  });
  TextButton(e, home, "Tournament", "Tournament", {0, -600, 0}, {460, 130}, m.menu, [menu, &e] {
    if (!menu) return;
    // Uses the level after the last finished one and, unlike the map's anchor, ignores LastPlay.
    // LastLevel 7 gives 8, and the clamp holds the final level once all are finished.
    menu->PlayTournemnt(
        std::clamp(e.Prefs().GetInt(SaveKeys::LastLevel) + 1, Levels::kFirst, Levels::kLast));
  });
  // The two other boards flank Tournament, in the only free band wide enough for their captions.
  TextButton(e, home, "SwapBoard", "Swap board", {-400, -600, 0}, {250, 96}, m.menu,
             [&e] { SceneList::Open(e, "Match3"); });
  TextButton(e, home, "HexTube", "Hex tube", {400, -600, 0}, {250, 96}, m.menu,
             [&e] { SceneList::Open(e, "Game1"); });
  // Where the game cannot be left from inside (a page), Free coins has the row to itself.
  const bool canQuit = e.Platform().App().CanQuit();
  const engine::Vec3 freeCoinsAt{canQuit ? -280.0f : 0.0f, -780, 0};
  TextButton(e, home, "FreeCoins", "Free coins", freeCoinsAt, {400, 110}, m.menu, [menu, &e] {
    if (!menu) return;
    // Refused only while another advert covers the screen, and so this button.
    (void)e.Platform().Ads().ShowRewarded(*menu, [menu] {
      if (!menu) return;
      // Runs only from the advert's callback, so the press alone gives no coins. The menu is
      // tested again because it may be gone by the time the advert ends.
      menu->RewardCoin();
      if (menu->LogConfirm) menu->LogConfirm->SetActive(true);
    });
  });
  if (canQuit)
    TextButton(e, home, "Exit", "Exit", {280, -780, 0}, {400, 110}, m.menu, [menu] {
      if (menu) menu->SwitchExit();
    });
  m.menu.HomePage = &home;
}

void BuildPanels(Engine& e, MenuParts& m) {
  MainMenu& menu = m.menu;
  engine::Ref<MainMenu> ref(&menu);
  GameObject& settings = Panel(e, m.canvas, "SetPanel", {540, 960, 0}, {900, 1540});
  Label(Child(e, settings, "Title", {0, 670, 0}), "Settings", 72, {700, 100});
  Label(Child(e, settings, "MusicLabel", {0, 560, 0}), "Music", 48, {600, 70});
  menu.MusicSlider =
      &FilledSlider(e, settings, "MusicSlider", {0, 490, 0}, {640, 50}, "ui.bar.fill.health");
  Label(Child(e, settings, "SFXLabel", {0, 400, 0}), "Sound", 48, {600, 70});
  menu.SFXSlider =
      &FilledSlider(e, settings, "SFXSlider", {0, 330, 0}, {640, 50}, "ui.bar.fill.health");
  BuildSpeedControl(e, settings, {0, 170, 0});
  BuildVibrationRow(e, settings, {0, -20, 0});
  BuildSaveRow(e, settings, {0, -220, 0}, m.canvas, false);
  // Both sliders get their range before Bind below receives them, so that volumes in decibels are
  // not held to the slider's default range.
  for (engine::Slider* s : {menu.MusicSlider, menu.SFXSlider}) {
    s->minValue = -80;  // decibels: silent
    s->maxValue = 0;    // full volume
  }
  TextButton(e, settings, "Close", "Close", {0, -620, 0}, {320, 140}, menu, [ref] {
    if (!ref) return;
    ref->SwitchAnim();
    ref->ClosePanel();
  });
  auto& volume = settings.AddComponent<MixerVol>();
  volume.Mixer = e.Audio().FindMixer("Master");
  volume.SFX = e.Audio().FindMixer("SFX");
  volume.Bind(*menu.MusicSlider, *menu.SFXSlider);
  menu.STPanelAnim = &settings.AddComponent<engine::Animator>();
  menu.STPanelAnim->controller = "settings";
  menu.SetPanel = &settings;

  GameObject& exit = Panel(e, m.canvas, "ExitPanel", {540, 960, 0}, {800, 420});
  Label(Child(e, exit, "Text", {0, 90, 0}), "Leave the game?", 64, {700, 100});
  TextButton(e, exit, "Yes", "Yes", {-170, -100, 0}, {260, 120}, menu, [ref] {
    if (ref) ref->Exit();
  });
  TextButton(e, exit, "No", "No", {170, -100, 0}, {260, 120}, menu, [ref] {
    // The same call as the home page's Exit button: one method both opens and closes the question.
    if (ref) ref->SwitchExit();
  });
  menu.ExitPanel = &exit;

  GameObject& log = Panel(e, m.canvas, "LogPanel", {540, 960, 0}, {800, 300});
  Label(Child(e, log, "Text"), "The level starts in a moment", 50, {720, 120});
  menu.LogPanel = &log;
  GameObject& logConfirm = Panel(e, m.canvas, "LogConfirm", {540, 960, 0}, {820, 360});
  menu.Log = &Label(Child(e, logConfirm, "Log", {0, 60, 0}), "", 46, {760, 120});
  engine::Ref<GameObject> confirm(&logConfirm);
  TextButton(e, logConfirm, "Ok", "OK", {0, -100, 0}, {240, 110}, menu, [confirm] {
    if (confirm) confirm->SetActive(false);
  });
  menu.LogConfirm = &logConfirm;
  menu.InterConfirm = &Panel(e, m.canvas, "InterConfirm", {540, 700, 0}, {600, 160});
  Label(Child(e, *menu.InterConfirm, "Text"), "Loading...", 56, {560, 100});
  // Covers the whole screen and, like every Panel, takes presses, so nothing under it can be
  // pressed while it shows.
  menu.LoadingPanel = &Panel(e, m.canvas, "LoadingPanel", {540, 960, 0}, kScreen);
  Label(Child(e, *menu.LoadingPanel, "Text"), "Loading...", 80, {800, 120});
  menu.Help = &Panel(e, m.canvas, "Help", {540, 1500, 0}, {900, 220});
  Label(Child(e, *menu.Help, "Text"), "Spend your coins on upgrades", 50, {860, 100});
  menu.Flash = &Child(e, m.canvas, "Flash", {880, 1700, 0});
  Picture(*menu.Flash, "fx.glow", {200, 200});
  menu.Flash->SetActive(false);
  // The help points the way once; a tap or Escape puts it and its flash away.
  menu.Help->AddComponent<engine::Button>().AddListener(menu, [ref] {
    if (!ref) return;
    ref->Help->SetActive(false);
    ref->Flash->SetActive(false);
  });
  // A strip between the top bar and the home page's title; the map under it still takes presses.
  menu.NoNerworkPanel = &Child(e, m.canvas, "NoNerworkPanel", {540, 1728, 0});
  // At 64 high the strip fills 1696 to 1760. The top bar ends at 1840 - 80 = 1760 and the title's
  // box at 960 + 640 + 90 = 1690, so it just fits between them.
  Picture(*menu.NoNerworkPanel, "ui.panel", {760, 64});
  Label(Child(e, *menu.NoNerworkPanel, "Text"), "No network: playing offline", 38, {720, 56});
  menu.NoNerworkPanel->SetActive(false);
  // Bars 80 high centred 40 from the edge sit flush with the screen's top and bottom. The name
  // picks the field to set; it is wrapped in a string_view because == on two plain char pointers
  // would compare addresses, not letters.
  for (auto [name, y] : {std::pair{"UpBar", kScreen.y - 40}, std::pair{"DownBar", 40.0f}}) {
    GameObject& bar = Child(e, m.canvas, name, {540, y, 0});
    Picture(bar, "", {kScreen.x, 80}).color = {0, 0, 0, 1};
    bar.SetActive(false);
    (std::string_view(name) == "UpBar" ? menu.UpBar : menu.DownBar) = &bar;
  }
}

// Enter presses a panel's main control and Escape backs out of it; on the map, with no panel
// open, Escape goes back to the home page, whose own Escape asks to leave the game (where it
// can be left: elsewhere the home page stays as it is).
void BindKeys(MenuParts& m) {
  // Exit exists only where the game can be left, so `back` may be empty here, and `stays` then
  // keeps the page open on Escape.
  if (KeyPanel* home = AnswerKeys(m.canvas, "HomePage", "Play", "Exit")) home->stays = !home->back;
  AnswerKeys(m.canvas, "LevelInfo", "Play", "Close");
  AnswerKeys(m.canvas, "SetPanel", "Close", "Close");
  AnswerKeys(m.canvas, "ExitPanel", "Yes", "No");
  AnswerKeys(m.canvas, "LogConfirm", "Ok", "Ok");
  // Help has no child button to name, so its own Button is set as `back` by hand.
  if (KeyPanel* help = AnswerKeys(m.canvas, "Help", "", ""))
    help->back = help->gameObject().GetComponent<engine::Button>();
  m.menu.gameObject().AddComponent<PanelKeys>().escapeElsewhere = ButtonAt(m.canvas, "Home");
}

// Returns a reference because MainMenu keeps the template's address. If the library or its first
// level is absent, ActiveLevel keeps its default value.
const engine::Template& HolderTemplate(Engine& e) {
  return e.DefineTemplate("LevelDataHolder", [](Engine& en) -> GameObject& {
    GameObject& o = en.CreateObject("LevelDataHolder");
    auto& holder = o.AddComponent<LevelDataHolder>();
    // The preset the first play starts: level 1.
    if (LevelLibrary::Instance)
      if (const LevelData* first = LevelLibrary::Instance->data.levels.Find(Levels::kFirst))
        holder.ActiveLevel = *first;
    return o;
  });
}

// Keep the order of the steps: BuildLevelInfo needs the buttons from BuildMap, BuildShop and
// BuildRecordPanel dereference the HomePage set by BuildHomePage, and BindKeys needs all the
// panels it names.
void BuildMenuScene(Engine& e) {
  e.CreateObject("TouranmentManager").AddComponent<TouranmentManager>();
  GameObject& controller = e.CreateObject("MainMenu");
  MainMenu& menu = controller.AddComponent<MainMenu>();
  menu.LevelHolder = &HolderTemplate(e);
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  MenuParts parts{menu, canvas, {}, nullptr};
  BuildMap(e, parts);
  BuildTopBar(e, parts);
  BuildLevelInfo(e, parts);
  BuildHomePage(e, parts);
  BuildPanels(e, parts);
  BuildShop(e, menu, canvas, *menu.HomePage);
  BuildRecordPanel(e, canvas, *menu.HomePage);
  BindKeys(parts);
}

}  // namespace

// Ties each scene's index and name to its builder; nothing is built at this point. The names must
// stay those of SceneList, through which scenes are opened.
void RegisterMenuScenes(Engine& engine) {
  engine.RegisterScene(SceneList::kStart, std::string(SceneList::kStartName), BuildStartScene);
  engine.RegisterScene(SceneList::kMenu, std::string(SceneList::kMenuName), BuildMenuScene);
}
