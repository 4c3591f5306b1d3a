#pragma once

#include <optional>
#include <string>
#include <vector>

// The latest game time a picture may be taken at, so that no run goes on for hours.
inline constexpr int kMaxPictureSeconds = 600;

// The command line of the hexfray program.
struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<unsigned long long> seed;
  std::optional<std::string> savePath;
  std::optional<bool> online;  // --online / --offline override the real check
  std::optional<std::string> scene;
  std::optional<int> level;           // opens this level as the map would
  bool tournament = false;            // ... in tournament mode
  std::optional<std::string> levels;  // a level set file in place of the shipped one
  std::optional<std::string> screenshot;
  double screenshotAt = 1.0;
  bool autoplay = false;  // the scene's bot plays it to the end, headless
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error` to one sentence.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
