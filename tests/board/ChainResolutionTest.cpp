/*
 * Follows a drawn chain from its release to the settled board: rating text, counters, hero
 * animation, healing or shield, then the refill and the fall. Most tests go through Resolve, which
 * colours a stretch of kPath, offers it tile by tile and releases it. Effects of the release are
 * read at once, before a frame runs, while those of the fall need simulated time to pass first.
 * Tests that play several chains let the board settle and call Refill before the next one. The
 * last two tests skip the drag and drive a column or a single tile directly.
 */
#include <gtest/gtest.h>

#include "board/Glow.h"
#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "combat/PcControl.h"
#include "engine/PlayerPrefs.h"
#include "tests/board/BoardFixture.h"

namespace {

using BoardRules::Cell;

// A path through column 0 bottom to top, then down column 1: any prefix is a valid chain.
const std::vector<Cell> kPath = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                 {0, 5}, {1, 5}, {1, 4}, {1, 3}};

// Adds a hero and an animator to the bare board, so that released chains have someone to act on.
class ChainResolutionTest : public BoardFixture {
 protected:
  // The base set-up must run first, because it builds the board and the controller that the hero
  // is attached to here.
  void SetUp() override {
    BoardFixture::SetUp();
    engine::GameObject& heroObject = engine.CreateObject("Hero");
    hero = &heroObject.AddComponent<PcControl>();
    hero->Health = 100;  // a fallen hero would end the battle
    heroAnim = &heroObject.AddComponent<engine::Animator>();
    gm->pcControl = hero;
    gm->anim = heroAnim;
    gm->BasePlayerTurns = 5;
    Refill();
  }
  // No chain but one spare far from the path, so the end of a fall finds a move and keeps the
  // board.
  void Refill() {
    // The spare chain goes in after the fill, which would otherwise paint over it. Column 6 is out
    // of reach of kPath, which stays in columns 0 and 1.
    FillWithoutChains();
    for (int y = 0; y < 3; ++y)
      SetCode(6, y, TileCode::Yellow);
  }
  // Draws and releases a chain of `length` tiles of `code` along the path.
  void Resolve(int code, int length) {
    // The length may not exceed the nine cells of kPath. The codes are set before the offer
    // because only tiles of the chain's own code can join it.
    std::vector<Cell> cells(kPath.begin(), kPath.begin() + length);
    for (Cell c : cells)
      SetCode(c.x, c.y, code);
    Offer(cells);
    Release();
  }
  int Moves() { return engine.Prefs().GetInt("Moves"); }

  PcControl* hero = nullptr;
  engine::Animator* heroAnim = nullptr;
};

TEST_F(ChainResolutionTest, ShortChainsChangeNothing) {
  // One and two are the lengths below the minimum of three. No refill is needed between them, as
  // the tiles stay where they are.
  for (int length : {1, 2}) {
    std::vector<Cell> cells(kPath.begin(), kPath.begin() + length);
    for (Cell c : cells)
      SetCode(c.x, c.y, TileCode::Green);
    Offer(cells);
    Release();
    EXPECT_TRUE(gm->choiceList.empty());
    for (Cell c : cells) {
      EXPECT_FALSE(At(c.x, c.y)->isMove);
      EXPECT_FALSE(At(c.x, c.y)->IsChoiced);
      EXPECT_EQ(At(c.x, c.y)->GetTileType(), TileCode::Green);
    }
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(gm->DoneTurns, 0);
    EXPECT_EQ(gm->BasePlayerTurns, 5);
    EXPECT_EQ(gm->Resulttext->text, "");
    EXPECT_FALSE(gm->TilesAreMoving);
    // With the chain dropped, -1 stands for no code, so the next drag may start with another one.
    EXPECT_EQ(gm->oldType, -1);
  }
}

TEST_F(ChainResolutionTest, RatingMoveAndTurnByLength) {
  struct Case {
    int length;
    const char* rating;
    bool bomb;
  };
  for (Case c : {Case{3, "Good", false}, Case{4, "Perfect", false}, Case{5, "Excellent", true}}) {
    // Cleared each time so that the check below sees only what this chain did.
    gm->IsBombGenerationInOrder = false;
    // Both counters keep growing over the loop, so each case is measured as a difference.
    int moves = Moves(), turns = gm->DoneTurns;
    // Read before the release, which moves the cleared tiles away. For five tiles it is the place
    // of (0,4), where the chain ended.
    engine::Vec3 last = WorldOf(kPath[c.length - 1].x, kPath[c.length - 1].y);
    Resolve(TileCode::Defence, c.length);
    EXPECT_EQ(gm->Resulttext->text, c.rating);
    EXPECT_EQ(gm->ResTextAnim->GetInteger("State"), 1);
    EXPECT_EQ(Moves(), moves + 1);
    EXPECT_EQ(gm->DoneTurns, turns + 1);
    EXPECT_TRUE(gm->TilesAreMoving);
    EXPECT_EQ(gm->IsBombGenerationInOrder, c.bomb);
    if (c.bomb) {
      EXPECT_EQ(gm->Match5Pos, last);
    }
    EXPECT_EQ(GameManager::CurrentMatchedType, TileCode::Defence);
    EXPECT_EQ(GameManager::CurrentMatchedTypeCount, 0);
    Seconds(0.45);
    EXPECT_EQ(gm->ResTextAnim->GetInteger("State"), 0);
    Seconds(1.5);  // the fall ends and opens the board again
    EXPECT_FALSE(gm->TilesAreMoving);
    Refill();
  }
  // Three counted chains took one turn each from the five given in SetUp.
  EXPECT_EQ(gm->BasePlayerTurns, 2);
}

TEST_F(ChainResolutionTest, GreenChainsSwingHarderWithLength) {
  // The lengths stand on either side of the steps at five and eight. Four chains also stay within
  // the five turns the player has.
  for (auto [length, state] : {std::pair{4, 1}, {5, 11}, {7, 11}, {8, 12}}) {
    Resolve(TileCode::Green, length);
    EXPECT_EQ(heroAnim->GetInteger("State"), state) << length;
    EXPECT_EQ(gm->EdamageCount, length);
    EXPECT_FLOAT_EQ(gm->AnimTimer, 0.2f);
    Seconds(1.5);
    Refill();
  }
}

TEST_F(ChainResolutionTest, HealChainsHealOncePerTileRoundedHalfToEven) {
  // Each tile heals a rounded amount: 2% of 125 is 2.5, rounded to 2, so three tiles give 6 and
  // health goes from 10 to 16. Five tiles heal 4% each, 5 * 5 = 25, up to 35. Rounding the total
  // instead would give 8 for the first case.
  for (auto [length, healed] : {std::pair{3, 3 * 2}, {5, 5 * 5}}) {
    PcControl::tempHealth = 125;  // after the hero's first frame, which takes its own maximum
    hero->Health = 10;
    Resolve(TileCode::Heal, length);
    EXPECT_FLOAT_EQ(hero->Health, 10.0f + healed) << length;
    EXPECT_EQ(heroAnim->GetInteger("State"), HeroState::kHeal);
    Seconds(1.5);
    Refill();
  }
}

TEST_F(ChainResolutionTest, DefenceChainRaisesTheShield) {
  gm->DefAvtive = true;
  Resolve(TileCode::Defence, 5);
  EXPECT_TRUE(gm->IsDefence);
  EXPECT_EQ(gm->DefenceTileCount, 5);
  EXPECT_TRUE(gm->DefAvtive);  // a chain of five keeps the shield effect
  EXPECT_EQ(heroAnim->GetInteger("State"), HeroState::kShield);
}

// The move is still saved and rated, but no turn is spent, the hero stays idle and no fall begins.
TEST_F(ChainResolutionTest, OutsideThePlayersTurnTilesClearButNoMoveCounts) {
  gm->Tstate = GameManager::Eturn;
  Resolve(TileCode::Yellow, 3);
  EXPECT_EQ(gm->Resulttext->text, "Good");
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(gm->DoneTurns, 0);
  EXPECT_FALSE(gm->TilesAreMoving);
  EXPECT_EQ(heroAnim->GetInteger("State"), HeroState::kIdle);
  // The three cleared tiles now hold rows 3 to 5 of the column, so row 3 is the first of them.
  EXPECT_TRUE(At(0, 3)->isMove);  // lifted: the refill waits above the column
}

TEST_F(ChainResolutionTest, AResolvedChainRemovesGlowsAndDimming) {
  gm->ShowHintOnad();
  // Without glows to begin with, the check for their removal would prove nothing.
  ASSERT_GT(engine.FindObjectsOfType<Glow>().size(), 0u);
  Resolve(TileCode::Purple, 3);
  EXPECT_TRUE(engine.FindObjectsOfType<Glow>().empty());
  for (auto& tile : gm->t)
    EXPECT_EQ(tile->TileColor().a, 1.0f);
}

TEST_F(ChainResolutionTest, ClearingTheBottomTwoRefillsFromAbove) {
  Line& column = *gm->lineList[3];
  // The IDs are noted before the sort, which reorders the items.
  std::vector<int> kept = {column.items[2]->ID, column.items[3]->ID, column.items[4]->ID,
                           column.items[5]->ID};
  Tile* first = At(3, 0);
  Tile* second = At(3, 1);
  // Marks the tiles as a drag would, so SortCells can be tried on one column without a release.
  first->isMove = second->isMove = true;
  column.SortCells();
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(column.items[r]->ID, kept[r]);
    EXPECT_EQ(column.items[r]->idx, r);
  }
  EXPECT_EQ(column.items[4].Get(), first);
  EXPECT_EQ(column.items[5].Get(), second);
  // Row 5 is the top, so the lifted tiles wait one and two cells above it, in the order they will
  // land on rows 4 and 5.
  EXPECT_FLOAT_EQ(first->gameObject().localPosition.y, 6 * 0.96f);
  EXPECT_FLOAT_EQ(second->gameObject().localPosition.y, 7 * 0.96f);
  EXPECT_TRUE(TileCode::IsColour(first->GetTileType()));
  auto* shape = first->gameObject().FindChild("Shape")->GetComponent<engine::Image>();
  EXPECT_FALSE(shape->enabled);  // hidden while it waits to fall back in
  // Long enough for the 0.5 s wait and the 41 steps after it, about 1.2 s in all.
  Seconds(1.5);
  EXPECT_TRUE(shape->enabled);
  EXPECT_FALSE(first->isMove);
  EXPECT_FLOAT_EQ(first->gameObject().localPosition.y, 4 * 0.96f);
  EXPECT_FLOAT_EQ(second->gameObject().localPosition.y, 5 * 0.96f);
  EXPECT_FLOAT_EQ(column.items[0]->gameObject().localPosition.y, 0);
}

TEST_F(ChainResolutionTest, FallTakesFortyOneStepsOfAtMostFortyUnits) {
  Tile* zero = At(0, 0);
  // A height of 100 makes row 5 a target of 500. At 40 units a step that takes at least 13 steps,
  // so the cap matters here, unlike on a board with cells of 0.96.
  zero->height = 100;
  zero->gameObject().localPosition = {};
  // Set by hand, because the loop below takes its return to false as the end of the fall.
  gm->TilesAreMoving = true;
  zero->TweenMoveTo(5);
  int frame = 0, firstMove = -1, end = -1;
  float y = 0;
  // The limit of 200 frames keeps a fall that never ends from hanging the test; end then stays -1
  // and the last checks fail.
  while (end < 0 && frame < 200) {
    Frames(1);
    ++frame;
    float now = zero->gameObject().localPosition.y;
    EXPECT_LE(now - y, 40.0f);
    if (now != y && firstMove < 0) firstMove = frame;
    y = now;
    if (!gm->TilesAreMoving) end = frame;
  }
  EXPECT_FLOAT_EQ(y, 500);
  EXPECT_EQ(firstMove, 30);        // 0.5 s hidden first
  EXPECT_EQ(end - firstMove, 41);  // one step per frame at 60 frames a second
  EXPECT_EQ(gm->t.size(), 42u);    // the end of the fall searched the board again
}

}  // namespace
