/*
 * Keeps a tile's type and look, passes presses on to the board and plays the tile's part in a
 * refill. Awake finds the child sprites the other methods draw with, and a missing one is skipped.
 * In a refill, MoveTo places the tile at once, while TweenMoveTo hides a cleared tile, waits and
 * lets it drop into its slot. The isMove mark, set by the board, tells a cleared tile from a
 * survivor.
 */
#include "puzzle3d/Tile.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Line.h"

namespace Puzzle3d {

namespace {
// A cleared tile stays hidden this long, then every tile of the line settles into its slot.
constexpr float kHiddenWait = 0.5f;
constexpr float kSettleTime = 0.4f;

engine::SpriteRenderer* Part(engine::GameObject& tile, const char* name) {
  engine::GameObject* o = tile.FindChild(name);
  return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

void Tile::Awake() {
  hexa = Part(gameObject(), "Hexa");
  shape = Part(gameObject(), "Shape");
  choice = Part(gameObject(), "Choice");
  collider = gameObject().GetComponent<HexCollider>();
  if (choice) choice->enabled = false;
}

// The type is stored even when no sprite or colour exists for it. The two lists are tested apart:
// with three sprites and five colours, type 4 changes only the colour.
void Tile::SetTileType(int type) {
  _type = type;
  if (shape && type >= 0 && type < static_cast<int>(sprites.size())) shape->sprite = sprites[type];
  if (type >= 0 && type < static_cast<int>(colors.size())) SetColor(colors[type]);
}

void Tile::SetColor(engine::Color c) {
  if (hexa) hexa->color = c;
}

void Tile::SetChoice() {
  if (choice) choice->enabled = true;
}

void Tile::UnSetChoice() {
  if (choice) choice->enabled = false;
}

// Switches the renderers, not the object, which stays active while its body is hidden.
void Tile::ShowBody(bool on) {
  if (hexa) hexa->enabled = on;
  if (shape) shape->enabled = on;
}

bool Tile::ChoiceShown() const {
  return choice && choice->enabled;
}
bool Tile::BodyShown() const {
  return hexa && hexa->enabled;
}
engine::Color Tile::BodyColor() const {
  return hexa ? hexa->color : engine::Color::White();
}
std::string Tile::Symbol() const {
  return shape ? shape->sprite : std::string();
}

void Tile::OnClickDown() {
  if (Grid* grid = gridManager.Get())
    grid->ChoiceCell(this, lineScript ? lineScript->idx : -1, idx, _type, isMove);
}

void Tile::MoveTo(int seq) {
  // The effect comes before the jump, so it plays where the tile was cleared.
  if (effectPrefab) engine().Instantiate(*effectPrefab, gameObject().Position(), {});
  // A tween left running would pull the tile away from the place set next.
  engine().Tweens().Kill(gameObject());
  gameObject().localPosition = engine::Vec3::Forward() * (height * static_cast<float>(seq));
}

void Tile::TweenMoveTo(int seq) {
  // Stops a move still under way where it stands, so the new one starts from there.
  engine().Tweens().Kill(gameObject());
  UnSetChoice();
  if (isMove) ShowBody(false);
  StartCoroutine(
      SettleTo(engine::Vec3::Forward() * (height * static_cast<float>(seq)), ++settles_));
}

// The count tells a stale wait from the current one: if a second move starts during the first
// one's wait, the first holds 1, finds 2 and ends.
engine::Routine Tile::SettleTo(engine::Vec3 target, int settle) {
  co_await engine::Wait{kHiddenWait};
  // A later refill owns the tile now: this one must not show it or move it.
  if (settle != settles_) co_return;
  if (isMove) {
    ShowBody(true);
    // From here the board can choose the tile again.
    isMove = false;
  }
  engine().Tweens().MoveLocal(gameObject(), target, kSettleTime).SetEase(engine::Ease::OutBounce);
}

engine::Routine Tile::DelayAction(float dTime, std::function<void()> callback) {
  return engine::WaitThenRun(dTime, std::move(callback));
}

void Tile::Reflect(engine::Reflection& r) {
  r.Field("idx", idx);
  r.Field("height", height);
  r.Field("isMove", isMove);
  r.Field("color", color);
  r.Value("_type", [this] { return _type; });
  r.Value("lineScript", [this] { return lineScript ? nlohmann::json(lineScript->idx) : nullptr; });
  r.Value("nearTiles", [this] {
    nlohmann::json out = nlohmann::json::array();
    for (auto& t : nearTiles)
      if (t && t->lineScript) out.push_back({t->lineScript->idx, t->idx});
    return out;
  });
  r.Operation("ResetColor", [this] { ResetColor(); });
  r.Operation("SetChoice", [this] { SetChoice(); });
  r.Operation("UnSetChoice", [this] { UnSetChoice(); });
  r.Operation("OnClickDown", [this] { OnClickDown(); });
}

}  // namespace Puzzle3d
