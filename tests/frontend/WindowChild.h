#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

// What the window tests share: they re-run themselves in a child process on a display of their
// own (a real one, or one that xvfb-run starts).
namespace frontend_test {

// Tests run side by side: each starts its display search elsewhere, so two servers never race
// for the same number.
inline std::string FreeDisplayHint() {
  return std::to_string(100 + getpid() % 800);
}

// The window's child process keeps the sanitizers' checks, less the system libraries' leaks.
inline std::string LeakRules() {
  return "LSAN_OPTIONS=suppressions=" + std::string(HEXFRAY_FRONTEND_ASSETS) +
         "/../tests/frontend/lsan.supp";
}

inline bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The shell command that runs `child` on a display: the test's own, or a server that xvfb-run
// starts; empty when there is neither.
inline std::string OnADisplay(const std::string& child) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return child;
  if (OnPath("xvfb-run") && OnPath("xauth"))
    return "xvfb-run -a -n " + FreeDisplayHint() + " -s '-screen 0 1080x1920x24' " + child;
  return "";
}

}  // namespace frontend_test
