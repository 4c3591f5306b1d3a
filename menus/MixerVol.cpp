/*
 * Each slider move becomes a mixer level and a stored preference; the preference is written even
 * when no mixer is set.
 */
#include "menus/MixerVol.h"

#include "engine/Audio.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "progression/SaveKeys.h"

void MixerVol::SetMasterVol(float Vol) {
  if (Mixer) Mixer->SetFloat("MasterVol", Vol);
  Prefs().SetFloat(SaveKeys::Master, Vol);
}

void MixerVol::SetSFXVol(float Vol) {
  if (SFX) SFX->SetFloat("SFXVol", Vol);
  Prefs().SetFloat(SaveKeys::SFX, Vol);
}

void MixerVol::Bind(engine::Slider& music, engine::Slider& effects) {
  // The sliders keep these callbacks, so each holds a Ref and tests it: a move after this
  // behaviour is gone does nothing.
  engine::Ref<MixerVol> self(this);
  music.onValueChanged.push_back([self](float v) {
    if (self) self->SetMasterVol(v);
  });
  effects.onValueChanged.push_back([self](float v) {
    if (self) self->SetSFXVol(v);
  });
}

void MixerVol::Reflect(engine::Reflection& r) {
  r.Operation("SetMasterVol", engine::Arg::Number,
              [this](const nlohmann::json& j) { SetMasterVol(j.get<float>()); });
  r.Operation("SetSFXVol", engine::Arg::Number,
              [this](const nlohmann::json& j) { SetSFXVol(j.get<float>()); });
}
