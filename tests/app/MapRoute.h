#pragma once

#include <string>
#include <vector>

// Where the player's way into a battle begins: the menu itself, or the launch's start scene with
// its loading bar and the advert that follows it.
enum class RouteStart { Menu, Launch };

// The harness lines that open `level` as a player does: the home page's Play, the map scrolled
// to the level after `lastWon`, the level's button, then its panel's Play. The battle scene is
// built at the end of the frame that takes the last tap. An even play count opens the level
// without an advert first.
inline std::vector<std::string> MapRoute(int level, int lastWon, RouteStart from) {
  std::vector<std::string> lines = {"pref PlayCount int 2",
                                    "pref LastLevel int " + std::to_string(lastWon)};
  if (from == RouteStart::Launch) {
    lines.insert(lines.end(), {"scene Start", "frames 2", "wait 2.1", "tap HouseAdvert/Panel"});
  } else {
    lines.insert(lines.end(), {"scene MenuAncient", "frames 2"});
  }
  lines.insert(lines.end(), {"tap Canvas/HomePage/Play", "wait 3",
                             "tap Canvas/Map/Content/Level" + std::to_string(level),
                             "tap Canvas/LevelInfo/Play"});
  return lines;
}
