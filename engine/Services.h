#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ads.h"
#include "engine/DataFile.h"
#include "engine/Reachability.h"
#include "engine/SaveTransfer.h"
#include "engine/Settings.h"
#include "engine/Vibrator.h"

namespace engine {

class Engine;

// Quitting and the frame rate the front end aims for.
class Application {
 public:
  explicit Application(Engine& engine) : engine_(engine) {}
  void Quit();
  // Whether the player can end the game from inside it: a browser page has no process to end,
  // so its menu offers no way out that would only stop the page.
  bool CanQuit() const { return canQuit_; }
  void SetCanQuit(bool can) { canQuit_ = can; }
  int TargetFrameRate() const { return targetFrameRate_; }
  // 0 or below: as fast as the front end goes.
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

 private:
  Engine& engine_;
  int targetFrameRate_ = 60;
  bool canQuit_ = true;
};

// What the platform offers the game besides scenes: the application, the network check, the
// read-only data folder, the settings, the advertising layer, the vibration motor and the way a
// save leaves and comes. Screen size and camera come from the engine and its Camera.
class Services {
 public:
  explicit Services(Engine& engine);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Application& App() { return app_; }
  Reachability& Network() { return network_; }
  const Reachability& Network() const { return network_; }

  // The game's read-only data; names inside it only ("LevelData.json").
  void SetDataFolder(std::filesystem::path root) { data_ = DataFolder(std::move(root)); }
  const DataFolder& Data() const { return data_; }
  TextFile ReadDataText(std::string_view name) const { return data_.ReadText(name); }

  // Reads settings.json; false with `errors` naming file and field when anything is wrong
  // (what could be read is still used).
  [[nodiscard]] bool LoadSettings(const std::filesystem::path& file, Faults& errors);
  const AppSettings& Settings() const { return settings_; }
  void SetSettings(AppSettings settings) { settings_ = std::move(settings); }

  AdService& Ads() { return *ads_; }
  Vibrator& Vibration() { return vibrator_; }
  const Vibrator& Vibration() const { return vibrator_; }
  SaveTransfer& Transfer() { return transfer_; }

  // The local calendar day as one number (20261223 for 23 December 2026); tests fix it.
  int LocalDay() const;
  void SetLocalDayOverride(std::optional<int> day) { dayOverride_ = day; }

 private:
  Application app_;
  Reachability network_;
  DataFolder data_{"data"};
  AppSettings settings_;
  std::unique_ptr<AdService> ads_;
  Vibrator vibrator_;
  SaveTransfer transfer_;
  std::optional<int> dayOverride_;
};

}  // namespace engine
