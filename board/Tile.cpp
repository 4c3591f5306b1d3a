/*
 * Runs one board cell: its picture, pulse, chain marker, pointer input and fall. Input goes
 * through BoardLink to the game manager, whose chain list the tile also edits directly when it is
 * unset or the chain is cut back. A fall goes from TweenMoveTo through a hidden or still wait to
 * MoveDown, which reports to the manager when the tile rests. The fallsStarted counter ties the
 * stages together: each fall remembers its number and gives up once a newer one has begun.
 */
#include "board/Tile.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/BoardLink.h"
#include "board/BoardRules.h"
#include "board/Line.h"
#include "board/TileCode.h"
#include "engine/Animation.h"
#include "engine/Engine.h"

using engine::Vec3;

namespace {

constexpr float kPulseGrowth = 1.25f;
constexpr double kPulsePeriod = 0.3;
constexpr double kStartTurnsDelay = 0.1;
// With kFallSteps at 41, a fall covers at most 41 * 40 = 1640 local units; a target further away
// would not be reached.
constexpr float kFallStep = 40;     // local units per step at most
constexpr double kFallWait = 0.01;  // seconds between steps, at least a frame

// Gives an empty reference when the child or its component is absent, which is why the images are
// checked before each use.
template <class T>
engine::Ref<T> ChildComponent(engine::GameObject& o, const char* name) {
  engine::GameObject* child = o.FindChild(name);
  return child ? child->GetComponent<T>() : nullptr;
}

void SetShown(engine::Image* image, bool on) {
  if (image) image->enabled = on;
}

}  // namespace

void Tile::Awake() {
  shapeImage = ChildComponent<engine::Image>(gameObject(), "Shape");
  choiceImage = ChildComponent<engine::Image>(gameObject(), "Choice");
  backImage = ChildComponent<engine::Image>(gameObject(), "Bg2");
  label = gameObject().GetComponentInChildren<engine::Text>(true);
  UnSetChoice();
}

void Tile::Start() {
  // The pulse works from the scale the object has at this moment, so a scale set later is
  // overwritten by Update.
  initialScale = gameObject().localScale;
  targetScale = initialScale;
  maxScale = initialScale * kPulseGrowth;
  StartCoroutine(Pulse());
  Invoke(&Tile::SetStartTurns, kStartTurnsDelay);
}

void Tile::Update() {
  engine::GameObject& o = gameObject();
  // Special tiles ease towards the pulse target, covering a share of the remaining distance each
  // frame: at 0.02 s per frame, 4 percent. The cap of 1 keeps a long frame from overshooting.
  if (TileCode::IsSpecial(type))
    o.localScale = Vec3::Lerp(o.localScale, targetScale, std::min(1.0f, 2 * DeltaTime()));
  else
    o.localScale = initialScale;
  if (label) label->text = type == TileCode::TimeBomb ? std::to_string(WaitTurns) : "";
}

// Swaps the target between normal and enlarged every 0.3 s for the tile's whole life. It runs on
// ordinary tiles too, so one that turns special pulses without being started.
engine::Routine Tile::Pulse() {
  for (;;) {
    co_await engine::Wait{kPulsePeriod};
    bool atRest = (targetScale - initialScale).SqrMagnitude() < 1e-10f;
    targetScale = atRest ? maxScale : initialScale;
  }
}

void Tile::SetStartTurns() {
  // Only a zero is filled in, so turns restored by a board rebuild before this delayed call are
  // kept.
  if (WaitTurns == 0) WaitTurns = BoardRules::TimeBombStartTurns(idx, Rng());
}

void Tile::SetTileType(int code) {
  type = code;
  if (shapeImage) {
    // A code without a picture gets an empty sprite name instead of reading past the list.
    bool known = code >= 0 && code < static_cast<int>(sprites.size());
    shapeImage->sprite = known ? sprites[code] : std::string();
  }
  // A new type also removes any dimming left from a hint.
  SetColor(engine::Color::White());
}

void Tile::SetColor(engine::Color c) {
  if (shapeImage) shapeImage->color = c;
}

engine::Color Tile::TileColor() const {
  return shapeImage ? shapeImage->color : engine::Color::White();
}

void Tile::SetChoice() {
  IsChoiced = true;
  engine::GameObject* marker = ChoiceAnim.Get();
  if (!marker) return;
  auto* skeleton = marker->GetComponent<engine::SkeletonAnimation>();
  // The skin is chosen before the marker is initialized again, so it shows this tile's kind.
  // Special codes have no kind and keep the previous skin.
  if (const TileCode::Kind* kind = TileCode::KindOf(type); kind && skeleton)
    skeleton->initialSkinName = std::string(kind->choiceSkin);
  marker->SetActive(true);
  if (skeleton) skeleton->Initialize(true);
}

// Takes the tile out of the manager's chain as well as hiding its marker, so a caller must not be
// iterating over that list. isMove is left alone.
void Tile::UnSetChoice() {
  IsChoiced = false;
  if (ChoiceAnim) ChoiceAnim->SetActive(false);
  GameManager* gm = gameManager.Get();
  if (!gm || BoardLink::Chain(*gm).empty()) return;
  auto& list = BoardLink::Chain(*gm);
  auto it = std::find_if(list.begin(), list.end(),
                         [this](const engine::Ref<Tile>& r) { return r.Get() == this; });
  if (it != list.end()) list.erase(it);
}

bool Tile::ChoiceImageShown() const {
  return choiceImage && choiceImage->enabled && choiceImage->gameObject().ActiveInHierarchy();
}

int Tile::Column() const {
  return lineScript ? lineScript->idx : 0;
}

// Places the tile at once, without a fall: with a height of 80, row 3 lies at y = 240.
void Tile::MoveTo(int seq) {
  gameObject().localPosition = {0, height * static_cast<float>(seq), 0};
}

void Tile::ShowPicture(bool on) {
  SetShown(shapeImage.Get(), on);
  SetShown(backImage.Get(), on);
}

// A newer fall takes over at once, hidden wait included: an older one left running would pull the
// tile to its own target, or end and open the board while this one has yet to start.
void Tile::TweenMoveTo(int seq) {
  Vec3 target{0, height * static_cast<float>(seq), 0};
  const int fall = ++fallsStarted;
  falling = true;
  SetShown(choiceImage.Get(), false);
  if (ChoiceAnim) ChoiceAnim->SetActive(false);
  if (isMove) ShowPicture(false);
  StartCoroutine(DelayAction(static_cast<float>(kHiddenBeforeFall), [this, target, fall] {
    // If a second fall starts 0.2 s into the first one's wait, the counter reads 2 while the first
    // holds 1. The first stops here and leaves isMove for the second to handle.
    if (fall != fallsStarted) return;
    if (isMove) {
      ShowPicture(true);
      // The mark is used up once the tile shows again; left set, it would make the next sort clear
      // the tile again.
      isMove = false;
    }
    StartCoroutine(MoveDown(target));
  }));
}

// Takes all kFallSteps steps even when the target is reached early, so short and long falls last
// equally many steps.
engine::Routine Tile::MoveDown(Vec3 target) {
  const int fall = fallsStarted;
  for (int step = 1;; ++step) {
    engine::GameObject& o = gameObject();
    o.localPosition = Vec3::MoveTowards(o.localPosition, target, kFallStep);
    co_await engine::Wait{kFallWait};
    // Must come before the falling flag is cleared: an outdated fall would otherwise report rest
    // while the newer one still runs.
    if (fall != fallsStarted) co_return;
    if (step >= kFallSteps) break;
  }
  falling = false;
  if (GameManager* gm = gameManager.Get()) BoardLink::CameToRest(*gm);
}

engine::Routine Tile::DelayAction(float dTime, std::function<void()> callback) {
  return engine::WaitThenRun(dTime, std::move(callback));
}

void Tile::OnClickDown() {
  if (GameManager* gm = gameManager.Get()) BoardLink::Offer(*gm, *this);
}

void Tile::OnPointerDown(const engine::PointerEvent&) {
  GameManager* gm = gameManager.Get();
  if (type == TileCode::Key) {
    BoardLink::HoldKey(true);
  } else if (TileCode::IsPrize(type)) {
    if (gm) BoardLink::PressPrize(*gm, TileCode::PrizeColour(type), ID);
  } else if (type == TileCode::DirectionBomb && gm) {
    BoardLink::PressDirectionBomb(*gm, *this);
  }
}

void Tile::OnPointerUp(const engine::PointerEvent&) {
  BoardLink::HoldKey(false);
  if (type != TileCode::TapBomb) return;
  if (GameManager* gm = gameManager.Get()) BoardLink::ReleaseTapBomb(*gm, ID);
  BoardLink::HoldKey(true);
}

// Moving back onto a chained tile shortens the chain: with A, B, C, D drawn, entering B drops D,
// then C.
void Tile::OnPointerEnter(const engine::PointerEvent&) {
  if (IsChoiced) CutBackTo();
}

// Everything after this tile leaves the chain, last first; the line is left as drawn.
void Tile::CutBackTo() {
  GameManager* gm = gameManager.Get();
  if (!gm) return;
  auto& list = BoardLink::Chain(*gm);
  auto self = std::find_if(list.begin(), list.end(),
                           [this](const engine::Ref<Tile>& r) { return r.Get() == this; });
  if (self == list.end()) return;
  size_t keep = static_cast<size_t>(self - list.begin()) + 1;
  while (list.size() > keep) {
    // A copy of the reference, since UnSetChoice may erase the list's own entry while the tile is
    // still needed.
    engine::Ref<Tile> last = list.back();
    if (!last) {
      list.pop_back();
      continue;
    }
    last->isMove = false;
    last->UnSetChoice();
    // UnSetChoice normally has removed the entry already. If it could not, as when that tile has
    // no manager, this pop keeps the loop from running forever.
    if (list.size() > keep && list.back() == last) list.pop_back();
  }
}

nlohmann::json TileIds(const std::vector<engine::Ref<Tile>>& tiles) {
  nlohmann::json ids = nlohmann::json::array();
  for (auto& tile : tiles)
    if (tile) ids.push_back(tile->ID);
  return ids;
}

void Tile::Reflect(engine::Reflection& r) {
  r.Field("ID", ID);
  r.Field("idx", idx, engine::Range{0, 63});  // a row, with room for the tiles lifted above
  // Shown as a plain value; the SetTileType operation changes it, so that the picture follows the
  // code.
  r.Value("type", [this] { return type; });
  r.Field("height", height);
  r.Field("isMove", isMove);
  r.Field("IsChoiced", IsChoiced);
  r.Field("WaitTurns", WaitTurns);
  r.Field("color", color);
  // A tile without a line shows -1 here, whereas Column() returns 0 for it.
  r.Value("lineScript", [this] { return lineScript ? lineScript->idx : -1; });
  r.Value("nearTiles", [this] {
    nlohmann::json ids = nlohmann::json::array();
    for (auto& n : nearTiles)
      if (n) ids.push_back(n->ID);
    return ids;
  });
  r.Value("tileColor", [this] { return TileColor(); });
  r.Operation("SetTileType", engine::Arg::Int,
              [this](const nlohmann::json& j) { SetTileType(j.get<int>()); });
  r.Operation("OnClickDown", [this] { OnClickDown(); });
  r.Operation("ResetColor", [this] { ResetColor(); });
  r.Operation("SetChoice", [this] { SetChoice(); });
  r.Operation("UnSetChoice", [this] { UnSetChoice(); });
}
