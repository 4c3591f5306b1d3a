#include "frontend/Browser.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/PlayerPrefs.h"
#include "engine/SaveCopyPacer.h"
#include "engine/SaveTransfer.h"
#include "engine/Services.h"
#include "engine/SqliteStore.h"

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

// A phone's motor through the page's vibration call. A desktop browser has the call too but
// no motor behind it: only a touch screen's page offers it.
void ConnectPageVibration(engine::Vibrator& vibrator) {
  const bool motor = EM_ASM_INT({
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return typeof navigator.vibrate == 'function' && touch ? 1 : 0;
  });
  if (!motor) return;
  vibrator.SetMotor([](int ms) {
    EM_ASM(
        {
          try {
            navigator.vibrate($0);
          } catch (e) {
          }
        },
        ms);
  });
}

// An export is downloaded, and an import is the file the player picks; both pass through the
// page's memory files, outside the folder that is copied to its storage.
constexpr const char* kExportScratch = "/tmp/hexfray-export.db";
constexpr const char* kImportScratch = "/tmp/hexfray-import.db";
constexpr const char* kDownloadName = "hexfray-save.db";

std::optional<engine::SaveTransfer::Chosen> PickedFile() {
  if (!EM_ASM_INT({ return Module["hexfrayPicked"] ? 1 : 0; })) return std::nullopt;
  char name[256] = {};
  const double bytes = EM_ASM_DOUBLE(
      {
        var picked = Module["hexfrayPicked"];
        var name = new TextEncoder().encode(String(picked.name).slice(0, 80));
        HEAPU8.set(name.subarray(0, $1 - 1), $0);
        return picked.brought ? -1 : picked.bytes;
      },
      name, static_cast<int>(sizeof name));
  EM_ASM({ Module["hexfrayPicked"] = null; });
  engine::SaveTransfer::Chosen chosen{kImportScratch, name, std::nullopt};
  if (bytes >= 0) chosen.tooBig = static_cast<std::uintmax_t>(bytes);
  return chosen;
}

void ConnectPageSaveFiles(engine::SaveTransfer& transfer) {
  EM_ASM({ Module["hexfraySaveLimitBytes"] = $0; },
         static_cast<double>(engine::kSaveFileLimitBytes));
  engine::SaveTransfer::Page page;
  page.scratch = kExportScratch;
  page.downloadName = kDownloadName;
  page.download = [](const std::filesystem::path& written) {
    EM_ASM(
        {
          if (Module["hexfrayDownload"])
            Module["hexfrayDownload"](UTF8ToString($0), UTF8ToString($1));
        },
        written.c_str(), kDownloadName);
  };
  page.choose = [] {
    EM_ASM(
        {
          if (Module["hexfrayPick"]) Module["hexfrayPick"](UTF8ToString($0));
        },
        kImportScratch);
  };
  page.chosen = PickedFile;
  transfer.SetPage(std::move(page));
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
  ConnectPageVibration(engine.Platform().Vibration());
  ConnectPageSaveFiles(engine.Platform().Transfer());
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
