// Lists the files of the art package that the manifest uses, one a line, relative to the art
// root: what a bundle must carry and nothing more. With --root, prints the art root instead.
// Usage: hexfray_art_files [--root] [manifest]
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "frontend/Manifest.h"

int main(int argc, char** argv) {
  bool printRoot = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root") {
      printRoot = true;
    } else if (path.empty() && !a.empty() && a[0] != '-') {
      path = a;
    } else {
      std::cerr << "usage: hexfray_art_files [--root] [manifest]\n";
      return 2;
    }
  }
  frontend::Manifest manifest;
  std::string error;
  if (!manifest.Load(path.empty() ? frontend::DefaultManifestPath() : path, error)) {
    std::cerr << "hexfray_art_files: " << error << "\n";
    return 1;
  }
  std::string root = frontend::FindArtRoot(manifest, "");
  if (root.empty()) {
    std::cerr << "hexfray_art_files: the art package was not found\n";
    return 1;
  }
  if (printRoot) {
    std::cout << root << "\n";
    return 0;
  }
  std::set<std::string> files;
  for (const std::string& f : manifest.AllFiles())
    if (!f.empty() && f[0] != '@') files.insert(f);  // "@id" is a picture of the manifest
  if (!manifest.Music().empty()) files.insert(manifest.Music());
  // The font the game would use: the first one that is there. Paths outside the package are
  // not carried; a bundle has only what lies under the root.
  std::error_code ec;
  for (const std::string& f : manifest.Fonts()) {
    if (f.empty() || f[0] == '/') continue;
    if (std::filesystem::exists(root + "/" + f, ec)) {
      files.insert(f);
      break;
    }
  }
  int missing = 0;
  for (const std::string& f : files) {
    if (!std::filesystem::exists(root + "/" + f, ec)) {
      std::cerr << "hexfray_art_files: missing " << f << "\n";
      ++missing;
      continue;
    }
    std::cout << f << "\n";
  }
  return missing ? 1 : 0;
}
