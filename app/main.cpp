#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

#ifdef __EMSCRIPTEN__
int main() {
  return RunBrowserApp();
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A fault the game did not foresee must not pass for a failed expectation (exit code 1).
  try {
    return RunApp(args, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "hexfray: internal error: " << e.what() << "\n";
  }
  return kInternalError;
}
#endif
