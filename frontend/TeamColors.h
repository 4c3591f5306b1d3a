#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace frontend {

// Team colours: the key colours of the art and the ranges they are replaced with.
class TeamColors {
 public:
  // Reads the package's colour file; false when it is missing or has no key palette.
  [[nodiscard]] bool Load(const std::string& path);
  // Parses the text of such a file.
  [[nodiscard]] bool Parse(const std::string& text);
  // Replaces every key colour in place by the named team's shade of the same brightness.
  void Recolor(SDL_Surface& s, const std::string& team) const;
  bool Has(const std::string& team) const { return ranges_.contains(team); }

 private:
  struct Range {
    std::uint32_t mid, max, min;
  };
  std::vector<std::uint32_t> keys_;  // 0xRRGGBB
  std::map<std::string, Range> ranges_;
};

// Shade of `key` for a team range: darker keys go toward the range's minimum, lighter ones
// toward its maximum, the reference key itself becomes the range's average.
std::uint32_t RecolorKey(std::uint32_t key, std::uint32_t reference, std::uint32_t mid,
                         std::uint32_t max, std::uint32_t min);

}  // namespace frontend
