#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// The names the manifest may write for the drawing code's choices. Each value's name is
// written once, in its table: the manifest reader turns names into values as it loads (any
// other name is a fault naming the file and the field), and the drawing code sees only values.

enum class Shape : std::uint8_t {
  Arrows,
  Bars,
  Bolt,
  Border,
  Bulb,
  Cross,
  Disc,
  Gem,
  Glow,
  Gradient,
  Hex,
  Panel,
  Plus,
  Radial,
  Rect,
  Ring,
  RoundRect,
  Skull,
  Star,
  Sword,
  Vignette,
};
enum class Blend : std::uint8_t { Alpha, Add, Multiply };
enum class Fit : std::uint8_t { Stretch, Contain, Cover };
enum class Mask : std::uint8_t { Circle, Hex };  // cut the layer to that shape
// A sprite's drawn movement, for sets whose art has few or no frames for an animation.
enum class Motion : std::uint8_t { None, Bob, Walk, Lunge, Cast, Hit, Fade, Guard };
enum class Anchor : std::uint8_t { Center, Bottom };  // of the object's rectangle

template <class E>
struct Named {
  std::string_view name;
  E value;
};

template <class E, std::size_t N>
class NameTable {
 public:
  constexpr explicit NameTable(const Named<E> (&entries)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      entries_[i] = entries[i];
  }

  std::optional<E> Find(std::string_view name) const {
    for (const Named<E>& e : entries_)
      if (e.name == name) return e.value;
    return std::nullopt;
  }
  std::string_view Name(E value) const {
    for (const Named<E>& e : entries_)
      if (e.value == value) return e.name;
    return {};
  }
  // "a, b, c": every name, in the table's order.
  std::string List() const {
    std::string out;
    for (const Named<E>& e : entries_)
      out += (out.empty() ? "" : ", ") + std::string(e.name);
    return out;
  }
  constexpr const std::array<Named<E>, N>& Entries() const { return entries_; }
  // Every value from 0 to N - 1 named exactly once: a table with a gap or with two names for
  // one value fails to compile.
  constexpr bool NamesEveryValueOnce() const {
    for (std::size_t v = 0; v < N; ++v) {
      int times = 0;
      for (const Named<E>& e : entries_)
        times += static_cast<std::size_t>(e.value) == v;
      if (times != 1) return false;
    }
    return true;
  }

 private:
  std::array<Named<E>, N> entries_{};
};

inline constexpr NameTable<Shape, 21> kShapeNames({
    {"arrows", Shape::Arrows},
    {"bars", Shape::Bars},
    {"bolt", Shape::Bolt},
    {"border", Shape::Border},
    {"bulb", Shape::Bulb},
    {"cross", Shape::Cross},
    {"disc", Shape::Disc},
    {"gem", Shape::Gem},
    {"glow", Shape::Glow},
    {"gradient", Shape::Gradient},
    {"hex", Shape::Hex},
    {"panel", Shape::Panel},
    {"plus", Shape::Plus},
    {"radial", Shape::Radial},
    {"rect", Shape::Rect},
    {"ring", Shape::Ring},
    {"roundrect", Shape::RoundRect},
    {"skull", Shape::Skull},
    {"star", Shape::Star},
    {"sword", Shape::Sword},
    {"vignette", Shape::Vignette},
});
inline constexpr NameTable<Blend, 3> kBlendNames({
    {"alpha", Blend::Alpha},
    {"add", Blend::Add},
    {"multiply", Blend::Multiply},
});
inline constexpr NameTable<Fit, 3> kFitNames({
    {"stretch", Fit::Stretch},
    {"contain", Fit::Contain},
    {"cover", Fit::Cover},
});
inline constexpr NameTable<Mask, 2> kMaskNames({{"circle", Mask::Circle}, {"hex", Mask::Hex}});
inline constexpr NameTable<Motion, 8> kMotionNames({
    {"bob", Motion::Bob},
    {"walk", Motion::Walk},
    {"lunge", Motion::Lunge},
    {"cast", Motion::Cast},
    {"hit", Motion::Hit},
    {"fade", Motion::Fade},
    {"guard", Motion::Guard},
    {"none", Motion::None},
});
inline constexpr NameTable<Anchor, 2> kAnchorNames({
    {"center", Anchor::Center},
    {"bottom", Anchor::Bottom},
});

static_assert(kShapeNames.NamesEveryValueOnce() && kBlendNames.NamesEveryValueOnce() &&
              kFitNames.NamesEveryValueOnce() && kMaskNames.NamesEveryValueOnce() &&
              kMotionNames.NamesEveryValueOnce() && kAnchorNames.NamesEveryValueOnce());

}  // namespace frontend
