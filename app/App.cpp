#include "app/App.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <streambuf>
#include <variant>

#include "app/Autoplay.h"
#include "app/BalanceReport.h"
#include "app/Bot.h"
#include "app/Demo.h"
#include "app/Dump.h"
#include "app/Harness.h"
#include "app/Match3Autoplay.h"
#include "app/RunPlan.h"
#include "app/Scenes.h"
#include "app/StopSignal.h"
#include "app/scenes/MenuScenes.h"
#include "app/scenes/ResumePanel.h"
#include "engine/Audio.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/SaveTransfer.h"
#include "engine/Services.h"
#include "engine/SqliteStore.h"
#include "engine/Ui.h"
#include "level/BattleJournal.h"
#include "level/FrameSteps.h"
#include "level/GameData.h"
#include "level/GameSpeed.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "match3/GameSystem.h"
#include "progression/SaveKeys.h"

#ifdef HEXFRAY_HAS_FRONTEND
#include "frontend/MessageBox.h"
#include "frontend/Window.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/OutOfSight.h"
#include "frontend/Browser.h"
#endif

std::filesystem::path AssetDir() {
  if (const char* env = std::getenv("HEXFRAY_ASSETS"); env && *env) return env;
  return HEXFRAY_ASSET_DIR;
}

std::filesystem::path DataDir() {
  if (const char* env = std::getenv("HEXFRAY_ASSETS"); env && *env)
    return std::filesystem::path(env) / "data";
  return HEXFRAY_DATA_DIR;
}

std::string DefaultScene() {
  const LevelData* level =
      LevelLibrary::Instance ? LevelLibrary::Instance->data.levels.Find(kDefaultLevel) : nullptr;
  return level ? level->Map : std::string(Levels::Maps.front());
}

AppSetup SetUpEngine(engine::Engine& engine, const Options& options, const EngineSetUp& how) {
  AppSetup setup;
  RegisterGameScenes(engine);
  RegisterScriptHooks(engine.Hooks());
  engine.Seed(how.seed ? *how.seed : std::random_device{}());
  if (options.online) engine.Platform().Network().SetOverride(*options.online);
  std::optional<GameData> read;
  if (!how.levels) {
    engine::Faults errors;
    std::optional<std::filesystem::path> levelSet;
    if (options.levels) levelSet = *options.levels;
    read = LoadGameData(AssetDir(), levelSet, errors);
    if (!errors.Empty()) {
      // Refused before the save is opened, so a bad set never touches it.
      for (auto& e : errors.Lines())
        setup.fatal.push_back("hexfray: the levels cannot be played: " + e);
      return setup;
    }
  }
  LevelLibrary::Install(engine, how.levels ? *how.levels : std::move(*read));
  engine.Platform().SetDataFolder(DataDir());
  engine::Faults settingsFaults;
  if (!engine.Platform().LoadSettings(AssetDir() / "settings.json", settingsFaults))
    for (auto& e : settingsFaults.Lines())
      setup.notices.push_back(e);
  engine.Prefs().SetKindRule(SaveKeys::DeclaredKind);
  if (!how.saveInMemory) {
    const SaveLocation location = SaveLocationOf(options);
    engine::AttachResult save = engine::AttachSave(engine.Prefs(), location.file, location.place);
    if (!save.message.empty()) setup.notices.push_back(save.message);
    setup.saveRefused = save.refused;
#ifndef __EMSCRIPTEN__
    // In the save's own folder: the game writes nothing of its own elsewhere.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(location.file, ec).parent_path();
    engine.Platform().Transfer().SetFiles(folder / kExportFileName, folder / kImportFileName);
#endif
  }
  // A machine without a motor can try the vibration all the same: each pulse is told on
  // standard error. The window gives the real motor where there is one.
  if (const char* vibration = std::getenv("HEXFRAY_VIBRATION"); vibration && *vibration) {
    if (std::string_view(vibration) == "stderr")
      engine.Platform().Vibration().SetMotor(
          [](int ms) { std::cerr << "hexfray: vibration " << ms << " ms\n"; });
    else
      setup.notices.push_back("hexfray: HEXFRAY_VIBRATION takes only \"stderr\"; it is ignored.");
  }
  BattleJournal::Install(engine);
  // The options admit only the game's choices, so the save takes it.
  if (options.speed) (void)GameSpeed::Choose(engine.Prefs(), *options.speed);
  return setup;
}

SaveLocation SaveLocationOf(const Options& options) {
#ifdef __EMSCRIPTEN__
  (void)options;
  return {std::filesystem::path(frontend::kBrowserSaveDir) / "save.db", engine::SavePlace::Own};
#else
  const std::string named = options.savePath.value_or(std::string());
  return {engine::SavePathFromEnvironment(named),
          named.empty() ? engine::SavePlace::Own : engine::SavePlace::Named};
#endif
}

namespace {

using Mode = RunPlan::Mode;
using Driver = RunPlan::Driver;
using Opening = RunPlan::Opening;

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool aThere = fs::exists(a, ec), bThere = fs::exists(b, ec);
  if (aThere && bThere) return fs::equivalent(a, b, ec);
  return !aThere && !bThere && fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// A slip of the command line must not cost the player the save: a picture is never written
// over it, the files SQLite keeps beside it or any other database.
std::optional<std::string> PictureOverData(const Options& options) {
  if (!options.screenshot) return std::nullopt;
  const std::filesystem::path picture = *options.screenshot;
  const std::string named = "--screenshot \"" + picture.string() + "\" names ";
  const std::filesystem::path save = SaveLocationOf(options).file;
  for (const std::filesystem::path& file : engine::SaveFiles(save)) {
    if (SameFile(picture, file)) {
      return named + (file == save ? "the save" : "a file of the save \"" + save.string() + "\"") +
             "; a picture is never written over it.";
    }
  }
  if (engine::IsDatabaseFile(picture)) {
    return named + "a database; a picture is never written over it.";
  }
  return std::nullopt;
}

// A game started from a desktop has no terminal: what it said before its first frame is shown
// in a message box as well. Never headless.
void ShowInWindow(bool windowed, bool fatal, const std::string& said) {
#ifdef HEXFRAY_HAS_FRONTEND
  if (windowed && !said.empty()) {
    frontend::ShowMessageBox(fatal ? frontend::MessageKind::Error : frontend::MessageKind::Warning,
                             said);
  }
#else
  (void)windowed, (void)fatal, (void)said;
#endif
}

// Passes everything on to `to` and keeps a copy: what a run says at its start.
class KeptOutput : public std::streambuf {
 public:
  explicit KeptOutput(std::ostream& to) : to_(to) {}
  const std::string& Kept() const { return kept_; }

 private:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    kept_ += static_cast<char>(c);
    to_.put(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    kept_.append(text, static_cast<size_t>(count));
    to_.write(text, count);
    return count;
  }
  std::ostream& to_;
  std::string kept_;
};

// The script's lines, from standard input or a file; nothing (after a message) when unreadable.
std::istream* OpenScript(const Options& options, std::istream& in, std::ifstream& file,
                         std::ostream& err) {
  const std::string& name = *options.script;
  if (name == "-") return &in;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    err << "hexfray: the script \"" << name << "\" is a folder, not a file.\n";
    return nullptr;
  }
  file.open(name);
  if (!file) {
    err << "hexfray: cannot read the script \"" << name << "\".\n";
    return nullptr;
  }
  return &file;
}

std::string ScriptName(const Options& options) {
  return *options.script == "-" ? "<stdin>" : *options.script;
}

// Loads what the run opens with; false (after a message) when it cannot be had.
bool Open(engine::Engine& engine, Opening opening, const Options& options, std::ostream& err) {
  switch (opening) {
    case Opening::Nothing:
      return true;
    case Opening::StartScene:
      return engine.LoadSceneNow(SceneList::kStartName);
    case Opening::Scene:
      if (engine.LoadSceneNow(*options.scene)) return true;
      err << "hexfray: there is no scene \"" << *options.scene << "\".\n";
      return false;
    case Opening::Level: {
      std::string error;
      if (StartLevel(engine, options.level.value_or(kDefaultLevel), options.tournament, true,
                     error))
        return true;
      err << "hexfray: " << error << ".\n";
      return false;
    }
  }
  return false;
}

// A run that a signal stopped ends as one, after the frame it was in; it did not do its work.
int Stopped(int code, std::ostream& err) {
  const int signal = StopSignal::Received();
  if (!signal) return code;
  err << "hexfray: stopped by signal " << signal << " before the run was done.\n";
  return StopSignal::ExitCode(signal);
}

// Values that could not be saved are lost when the process ends: that is never a success.
int FinalCommit(engine::Engine& engine, int code, std::ostream& err) {
  engine::PlayerPrefs& prefs = engine.Prefs();
  if (prefs.Commit()) return code;
  err << prefs.StorageError() << " The last changes are lost.\n";
  return code == Harness::kOk ? kSaveFailed : code;
}

// The kill and the dump of a resume test, at the end of a battle frame, after its commit.
void WatchBattleFrames(engine::Engine& engine, const Options& options, std::ostream& out) {
  BattleJournal* watched = BattleJournal::Of(engine);
  if (!watched || (!options.killAtFrame && options.dumpAtFrames.empty())) return;
  const long last = options.dumpAtFrames.empty() ? -1
                                                 : *std::max_element(options.dumpAtFrames.begin(),
                                                                     options.dumpAtFrames.end());
  engine.AddEndOfFrameHook(
      *watched, [&engine, &out, kill = options.killAtFrame, dumps = options.dumpAtFrames, last] {
        BattleJournal* journal = BattleJournal::Of(engine);
        if (!journal || !journal->Recording()) return;
        const auto frame = static_cast<long>(journal->Frame());
        // Killed only once everything up to that frame is on disk: under a lock held by another
        // program the frames go on unsaved, and a kill then would test nothing.
        const engine::PlayerPrefs& prefs = engine.Prefs();
        if (kill && frame >= *kill && prefs.HasStorage() && !prefs.SavingFails())
          std::raise(SIGKILL);
        if (std::find(dumps.begin(), dumps.end(), frame) != dumps.end()) {
          engine.StartNow();  // as the harness's own dump finds the scene
          out << DumpText(DumpState(engine)) << std::endl;
          if (frame == last) std::_Exit(Harness::kOk);
        }
      });
}

// ---- one function per mode -------------------------------------------------------------------

int PrintUsage(std::ostream& out) {
  out << UsageText();
  return 0;
}

// The balance page from a file of the bot's lines, on standard output.
int WriteBalance(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& runsFile = *options.balance;
  std::ifstream runs(runsFile);
  if (!runs) {
    err << "hexfray: cannot read the runs \"" << runsFile << "\".\n";
    return Harness::kScriptError;
  }
  engine::Faults dataFaults;
  GameData data = LoadGameData(AssetDir(), options.levels, dataFaults);
  std::vector<std::string> errors = dataFaults.Lines();
  auto rows = BalanceReport::Collect(runs, errors);
  for (auto& e : errors)
    err << "hexfray: " << runsFile << ": " << e << "\n";
  if (!errors.empty()) return Harness::kScriptError;
  BalanceReport::Write(out, rows, data.levels, kBalanceCommand);
  return 0;
}

// The battle bot makes a fresh game for every run.
int RunBotRuns(const RunPlan& run, const Options& options, std::ostream& out, std::ostream& err) {
  AutoplayPlan plan;
  if (!options.allLevels) plan.levels.push_back(options.level.value_or(kDefaultLevel));
  plan.seed = run.seed.value_or(kReplaySeed);
  plan.runs = options.runs.value_or(1);
  plan.speed = options.speed.value_or(GameSpeed::kChoices.front());
  plan.tournament = options.tournament;
  if (options.levels) plan.levelSet = *options.levels;
  return Stopped(RunAutoplay(plan, out, err), err);
}

// The scene's own bot plays the loaded scene to its end.
int RunSceneBot(engine::Engine& engine, std::ostream& out, std::ostream& err) {
  if (engine.FindObjectOfType<GameSystem>()) return Stopped(RunMatch3Autoplay(engine, out), err);
  err << "hexfray: --autoplay plays the swap board (--scene Match3); \"" << engine.ActiveSceneName()
      << "\" has none.\n";
  return Harness::kScriptError;
}

// Draws the scene offscreen at the asked game time (or now, when a script went past it).
int TakePicture(engine::Engine& engine, const Options& options, std::ostream& err) {
#ifdef HEXFRAY_HAS_FRONTEND
  frontend::WindowOptions window;
  window.screenshotPath = *options.screenshot;
  if (options.screenshotAt) window.screenshotAt = *options.screenshotAt;
  return frontend::RunHeadlessScreenshot(engine, window, err);
#else
  (void)engine, (void)options;
  err << "hexfray: this build has no front end to draw a screenshot with.\n";
  return Harness::kScriptError;
#endif
}

// A script's verdict is the exit code; its picture is taken once it has passed.
int RunHeadlessScript(engine::Engine& engine, const RunPlan& plan, const Options& options,
                      std::istream& script, std::ostream& out, std::ostream& err) {
  Harness harness(engine, out, err);
  const int code = Stopped(harness.Run(script, ScriptName(options)), err);
  return code == Harness::kOk && plan.picture ? TakePicture(engine, options, err) : code;
}

// Headless and unscripted, a bot shows the scene: the battle's demo, or the swap board's own.
int RunHeadlessShow(engine::Engine& engine, std::ostream& out, std::ostream& err) {
  if (SceneHasBattle(engine)) return Stopped(RunDemo(engine, out, err), err);
  if (engine.FindObjectOfType<GameSystem>()) return Stopped(RunMatch3Autoplay(engine, out), err);
  err << "hexfray: \"" << engine.ActiveSceneName()
      << "\" has no bot to show it without a window; drive it with --script or draw it with "
         "--screenshot.\n";
  return Harness::kScriptError;
}

int RunHeadlessPicture(engine::Engine& engine, const Options& options, std::ostream& err) {
  const int code = Stopped(Harness::kOk, err);
  return code == Harness::kOk ? TakePicture(engine, options, err) : code;
}

#ifdef HEXFRAY_HAS_FRONTEND
// The window runs the frames; a script or the bot, if any, plays before each of them.
int RunInWindow(engine::Engine& engine, const RunPlan& plan, const Options& options,
                std::istream* script, std::ostream& out, std::ostream& err) {
  frontend::WindowOptions window;
  window.stepFrame = GameSpeed::StepFrame;
  if (plan.picture) {
    window.screenshotPath = *options.screenshot;
    if (options.screenshotAt) window.screenshotAt = *options.screenshotAt;
  }
  std::unique_ptr<Harness> harness;
  std::unique_ptr<Bot::Player> bot;
  if (plan.driver == Driver::Script) {
    harness = std::make_unique<Harness>(engine, out, err);
    harness->SetSource(ScriptName(options));
    harness->UseWindowClock();
    auto lineNumber = std::make_shared<int>(0);
    auto done = std::make_shared<bool>(false);
    window.beforeFrame = [&harness, script, lineNumber, done](engine::Engine&) {
      if (harness->Holding()) return true;
      std::string line;
      if (*done || !std::getline(*script, line)) {
        *done = true;
        return true;  // the script is done; keep the window
      }
      return harness->RunLine(line, ++*lineNumber);
    };
    window.wantsEveryFrame = [done] { return !*done; };
  }
  if (plan.driver == Driver::Bot) {
    bot = std::make_unique<Bot::Player>(engine);
    window.beforeFrame = [&bot](engine::Engine&) {
      bot->BeforeFrame();
      return true;
    };
  }
  const int code = frontend::RunWindow(engine, window);
  return harness && harness->ExitStatus() != 0 ? harness->ExitStatus() : code;
}
#endif

// The save set up as a game's is (the one --save names, or the game's own), then copied out or
// replaced; what came of it is the run's one line.
int MoveSave(const RunPlan& plan, const Options& options, std::ostream& out, std::ostream& err) {
  engine::Engine engine;
  AppSetup setup = SetUpEngine(engine, options, {.seed = kReplaySeed});
  for (auto& fault : setup.fatal)
    err << fault << "\n";
  for (auto& notice : setup.notices)
    err << notice << "\n";
  if (!setup.fatal.empty() || setup.saveRefused) return Harness::kScriptError;
  engine::PlayerPrefs& prefs = engine.Prefs();
  engine::TransferOutcome outcome;
  if (plan.mode == Mode::ExportSave) {
    outcome = engine::ExportSave(prefs, *options.exportSave);
  } else {
    const std::string& file = *options.importSave;
    outcome = engine::ApplyImport(prefs, engine::ReadImport(file, prefs.Kinds(), file));
  }
  (outcome.done ? out : err) << (outcome.done ? "" : "hexfray: ") << outcome.message << "\n";
  return outcome.done ? 0 : Harness::kScriptError;
}

// Every mode that plays a game: the engine set up, what it said before its first frame (in a
// message box too when it opens a window), the opening scene, then the mode's own frames.
int RunGame(const RunPlan& plan, const Options& options, std::istream& in, std::ostream& out,
            std::ostream& err) {
  const bool windowed = plan.mode == Mode::Window;
  if (plan.stopSignals) StopSignal::Install();
  KeptOutput kept(err);
  std::ostream said(&kept);  // standard error until the first frame
  const auto cannotStart = [&] {
    ShowInWindow(windowed, true, kept.Kept());
    return Harness::kScriptError;
  };
  if (auto fault = plan.picture ? PictureOverData(options) : std::nullopt) {
    said << "hexfray: " << *fault << "\n";
    return cannotStart();
  }
  engine::Engine engine;
  AppSetup setup = SetUpEngine(engine, options, {.seed = plan.seed});
  for (auto& fault : setup.fatal)
    said << fault << "\n";
  if (!setup.fatal.empty()) return cannotStart();
  for (auto& notice : setup.notices)
    said << notice << "\n";
  if (setup.saveRefused) return cannotStart();
  engine.Prefs().SetNoticeHandler([&err](const std::string& notice) { err << notice << "\n"; });
  if (BattleJournal* journal = BattleJournal::Of(engine))
    journal->SetNoticeHandler([&err](const std::string& notice) { err << notice << "\n"; });
  WatchBattleFrames(engine, options, out);
  std::ifstream scriptFile;
  std::istream* script = nullptr;
  if (options.script && !(script = OpenScript(options, in, scriptFile, said))) return cannotStart();
  if (!Open(engine, plan.opening, options, said)) return cannotStart();
  ShowInWindow(windowed, false, kept.Kept());
  // A relaunch after a kill: the battle that was neither finished nor left is offered again.
  if (plan.offerResume) OfferResume(engine);
  int code = kInternalError;
  switch (plan.mode) {
    case Mode::SceneBot:
      code = RunSceneBot(engine, out, err);
      break;
    case Mode::Window:
#ifdef HEXFRAY_HAS_FRONTEND
      code = RunInWindow(engine, plan, options, script, out, err);
#endif
      break;
    case Mode::Script:
      code = RunHeadlessScript(engine, plan, options, *script, out, err);
      break;
    case Mode::Show:
      code = RunHeadlessShow(engine, out, err);
      break;
    case Mode::Picture:
      code = RunHeadlessPicture(engine, options, err);
      break;
    case Mode::Usage:
    case Mode::Balance:
    case Mode::BotRuns:
    case Mode::ExportSave:
    case Mode::ImportSave:
      break;  // these make no game of their own
  }
  return FinalCommit(engine, code, err);
}

}  // namespace

int RunApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    err << "hexfray: " << error << "\n" << UsageText();
    return Harness::kScriptError;
  }
#ifdef HEXFRAY_HAS_FRONTEND
  const bool display = MayOpenWindow(*options) && frontend::HasDisplay();
#else
  const bool display = false;
#endif
  const auto planned = PlanRun(*options, display);
  if (const auto* refused = std::get_if<std::string>(&planned)) {
    err << "hexfray: " << *refused << "\n";
    return Harness::kScriptError;
  }
  const RunPlan& plan = std::get<RunPlan>(planned);
  switch (plan.mode) {
    case Mode::Usage:
      return PrintUsage(out);
    case Mode::Balance:
      return WriteBalance(*options, out, err);
    case Mode::BotRuns:
      StopSignal::Install();
      return RunBotRuns(plan, *options, out, err);
    case Mode::ExportSave:
    case Mode::ImportSave:
      return MoveSave(plan, *options, out, err);
    default:
      return RunGame(plan, *options, in, out, err);
  }
}

#ifdef __EMSCRIPTEN__
namespace {
engine::Engine* browserEngine = nullptr;

// Each button that can be pressed now, by name: where it is (logical pixels, origin bottom-left).
nlohmann::json ButtonsShown(engine::Engine& engine) {
  nlohmann::json buttons = nlohmann::json::object();
  for (engine::GameObject* o : engine.AllObjects()) {
    if (!o->ActiveInHierarchy() || !o->GetComponent<engine::Button>() || !engine::CanvasOf(*o))
      continue;
    engine::Vec3 at = o->Position();
    buttons[o->name] = {at.x, at.y};
  }
  return buttons;
}
}  // namespace

int RunBrowserApp() {
  browserEngine = new engine::Engine;  // never freed: the page's frames use it
  engine::Engine& engine = *browserEngine;
  Options options;
  AppSetup setup = SetUpEngine(engine, options);
  for (auto& notice : setup.notices)
    std::cerr << notice << "\n";
  engine.Platform().App().SetCanQuit(false);  // a page is left by the browser, not by the game
  frontend::ConnectBrowserPage(engine, {[] { return BattleInPlay(*browserEngine); },
                                        [] { PauseBattleInPlay(*browserEngine); }});
  BattleJournal* journal = BattleJournal::Of(engine);
  if (journal)
    journal->SetNoticeHandler([](const std::string& line) { std::cerr << line << "\n"; });
  // The page opens where the installed game does, at the start scene; the page's "?level=N"
  // opens a level instead (its tests fight one), checked as --level is.
  if (const char* level = std::getenv("HEXFRAY_LEVEL"); level && *level) {
    std::string error;
    if (auto asked = ParseOptions({"--level", level}, error); asked && asked->level)
      options.level = asked->level;
    else
      std::cerr << "hexfray: the page's level is ignored: "
                << (error.empty() ? "it names no one level." : error) << "\n";
  }
  std::string dropped;
  // A page that was closed in the middle of a battle asks about it instead of opening a new one.
  const bool unfinished = journal && journal->HasBattleToResume(dropped);
  if (unfinished
          ? !engine.LoadSceneNow(SceneList::kStartName)
          : !Open(engine, options.level ? Opening::Level : Opening::StartScene, options, std::cerr))
    return 2;
  if (unfinished) OfferResume(engine);
  frontend::WindowOptions window;
  window.stepFrame = GameSpeed::StepFrame;
  window.artRoot = frontend::kBrowserArtRoot;
  return frontend::StartBrowserWindow(engine, window);
}

// The page's tests read the game through this: the state dump, the logical screen size, and
// where each tile of the board and each button that can be pressed is on it (logical pixels,
// origin bottom-left).
extern "C" EMSCRIPTEN_KEEPALIVE const char* hexfray_probe() {
  static std::string text;
  if (!browserEngine) return "{}";
  engine::Engine& engine = *browserEngine;
  nlohmann::json state = DumpState(engine);
  nlohmann::json tiles = nlohmann::json::object();
  if (auto* address = engine.Hooks().FindAddress("tile")) {
    if (state.contains("board") && state["board"].contains("columns")) {
      auto& columns = state["board"]["columns"];
      for (size_t c = 0; c < columns.size(); ++c) {
        for (size_t r = 0; r < columns[c].size(); ++r) {
          std::string at = std::to_string(c) + "," + std::to_string(r), error;
          if (auto p = (*address)(engine, at, error)) tiles[at] = {p->x, p->y};
        }
      }
    }
  }
  nlohmann::json buttons = ButtonsShown(engine);
  engine::Vec2 screen = engine.ScreenSize();
  text = DumpText(nlohmann::json{
      {"state", state}, {"tiles", tiles}, {"buttons", buttons}, {"screen", {screen.x, screen.y}}});
  return text.c_str();
}

// The measuring script plays as a player would, with touches, where the bot would put its
// finger, and presses buttons by name: cheap enough to ask often, unlike the probe's whole dump.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hexfray_finger() {
  static std::string text;
  if (!browserEngine) return "{}";
  nlohmann::json points = nlohmann::json::array();
  for (engine::Vec2 p : Bot::FingerPath(*browserEngine))
    points.push_back({p.x, p.y});
  engine::Vec2 screen = browserEngine->ScreenSize();
  text = nlohmann::json{{"scene", browserEngine->ActiveSceneName()},
                        {"points", points},
                        {"buttons", ButtonsShown(*browserEngine)},
                        {"screen", {screen.x, screen.y}}}
             .dump();
  return text.c_str();
}
#endif
