/*
 * Plays the export and import of saves through the game's own menu and pause panels, checking the
 * messages on screen as well as the stored values. GameRun sets up an engine on a save file and
 * feeds script lines to a harness, while the fixture gives two pretend devices a folder each. A
 * save travels by being exported in one folder and copied or written to the import name in the
 * other. A run must be destroyed before its save file is read from outside, which is why several
 * runs live in blocks or behind a pointer. The last test replaces the files with callbacks that
 * play the part of a web page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Harness.h"
#include "board/GameManager.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/SqliteStore.h"
#include "engine/Ui.h"
#include "level/BattleJournal.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The progress a save carries to another device: coins, stars, levels, upgrades and swords.
constexpr const char* kProgress =
    "pref PlayCount int 4\n"
    "pref LastC int 4200\n"
    "pref LastLevel int 7\n"
    "pref Level3Stars int 2\n"
    "pref Level7Stars int 3\n"
    "pref FemalePowerLevel int 4\n"
    "pref Sword2Bought int 1\n"
    "pref Sword2Level int 3\n"
    "pref SelectedSword text Sword2\n"
    "pref SelectedCharacter text Female\n";
// PlayCount is left out because launching the game is not progress to carry over. Sword2Power is
// not among the values set above, so the running game has to have stored it before the export.
const std::vector<std::string> kProgressKeys = {
    "LastC",        "LastLevel",   "Level3Stars", "Level7Stars",   "FemalePowerLevel",
    "Sword2Bought", "Sword2Level", "Sword2Power", "SelectedSword", "SelectedCharacter"};

// One run of the installed game on a save of its own, set up as the program sets it up, and
// played through its controls.
class GameRun {
 public:
  // The fixed seed makes the random course of a run repeatable. Notices must be empty too, since a
  // save that was replaced or kept aside at the start would spoil what the test compares.
  explicit GameRun(const fs::path& save) {
    Options options;
    options.savePath = save.string();
    options.online = true;
    AppSetup setup = SetUpEngine(engine, options, {.seed = 1});
    EXPECT_THAT(setup.fatal, IsEmpty());
    EXPECT_THAT(setup.notices, IsEmpty());
  }
  void Lines(const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    // A failed line ends this call only, not the test that made it. The line counter runs on
    // across calls, so numbers are not reused within one run.
    while (std::getline(in, line))
      ASSERT_TRUE(harness.RunLine(line, ++line_)) << line << ": " << err.str();
  }
  // From the launch to the home page, past the start's advert.
  void Launch() { Lines("scene Start\nframes 2\nwait 2.1\ntap HouseAdvert/Panel\n"); }
  void OpenSettings() { Lines("tap Canvas/HomePage/Settings\nframes 2\n"); }
  // An object that is missing and one that is hidden both count as not shown, so a mistyped path
  // also passes an EXPECT_FALSE on this.
  bool Shown(const std::string& path) {
    engine::GameObject* o = engine.Find(path);
    return o && o->ActiveInHierarchy();
  }
  // Finds hidden objects as well, so a message can be read whether or not its panel is open.
  // Whether it is on screen has to be checked with Shown.
  std::string Text(const std::string& path) {
    engine::GameObject* o = engine.FindIncludingInactive(path);
    EXPECT_TRUE(o) << path;
    return o ? o->GetComponent<engine::Text>()->text : "";
  }
  engine::PlayerPrefs& Prefs() { return engine.Prefs(); }

  // The harness holds on to the engine and both streams, so they are declared before it and
  // outlive it.
  engine::Engine engine;
  std::ostringstream out, err;
  Harness harness{engine, out, err};

 private:
  int line_ = 0;
};

class SettingsPanelsTest : public ::testing::Test {
 protected:
  // This device's save, and the other device's, each in a folder of its own.
  fs::path Here(const std::string& name) { return Device(temp_ / "here", name); }
  fs::path There(const std::string& name) { return Device(temp_ / "there", name); }
  // An empty name gives the folder with a trailing separator, and parent_path of that gives the
  // folder itself: Here("").parent_path() is the "here" folder.
  static fs::path Device(const fs::path& dir, const std::string& name) {
    fs::create_directories(dir);
    return dir / name;
  }

  ScopedTempDir temp_{"hexfray-settings"};
};

TEST_F(SettingsPanelsTest, ASaveExportedFromTheMenuAndImportedOnAFreshSaveCarriesTheProgress) {
  std::vector<engine::PrefValue> exported;
  {
    // The block ends the first device's run before its exported file is copied. The values to
    // compare are kept outside it.
    GameRun there(There("save.db"));
    there.Lines(kProgress);
    there.Launch();
    there.OpenSettings();
    EXPECT_THAT(there.Text("Canvas/SetPanel/SaveFile/Where"),
                HasSubstr("Export writes \"hexfray-export.db\" and Import reads "
                          "\"hexfray-import.db\", both in \"" +
                          There("").parent_path().string() + "\"."));
    there.Lines("tap Canvas/SetPanel/SaveFile/Export\n");
    EXPECT_TRUE(there.Shown("Canvas/SaveMessage"));
    EXPECT_EQ(there.Text("Canvas/SaveMessage/Text"),
              "Your save was exported to \"" + There("hexfray-export.db").string() + "\".");
    // The values are taken from the running game after the export, so they include what the game
    // itself derived and not just the lines of kProgress.
    for (const std::string& key : kProgressKeys) {
      ASSERT_TRUE(there.Prefs().HasKey(key)) << key;
      exported.push_back(there.Prefs().Entries().find(key)->second);
    }
  }
  // The player carries the file over to the other device's folder.
  fs::copy_file(There("hexfray-export.db"), Here("hexfray-import.db"));

  // Held by pointer so that the run can be ended in the middle of the test, before the save file
  // is read directly.
  auto run = std::make_unique<GameRun>(Here("save.db"));
  GameRun& here = *run;
  // The 35 coins differ from the 4200 in the imported file, so a later reading shows which of the
  // two saves is in use.
  here.Lines("pref PlayCount int 2\npref LastC int 35\n");
  here.Launch();
  here.OpenSettings();
  here.Lines("tap Canvas/SetPanel/SaveFile/Import\n");
  ASSERT_TRUE(here.Shown("Canvas/SaveConfirm")) << here.Text("Canvas/SaveMessage/Text");
  EXPECT_EQ(here.Text("Canvas/SaveConfirm/Text"),
            "Import the save in \"" + Here("hexfray-import.db").string() +
                "\"? It holds 7 levels won and 4200 coins. It takes the place of this save, "
                "which is kept aside on this device.");
  // The frames after the tap give the menu scene time to load again on the new save.
  here.Lines("tap Canvas/SaveConfirm/Import\nframes 3\n");

  // The menu opens again on the new save and says how the import went.
  EXPECT_EQ(here.engine.ActiveSceneName(), SceneList::kMenuName);
  EXPECT_TRUE(here.Shown("Canvas/SaveMessage"));
  EXPECT_THAT(here.Text("Canvas/SaveMessage/Text"),
              HasSubstr("was imported; the save it took the place of is kept as \"" +
                        Here("save.db.replaced-").string()));
  EXPECT_EQ(here.Text("Canvas/HomePage/CoinBG/CoinText"), "4200");
  here.Lines("tap Canvas/SaveMessage/Ok\nframes 2\n");
  EXPECT_FALSE(here.Shown("Canvas/SaveMessage"));
  here.Lines("tap Canvas/HomePage/Play\nwait 3\n");
  // The third star of level 7 comes from the imported Level7Stars of 3, and the open level 8 from
  // the imported LastLevel of 7.
  EXPECT_TRUE(here.Shown("Canvas/Map/Content/Level7/Stars/S03"));
  EXPECT_FALSE(here.Shown("Canvas/Map/Content/Level8/Lock")) << "the next level is open";
  for (size_t i = 0; i < kProgressKeys.size(); ++i)
    EXPECT_EQ(here.Prefs().Entries().find(kProgressKeys[i])->second, exported[i])
        << kProgressKeys[i];

  // And it is the save from now on.
  run.reset();
  // Reads the file itself with the game closed. The checks above would also pass if the imported
  // values lived only in memory.
  const engine::SaveFileRead reopened = engine::ReadSaveFile(Here("save.db"), {});
  EXPECT_EQ(reopened.fault, "");
  EXPECT_TRUE(std::find(reopened.records.begin(), reopened.records.end(),
                        engine::PrefRecord{"LastC", 4200}) != reopened.records.end());
}

// Opens the file by itself, creating it if needed, and closes it again, so the game meets a
// finished database with no other connection on it.
void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// What the player may have put where the import is read, instead of a save exported by this
// game, is refused with the file's name and what it is, and the save stays as it was: no
// question asked, nothing kept aside.
TEST_F(SettingsPanelsTest, TheMenusImportRefusesWhatIsNoSaveAndKeepsTheSave) {
  // `make` receives the path the import will read, with nothing there yet. `fault` is the middle
  // of the message, between the quoted file name and the assurance that nothing changed.
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* fault;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, "does not exist"},
      {"a note", [](const fs::path& file) { std::ofstream(file) << "not a save at all"; },
       "holds something that is not a save"},
      {"another program's database",
       [](const fs::path& file) { Sql(file, "PRAGMA application_id = 7; CREATE TABLE s(n)"); },
       "is a database of another program"},
      {"a save of a format this game does not know",
       [](const fs::path& file) {
         engine::PlayerPrefs other;
         other.SetInt("LastC", 4200);
         // A real export is made first and only its version number is changed afterwards, so the
         // version is the one thing that can cause the refusal.
         ASSERT_TRUE(engine::ExportSave(other, file).done);
         Sql(file, "PRAGMA user_version = 7");
       },
       "is damaged (its format version 7 is unknown)"},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); },
       "is a folder, not a file"},
      {"a pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "is not a regular file"},
      {"too big",
       [](const fs::path& file) {
         // The file begins like an SQLite database, so its size is what gets it refused. At one
         // byte over 16 MB the message says 17 MB, because the size is rounded up; rounding down
         // would give the puzzling "16 MB, where a save is at most 16 MB".
         std::ofstream(file) << "SQLite format 3";
         fs::resize_file(file, engine::kSaveFileLimitBytes + 1);
       },
       "is larger than any save (17 MB, where a save is at most 16 MB)"},
  };
  // One run serves all the cases, so each has to end with the message closed and the settings
  // panel still open for the next tap.
  GameRun here(Here("save.db"));
  here.Lines("pref PlayCount int 2\npref LastC int 35\n");
  here.Launch();
  here.OpenSettings();
  const fs::path file = Here("hexfray-import.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left a file, a folder or a pipe under this name, and remove_all
    // clears any of them.
    fs::remove_all(file);
    c.make(file);
    // Listed after the case has made its file, so that file is in both counts and a difference can
    // only come from the import.
    const std::vector<fs::path> before{fs::directory_iterator(Here("").parent_path()), {}};
    here.Lines("tap Canvas/SetPanel/SaveFile/Import\n");
    EXPECT_FALSE(here.Shown("Canvas/SaveConfirm"));
    EXPECT_EQ(here.Text("Canvas/SaveMessage/Text"),
              "The file \"" + file.string() + "\" " + c.fault +
                  "; nothing was imported, and your save is as it was.");
    here.Lines("key Return\nframes 2\n");
    EXPECT_FALSE(here.Shown("Canvas/SaveMessage")) << "Enter answers the message";
    EXPECT_TRUE(here.Shown("Canvas/SetPanel"));
    EXPECT_EQ(here.Prefs().GetInt(SaveKeys::LastC), 35);
    const std::vector<fs::path> after{fs::directory_iterator(Here("").parent_path()), {}};
    EXPECT_EQ(after.size(), before.size()) << "nothing kept aside, nothing made";
  }
}

// The battle's journal belongs to this device: an import from the pause panel ends the battle
// and leaves nothing to resume, and the menu holds the imported values.
TEST_F(SettingsPanelsTest, AnImportFromTheBattlesPauseEndsTheBattleAndLeavesNothingToResume) {
  {
    GameRun there(There("save.db"));
    there.Lines(kProgress);
    // Exports straight into the other device's folder under the import name, which saves the
    // copying step of the menu test.
    ASSERT_TRUE(engine::ExportSave(there.Prefs(), Here("hexfray-import.db")).done);
  }
  GameRun here(Here("save.db"));
  // With level 3 as the last one won, level 4 can be opened from the map.
  here.Lines("pref PlayCount int 2\npref LastLevel int 3\n");
  here.Launch();
  here.Lines(
      "tap Canvas/HomePage/Play\nwait 3\ntap Canvas/Map/Content/Level4\n"
      "tap Canvas/LevelInfo/Play\nframes 2\nwait 2\nbot 2 3\ntap Canvas/PauseButton\n");
  ASSERT_TRUE(GameManager::Instance);
  // Without journal rows at this point, the check for an empty journal after the import would
  // prove nothing.
  ASSERT_THAT(here.Prefs().JournalRows(), testing::Not(IsEmpty())) << "a battle is kept";
  here.Lines("tap Canvas/PausePanel/SaveFile/Import\n");
  EXPECT_THAT(here.Text("Canvas/SaveConfirm/Text"),
              HasSubstr("It holds 7 levels won and 4200 coins. It takes the place of this save, "
                        "which is kept aside on this device. This battle ends, and the menu "
                        "opens."));
  here.Lines("tap Canvas/SaveConfirm/Import\nframes 3\n");

  EXPECT_EQ(here.engine.ActiveSceneName(), SceneList::kMenuName);
  // The import was started from the pause panel, so the clock has to run at normal speed again or
  // the menu would stand still.
  EXPECT_EQ(here.engine.GameClock().TimeScale(), 1);
  EXPECT_TRUE(here.Shown("Canvas/SaveMessage"));
  EXPECT_EQ(here.Prefs().GetInt(SaveKeys::LastC), 4200);
  EXPECT_THAT(here.Prefs().JournalRows(), IsEmpty());
  ASSERT_TRUE(TouranmentManager::instance);
  EXPECT_FALSE(TouranmentManager::instance->IsTournament);
  std::string dropped;
  // The stored rows are gone already; this asks the journal object, which lives on in the same
  // engine and could still remember the battle.
  EXPECT_FALSE(BattleJournal::Of(here.engine)->HasBattleToResume(dropped));
}

// A page downloads the export and asks the player for the file to import; what the page brings
// is read as a file would be.
TEST_F(SettingsPanelsTest, APageDownloadsTheExportAndImportsTheFileThePlayerChooses) {
  GameRun here(Here("save.db"));
  engine::SaveTransfer& transfer = here.engine.Platform().Transfer();
  std::vector<engine::PrefRecord> downloaded;
  int asked = 0;
  // Stands for the player's choice in the page. It stays empty until the test fills it, as while a
  // file dialog is open.
  std::optional<engine::SaveTransfer::Chosen> answer;
  const fs::path scratch = Here("page-export.db");
  transfer.SetPage({.scratch = scratch,
                    .downloadName = "hexfray-save.db",
                    .download =
                        [&](const fs::path& written) {
                          // The written file has to be read and copied during the callback,
                          // because the scratch file is gone once the export is done.
                          downloaded = engine::ReadSaveFile(written, {}).records;
                          fs::copy_file(written, Here("downloaded.db"));
                        },
                    .choose = [&] { ++asked; },
                    .chosen = [&] { return std::exchange(answer, std::nullopt); }});
  here.Lines(kProgress);
  here.Launch();
  here.OpenSettings();
  EXPECT_EQ(here.Text("Canvas/SetPanel/SaveFile/Where"),
            "Export downloads your save as a file; Import asks for one.");
  here.Lines("tap Canvas/SetPanel/SaveFile/Export\n");
  EXPECT_EQ(here.Text("Canvas/SaveMessage/Text"),
            "Your save is downloaded as \"hexfray-save.db\". Keep the file, and import it on the "
            "other device.");
  EXPECT_TRUE(std::find(downloaded.begin(), downloaded.end(), engine::PrefRecord{"LastC", 4200}) !=
              downloaded.end());
  EXPECT_FALSE(fs::exists(scratch)) << "the page keeps no copy";
  here.Lines("tap Canvas/SaveMessage/Ok\n");

  // The coins are lowered to 1 after the export, so the 4200 expected at the end can only come
  // from the import.
  here.Lines("pref LastC int 1\ntap Canvas/SetPanel/SaveFile/Import\n");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(here.Shown("Canvas/SaveConfirm")) << "nothing until the player has chosen";
  // The page states a size of 40 << 20 bytes, which is 40 MB, and no chosen.db exists yet. The
  // refusal therefore has to rest on the stated size, without reading a file.
  answer = {Here("chosen.db"), "my-phone.db", std::uintmax_t{40} << 20};
  here.Lines("frames 2\n");
  EXPECT_EQ(here.Text("Canvas/SaveMessage/Text"),
            "The file \"my-phone.db\" is larger than any save (40 MB, where a save is at most 16 "
            "MB); nothing was imported, and your save is as it was.");
  here.Lines("tap Canvas/SaveMessage/Ok\ntap Canvas/SetPanel/SaveFile/Import\n");
  fs::copy_file(Here("downloaded.db"), Here("chosen.db"));
  // With no size stated, the file itself is read this time. The message uses the player's name for
  // it, my-phone.db, and not the path it was stored under.
  answer = {Here("chosen.db"), "my-phone.db", std::nullopt};
  here.Lines("frames 2\n");
  ASSERT_TRUE(here.Shown("Canvas/SaveConfirm"));
  EXPECT_THAT(here.Text("Canvas/SaveConfirm/Text"), HasSubstr("\"my-phone.db\"? It holds"));
  EXPECT_FALSE(fs::exists(Here("chosen.db"))) << "the page's copy of the file goes once read";
  here.Lines("tap Canvas/SaveConfirm/Import\nframes 3\n");
  EXPECT_EQ(here.Prefs().GetInt(SaveKeys::LastC), 4200);
}

}  // namespace
