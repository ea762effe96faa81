// Hidden word: the word drawn first, letters placed by their rules, collection one letter per
// frame in any order, the word's status with its tiles, and the arrows on early floors.
#include <cmath>

#include "FakeFloorFixture.hpp"
#include "core/Events.hpp"
#include "objectives/WordObjective.hpp"

namespace {

using objectives::WordObjective;

using objtest::distance;

class WordObjectiveTest : public objtest::FakeFloorFixture {
 protected:
  std::unique_ptr<WordObjective> make(int floor, double wordDraw = 0) {
    onFloor(floor);
    scriptThenSeed({wordDraw}, 5);
    return std::make_unique<WordObjective>(this->floor(), floor);
  }
  void standOn(const objectives::WordLetter& l) { movePlayer({l.x + 41, l.y}); }
};

TEST_F(WordObjectiveTest, TheFirstDrawPicksTheWord) {
  struct Case {
    double u;
    const char* word;
  };
  for (const Case c : {Case{0, "SURVIE"}, Case{0.125, "HORDE"}, Case{0.3, "TOUR"}, Case{0.49, "ACIER"},
                       Case{0.5, "RUINE"}, Case{0.7, "ZONE"}, Case{0.8, "PROIE"}, Case{0.999, "METAL"}}) {
    auto obj = make(7, c.u);
    EXPECT_EQ(obj->word, c.word);
    ASSERT_EQ(obj->letters.size(), obj->word.size());
    EXPECT_EQ(obj->hudStatus().letters.size(), obj->word.size()) << "one tile per letter";
  }
}

TEST_F(WordObjectiveTest, LettersAreSpreadFarFromThePlayerAndFromEachOther) {
  auto obj = make(7);
  EXPECT_EQ(obj->intro, "Retrouvez les lettres du mot caché");
  for (std::size_t i = 0; i < obj->letters.size(); ++i) {
    const core::Vec2 p{obj->letters[i].x, obj->letters[i].y};
    EXPECT_EQ(obj->letters[i].ch, std::string(1, obj->word[i]));
    EXPECT_GE(distance(p, {0, 0}), 620);
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(distance(p, {obj->letters[j].x, obj->letters[j].y}), 320);
  }
}

TEST_F(WordObjectiveTest, OneLetterPerFrameInAnyOrder) {
  auto obj = make(7);  // SURVIE
  auto found = record<core::ev::WordLetter>();
  // letters 1 and 4 both within reach: collected in two frames, the word's order first
  obj->letters[4].x = obj->letters[1].x + 10;
  obj->letters[4].y = obj->letters[1].y;
  standOn(obj->letters[1]);
  struct Frame {
    int collected;
    const char* detail;
  };
  for (const Frame f : {Frame{1, "_U____"}, Frame{2, "_U__I_"}, Frame{2, "_U__I_"}}) {
    obj->update(0.016);
    EXPECT_EQ(obj->collectedCount, f.collected);
    EXPECT_EQ(obj->hudStatus().detail, f.detail);
  }
  EXPECT_EQ(found->size(), 2u);
  const auto s = obj->hudStatus();
  EXPECT_EQ(s.type, objectives::StatusType::Word);
  EXPECT_EQ(s.title, "Mot caché");
  EXPECT_NEAR(*s.progress, 2.0 / 6, 1e-12);
  ASSERT_EQ(s.letters.size(), 6u);
  EXPECT_EQ(s.letters[1].ch, "U");
  EXPECT_TRUE(s.letters[1].collected);
  EXPECT_EQ(s.letters[0].ch, "S");
  EXPECT_FALSE(s.letters[0].collected);
}

TEST_F(WordObjectiveTest, OutOfReachNothingIsFoundAndTheLastLetterCompletes) {
  auto obj = make(7, 0.3);  // TOUR
  standOn(obj->letters[0]);
  movePlayer({obj->letters[0].x + 43, obj->letters[0].y});  // just out of reach
  obj->update(0.016);
  EXPECT_EQ(obj->collectedCount, 0);
  for (int i : {3, 1, 0, 2}) {
    EXPECT_FALSE(obj->completed);
    standOn(obj->letters[i]);
    obj->update(0.016);
  }
  EXPECT_TRUE(obj->completed);
  EXPECT_EQ(obj->hudStatus().detail, "TOUR");
  EXPECT_DOUBLE_EQ(*obj->hudStatus().progress, 1);
}

TEST_F(WordObjectiveTest, ArrowsPointAtMissingLettersOnEarlyFloorsOnly) {
  struct Case {
    int floor, collectFirst, arrows;
  };
  for (const Case c : {Case{7, 0, 6}, Case{7, 2, 4}, Case{17, 0, 0}}) {
    auto obj = make(c.floor);
    for (int i = 0; i < c.collectFirst; ++i) {
      standOn(obj->letters[i]);
      obj->update(0.016);
    }
    floor().view.x = 0;
    floor().view.y = 0;
    const auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->drawHUD(ctx, floor().view); });
    EXPECT_EQ(countText(calls, "?"), c.arrows) << "floor " << c.floor;
  }
}

}  // namespace
