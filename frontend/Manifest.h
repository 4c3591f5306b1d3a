#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "frontend/ArtNames.h"

namespace frontend {

// The largest side of a composed picture or crop, in pixels: twice the logical screen's height
// and then some, and a surface that any machine can allocate.
inline constexpr int kMaxPictureSide = 4096;

// One layer of a composed picture: a file of the art package or a drawn shape, placed in a
// rectangle given as fractions of the picture (x, y from the top-left, width, height).
struct Layer {
  std::string file;                        // relative to the art root
  std::optional<Shape> shape;              // drawn instead of a file
  std::optional<std::array<int, 4>> crop;  // x, y, w, h in source pixels
  std::array<float, 4> rect{0, 0, 1, 1};
  engine::Color tint;                // multiplies the layer
  engine::Color color;               // shape fill
  engine::Color color2{0, 0, 0, 0};  // second shape colour: edge or gradient end
  std::string team;                  // team colour that replaces the magenta key
  Fit fit = Fit::Stretch;
  Blend blend = Blend::Alpha;
  std::optional<Mask> mask;
  float desaturate = 0;  // 0 keeps colours, 1 makes them grey
  float tile = 0;        // repeat the file every `tile` picture pixels
  bool tileHex = false;  // repeat as hexagons (terrain art): columns interlock
  float width = 0.08f;   // ring and edge widths, as a fraction of the size
  bool shadow = false;   // a soft dark drop shadow under the layer
  int points = 5;        // star tips
  float inner = 0.45f;   // star inner corners, as a fraction of the radius
};

struct PictureSpec {
  int width = 0, height = 0;  // composing size; 0 takes the first file's size
  std::vector<Layer> layers;
  bool pixelArt = false;  // scale with nearest neighbours
};

struct AnimationSpec {
  std::vector<std::string> frames;  // files, after the skin's base and range expansion
  float fps = 8;
  bool loop = true;
  Motion motion = Motion::None;
};

struct SkinSpec {
  std::map<std::string, AnimationSpec, std::less<>> animations;
  std::string team;
  engine::Color tint;
  float scale = 1;
};

struct SpriteSetSpec {
  std::map<std::string, SkinSpec, std::less<>> skins;
  std::string defaultSkin;
  std::map<int, std::string> states;  // Animator "State" -> animation name
  bool flip = false;                  // the art faces the other way
  bool pixelArt = true;
  Anchor anchor = Anchor::Center;
};

struct SoundSpec {
  std::vector<std::string> files;  // one is picked per play
  float volume = 1;
  // Long music, played from its file as it goes instead of decoded whole first: one at a time.
  bool stream = false;
};

// The art and sound manifest: every picture id, sprite set and sound the game uses.
class Manifest {
 public:
  // False with a message naming the file and the field when the manifest is broken.
  [[nodiscard]] bool Load(const std::string& path, std::string& error);
  [[nodiscard]] bool Parse(const std::string& text, const std::string& name, std::string& error);

  const PictureSpec* Picture(const std::string& id) const;
  const SpriteSetSpec* SpriteSet(const std::string& id) const;
  const SoundSpec* Sound(const std::string& path) const;
  const std::map<std::string, PictureSpec, std::less<>>& Pictures() const { return pictures_; }
  const std::map<std::string, SpriteSetSpec, std::less<>>& SpriteSets() const { return sprites_; }
  const std::map<std::string, SoundSpec, std::less<>>& Sounds() const { return sounds_; }

  const std::vector<std::string>& RootCandidates() const { return roots_; }
  const std::string& RootEnv() const { return rootEnv_; }
  const std::string& TeamColorFile() const { return teamColors_; }
  const std::vector<std::string>& Fonts() const { return fonts_; }
  const std::string& Music() const { return music_; }

  // Every file the manifest refers to, for checks and for the missing-art report.
  std::vector<std::string> AllFiles() const;

 private:
  std::map<std::string, PictureSpec, std::less<>> pictures_;
  std::map<std::string, SpriteSetSpec, std::less<>> sprites_;
  std::map<std::string, SoundSpec, std::less<>> sounds_;
  std::vector<std::string> roots_;
  std::string rootEnv_ = "HEXFRAY_ART_ROOT";
  std::string teamColors_;
  std::vector<std::string> fonts_;
  std::string music_;
};

// "a-{1..3}.png" -> a-1.png, a-2.png, a-3.png; text without a range stays as it is.
std::vector<std::string> ExpandRange(const std::string& pattern);

// "#rrggbb", "#rrggbbaa" or "rrggbb"; nothing when it is not a colour.
std::optional<engine::Color> ParseColor(const std::string& text);

// The folder the art package is installed in: the override, else the manifest's environment
// variable, else the first candidate that exists; empty when none is found.
std::string FindArtRoot(const Manifest& manifest, const std::string& override);

// The manifest shipped with the game (assets/art.json beside the executable's sources).
std::string DefaultManifestPath();

}  // namespace frontend
