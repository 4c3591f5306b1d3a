/*
 * Builds the vibration and save rows of a settings panel and ties them to their controls. Each
 * builder makes the objects, hands them to the control through its public fields and leads the
 * button presses to the control's own methods. The save row also lays two hidden pages over the
 * canvas, one for messages and one to confirm an import, and leaves the control an AfterImport
 * step that returns to the menu.
 */
#include "app/scenes/SettingsRows.h"

#include <functional>
#include <string>

#include "app/scenes/SceneParts.h"
#include "engine/Ui.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "menus/ChoiceLook.h"
#include "menus/PanelKeys.h"
#include "menus/SaveTransferControl.h"
#include "menus/VibrationSwitch.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::CaptionedButton;
using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Picture;

// As tall as the panels' Close button, a little over a finger's side on a phone's window.
constexpr float kRowHeight = 140;
// The height is the short side of every button here, as their widths run from 300 to 400.
static_assert(kRowHeight >= engine::kFingerSide);
constexpr Vec2 kRowButton{400, kRowHeight};
// Two 400 px buttons, each 210 from the middle, leave 20 px between them.
constexpr float kApart = 210;  // from the row's middle to each of its two halves
constexpr engine::Color kShade{0.05f, 0.04f, 0.03f, 0.72f};

template <class Control>
void OnPress(engine::Button& button, Control& control, void (Control::*operation)()) {
  // The listener tests its Ref at each press, so a press that comes after the control is gone does
  // nothing.
  engine::Ref<Control> ref(&control);
  button.AddListener(control, [ref, operation] {
    if (ref) (ref.Get()->*operation)();
  });
}

// A page over the whole screen whose shade takes the presses meant for what lies under it, with
// a text and room for its buttons at the bottom.
GameObject& TextPage(Engine& e, GameObject& canvas, const char* name, engine::Text*& text) {
  GameObject& page =
      Child(e, canvas, name, {scene_parts::kScreen.x / 2, scene_parts::kScreen.y / 2, 0});
  Picture(page, "", scene_parts::kScreen, true).color = kShade;
  constexpr Vec2 kFrame{960, 1000};
  Picture(Child(e, page, "Plate"), "", kFrame - Vec2{40, 40}).color = scene_parts::kPlate;
  Picture(Child(e, page, "Frame"), "ui.panel", kFrame);
  // Centred at 90 and 700 tall, the text ends at -260. The buttons at -380 reach up to -310, which
  // leaves 50 px between them.
  text = &Label(Child(e, page, "Text", {0, 90, 0}), "", 44, {860, 700});
  page.SetActive(false);
  return page;
}

void BuildPages(Engine& e, GameObject& canvas, SaveTransferControl& control) {
  engine::Text* message = nullptr;
  GameObject& said = TextPage(e, canvas, "SaveMessage", message);
  OnPress(CaptionedButton(e, said, "Ok", "OK", {0, -380, 0}, {320, kRowHeight}), control,
          &SaveTransferControl::CloseMessage);
  control.MessagePanel = &said;
  control.MessageText = message;

  engine::Text* question = nullptr;
  GameObject& confirm = TextPage(e, canvas, "SaveConfirm", question);
  OnPress(CaptionedButton(e, confirm, "Import", "Import", {-kApart, -380, 0}, kRowButton), control,
          &SaveTransferControl::ConfirmImport);
  OnPress(CaptionedButton(e, confirm, "Cancel", "Cancel", {kApart, -380, 0}, kRowButton), control,
          &SaveTransferControl::CancelImport);
  control.ConfirmPanel = &confirm;
  control.ConfirmText = question;
  // The pages and buttons are given by the names they were built with above, so a rename has to be
  // made in both places. The message page has one button, which stands for both answers.
  AnswerKeys(canvas, "SaveMessage", "Ok", "Ok");
  AnswerKeys(canvas, "SaveConfirm", "Import", "Cancel");
}

}  // namespace

VibrationSwitch& BuildVibrationRow(Engine& e, GameObject& panel, Vec3 at) {
  GameObject& row = Child(e, panel, "Vibration", at);
  Label(Child(e, row, "Label", {-kApart, 0, 0}), "Vibration", 52, {400, kRowHeight});
  auto& control = row.AddComponent<VibrationSwitch>();
  engine::Button& toggle =
      CaptionedButton(e, row, "Switch", "On", {kApart, 0, 0}, {300, kRowHeight});
  OnPress(toggle, control, &VibrationSwitch::Flip);
  control.Toggle = &toggle.gameObject();
  control.Face = toggle.gameObject().GetComponent<engine::Image>();
  // Relies on CaptionedButton naming its caption child "Text".
  control.Caption = toggle.gameObject().FindChild("Text")->GetComponent<engine::Text>();
  // Takes the same place as the switch, so only one of the two can be shown at a time; it starts
  // hidden.
  GameObject& missing = Child(e, row, "Missing", {kApart, 0, 0});
  Label(missing, "Not on this device", 40, {400, kRowHeight}).color = ChoiceLook::kDimmedCaption;
  missing.SetActive(false);
  control.Missing = &missing;
  return control;
}

SaveTransferControl& BuildSaveRow(Engine& e, GameObject& panel, Vec3 at, GameObject& canvas,
                                  bool inBattle) {
  GameObject& row = Child(e, panel, "SaveFile", at);
  auto& control = Child(e, canvas, "SaveTransfer").AddComponent<SaveTransferControl>();
  OnPress(CaptionedButton(e, row, "Export", "Export save", {-kApart, 0, 0}, kRowButton), control,
          &SaveTransferControl::Export);
  OnPress(CaptionedButton(e, row, "Import", "Import save", {kApart, 0, 0}, kRowButton), control,
          &SaveTransferControl::Import);
  // At -140 and 110 tall, the line starts at -85, 15 px below the buttons' lower edge at -70.
  control.Where = &Label(Child(e, row, "Where", {0, -140, 0}), "", 36, {800, 110});
  control.EndsBattle = inBattle;
  // Runs long after this builder has returned, so `inBattle` is captured by value; the engine is
  // the only reference kept.
  control.AfterImport = [&e, inBattle] {
    // Back to the menu as from a battle's map button: its own holder takes over.
    if (inBattle && TouranmentManager::instance)
      e.Destroy(&TouranmentManager::instance->gameObject());
    SceneList::Open(e, SceneList::kMenu);
  };
  BuildPages(e, canvas, control);
  return control;
}
