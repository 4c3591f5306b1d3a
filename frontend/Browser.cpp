#include "frontend/Browser.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cmath>

#include "engine/PlayerPrefs.h"
#include "engine/SaveCopyPacer.h"
#include "engine/Services.h"

namespace frontend {
namespace {

engine::Engine* pageEngine = nullptr;
engine::SaveCopyPacer copyPacer;
PageHooks pageHooks;
engine::Lifetime pageLife;  // the page's own hooks live as long as the page
bool inPlay = false;

// The page holds the screen awake while a battle is played; it hears of each change only.
void TellBattleInPlay() {
  const bool now = pageHooks.battleInPlay && pageHooks.battleInPlay();
  if (now == inPlay) return;
  inPlay = now;
  EM_ASM(
      {
        if (Module["hexfrayBattleInPlay"]) Module["hexfrayBattleInPlay"]($0 != 0);
      },
      now);
}

void CopySaveOut() {
  // The page queues the copy: one runs at a time, and a request during one runs after it.
  EM_ASM({
    if (Module["hexfraySaveSync"]) Module["hexfraySaveSync"]();
  });
}

void WakePacer(void*);

void Follow(engine::SaveCopyPacer::Action action) {
  if (action.copy) CopySaveOut();
  if (action.wakeInMs > 0)
    emscripten_async_call(WakePacer, nullptr, static_cast<int>(std::ceil(action.wakeInMs)));
}

void WakePacer(void*) {
  Follow(copyPacer.Woken(emscripten_get_now()));
}

}  // namespace

bool FilesStillComing() {
  return EM_ASM_INT({ return Module["hexfrayPartsLeft"] > 0 ? 1 : 0; }) != 0;
}

int FilePartsArrived() {
  return EM_ASM_INT({ return Module["hexfrayPartsArrived"] | 0; });
}

void ConnectBrowserPage(engine::Engine& engine, PageHooks hooks) {
  pageEngine = &engine;
  pageHooks = std::move(hooks);
  engine.AddEndOfFrameHook(pageLife, TellBattleInPlay);
  engine.Platform().Network().SetProbe(
      [] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; });
  engine.Prefs().SetCommitListener([](const engine::PrefChanges& changes) {
    Follow(copyPacer.Committed(changes, emscripten_get_now()));
  });
  // The page's tests read how long a battle's journal may wait for its copy.
  EM_ASM({ Module["hexfrayJournalCopyGapMs"] = $0; }, engine::SaveCopyPacer::kJournalCopyGapMs);
}

}  // namespace frontend

// The page calls this when it is hidden or left, or turned the way it is not played: what runs
// pauses, and as a phone may end a hidden page without warning, what the journal held back is
// copied out now too.
extern "C" EMSCRIPTEN_KEEPALIVE void hexfray_page_hidden() {
  if (frontend::pageHooks.outOfSight) frontend::pageHooks.outOfSight();
  // A failed commit has told the player and keeps its keys for the next frame's; the copy
  // still takes what is on disk.
  if (frontend::pageEngine) (void)frontend::pageEngine->Prefs().Commit();
  frontend::copyPacer.CopyingAnyway(emscripten_get_now());
  frontend::CopySaveOut();
}

#else

namespace frontend {

bool FilesStillComing() {
  return false;
}

int FilePartsArrived() {
  return 0;
}

}  // namespace frontend

#endif
