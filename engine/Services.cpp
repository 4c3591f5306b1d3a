#include "engine/Services.h"

#include "engine/Ads.h"
#include "engine/Engine.h"

namespace engine {

void Application::Quit() {
  engine_.RequestQuit();
}

Services::Services(Engine& engine)
    : app_(engine),
      network_(engine.GameClock()),
      ads_(std::make_unique<AdService>(engine, settings_)) {}

Services::~Services() = default;

bool Services::LoadSettings(const std::filesystem::path& file, std::vector<std::string>& errors) {
  settings_ = LoadSettingsFile(file, errors);
  return errors.empty();
}

}  // namespace engine
