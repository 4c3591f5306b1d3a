// Draws a picture of the manifest as a square icon: the web page's app icons are made this way
// at build time, from the game's own art, at each size a phone asks for.
// Usage: hexfray_icon PICTURE SIZE OUT.png [manifest]
#include <SDL_image.h>

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "frontend/Composer.h"
#include "frontend/Manifest.h"
#include "frontend/Pixels.h"
#include "frontend/TeamColors.h"

namespace {

constexpr int kLargestIcon = 1024;

int Usage() {
  std::cerr << "usage: hexfray_icon PICTURE SIZE OUT.png [manifest] (SIZE from 16 to "
            << kLargestIcon << ")\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) return Usage();
  const std::string id = argv[1], sizeText = argv[2], out = argv[3];
  int size = 0;
  auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 16 ||
      size > kLargestIcon)
    return Usage();
  frontend::Manifest manifest;
  std::string error;
  if (!manifest.Load(argc == 5 ? argv[4] : frontend::DefaultManifestPath(), error)) {
    std::cerr << "hexfray_icon: " << error << "\n";
    return 1;
  }
  const frontend::PictureSpec* recipe = manifest.Picture(id);
  if (!recipe) {
    std::cerr << "hexfray_icon: the manifest has no picture \"" << id << "\"\n";
    return 1;
  }
  const std::string root = frontend::FindArtRoot(manifest, "");
  if (root.empty()) {
    std::cerr << "hexfray_icon: the art package was not found\n";
    return 1;
  }
  std::vector<std::string> missing;
  frontend::TeamColors teams;
  if (!manifest.TeamColorFile().empty() && !teams.Load(root + "/" + manifest.TeamColorFile()))
    missing.push_back(manifest.TeamColorFile());
  frontend::Composer composer(root, teams);
  frontend::PictureSpec square = *recipe;
  square.width = square.height = size;  // composed at its size, not its own scaled
  frontend::Surface icon = composer.Compose(square, missing);
  // An icon short of its art would be installed on phones as it is: no icon rather than that.
  for (const std::string& file : missing)
    std::cerr << "hexfray_icon: " << id << " lacks " << file << "\n";
  if (!icon || !missing.empty()) return 1;
  if (IMG_SavePNG(icon.get(), out.c_str()) != 0) {
    std::cerr << "hexfray_icon: " << out << ": " << IMG_GetError() << "\n";
    return 1;
  }
  return 0;
}
