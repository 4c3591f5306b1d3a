/*
 * Keeps pictures and map content in step with their controls: bar moves place the content, and
 * drags only move the bar, so both take the same path.
 */
#include "menus/ScrollContent.h"

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

void ScrollContent::Start() {
  if (!bar) return;
  // The bar keeps this listener, so it holds a Ref it can test instead of a bare `this`.
  engine::Ref<ScrollContent> self(this);
  bar->onValueChanged.push_back([self](float) {
    if (self) self->Follow();
  });
  Follow();
}

void ScrollContent::Follow() {
  if (!bar || !content) return;
  float v = bar->Value();
  content->localPosition = origin + engine::Vec3{travel.x * v, travel.y * v, 0};
}

void ScrollContent::OnDrag(const engine::PointerEvent& e) {
  if (!bar) return;
  // Content follows the finger: a drag against the travel direction raises the value.
  float length = travel.x * travel.x + travel.y * travel.y;
  if (length <= 0) return;
  // The drag projected onto `travel`, as a share of its length: with travel (0, -1000), a drag of
  // (0, -100) adds 0.1.
  float along = (e.delta.x * travel.x + e.delta.y * travel.y) / length;
  bar->SetValue(bar->Value() + along);
}

void SliderFill::LateUpdate() {
  if (slider && fill) fill->fillAmount = slider->Normalized();
}

void NearPicture::LateUpdate() {
  if (!image || image->sprite == sprite) return;
  const float screen = engine().ScreenSize().y;
  const float y = gameObject().Position().y;
  const float half = image->size.y / 2;
  if (y + half > -screen && y - half < 2 * screen) image->sprite = sprite;
}
