/*
 * Turns a settings file into AppSettings: the loader hands the opened file to the reader, which
 * fetches the fields by path, passes on the file's faults and then clamps the timings.
 */
#include "engine/Settings.h"

#include <algorithm>

#include "engine/DataFile.h"

namespace engine {

AppSettings ReadSettings(DataFile& file, Faults& errors) {
  AppSettings s;
  s.applicationId = file.String("/application/id");
  s.adsAppId = file.String("/ads/appId");
  s.interstitialUnit = file.String("/ads/interstitialUnit");
  s.appOpenUnit = file.String("/ads/appOpenUnit");
  s.rewardedUnit = file.String("/ads/rewardedUnit");
  s.interstitialSeconds = file.Float("/ads/interstitialSeconds", s.interstitialSeconds);
  s.appOpenSeconds = file.Float("/ads/appOpenSeconds", s.appOpenSeconds);
  s.rewardedSeconds = file.Int("/ads/rewardedSeconds", s.rewardedSeconds);
  s.advertSortingOrder = file.Int("/ads/sortingOrder", s.advertSortingOrder);
  s.advertLines = file.StringArray("/ads/lines");
  // Collected after the last read, so that faults from the reads above can be among them.
  errors.Add(file.AllErrors());
  // A negative wait would close an advert before it is seen.
  s.interstitialSeconds = std::max(0.0f, s.interstitialSeconds);
  s.appOpenSeconds = std::max(0.0f, s.appOpenSeconds);
  // -5 becomes 0 and 5 stays 5; clamping adds no fault, so a negative time is corrected silently.
  s.rewardedSeconds = std::max(0, s.rewardedSeconds);
  return s;
}

AppSettings LoadSettingsFile(const std::filesystem::path& path, Faults& errors) {
  DataFile file = DataFile::Load(path);
  return ReadSettings(file, errors);
}

}  // namespace engine
