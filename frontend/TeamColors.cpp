/*
 * Swaps the key colours of the art for shades of a team's range. Parse fills the key palette and
 * the ranges from text, and Load only reads the file for it. Recolor then works out one shade per
 * key through RecolorKey and replaces the matching pixels. Without keys, or for an unknown team,
 * it leaves the surface as it is.
 */
#include "frontend/TeamColors.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/PixelOps.h"

namespace frontend {

std::uint32_t RecolorKey(std::uint32_t key, std::uint32_t reference, std::uint32_t mid,
                         std::uint32_t max, std::uint32_t min) {
  auto lum = [](std::uint32_t c) {
    return (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3.0f;
  };
  auto lerp = [](std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      float ca = (a >> shift) & 255, cb = (b >> shift) & 255;
      out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
  };
  float k = lum(key), ref = lum(reference);
  // Against 0xEC008C (brightness 125.3), key 0x760046 (62.7) gives t = 0.5, halfway from min to
  // mid. A black reference takes mid rather than dividing by zero.
  if (k <= ref) return lerp(min, mid, ref > 0 ? k / ref : 1);
  return lerp(mid, max, (k - ref) / std::max(1.0f, 255 - ref));
}

bool TeamColors::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line, id;
  auto hexList = [](const std::string& s) {
    std::vector<std::uint32_t> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ','))
      out.push_back(static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 16)));
    return out;
  };
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    // On a blank line the search gives npos, and npos + 1 wraps to 0, so everything is erased.
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.rfind("magenta=", 0) == 0) keys_ = hexList(line.substr(8));
    if (line.rfind("id=", 0) == 0) id = line.substr(3);
    if (line.rfind("rgb=", 0) == 0 && !id.empty()) {
      auto v = hexList(line.substr(4));
      // Values come as average, maximum, minimum; a shorter list leaves the team's range
      // unchanged.
      if (v.size() >= 3) ranges_[id] = {v[0], v[1], v[2]};
    }
  }
  return !keys_.empty();
}

bool TeamColors::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

void TeamColors::Recolor(SDL_Surface& s, const std::string& team) const {
  auto it = ranges_.find(team);
  if (it == ranges_.end() || keys_.empty()) return;
  // The purest key is the reference shade that maps to the team's average colour.
  constexpr std::uint32_t kReference = 0xEC008C;
  std::map<std::uint32_t, std::uint32_t> map;
  for (std::uint32_t k : keys_)
    map[k] = RecolorKey(k, kReference, it->second.mid, it->second.max, it->second.min);
  for (int y = 0; y < s.h; ++y) {
    std::uint32_t* row = pixels::Row(s, y);
    for (int x = 0; x < s.w; ++x) {
      // Only exact RGB matches change; alpha is ignored here and kept below.
      auto m = map.find(row[x] & 0xFFFFFF);
      if (m != map.end()) row[x] = (row[x] & 0xFF000000u) | m->second;
    }
  }
}

}  // namespace frontend
