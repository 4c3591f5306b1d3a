#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class DataFile;
class Faults;

// The application's identifiers and the house adverts' timings, read from settings.json.
// Nothing here has a built-in identifier: until a file is loaded they are empty.
struct AppSettings {
  std::string applicationId;
  std::string adsAppId;
  std::string interstitialUnit;
  std::string appOpenUnit;
  std::string rewardedUnit;

  float interstitialSeconds = 3;  // unscaled seconds before the panel closes by itself
  float appOpenSeconds = 3;
  int rewardedSeconds = 5;  // length of the rewarded countdown
  int advertSortingOrder = 30000;
  std::vector<std::string> advertLines;  // one is shown per advert, in turn
};

// Reads every field; on any error `errors` names the file and the field, and the fields that
// could be read are still used.
AppSettings ReadSettings(DataFile& file, Faults& errors);
AppSettings LoadSettingsFile(const std::filesystem::path& file, Faults& errors);

}  // namespace engine
