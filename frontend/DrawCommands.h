#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace frontend {

// Where the logical portrait screen sits in the output: scale and offset of the letterbox.
struct View {
  int outputW = 1080, outputH = 1920;
  float logicalW = 1080, logicalH = 1920;
  float scale = 1, offsetX = 0, offsetY = 0;

  static View Fit(int outputW, int outputH, float logicalW, float logicalH);
  // Logical point (y up) to output pixels (y down), and back.
  SDL_FPoint ToOutput(float x, float y) const;
  engine::Vec2 ToLogical(float px, float py) const;
};

// One copy of a texture, or one piece of geometry (textured or coloured by its vertices).
struct DrawCommand {
  SDL_Texture* texture = nullptr;
  bool geometry = false;
  SDL_FRect dst{};
  SDL_Rect src{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color mod{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
};

// A frame as draw commands, back to front, over a background colour; each command's hash
// tells whether it is the same as one of an earlier frame.
struct FrameCommands {
  View view;
  engine::Color clear{0, 0, 0, 1};
  std::vector<DrawCommand> cmds;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<std::uint64_t> hashes;  // one per command, made by Finish
  bool coveredByFirst = false;        // the first commands hide the whole screen together

  void Clear();
  // Hashes the commands and looks at what the first ones hide, once they are all made.
  void Finish();
  std::uint64_t Hash() const;  // of the whole frame

  SDL_Rect ScreenRect() const;
  SDL_Rect Box(std::size_t i) const;  // what command i covers in the output
  // Whether the command copies opaque pixels over the screen's whole height from x0 to x1.
  bool CopiedOver(const DrawCommand& c, float x0, float x1) const;
  // `allDrawn`: every command follows, so what the first ones hide together needs no fill.
  void DrawBackground(SDL_Renderer* r, bool allDrawn) const;
  // Every command but those `skip` marks (when given), within `only` (all when null).
  void Draw(SDL_Renderer* r, const std::vector<char>* skip, const SDL_Rect* only = nullptr) const;

 private:
  std::uint64_t CommandHash(const DrawCommand& c) const;
  bool FirstCommandsCover() const;
};

SDL_Color ToSdl(engine::Color c);

// Folds the bytes of a plain value into a running FNV-1a hash.
template <class T>
void HashBytes(std::uint64_t& h, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    h = (h ^ p[i]) * 1099511628211ull;
}
inline constexpr std::uint64_t kHashStart = 14695981039346656037ull;

}  // namespace frontend
