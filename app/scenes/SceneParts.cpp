/*
 * Builds the pieces the pages are put together from, the larger ones out of the smaller: a
 * captioned button is a picture, a label, a touch area where needed and a button component.
 * TitledPanel stacks shade, plate, frame, title, the caller's content and the Close button in that
 * order, as later children lie over earlier ones.
 */
#include "app/scenes/SceneParts.h"

#include <algorithm>

namespace scene_parts {

namespace {

constexpr engine::Vec3 kScreenMiddle{kScreen.x / 2, kScreen.y / 2, 0};

}  // namespace

engine::Text& Label(engine::GameObject& o, std::string text, float fontSize, engine::Vec2 size,
                    engine::Text::Align align) {
  auto& label = o.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.size = size;
  label.bold = true;
  label.alignment = align;
  return label;
}

engine::Text& LabelAt(engine::Engine& e, engine::GameObject& parent, std::string name,
                      engine::Vec3 at, std::string text, float fontSize, engine::Vec2 size,
                      engine::Text::Align align) {
  return Label(Child(e, parent, std::move(name), at), std::move(text), fontSize, size, align);
}

engine::HitArea* FingerArea(engine::Engine& e, engine::GameObject& control, engine::Vec2 drawn) {
  // One short side is enough to need an area. Each side is raised on its own, so a wide, low
  // control keeps its full width.
  if (drawn.x >= engine::kFingerSide && drawn.y >= engine::kFingerSide) return nullptr;
  auto& area = Child(e, control, "Touch").AddComponent<engine::HitArea>();
  area.size = {std::max(drawn.x, engine::kFingerSide), std::max(drawn.y, engine::kFingerSide)};
  return &area;
}

engine::Button& CaptionedButton(engine::Engine& e, engine::GameObject& parent, std::string name,
                                std::string caption, engine::Vec3 at, engine::Vec2 size) {
  engine::GameObject& o = Child(e, parent, std::move(name), at);
  Picture(o, "ui.button", size, true);
  // A button 130 tall asks for letters of 54.6; a low one falls back on the readable size.
  Label(Child(e, o, "Text"), std::move(caption),
        std::max(size.y * 0.42f, engine::kReadableFontSize), size);
  FingerArea(e, o, size);
  return o.AddComponent<engine::Button>();
}

engine::GameObject& TitledPanel(engine::Engine& e, engine::GameObject& canvas,
                                const TitledPanelLook& look,
                                const std::function<void(engine::GameObject& panel)>& fill) {
  // The shade is the page's own picture, so it takes the presses meant for the page below.
  engine::GameObject& panel = Child(e, canvas, look.name, kScreenMiddle);
  Picture(panel, "", kScreen, true).color = look.shade;
  // The plate is 20 px smaller on each side, so it stays within the frame's outline: a 980 by 1560
  // frame gets a 940 by 1520 plate.
  if (look.plate)
    Picture(Child(e, panel, look.parts + "Plate"), "", look.size - engine::Vec2{40, 40}).color =
        *look.plate;
  Picture(Child(e, panel, look.parts + "Frame"), "ui.panel", look.size);
  Label(Child(e, panel, look.parts + "Title", {0, look.titleY, 0}), look.title, 76, look.titleSize)
      .color = look.titleColor;
  // Runs before this function returns, so the caller's `fill` may capture its locals by reference.
  fill(panel);
  // Built last, so it stays on top of whatever the page shows near its bottom (a shop's tip).
  engine::Ref<engine::GameObject> shown(&panel);
  engine::Button& close =
      CaptionedButton(e, panel, look.parts + "Close", "Close", {0, look.closeY, 0}, {320, 120});
  close.AddListener(close, [shown] {
    if (shown) shown->SetActive(false);
  });
  // Still shown at this point: hiding the page until it is wanted is the caller's part.
  return panel;
}

}  // namespace scene_parts
