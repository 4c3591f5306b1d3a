/*
 * Passes quit requests to the engine, loads settings while collecting their faults, and turns the
 * clock into a day number.
 */
#include "engine/Services.h"

#include <ctime>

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

bool Services::LoadSettings(const std::filesystem::path& file, Faults& errors) {
  // A list of its own, so faults already in `errors` do not make this load return false.
  Faults found;
  settings_ = LoadSettingsFile(file, found);
  errors.Add(found);
  return found.Empty();
}

int Services::LocalDay() const {
  if (dayOverride_) return *dayOverride_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 126, 11 and 23 give 20261223.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace engine
