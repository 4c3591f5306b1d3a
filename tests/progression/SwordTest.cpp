/*
 * Drives the shop's sword entries through buying, selecting, upgrading and being refused. Each
 * entry keeps its state under keys that begin with its name, such as Sword3Bought, while the coins
 * and the selected sword are shared by all entries. Buy, SelectSword and Upgrade change the
 * preferences at once, but labels and control visibility follow with the next frame, so a frame is
 * run before they are checked. The fixture starts offline, where a purchase leaves its entry
 * waiting, so tests that act on an entry after buying go online first.
 */
#include "progression/Sword.h"

#include <gtest/gtest.h>

#include <limits>

#include "progression/SaveKeys.h"
#include "progression/UICharacterSword.h"
#include "tests/progression/ShopFixture.h"

namespace {

// One factor for each level from 0 to 10. Quarter steps are exact in a float, so the expected
// powers carry no rounding error.
const std::vector<float> kFactors = {1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3, 3.25f, 3.5f};

class SwordTest : public ::testing::Test, public ShopFixture {
 protected:
  // Builds a complete entry with its own controls, texts and tip. The name decides which stored
  // keys it uses, so two entries of the same name in one test would share ownership and level. The
  // values are set before any frame runs, because the first frame already stores a power computed
  // from them.
  Sword& Entry(const std::string& name, int price, float basePower) {
    engine::GameObject& o = engine.CreateObject(name + "Entry");
    auto& sword = o.AddComponent<Sword>();
    sword.Name = name;
    sword.Price = price;
    sword.BasePower = basePower;
    sword.basePowerFactor = kFactors;
    sword.menu = {&ShopFixture::CharIndex, &ShopFixture::UpdateCoin};
    sword.BuyBTN = &Child(o, "Buy");
    sword.SelectBTN = &Child(o, "Select");
    sword.UpgradeBTN = &Child(o, "Upgrade");
    sword.SelectIMG = &Child(o, "Owned");
    sword.MaxIMG = &Child(o, "Max");
    sword.PriceTXT = &TextOn(o, "Price");
    sword.UpgradeText = &TextOn(o, "UpgradePrice");
    sword.LevelText = &TextOn(o, "Level");
    sword.PowerText = &TextOn(o, "Power");
    sword.LevelBar = &BarOn(o, "Bar");
    sword.TipAnim = &TipOn(o);
    return sword;
  }
  // A menu character named as the shop looks for it.
  engine::SkeletonAnimation& Character(const std::string& name) {
    engine::GameObject& o = engine.CreateObject(name);
    auto& display = o.AddComponent<engine::SkeletonAnimation>();
    o.AddComponent<UICharacterSword>();
    return display;
  }
  int Coins() { return Prefs().GetInt(SaveKeys::LastC); }
  bool Shown(const engine::Ref<engine::GameObject>& o) { return o->ActiveSelf(); }
};

TEST_F(SwordTest, BuyingSelectsTheSwordHidesItsControlsAndDressesTheMenuCharactersAtOnce) {
  SetOnline(true);
  auto& hero = Character("Hero");
  auto& female = Character("Female");
  auto& hero2 = Character("Hero2");
  Sword& sword = Entry("Sword3", 1000, 4);
  Prefs().SetInt(SaveKeys::LastC, 1000);
  engine.RunFrames(1);
  // With no sword selected yet, the character wears the plain skin.
  EXPECT_EQ(hero.Skin(), "shamshir1");
  EXPECT_TRUE(Shown(sword.BuyBTN));
  EXPECT_FALSE(Shown(sword.SelectBTN));
  EXPECT_FALSE(Shown(sword.UpgradeBTN));
  EXPECT_FALSE(Shown(sword.SelectIMG));

  sword.Buy();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Prefs().GetInt("Sword3Bought"), 1);
  EXPECT_EQ(Prefs().GetString(SaveKeys::SelectedSword), "Sword3");
  // No frame has run since Buy, so the purchase itself must have dressed the characters; all three
  // change, not just the selected hero.
  EXPECT_EQ(hero.Skin(), "shamshir2");
  EXPECT_EQ(female.Skin(), "shamshir2");
  EXPECT_EQ(hero2.Skin(), "shamshir2");
  EXPECT_EQ(coinRefreshes, 1);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::SetLocal), 1);
  engine.RunFrames(1);
  EXPECT_FALSE(Shown(sword.BuyBTN));
  EXPECT_FALSE(Shown(sword.SelectBTN));
  EXPECT_TRUE(Shown(sword.UpgradeBTN));
  EXPECT_TRUE(Shown(sword.SelectIMG));
  EXPECT_TRUE(Shown(sword.MaxIMG));

  sword.Buy();
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), 0) << "a sword is bought once";
}

// A balance at either end of the stored integer (an edited save) buys only what it can pay, and
// paying never wraps it round to the other end.
TEST_F(SwordTest, ABalanceAtTheIntegersEndsBuysOnlyWhatItCanPay) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* sword;
    int balance;
    bool bought;
    int after;
  };
  // Each case uses a different sword because ownership stays in the shared preferences from one
  // pass to the next. Taking 1000 from the lowest integer would wrap to a large positive balance,
  // so the refusal has to come before the payment.
  const Case cases[] = {
      {"Sword1", kMin, false, kMin},
      {"Sword2", -1, false, -1},
      {"Sword3", kMax, true, kMax - 1000},
  };
  SetOnline(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    Sword& sword = Entry(c.sword, 1000, 4);
    Prefs().SetInt(SaveKeys::LastC, c.balance);
    sword.Buy();
    EXPECT_EQ(sword.Owned(), c.bought);
    EXPECT_EQ(Coins(), c.after);
  }
}

TEST_F(SwordTest, AfterASecondSwordIsBoughtTheFirstOffersItsSelectControlAgain) {
  SetOnline(true);
  auto& hero = Character("Hero");
  Sword& first = Entry("Sword1", 100, 2);
  Sword& second = Entry("Sword2", 200, 3);
  // Exactly the two prices together, so both purchases go through. Buying also selects, which
  // leaves Sword2 as the choice and gives Sword1 its select control back.
  Prefs().SetInt(SaveKeys::LastC, 300);
  first.Buy();
  second.Buy();
  engine.RunFrames(1);
  EXPECT_TRUE(Shown(first.SelectBTN));
  EXPECT_FALSE(Shown(second.SelectBTN));
  EXPECT_EQ(hero.Skin(), "shamshir4");
  first.SelectSword();
  EXPECT_EQ(Prefs().GetString(SaveKeys::SelectedSword), "Sword1");
  EXPECT_EQ(hero.Skin(), "shamshir3");
}

TEST_F(SwordTest, ASwordNotBoughtCanBeNeitherSelectedNorUpgraded) {
  SetOnline(true);
  Sword& sword = Entry("Sword5", 100, 2);
  // Far more than the 200 the first upgrade would cost, so what stops it is the missing ownership
  // and not the coins.
  Prefs().SetInt(SaveKeys::LastC, 5000);
  engine.RunFrames(1);
  sword.SelectSword();
  sword.Upgrade();
  EXPECT_EQ(Prefs().GetString(SaveKeys::SelectedSword), "");
  EXPECT_EQ(Prefs().GetInt("Sword5Level"), 0);
  EXPECT_EQ(Coins(), 5000);
}

TEST_F(SwordTest, UpgradesCostThePriceTimesLevelPlusTwoAndStoreTheLevelsPower) {
  SetOnline(true);
  Sword& sword = Entry("Sword2", 1000, 4);
  // The sword itself, then its price times 2, 3 and 4 for levels 1 to 3. The sum is exact, so one
  // wrong price would leave coins over or refuse an upgrade.
  Prefs().SetInt(SaveKeys::LastC, 1000 + 2000 + 3000 + 4000);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("Sword2Power"), 4) << "stored at the start, owned or not";
  EXPECT_EQ(sword.UpgradePrice, 2000);
  sword.Buy();
  for (int i = 0; i < 3; ++i)
    sword.Upgrade();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Prefs().GetInt("Sword2Level"), 3);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("Sword2Power"), 4 * kFactors[3]);
  // The price of the next step, from level 3 to 4: 1000 x (3 + 2).
  EXPECT_EQ(sword.UpgradePrice, 5000);
  engine.RunFrames(1);
  EXPECT_EQ(sword.LevelText->text, "3/10");
  EXPECT_EQ(sword.UpgradeText->text, "5000");
  EXPECT_EQ(sword.PriceTXT->text, "1000");
  // 4 x 1.75, the factor of level 3, shown as a whole number.
  EXPECT_EQ(sword.PowerText->text, "7");
}

TEST_F(SwordTest, ARefusedUpgradeStillRewritesPowerAndPriceFromTheStoredLevel) {
  SetOnline(true);
  Sword& sword = Entry("Sword4", 1000, 4);
  Prefs().SetInt("Sword4Bought", 1);
  Prefs().SetInt(SaveKeys::LastC, 10);
  engine.RunFrames(1);
  // The entry last saw level 0. Upgrade must read the level again, giving a price of 1000 x 8 and
  // a power of 4 x 2.5 = 10, although 10 coins cannot pay for it.
  Prefs().SetInt("Sword4Level", 6);  // changed behind the entry's back
  sword.Upgrade();
  EXPECT_EQ(TipText(*sword.TipAnim), "You don't have enough coins!");
  EXPECT_EQ(sword.TipAnim->GetInteger("State"), 1);
  EXPECT_EQ(sword.UpgradePrice, 8000);
  EXPECT_FLOAT_EQ(Prefs().GetFloat("Sword4Power"), 4 * kFactors[6]);
  // Just past the 0.4 s for which a tip stays up.
  engine.RunFor(0.45);
  EXPECT_EQ(sword.TipAnim->GetInteger("State"), 0);
}

TEST_F(SwordTest, OfflineABoughtSwordWaitsAndTheEntryRefusesWithPleaseWait) {
  Sword& sword = Entry("Sword1", 100, 2);
  Sword& other = Entry("Sword2", 100, 2);
  Prefs().SetInt(SaveKeys::LastC, 10000);
  engine.RunFrames(1);
  sword.Buy();
  EXPECT_TRUE(sword.TransactionInProgress);
  // The 9900 coins left would pay the 200 asked, so the pending purchase is the only reason to
  // refuse.
  sword.Upgrade();
  EXPECT_EQ(TipText(*sword.TipAnim), "Please Wait ...");
  EXPECT_EQ(Coins(), 9900);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::SetLocal), 0);
  // The waiting flag belongs to one entry, unlike the coins, so this purchase is accepted and
  // takes its 100 from the same balance.
  other.Buy();
  EXPECT_EQ(Coins(), 9800) << "each entry waits on its own";
}

// At the cap the refusal speaks as a purchase's does: short coins (against the price the level
// would cost, 12 x 100) are told, enough coins have nothing to tell.
TEST_F(SwordTest, AtLevelTenTheUpgradeHidesAndARequestChangesNothing) {
  SetOnline(true);
  Sword& sword = Entry("Sword1", 100, 2);
  Prefs().SetInt("Sword1Bought", 1);
  Prefs().SetInt("Sword1Level", 10);
  // The silent case runs first, while the tip's text is still untouched and can be compared with
  // an empty one. The second balance is one coin below the 1200 that level 10 would ask.
  const std::pair<int, std::string_view> cases[] = {{100000, ""},
                                                    {1199, "You don't have enough coins!"}};
  for (auto [coins, tip] : cases) {
    SCOPED_TRACE(coins);
    Prefs().SetInt(SaveKeys::LastC, coins);
    engine.RunFrames(1);
    EXPECT_FALSE(Shown(sword.UpgradeBTN));
    EXPECT_EQ(sword.UpgradeText->text, "MAX");
    sword.Upgrade();
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Prefs().GetInt("Sword1Level"), 10);
    EXPECT_EQ(sword.TipAnim->GetInteger("State"), tip.empty() ? 0 : 1);
    EXPECT_EQ(TipText(*sword.TipAnim), tip);
  }
}

// The shop's rows share one tip: neither another row's hide nor the same row's earlier one cuts
// a later message short.
TEST_F(SwordTest, ASharedTipKeepsEachMessageForItsFullTime) {
  Sword& first = Entry("Sword1", 1000, 2);
  Sword& fifth = Entry("Sword5", 12000, 9);
  fifth.TipAnim = first.TipAnim;
  // Too little for either price, so every Buy below is refused with a message and never leaves a
  // transaction waiting.
  Prefs().SetInt(SaveKeys::LastC, 10);
  engine.RunFrames(1);
  // The first pass lets another row speak second, the next pass the same row again. Counted from
  // the first message, its hide falls due at frame 24 and the second message, shown at frame 18,
  // ends at 42. The check at frame 41 must still find the tip up, so the earlier hide may not take
  // effect.
  for (Sword* later : {&fifth, &first}) {
    SCOPED_TRACE(later->Name);
    first.Buy();
    engine.RunFrames(18);  // 0.3 s
    later->Buy();
    engine.RunFrames(23);  // the first message's 0.4 s are long past
    EXPECT_EQ(first.TipAnim->GetInteger("State"), 1);
    engine.RunFrames(1);
    EXPECT_EQ(first.TipAnim->GetInteger("State"), 0);
  }
}

TEST_F(SwordTest, ThePowerShownIsRoundedWithHalvesToTheEvenNumber) {
  Sword& sword = Entry("Sword1", 100, 2);
  // 12.5 goes down to 12 and 13.5 up to 14, both to the even neighbour, and 0.5 becomes 0.
  // Rounding halves upwards would give 13 and 1.
  const std::pair<float, std::string_view> cases[] = {
      {12.5f, "12"}, {13.5f, "14"}, {12.49f, "12"}, {0.5f, "0"}};
  // The first frame stores the entry's own power, so it has to pass before the loop puts its
  // values there. The text must then come from the stored power and not from BasePower and the
  // factors.
  engine.RunFrames(1);
  for (auto [power, shown] : cases) {
    Prefs().SetFloat("Sword1Power", power);
    engine.RunFrames(1);
    EXPECT_EQ(sword.PowerText->text, shown) << power;
  }
}

}  // namespace
