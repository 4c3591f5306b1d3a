#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace engine {
class Slider;
}

// In the start scene: moves on to the menu as soon as the scene starts.
class LoadMenu : public engine::Behaviour {
 public:
  void Start() override;
  void Load();
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LoadMenu"; }
};

// A button that opens the scene it names.
class LoadLevel : public engine::Behaviour {
 public:
  std::string _sceneName;
  void Start() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LoadLevel"; }
};

// The start-up loading bar: fills for two seconds each time it is shown, surviving the move to
// the menu, then hides and asks for the app-open advert.
class ImageFillController : public engine::Behaviour {
 public:
  engine::Slider* fillSlider = nullptr;
  float targetFillValue = 1;
  float fillingTime = 2;
  float initialFillValue = 0;
  double fillStartTime = 0;
  bool isFilling = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "ImageFillController"; }
};
