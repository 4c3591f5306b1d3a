#pragma once

#include "engine/Behaviour.h"

namespace engine {
class AudioMixer;
class Slider;
}  // namespace engine

// Turns the volume sliders' moves into the mixers' levels and keeps them in the save.
class MixerVol : public engine::Behaviour {
 public:
  engine::AudioMixer* Mixer = nullptr;  // music: "MasterVol"
  engine::AudioMixer* SFX = nullptr;    // sound effects: "SFXVol"

  // Decibels, passed on unchanged.
  void SetMasterVol(float Vol);
  void SetSFXVol(float Vol);
  // Connects a slider's moves to one of the two, for as long as this behaviour lives.
  void Bind(engine::Slider& music, engine::Slider& effects);

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "MixerVol"; }
};
