// The game object works on the services it is given, not on the ones installed for the page:
// its unseeded runs and cosmetics draw from its own generator, its texts follow the language
// in its own storage, and its records are kept there.
#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "records/Leaderboard.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace {

class GameServicesTest : public ::testing::Test {
 protected:
  GameServicesTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    given.values = {0.5};
  }
  std::unique_ptr<frame::GameManager> makeGame() {
    return std::make_unique<frame::GameManager>(bundle, platform.dom.getElementById("game"));
  }

  fakes::FakePlatform platform;  // installed: the game must not reach for it
  fakes::SequenceRandom given;
  fakes::MapStorage givenStorage;
  platform::Platform bundle{platform.canvas, platform.dom,    platform.window,   givenStorage,
                            platform.clock,  platform.timers, platform.gamepads, platform.http,
                            given,           platform.audio,  platform.media};
};

TEST_F(GameServicesTest, UnseededRunsAndTheViewsShakeDrawFromTheGamesGenerator) {
  auto game = makeGame();
  game->startRun("gunner", "Ada", "magnet");
  probe::camera(*game).addShake(1);
  for (int i = 0; i < 30; ++i) platform.timers.runFrame(1000.0 / 60);
  EXPECT_GT(given.draws, 0u);
  EXPECT_EQ(platform.random.draws, 0u);
  const std::size_t before = given.draws;
  core::setRunRandom();
  core::random();
  EXPECT_EQ(given.draws, before + 1);
}

TEST_F(GameServicesTest, TheObjectivesAnimateOnTheGamesClock) {
  auto game = makeGame();
  game->startRun("bare", "p", "bulletTime");
  for (double ms : {0.0, 1234.5, 60000.0}) {
    platform.clock.nowMs = ms;
    EXPECT_EQ(probe::floor(*game).animationClockMs(), ms);
  }
}

TEST_F(GameServicesTest, TheTextsFollowTheLanguageInTheGamesStorage) {
  auto game = makeGame();
  EXPECT_EQ(i18n::currentLanguage(), i18n::Language::Fr);
  records::Settings(givenStorage, platform.window).update({.language = i18n::Language::En});
  EXPECT_EQ(i18n::currentLanguage(), i18n::Language::En);
  EXPECT_TRUE(platform.storage.items.empty());
}

TEST_F(GameServicesTest, AFinishedRunIsKeptInTheGamesStorage) {
  auto game = makeGame();
  game->startRun("gunner", "Ada", "magnet");
  probe::enterGameOver(*game);
  EXPECT_EQ(records::Leaderboard(givenStorage, platform.clock).load().size(), 1u);
  EXPECT_EQ(records::Leaderboard(platform.storage, platform.clock).load().size(), 0u);
}

}  // namespace
