#include "app/scenes/Puzzle3dScenes.h"

#include <array>
#include <string>

#include "app/scenes/SceneParts.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "level/SceneList.h"
#include "puzzle3d/DelayDestroy.h"
#include "puzzle3d/Geometry.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Tile.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {

struct BoardScene {
  const char* name;
  bool isTube;
  bool isAuto;
  const char* goal;  // the line the board opens with: what the player does here
};
// Game1 and Game2 turn the tube; Game3 and Game4 lay the ten lines flat.
constexpr std::array<BoardScene, 4> kScenes = {{
    {"Game1", true, false,
     "Drag over tiles of one kind to clear them, and turn the tube with < and >."},
    {"Game2", true, true,
     "Tap a tile to clear its group of one kind, and turn the tube with < and >."},
    {"Game3", false, false, "Drag over tiles of one kind to clear them."},
    {"Game4", false, true, "Tap a tile to clear its group of one kind."},
}};
// Below the scene buttons and the turn buttons at the edges, above the tiles, the width of the
// screen.
constexpr Vec3 kGoalAt{540, 1550, 0};
constexpr engine::Vec2 kGoalSize{1000, 140};
constexpr int kFirstIndex = 20;

// Tile size, in the board's units: a flat-topped hexagon that leaves a gap to every neighbour
// on the tube, where lines stand 2 x 4 x sin 5 degrees = 0.70 apart.
constexpr float kHexRadius = 0.4f;
constexpr float kSqrt3 = 1.7320508f;

// The camera looks straight down (+z of the board runs up the screen) from far off through a
// narrow view: the tube's sides and far end still shrink, while most tiles stay within a few
// pixels of a rectangle, which the front end copies instead of filling pixel by pixel. The
// flat board lies 33 below the height of 8 its camera is moved to, so its ten lines fit.
constexpr Vec3 kTubeCamera{0, 30.5f, 4.9f};
constexpr Vec3 kFlatBoardAt{0, -25, 0};
constexpr float kFieldOfView = 30;

// Faces the camera, swells and fades: the burst where a tile is cleared.
class ClearBurst : public engine::Behaviour {
 public:
  void Start() override {
    auto& tweens = engine().Tweens();
    gameObject().localScale = Vec3::One() * 0.6f;
    tweens.Scale(gameObject(), 1.5f, 0.45f).SetEase(engine::Ease::OutQuad);
    if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>())
      tweens.FadeTo(*sprite, 0, 0.5f).SetEase(engine::Ease::OutQuad);
    LateUpdate();
  }
  void LateUpdate() override {
    if (engine::Camera* camera = engine().MainCamera())
      gameObject().SetRotation(camera->gameObject().Rotation());
  }
  const char* TypeName() const override { return "ClearBurst"; }
};

// The tube's way back to the menu. Its own behaviour: the board's buttons are fixed, and this
// one sits top-right, clear of the scene buttons along the top and the turn buttons below.
class MenuExit : public engine::Behaviour {
 public:
  void Update() override {
    // On the press, like the board's scene keys: one press, one load.
    if (engine().Events().KeyPressed("Escape")) SceneList::Open(engine(), SceneList::kMenuName);
  }
  void OnGUI() override {
    engine::Vec2 screen = engine().ScreenSize();
    if (engine().Gui().Button({screen.x - 210, 10, 200, engine::kFingerSide}, "Menu"))
      SceneList::Open(engine(), SceneList::kMenuName);
  }
  const char* TypeName() const override { return "MenuExit"; }
};

engine::SpriteRenderer& Face(Engine& e, GameObject& tile, const char* name, std::string sprite,
                             engine::Vec2 size, float lift) {
  GameObject& o = e.CreateObject(name, &tile);
  // The pictures lie on the tile's plane facing out (+y), their tops along the line.
  o.localRotation = engine::Quat::Euler(90, 0, 0);
  o.localPosition = {0, lift, 0};
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  sr.sprite = std::move(sprite);
  sr.size = size;
  sr.hideBack = true;  // the back of the tube is hidden
  return sr;
}

GameObject& BuildBurst(Engine& e) {
  GameObject& root = e.CreateObject("HexBurst");
  auto& sr = root.AddComponent<engine::SpriteRenderer>();
  sr.sprite = "fx.explosion";
  sr.size = {1.4f, 1.4f};
  sr.sortingOrder = 1;
  root.AddComponent<ClearBurst>();
  root.AddComponent<Puzzle3d::DelayDestroy>().delayTime = 0.6f;
  return root;
}

GameObject& BuildTile(Engine& e, const engine::Template* burst) {
  GameObject& root = e.CreateObject("Tile");
  root.AddComponent<Puzzle3d::HexCollider>().radius = kHexRadius;
  Face(e, root, "Hexa", "hex3d.body", {2 * kHexRadius, kSqrt3 * kHexRadius}, 0);
  Face(e, root, "Shape", "", {1.05f * kHexRadius, 1.05f * kHexRadius}, 0.02f);
  Face(e, root, "Choice", "tile.choice", {2.3f * kHexRadius, 2.3f * kHexRadius}, 0.04f).enabled =
      false;
  auto& tile = root.AddComponent<Puzzle3d::Tile>();
  for (int type = 0; type < 5; ++type)
    tile.sprites.push_back("hex3d." + std::to_string(type));
  tile.effectPrefab = burst;
  return root;
}

void BuildBoardScene(Engine& e, const BoardScene& scene) {
  const engine::Template& burst = e.DefineTemplate("HexBurst", BuildBurst);
  const engine::Template& tile = e.DefineTemplate(
      "HexTile", [&burst](Engine& en) -> GameObject& { return BuildTile(en, &burst); });

  GameObject& cameraObject = e.CreateObject("Main Camera");
  cameraObject.localPosition = kTubeCamera;
  cameraObject.localRotation = engine::Quat::Euler(90, 0, 0);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographic = false;
  camera.fieldOfView = kFieldOfView;
  camera.background = {0.07f, 0.08f, 0.14f, 1};

  GameObject& board = e.CreateObject("Grid");
  if (!scene.isTube) board.localPosition = kFlatBoardAt;
  auto& grid = board.AddComponent<Puzzle3d::Grid>();
  grid.cellItemPrefab = &tile;
  grid.isTube = scene.isTube;
  grid.isAuto = scene.isAuto;
  grid.total = 10;
  board.AddComponent<MenuExit>();

  // In the dark frame of the battle board, whose gold edge matches the board's buttons.
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& goal = scene_parts::Child(e, canvas, "Goal", kGoalAt);
  scene_parts::Picture(goal, "board.frame", kGoalSize);
  scene_parts::LabelAt(e, goal, "Text", {}, scene.goal, 44, kGoalSize - engine::Vec2{60, 20});
}

}  // namespace

void RegisterPuzzle3dScenes(Engine& engine) {
  for (int i = 0; i < static_cast<int>(kScenes.size()); ++i) {
    BoardScene scene = kScenes[i];
    engine.RegisterScene(kFirstIndex + i, scene.name,
                         [scene](Engine& e) { BuildBoardScene(e, scene); });
  }
}
