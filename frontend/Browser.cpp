#include "frontend/Browser.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/PlayerPrefs.h"
#include "engine/Services.h"

namespace frontend {
namespace {

engine::Engine* pageEngine = nullptr;

void CopySaveOut() {
  // The page queues the copy: one runs at a time, and a request during one runs after it.
  EM_ASM({
    if (Module["hexfraySaveSync"]) Module["hexfraySaveSync"]();
  });
}

}  // namespace

void ConnectBrowserPage(engine::Engine& engine) {
  pageEngine = &engine;
  engine.Platform().Network().SetProbe(
      [] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; });
  engine.Prefs().SetCommitListener(CopySaveOut);
}

}  // namespace frontend

// The page calls this when it is hidden or left: a phone may end a hidden page without warning.
extern "C" EMSCRIPTEN_KEEPALIVE void hexfray_page_hidden() {
  if (frontend::pageEngine) frontend::pageEngine->Prefs().Commit();
  frontend::CopySaveOut();
}

#endif
