/*
 * Opens scenes from the start-up screen and runs the bar shown meanwhile. One behaviour changes
 * scene as soon as it starts, another when its button is pressed. The bar depends on neither:
 * enabling it rewinds the fill and notes the time, its updates work out the fill from that time,
 * and at the end it hides itself and requests the advert.
 */
#include "menus/LoadMenu.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/SceneList.h"

void LoadMenu::Start() {
  SceneList::Open(engine(), SceneList::kMenuName);
}

void LoadMenu::Load() {
  SceneList::Open(engine(), SceneList::kMenu);
}

void LoadMenu::Reflect(engine::Reflection& r) {
  r.Operation("Load", [this] { Load(); });
}

void LoadLevel::Start() {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button) return;
  button->AddListener(*this, [this] {
    // The designer's name: one that no scene has leaves the button doing nothing, as an empty one.
    if (!_sceneName.empty()) (void)engine().LoadScene(_sceneName);
  });
}

void LoadLevel::Reflect(engine::Reflection& r) {
  r.Field("_sceneName", _sceneName);
}

void ImageFillController::Awake() {
  gameObject().DontDestroyOnLoad();
}

void ImageFillController::OnEnable() {
  initialFillValue = 0;
  if (fillSlider) fillSlider->SetValue(0);
  isFilling = true;
  fillStartTime = GameClock().Time();
}

void ImageFillController::Update() {
  if (!isFilling) return;
  double elapsed = GameClock().Time() - fillStartTime;
  // Worked out from the start time, not added up frame by frame, so uneven frames cause no drift:
  // 0.5 s into a fillingTime of 2 gives 0.25.
  float part = std::clamp(static_cast<float>(elapsed / fillingTime), 0.0f, 1.0f);
  if (fillSlider)
    fillSlider->SetValue(initialFillValue + part * (targetFillValue - initialFillValue));
  if (elapsed < fillingTime) return;
  if (fillSlider) fillSlider->SetValue(targetFillValue);
  isFilling = false;
  if (fillSlider) fillSlider->gameObject().SetActive(false);
  engine().Platform().Ads().ShowAppOpen();
}

void ImageFillController::Reflect(engine::Reflection& r) {
  r.Value("fill", [this] { return fillSlider ? fillSlider->Value() : 0.0f; });
  r.Value("isFilling", [this] { return isFilling; });
  r.Field("fillingTime", fillingTime);
}
