/*
 * Builds the menu's shop: the upgrade panel, the sword shop and the home page's controls that open
 * them. Rows and prices come from the level library's tables; the builders make the objects and
 * hand them to PlayerLevelInfo and Sword, whose methods the buttons call. Small view behaviours
 * then read that state in every Update and show what fits it, so nothing has to notify them.
 * Panels come before the home controls, which look them up by name. Both panels stay active until
 * their Start has run, and only then hide.
 */
#include "app/scenes/ShopScenes.h"

#include <string>

#include "app/scenes/HeroLooks.h"
#include "app/scenes/SceneParts.h"
#include "engine/Animation.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "fx/LoadingText.h"
#include "fx/MenuAnimate.h"
#include "fx/SpriteScroller.h"
#include "level/LevelLibrary.h"
#include "menus/MainMenu.h"
#include "menus/PanelKeys.h"
#include "progression/CoinText.h"
#include "progression/PlayerLevelInfo.h"
#include "progression/SaveKeys.h"
#include "progression/Sword.h"
#include "progression/UICharacterSword.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::CaptionedButton;
using scene_parts::Child;
using scene_parts::Label;
using scene_parts::LabelAt;
using scene_parts::Picture;

using scene_parts::kScreen;
// Deeper than scene_parts::kGold. Only the names listed above are brought in from there, so a
// plain kGold in this file means this one.
constexpr engine::Color kGold{1, 0.84f, 0.35f, 1};
constexpr engine::Color kGain{0.55f, 1, 0.55f, 1};
constexpr engine::Color kDim{0.85f, 0.85f, 0.85f, 1};

// Gives the object rather than the button, since the panels' controls keep their buttons as
// objects. The listener is tied to `owner`, which need not be the button itself.
GameObject& TextButton(Engine& e, GameObject& parent, const char* name, const char* caption,
                       Vec3 at, Vec2 size, const engine::Lifetime& owner,
                       std::function<void()> onClick) {
  engine::Button& button = CaptionedButton(e, parent, name, caption, at, size);
  button.AddListener(owner, std::move(onClick));
  return button.gameObject();
}

// Gives the fill, not the back, since fillAmount is what the controls have to drive. The fill is 5
// px smaller on each side, 310 by 30 in a bar of 320 by 40, and starts empty.
engine::Image& Bar(Engine& e, GameObject& parent, const char* name, Vec3 at, Vec2 size) {
  GameObject& o = Child(e, parent, name, at);
  Picture(o, "ui.bar.back", size);
  auto& fill = Picture(Child(e, o, "Fill"), "ui.bar.fill.health", {size.x - 10, size.y - 10});
  fill.filled = true;
  fill.fillAmount = 0;
  return fill;
}

// A price with its coin in front.
engine::Text& Price(Engine& e, GameObject& parent, const char* name, Vec3 at, float fontSize) {
  GameObject& o = Child(e, parent, name, at);
  // 1.6 letter heights is half the text's width of 3.2, so the coin is centred on the text's left
  // edge: at size 44 that is 70.4 px left of the middle.
  Picture(Child(e, o, "Coin", {-fontSize * 1.6f, 0, 0}), "ui.coin", {fontSize, fontSize});
  return Label(o, "", fontSize, {fontSize * 3.2f, fontSize * 1.3f});
}

// Shows its object's picture and text only while its animator's "State" is 1.
class TipView : public engine::Behaviour {
 public:
  // Switches the picture and the text off rather than the object, as an inactive object would stop
  // getting this Update and could not show itself again. Without an animator the tip stays hidden.
  void Update() override {
    auto* tip = gameObject().GetComponent<engine::Animator>();
    bool shown = tip && tip->GetInteger("State") == 1;
    if (auto* back = gameObject().GetComponent<engine::Image>()) back->enabled = shown;
    if (auto* text = gameObject().GetComponentInChildren<engine::Text>(true)) text->enabled = shown;
  }
  const char* TypeName() const override { return "TipView"; }
};

// Gives the animator, which the controls receive as their TipAnim; TipView reads its "State" from
// the same object.
engine::Animator& Tip(Engine& e, GameObject& parent, Vec3 at) {
  GameObject& o = Child(e, parent, "Tip", at);
  Picture(o, "ui.panel", {820, 110}).color = {1, 0.55f, 0.45f, 1};
  LabelAt(e, o, "Text", {}, "", 46, {780, 90});
  o.AddComponent<TipView>();
  return o.AddComponent<engine::Animator>();
}

// Hides its object once everything in it has started: the panel's behaviours do their start
// with the menu's (the swords store their bonus then), and the panel waits to be opened.
class HiddenAfterStart : public engine::Behaviour {
 public:
  void Start() override { gameObject().SetActive(false); }
  const char* TypeName() const override { return "HiddenAfterStart"; }
};

// The hero the panel shows: name, portrait, and "Selected" where the select control was.
class UpgradeHeader : public engine::Behaviour {
 public:
  engine::Ref<PlayerLevelInfo> panel;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Image> portrait;
  engine::Ref<GameObject> selected;

  // Reads the panel afresh each time, so the header follows the hero's name however it was
  // changed.
  void Update() override {
    if (!panel) return;
    if (name) name->text = DisplayName(panel->Name);
    if (portrait) portrait->sprite = std::string(LookOf(panel->Name).portrait);
    // The exact opposite of the select control, which stands at the same place: "Selected" shows
    // when that control is hidden or absent.
    if (selected) selected->SetActive(!panel->SelectButton || !panel->SelectButton->ActiveSelf());
  }
  const char* TypeName() const override { return "UpgradeHeader"; }
};

// "Equipped" on the row of the sword the hero wears.
class SwordRowView : public engine::Behaviour {
 public:
  engine::Ref<Sword> sword;
  engine::Ref<GameObject> equipped;

  void Update() override {
    // The saved selection is a sword's Name, so changing a Name in the tables would part it from
    // what players have saved. A sword that isn't owned never shows as equipped, even when its
    // name is the saved one.
    if (sword && equipped)
      equipped->SetActive(sword->Owned() &&
                          Prefs().GetString(SaveKeys::SelectedSword) == sword->Name);
  }
  const char* TypeName() const override { return "SwordRowView"; }
};

// The menu shows the character of the selected hero, as the menu's start does, at every change.
class SelectedCharacterView : public engine::Behaviour {
 public:
  void Update() override {
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->ShowSelectedCharacter();
  }
  const char* TypeName() const override { return "SelectedCharacterView"; }
};

// What the panels need from the menu, as two functions: the selected hero's index, read at each
// call and not copied once, and a refresh of the coins, which does nothing while there is no menu.
MenuLink Link() {
  return {[] { return MainMenu::CharIndex; },
          [] {
            if (MainMenu::Instance) MainMenu::Instance->UpdateCoin();
          }};
}

// A shop's page shows the coins the player has to spend, refreshed with the menu's own after
// every purchase.
GameObject& ShopPanel(Engine& e, MainMenu& menu, GameObject& canvas, const char* name, Vec2 size,
                      const char* title, float closeY,
                      void (*fill)(Engine&, MainMenu&, GameObject& panel)) {
  // `parts` is left unset, so the page's own parts are plainly "Frame", "Title" and "Close";
  // BuildShop relies on that last name. The title's place follows the frame: 1500 tall puts it at
  // 670.
  scene_parts::TitledPanelLook look{.name = name,
                                    .size = size,
                                    .shade = {0.03f, 0.02f, 0.02f, 0.6f},
                                    .title = title,
                                    .titleY = size.y / 2 - 80,
                                    .titleSize = {800, 100},
                                    .titleColor = kGold,
                                    .closeY = closeY};
  return scene_parts::TitledPanel(e, canvas, look, [&](GameObject& panel) {
    // Level with the title at the right: in a frame 1000 wide the box is centred at 330 and runs
    // from 205 to 455, inside the edge at 500.
    GameObject& coins = Child(e, panel, "Coins", {size.x / 2 - 170, size.y / 2 - 80, 0});
    Picture(coins, "ui.count", {250, 84});
    Picture(Child(e, coins, "Coin", {-85, 0, 0}), "ui.coin", {60, 60});
    engine::Text& label = Label(Child(e, coins, "CoinText", {30, 0, 0}), "0", 44, {170, 70});
    label.gameObject().AddComponent<CoinText>();
    menu.CoinTexts.push_back(&label);
    fill(e, menu, panel);
  });
}

// Points into the library's own data, or is null while no library exists. Callers have to test it:
// the upgrade panel then keeps its default prices and the sword shop gets no rows.
const ShopTables* Tables() {
  return LevelLibrary::Instance ? &LevelLibrary::Instance->data.shop : nullptr;
}

// The upgrade panel -------------------------------------------------------------------------

struct StatRow {
  // The key that object names and the code below go by; `caption` is what the player reads, so
  // "Power" appears as "Attack".
  const char* name;
  const char* caption;
  float y;
};

// Fills the panel around one PlayerLevelInfo: first its tables, then the hero's header, then a row
// per stat whose texts, bar, price and button are stored in that stat's fields. The listeners
// reach the info and the menu through Refs.
void FillUpgradePanel(Engine& e, MainMenu& menu, GameObject& panel) {
  auto& info = panel.AddComponent<PlayerLevelInfo>();
  info.menu = Link();
  if (const ShopTables* tables = Tables()) info.UpgradePrices = tables->UpgradePrices;
  if (LevelLibrary::Instance) {
    const HeroTables& heroes = LevelLibrary::Instance->data.heroes;
    // A hero missing from the tables leaves its field as PlayerLevelInfo made it.
    if (auto it = heroes.find("Hero"); it != heroes.end()) info.Hero = it->second;
    if (auto it = heroes.find("Female"); it != heroes.end()) info.Female = it->second;
    if (auto it = heroes.find("Hero2"); it != heroes.end()) info.Hero2 = it->second;
  }
  engine::Ref<PlayerLevelInfo> ref(&info);
  engine::Ref<MainMenu> owner(&menu);

  auto& header = panel.AddComponent<UpgradeHeader>();
  header.panel = &info;
  // The portrait and name of "Hero" only stand in until UpgradeHeader's first Update puts the
  // panel's own hero there.
  header.portrait = &Picture(Child(e, panel, "Portrait", {-300, 450, 0}),
                             std::string(LookOf("Hero").portrait), {260, 260});
  header.name = &LabelAt(e, panel, "HeroName", {-300, 290, 0}, DisplayName("Hero"), 52, {300, 70});
  TextButton(e, panel, "PanelNextHero", ">", {-80, 450, 0}, {140, 140}, menu, [owner] {
    if (owner) owner->MoveToNextTarget(0.25f);
  });
  GameObject& selected = Child(e, panel, "Selected", {250, 450, 0});
  Label(selected, "Selected", 50, {300, 80}).color = kGain;
  header.selected = &selected;
  // Laid over "Selected" at the same place; UpgradeHeader makes sure that only one of the two
  // shows.
  info.SelectButton =
      &TextButton(e, panel, "SelectButton", "Select", {250, 450, 0}, {300, 120}, menu, [ref] {
        if (ref) ref->SelectCharacter();
      });

  // Rows are 220 tall and 250 apart, which leaves 30 px between them.
  const StatRow rows[] = {
      {"Health", "Health", 130}, {"Power", "Attack", -120}, {"Def", "Defence", -370}};
  for (const StatRow& row : rows) {
    GameObject& o = Child(e, panel, std::string(row.name) + "Row", {0, row.y, 0});
    Picture(o, "ui.panel", {920, 220}).color = kDim;
    LabelAt(e, o, "Caption", {-300, 60, 0}, row.caption, 44, {300, 60});
    engine::Text& value = LabelAt(e, o, "Value", {-330, -20, 0}, "", 64, {220, 80});
    engine::Text& next = LabelAt(e, o, "Next", {-170, -20, 0}, "", 44, {140, 60});
    next.color = kGain;
    engine::Image& bar = Bar(e, o, "StatBar", {90, 40, 0}, {320, 40});
    engine::Text& price = Price(e, o, "Price", {120, -40, 0}, 44);
    // A copy for the listener to keep, as the rows are local to this function.
    std::string stat = row.name;
    GameObject& button =
        TextButton(e, o, "Button", "+", {370, 0, 0}, {150, 150}, menu, [ref, stat] {
          if (!ref) return;
          // The names are compared at each press, so they must match those in `rows` letter for
          // letter; one press runs one upgrade.
          if (stat == "Health") ref->HealthUpgrade();
          if (stat == "Power") ref->PowerUpgrade();
          if (stat == "Def") ref->DefUpgrade();
        });
    button.name = std::string(row.name) + "Button";
    // Anything that is neither "Health" nor "Power" ends in the last branch, so a further stat
    // needs a branch of its own here as well as a line in the listener, or it would take over the
    // defence fields.
    if (stat == "Health") {
      info.HLtext = &value, info.HealthNext = &next, info.HealthBar = &bar, info.HCoin = &price;
      info.HealthButton = &button;
    } else if (stat == "Power") {
      info.PowText = &value, info.PowerNext = &next, info.PowerBar = &bar, info.PCoin = &price;
      info.PowerButton = &button;
    } else {
      info.DefText = &value, info.DefNext = &next, info.DefBar = &bar, info.DCoin = &price;
      info.DefButton = &button;
    }
  }
  info.TipAnim = &Tip(e, panel, {0, -525, 0});
}

void BuildUpgradePanel(Engine& e, MainMenu& menu, GameObject& canvas) {
  GameObject& panel =
      ShopPanel(e, menu, canvas, "UpgradePanel", {1000, 1500}, "Upgrades", -660, FillUpgradePanel);
  // TitledPanel leaves the page shown, which is needed here: hidden at once, its behaviours would
  // not get their Start along with the menu's.
  panel.AddComponent<HiddenAfterStart>();
}

// The sword shop ----------------------------------------------------------------------------

Sword& BuildSwordRow(Engine& e, MainMenu& menu, GameObject& shop, const SwordEntry& entry,
                     int index) {
  // Rows are 230 tall and 250 apart: index 0 stands at 520, index 1 at 270. Index 4, at -480, ends
  // at -595, just above the shop's tip, whose top is at -605, so five rows fit.
  const float y = 520 - 250.0f * static_cast<float>(index);
  GameObject& row = Child(e, shop, entry.Name, {0, y, 0});
  Picture(row, "ui.panel", {940, 230}).color = kDim;
  auto& sword = row.AddComponent<Sword>();
  sword.Name = entry.Name;
  sword.BasePower = entry.BasePower;
  sword.basePowerFactor = entry.basePowerFactor;
  sword.Price = entry.Price;
  sword.menu = Link();
  engine::Ref<Sword> ref(&sword);

  // The picture and the number shown come from the place in the table, while the saved selection
  // goes by Name. Reordering the table therefore changes how a sword looks and is numbered, but
  // not which one is selected.
  Picture(Child(e, row, "Icon", {-380, 10, 0}), "sword." + std::to_string(index + 1), {150, 150});
  LabelAt(e, row, "Name", {-170, 70, 0}, "Sword " + std::to_string(index + 1), 50, {260, 70});
  LabelAt(e, row, "AttackCaption", {-200, 5, 0}, "Attack +", 40, {200, 60});
  sword.PowerText = &LabelAt(e, row, "Power", {-60, 5, 0}, "", 48, {110, 60});
  sword.PowerText->color = kGain;

  GameObject& owned = Child(e, row, "Owned", {-380, -85, 0});
  Label(owned, "Owned", 32, {150, 44}).color = kGain;
  // SelectIMG takes the "Owned" label, and MaxIMG further down takes the whole progress group: the
  // bar, the level and the upgrade price. Whatever Sword shows or hides through these fields
  // applies to them.
  sword.SelectIMG = &owned;
  GameObject& progress = Child(e, row, "Progress", {-120, -70, 0});
  sword.LevelBar = &Bar(e, progress, "SwordBar", {-20, 0, 0}, {260, 34});
  sword.LevelText = &LabelAt(e, progress, "SwordLevel", {160, 0, 0}, "", 38, {110, 50});
  sword.MaxIMG = &progress;

  GameObject& buy = TextButton(e, row, "BuyBTN", "", {300, 0, 0}, {300, 150}, menu, [ref] {
    if (ref) ref->Buy();
  });
  // Moved up 30 to make room for the price, which goes 30 below the middle. The price is a child
  // of the button, so it is hidden along with it.
  buy.FindChild("Text")->GetComponent<engine::Text>()->text = "Buy";
  buy.FindChild("Text")->localPosition = {0, 30, 0};
  sword.PriceTXT = &Price(e, buy, "Price", {20, -30, 0}, 40);
  sword.BuyBTN = &buy;

  // Select shares its place with "Equipped", and the Buy button lies across both Select and
  // Upgrade, so these controls are meant to take turns.
  sword.SelectBTN =
      &TextButton(e, row, "SelectBTN", "Select", {300, 55, 0}, {300, 90}, menu, [ref] {
        if (ref) ref->SelectSword();
      });
  GameObject& equipped = Child(e, row, "Equipped", {300, 55, 0});
  Label(equipped, "Equipped", 42, {300, 70}).color = kGain;
  auto& view = row.AddComponent<SwordRowView>();
  view.sword = &sword;
  view.equipped = &equipped;

  // Narrower than Select to leave room for its price: the button ends at 335, and the price's coin
  // starts at 347 on the same height.
  sword.UpgradeBTN =
      &TextButton(e, row, "UpgradeBTN", "Upgrade", {240, -55, 0}, {190, 90}, menu, [ref] {
        if (ref) ref->Upgrade();
      });
  // With the level, so it shows once the sword is owned: its next price, or "MAX".
  sword.UpgradeText = &Price(e, progress, "UpgradePrice", {530, 15, 0}, 30);
  return sword;
}

// The rows are collected first because the tip is made after them, to lie over them, and only then
// can each sword be given it.
void FillSwordShop(Engine& e, MainMenu& menu, GameObject& shop) {
  std::vector<Sword*> entries;
  if (const ShopTables* tables = Tables())
    for (std::size_t i = 0; i < tables->Swords.size(); ++i)
      entries.push_back(&BuildSwordRow(e, menu, shop, tables->Swords[i], static_cast<int>(i)));
  engine::Animator& tip = Tip(e, shop, {0, -660, 0});  // one tip for the whole shop
  for (Sword* entry : entries)
    entry->TipAnim = &tip;
}

void BuildSwordShop(Engine& e, MainMenu& menu, GameObject& canvas) {
  GameObject& shop =
      ShopPanel(e, menu, canvas, "SwordShop", {1000, 1620}, "Swords", -740, FillSwordShop);
  shop.AddComponent<HiddenAfterStart>();
}

// The home page -----------------------------------------------------------------------------

// The selected hero in the selected sword's skin, gesturing at the menu's buttons; named as the
// hero, so that a sword's selection finds it.
GameObject& MenuCharacter(Engine& e, GameObject& home, std::string_view hero) {
  GameObject& o = Child(e, home, std::string(hero), {-390, 150, 0});
  auto& display = o.AddComponent<engine::SkeletonAnimation>();
  display.skeleton = std::string(LookOf(hero).menu);
  display.size = {300, 300};
  display.AnimationName = std::string(MenuAnimate::kIdle);
  o.AddComponent<MenuAnimate>();
  o.AddComponent<UICharacterSword>();
  return o;
}

// Every press of a menu button gives the visible menu character its gesture.
void Gesture(GameObject* button, const char* gesture, MainMenu& menu) {
  // A button that wasn't found, or an object without a Button, simply goes without a gesture, so
  // callers may pass a FindChild result untested.
  if (!button) return;
  auto* control = button->GetComponent<engine::Button>();
  if (!control) return;
  engine::Ref<MainMenu> ref(&menu);
  std::string name = gesture;
  control->AddListener(menu, [ref, name] {
    if (!ref) return;
    // Looks through the menu's characters at press time, so a hero selected since the page was
    // built makes the gesture.
    for (GameObject* character : {ref->HeroMenu, ref->FemaleMenu, ref->Hero2Menu})
      if (character && character->ActiveSelf())
        if (auto* animate = character->GetComponent<MenuAnimate>()) animate->PlayAnim(name);
  });
}

void BuildHomeControls(Engine& e, MainMenu& menu, GameObject& canvas, GameObject& home) {
  // A dark stand, so the small figure reads against the busy backdrop.
  Picture(Child(e, home, "CharacterStand", {-390, 90, 0}), "ui.panel", {280, 330}).color = {
      0.15f, 0.12f, 0.1f, 0.7f};
  // All three stand at the same place; SelectedCharacterView has the menu show the one that is
  // selected.
  menu.HeroMenu = &MenuCharacter(e, home, "Hero");
  menu.FemaleMenu = &MenuCharacter(e, home, "Female");
  menu.Hero2Menu = &MenuCharacter(e, home, "Hero2");
  menu.gameObject().AddComponent<SelectedCharacterView>();
  LabelAt(e, home, "YourHero", {-390, -40, 0}, "Fighting", 36, {260, 50}).color = kGold;
  // Found by name, so both panels must be built before this runs. If one were missing, its Ref
  // would be empty and its button would do nothing.
  engine::Ref<GameObject> upgrades(canvas.FindChild("UpgradePanel"));
  engine::Ref<GameObject> swords(canvas.FindChild("SwordShop"));
  GameObject& upgrade =
      TextButton(e, home, "Upgrade", "Upgrade", {-380, -240, 0}, {250, 96}, menu, [upgrades] {
        if (upgrades) upgrades->SetActive(true);
      });
  TextButton(e, home, "Swords", "Swords", {380, -240, 0}, {250, 96}, menu, [swords] {
    if (swords) swords->SetActive(true);
  });
  // Adds a second listener beside the one that opens the panel. Play, Exit and Settings aren't
  // made here, so they must exist by now to get theirs.
  Gesture(&upgrade, "Upgrade", menu);
  Gesture(home.FindChild("Play"), "Play", menu);
  Gesture(home.FindChild("Exit"), "Exit", menu);
  Gesture(canvas.FindChild("Settings"), "Setting", menu);
}

// The loading labels count their dots while a level loads.
void AnimateLoadingLabels(MainMenu& menu) {
  // Either panel may be absent, and so may its "Text" child; such a panel is passed over.
  for (GameObject* panel : {menu.LoadingPanel, menu.InterConfirm})
    if (panel)
      if (GameObject* text = panel->FindChild("Text")) text->AddComponent<LoadingText>();
}

}  // namespace

void BuildDriftingBackdrop(Engine& e, GameObject& home) {
  // Mirrored copies meet edge to edge, so the seams match; six screens outlast the jump back.
  GameObject& layer = Child(e, home, "Backdrop");
  // Copies stand one screen width apart, with 1, 3 and 5 mirrored, so the picture repeats every
  // two widths and not every one.
  for (int i = 0; i < 6; ++i) {
    GameObject& copy = Child(e, layer, "Copy" + std::to_string(i), {kScreen.x * i, 0, 0});
    if (i % 2 == 1) copy.localScale = {-1, 1, 1};
    Picture(copy, "bg.Forest", kScreen);
  }
  // On the layer and not on the copies, so they keep their distances to each other.
  layer.AddComponent<SpriteScroller>();
}

// The order matters: the home controls look up both panels by name, and the key answers name the
// panels and the Close buttons that TitledPanel gave them.
void BuildShop(Engine& e, MainMenu& menu, GameObject& canvas, GameObject& home) {
  BuildUpgradePanel(e, menu, canvas);
  BuildSwordShop(e, menu, canvas);
  BuildHomeControls(e, menu, canvas, home);
  AnimateLoadingLabels(menu);
  AnswerKeys(canvas, "UpgradePanel", "", "Close");
  AnswerKeys(canvas, "SwordShop", "", "Close");
}
