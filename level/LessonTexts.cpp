/*
 * Fills a LessonTexts from a data file, field by field. A fault does not stop the reading: it is
 * noted in the DataFile, and the whole list is handed to the caller's errors at the end.
 */
#include "level/LessonTexts.h"

#include "engine/DataFile.h"
#include "level/LessonRules.h"

namespace {

using engine::DataFile;

std::string Text(DataFile& f, const std::string& path) {
  std::string text = f.String(path);
  // The Has test keeps a missing field from also being reported as an empty text.
  if (f.Has(path) && text.empty()) f.Reject(path, "a text to show", "an empty text");
  return text;
}

std::vector<std::string> Lines(DataFile& f, const std::string& path, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t size = f.Size(path);
  if (f.Has(path) && size != count)
    f.Reject(path, std::to_string(count) + " lines, one per dialog level", std::to_string(size));
  for (std::size_t i = 0; i < size; ++i)
    lines.push_back(Text(f, DataFile::Child(path, i)));
  return lines;
}

}  // namespace

// Relies on `panels` having the order of kPanels. The pointer leads into this object and lasts no
// longer than it does; an unknown name gives null.
const LessonTexts::Panel* LessonTexts::FindPanel(std::string_view name) const {
  for (std::size_t i = 0; i < kPanels.size(); ++i)
    if (kPanels[i] == name) return &panels[i];
  return nullptr;
}

LessonTexts ReadLessonTexts(DataFile& f, engine::Faults& errors) {
  LessonTexts t;
  std::size_t steps = f.Size("/steps");
  if (f.Has("/steps") && steps != LessonTexts::kSteps)
    f.Reject("/steps", std::to_string(LessonTexts::kSteps) + " steps", std::to_string(steps));
  // Bounded on both sides: a file with four steps leaves the last two texts empty, and one with
  // eight has its extra steps left unread.
  for (std::size_t i = 0; i < t.steps.size() && i < steps; ++i)
    t.steps[i] = Text(f, DataFile::Child("/steps", i));
  t.next = Text(f, "/next");
  t.close = Text(f, "/close");
  for (std::size_t i = 0; i < LessonTexts::kPanels.size(); ++i) {
    std::string at = DataFile::Child("/panels", LessonTexts::kPanels[i]);
    t.panels[i] = {Text(f, at + "/title"), Text(f, at + "/text")};
  }
  t.PlayerDialogs = Lines(f, "/PlayerDialogs", LessonRules::kDialogLevels.size());
  t.EnemyDialogs = Lines(f, "/EnemyDialogs", LessonRules::kDialogLevels.size());
  t.PlayerDialogBox = Text(f, "/PlayerDialogBox");
  t.EnemyDialogBox = Text(f, "/EnemyDialogBox");
  t.upgradeTip = Text(f, "/upgradeTip");
  // Must come after the last read, or faults found later would not reach the caller.
  errors.Add(f.AllErrors());
  return t;
}
