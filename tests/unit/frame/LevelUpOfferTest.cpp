// The level-up offer of a run: one pick per offer, only from the open one, numbered on from the
// last run's offers.
#include <gtest/gtest.h>

#include "frame/Run.hpp"

namespace {

progression::UpgradeCard card(const char* id) {
  progression::UpgradeCard c;
  c.id = id;
  return c;
}

TEST(LevelUpOffer, APickCountsOnceAndOnlyFromTheOpenOffer) {
  frame::LevelUpOffer offer(4);
  EXPECT_FALSE(offer.isOpen());
  EXPECT_FALSE(offer.take(4, card("damage")));  // nothing open yet
  const int first = offer.open({card("damage"), card("speed"), card("armor")});
  EXPECT_EQ(first, 5);  // numbered on from the last run's
  ASSERT_EQ(offer.cards().size(), 3u);
  EXPECT_FALSE(offer.take(first - 1, offer.cards()[0]));  // an earlier offer's screen
  EXPECT_TRUE(offer.isOpen());

  // the card lives in the offer's own list, which the pick empties
  const auto picked = offer.take(first, offer.cards()[1]);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->id, "speed");
  EXPECT_FALSE(offer.isOpen());
  EXPECT_TRUE(offer.cards().empty());
  EXPECT_FALSE(offer.take(first, card("speed")));  // a second click
}

TEST(LevelUpOffer, ClosingDropsTheCardsAndSaysWhetherAnOfferWasOpen) {
  frame::LevelUpOffer offer;
  EXPECT_FALSE(offer.close());
  const int n = offer.open({card("damage")});
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(offer.close());
  EXPECT_TRUE(offer.cards().empty());
  EXPECT_FALSE(offer.take(n, card("damage")));
  EXPECT_FALSE(offer.close());
  EXPECT_EQ(offer.open({card("armor")}), 2);
}

}  // namespace
