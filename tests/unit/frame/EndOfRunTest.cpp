#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "objectives/AscensionGate.hpp"
#include "records/Archives.hpp"
#include "records/League.hpp"
#include "records/MetaProgression.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace {

using frame::GameManager;
using frame::GameState;
using records::Leaderboard;

platform::HttpResponse reply(int status, std::string body) {
  platform::HttpResponse r;
  r.ok = status >= 200 && status <= 299;
  r.status = status;
  r.body = std::move(body);
  return r;
}

class EndOfRunTest : public gametest::GameTest {
 protected:
  // A new game object on a clean bus (the last one's permanent listeners go with it), on the
  // fakes or on the services given.
  void makeGame(platform::Platform* services = nullptr) {
    remake(services);
    core::events.on<core::ev::RecordBeaten>([this](const core::ev::RecordBeaten&) { ++recordsBeaten; });
  }
  // A run of the given counters under the given contract row (hunter by default).
  void play(int floor, int kills, int elites, int bosses, double seconds, std::size_t contract = 0) {
    game->startRun("bare", "Ada", "bulletTime");
    run().contract = records::displayContract(records::CONTRACTS[contract]);
    while (run().floor < floor) nextFloor();
    run().kills = kills;
    run().eliteKills = elites;
    run().bossKills = bosses;
    run().totalTime = seconds;
  }
  void die() { core::events.emit<core::ev::PlayerDied>(); }
  bool gameOverShown() { return !platform.dom.hasClass(platform.dom.getElementById("gameover-screen"), "hidden"); }
  std::string stored(const std::string& key) {
    return platform.storage.items.count(key) ? platform.storage.items[key] : "";
  }
  // The lines of the game-over statistics that show the given global rank text.
  int globalRankLines(const std::string& text) {
    int n = 0;
    for (auto el : platform.dom.querySelectorAll(platform.dom.getElementById("run-stats"), ".fragments-earned"))
      if (platform.dom.textContent(el).find(text) != std::string::npos) ++n;
    return n;
  }
  void enableDevMode() { platform.storage.items["zelmor_local_godmode"] = "1"; }
  platform::Element byId(const char* id) { return platform.dom.getElementById(id); }
  std::vector<platform::Element> all(const char* id, const char* selector) {
    return platform.dom.querySelectorAll(byId(id), selector);
  }
  std::string text(const char* id) { return platform.dom.allText(byId(id)); }
  // Running frames of 50 ms until the state leaves "running" (at most the given seconds).
  void runFrames(double seconds) {
    for (double t = 0; t < seconds && state() == GameState::Running; t += 0.05) update(0.05);
  }
  // The floor as a player ends it: its objective done, then the gate entered and held.
  void clearFloorThroughTheGate() {
    objective()->completed = true;
    update(0.05);
    auto* gate = dynamic_cast<objectives::AscensionGate*>(objective().get());
    ASSERT_TRUE(gate);
    for (int i = 0; i < 400 && state() != GameState::FloorClear; ++i) {
      // a level gained on the way takes its first card
      if (state() == GameState::LevelUp) platform.dom.click(all("upgrade-cards", ".upgrade-card")[0]);
      player().x = gate->gate.x;
      player().y = gate->gate.y;
      update(0.05);
    }
    ASSERT_EQ(state(), GameState::FloorClear);
    platform.timers.advance(2600);
  }

  records::Leaderboard boards{platform.storage, platform.clock};
  records::MetaProgression meta{platform.storage};
  int recordsBeaten = 0;
};

TEST_F(EndOfRunTest, AnOrdinaryRunIsSubmittedThenAddedToTheLocalBoard) {
  makeGame();
  play(4, 37, 2, 1, 125.5);
  die();
  EXPECT_EQ(state(), GameState::GameOver);
  EXPECT_TRUE(gameOverShown());
  // the service got the entry as it was before the board stamped it
  ASSERT_EQ(platform.http.sent.size(), 1u);
  EXPECT_EQ(platform.http.sent[0].body,
            R"({"name":"Ada","floor":4,"kills":37,"eliteKills":2,"bossKills":1,"time":126,"dev":false})");
  auto board = boards.load();
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].time, 126);
  ASSERT_TRUE(board[0].date);
  const auto& info = *probe::gameOverInfo(*game);
  EXPECT_EQ(info.floor, 4);
  EXPECT_EQ(info.time, 125.5);
  EXPECT_EQ(info.kills, 37);
  EXPECT_EQ(info.eliteKills, 2);
  EXPECT_EQ(info.level, 1);
  EXPECT_EQ(info.rank, 1);
  EXPECT_EQ(info.entryDate, board[0].date);
  EXPECT_EQ(info.fragmentsEarned, 5);
  EXPECT_EQ(info.records, (std::vector<std::string>{"Étage 4", "37 kills", "2 élites"}));
  EXPECT_EQ(recordsBeaten, 1);
  ASSERT_TRUE(info.league);
  EXPECT_TRUE(info.league->ranked);
  EXPECT_FALSE(info.league->promoted);
  EXPECT_EQ(info.league->floor, 4);
  EXPECT_FALSE(info.dailyDay);
  EXPECT_FALSE(info.unrankedReason);
  ASSERT_TRUE(info.runSummary);
  // no card taken: an empty build (the class's passive is no part of it)
  EXPECT_TRUE(info.runSummary->build.empty());
  EXPECT_TRUE(info.runSummary->relics.empty());
  EXPECT_TRUE(boards.dailyLoad().empty());
}

TEST_F(EndOfRunTest, ARunWithACardAndARelicEndsOnItsBuildRelicsAndHighlightedBoard) {
  records::RunEntry older;
  older.name = "Bo";
  older.floor = 9;
  boards.save({older});
  makeGame();
  game->startRun("gunner", "Ada", "bulletTime");
  player().health.maxHp = player().health.hp = 1e6;
  // a crystal at the player's feet fills the first level: three cards, the first one clicked
  floor().crystals().emplace_back(player().x, player().y, 5, 0);
  runFrames(1);
  ASSERT_EQ(state(), GameState::LevelUp);
  const auto cards = all("upgrade-cards", ".upgrade-card");
  ASSERT_EQ(cards.size(), 3u);
  const std::string card = currentRun().levelUp.cards()[0].id;
  platform.dom.click(cards[0]);
  ASSERT_EQ(state(), GameState::Running);
  // two floors climbed, then the boss floor's relic picked on screen
  for (int floor = 1; floor <= 2; ++floor) {
    clearFloorThroughTheGate();
    const auto routes = all("power-cards", ".risk-climb");
    ASSERT_EQ(routes.size(), 1u);
    platform.dom.click(routes[0]);
  }
  ASSERT_EQ(run().floor, 3);
  clearFloorThroughTheGate();
  const auto relics = all("power-cards", ".relic-card");
  ASSERT_FALSE(relics.empty());
  platform.dom.click(relics[0]);
  ASSERT_EQ(run().relics.size(), 1u);
  const std::string relicName = run().relics[0].name;
  ASSERT_EQ(run().floor, 4);
  update(0.05);
  player().health.hp = 1;
  player().health.takeDamage(50);
  ASSERT_EQ(state(), GameState::GameOver);

  EXPECT_EQ(platform.dom.textContent(platform.dom.querySelectorAll(byId("gameover-screen"), "h2")[0]),
            "VOUS ÊTES MORT");
  const auto blocks = all("run-stats", ".run-build");
  ASSERT_EQ(blocks.size(), 2u);
  const std::string build = platform.dom.allText(blocks[0]);
  EXPECT_EQ(build.rfind("BUILD", 0), 0u) << build;
  EXPECT_EQ(build.find("Ligne dégagée"), std::string::npos) << build;  // the gunner's passive is not a card
  EXPECT_NE(build.find(upgrades().buffList()[0].name), std::string::npos) << build;
  EXPECT_EQ(upgrades().stackCount(card), 1);
  EXPECT_NE(build.find("♪ meilleur combo : " + std::to_string(rhythm().bestCombo)), std::string::npos) << build;
  const std::string relicsText = platform.dom.allText(blocks[1]);
  EXPECT_EQ(relicsText.rfind("RELIQUES", 0), 0u) << relicsText;
  EXPECT_NE(relicsText.find(relicName), std::string::npos) << relicsText;
  // the run's own level, not the first one
  EXPECT_GE(xp().level, 2);
  EXPECT_NE(text("run-stats").find("Niveau : " + std::to_string(xp().level)), std::string::npos) << text("run-stats");

  // the board's console: four tabs, "floor" first and active, the run's row marked
  const auto tabs = all("death-leaderboard", ".lb-tab");
  ASSERT_EQ(tabs.size(), 4u);
  EXPECT_TRUE(platform.dom.hasClass(tabs[0], "active"));
  EXPECT_TRUE(all("death-leaderboard", ".lb-close").empty());
  const auto rows = all("death-leaderboard", "tr");  // the header row, then the board's
  ASSERT_EQ(rows.size(), 3u);
  const auto mine = all("death-leaderboard", ".me");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0], rows[2]);
  EXPECT_NE(platform.dom.allText(mine[0]).find("Ada"), std::string::npos);
  // another tab keeps the highlight
  platform.dom.click(tabs[1]);
  ASSERT_EQ(all("death-leaderboard", ".me").size(), 1u);
  EXPECT_NE(platform.dom.allText(all("death-leaderboard", ".me")[0]).find("Ada"), std::string::npos);
}

TEST_F(EndOfRunTest, TheTitleAndTheFragmentsFollowWhatHappened) {
  const struct {
    const char* name;
    bool abandon;
    int kills, bosses;
    const char* title;
    const char* fragments;
  } cases[] = {
      // the hunter's contract (80 kills) pays 4: they are what the run earned
      {"contract, death", false, 80, 0, "VOUS ÊTES MORT", "+4 fragments (total : 4)"},
      {"contract, abandon", true, 80, 0, "RUN ABANDONNÉE", "+4 fragments (total : 4)"},
      {"boss and contract", false, 95, 1, "VOUS ÊTES MORT", "+9 fragments (total : 9)"},
      {"nothing", true, 3, 0, "RUN ABANDONNÉE", "+0 fragments (total : 0)"},
  };
  for (const auto& c : cases) {
    platform.storage.items.clear();
    makeGame();
    play(2, c.kills, 0, c.bosses, 30);
    if (c.abandon) {
      togglePause();
      platform.dom.click(byId("abandon-btn"));
    } else {
      player().health.hp = 1;
      player().health.takeDamage(50);
    }
    ASSERT_EQ(state(), GameState::GameOver) << c.name;
    EXPECT_EQ(platform.dom.textContent(platform.dom.querySelectorAll(byId("gameover-screen"), "h2")[0]), c.title)
        << c.name;
    EXPECT_NE(text("run-stats").find(c.fragments), std::string::npos) << c.name << ": " << text("run-stats");
    game.reset();
  }
  // a second run of the same page reads "died" again after an abandoned one
  makeGame();
  play(2, 0, 0, 0, 5);
  togglePause();
  core::events.emit<core::ev::RunAbandon>();
  core::events.emit<core::ev::RunRestart>();
  play(2, 0, 0, 0, 5);
  die();
  EXPECT_EQ(platform.dom.textContent(platform.dom.querySelectorAll(byId("gameover-screen"), "h2")[0]),
            "VOUS ÊTES MORT");
}

TEST_F(EndOfRunTest, TheSubmissionGoesOutBeforeTheLocalAdd) {
  // An HTTP fake that looks at the local board when the request leaves.
  struct PeekingHttp : platform::Http {
    fakes::MapStorage* storage = nullptr;
    std::vector<std::string> boardAtRequest;
    void request(platform::HttpRequest, std::function<void(const platform::HttpResponse&)>) override {
      boardAtRequest.push_back(storage->items.count("zelmor_leaderboard_v1") ? storage->items["zelmor_leaderboard_v1"]
                                                                             : "none");
    }
  } http;
  http.storage = &platform.storage;
  platform::Platform bundle{platform.canvas, platform.dom,    platform.window,   platform.storage,
                            platform.clock,  platform.timers, platform.gamepads, http,
                            platform.random, platform.audio,  platform.media};
  makeGame(&bundle);
  play(2, 3, 0, 0, 10);
  die();
  EXPECT_EQ(http.boardAtRequest, std::vector<std::string>{"none"});
  EXPECT_EQ(boards.load().size(), 1u);
  game.reset();
}

TEST_F(EndOfRunTest, ConditionsByKindOfRun) {
  struct Case {
    const char* name;
    bool daily, dev;
    std::size_t local, dailyBoard, submitted;
    bool ranked, promoted;
  };
  // floor 6 on an empty board reaches bronze, which only a local add can show
  const Case cases[] = {
      {"ordinary", false, false, 1, 0, 1, true, true},
      {"daily", true, false, 0, 1, 0, true, false},
      {"developer", false, true, 0, 0, 0, false, false},
      {"developer daily", true, true, 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    platform.storage.items.clear();
    platform.http.sent.clear();
    platform.http.waiting.clear();
    platform.window.search = c.daily ? "?daily=1" : "";
    if (c.dev) enableDevMode();
    makeGame();
    // a completed contract: floor 6 meets "climber"
    play(6, 10, 1, 2, 300, 2);
    die();
    EXPECT_TRUE(gameOverShown()) << c.name;
    EXPECT_EQ(boards.load().size(), c.local) << c.name;
    EXPECT_EQ(boards.dailyLoad().size(), c.dailyBoard) << c.name;
    EXPECT_EQ(platform.http.sent.size(), c.submitted) << c.name;
    const auto& info = *probe::gameOverInfo(*game);
    // every kind of run earns, pays the contract, unlocks its archive and lists its records
    EXPECT_EQ(info.fragmentsEarned, 10) << c.name;
    EXPECT_EQ(meta.fragments(), 15) << c.name;
    auto journal = records::ArchiveJournal(platform.storage).unlocked();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "contract-climber"), journal.end()) << c.name;
    EXPECT_EQ(info.records.size(), 3u) << c.name;
    EXPECT_EQ(info.league->ranked, c.ranked) << c.name;
    EXPECT_EQ(info.league->promoted, c.promoted) << c.name;
    EXPECT_EQ(info.rank.has_value(), !c.dev) << c.name;
    EXPECT_EQ(info.entryDate.has_value(), !c.dev && !c.daily) << c.name;
    EXPECT_EQ(info.dailyDay.has_value(), c.daily) << c.name;
    EXPECT_EQ(info.unrankedReason.has_value(), c.dev) << c.name;
    if (c.dev) EXPECT_EQ(*info.unrankedReason, "RUN GOD MODE — TEST LOCAL NON CLASSÉ");
    if (c.daily && !c.dev) {
      EXPECT_EQ(info.rank, 1);
      EXPECT_EQ(boards.dailyLoad()[0].day, *probe::dailyDay(*game));
      EXPECT_TRUE(boards.dailyLoad()[0].daily);
    }
    game.reset();
  }
}

TEST_F(EndOfRunTest, AnOrdinaryRunThatRaisesTheLeagueIsPromoted) {
  boards.save({[] {
    records::RunEntry e;
    e.floor = 5;
    return e;
  }()});
  makeGame();
  play(6, 0, 0, 0, 60);
  die();
  EXPECT_EQ(probe::gameOverInfo(*game)->league->id, "bronze");
  EXPECT_TRUE(probe::gameOverInfo(*game)->league->promoted);
}

TEST_F(EndOfRunTest, TheRunEndsOnceWhateverFollows) {
  makeGame();
  play(3, 5, 0, 1, 40);
  die();
  die();
  core::events.emit<core::ev::RunAbandon>();
  probe::enterGameOver(*game);
  EXPECT_EQ(boards.load().size(), 1u);
  EXPECT_EQ(platform.http.sent.size(), 1u);
  EXPECT_EQ(meta.fragments(), 5);
  // back in the menu a stray death changes nothing either
  core::events.emit<core::ev::RunRestart>();
  die();
  EXPECT_EQ(state(), GameState::Menu);
  EXPECT_EQ(boards.load().size(), 1u);
}

TEST_F(EndOfRunTest, AbandoningFromThePauseEndsTheRunAsADeath) {
  makeGame();
  play(2, 4, 0, 0, 20);
  togglePause();
  ASSERT_EQ(state(), GameState::Paused);
  core::events.emit<core::ev::RunAbandon>();
  EXPECT_EQ(state(), GameState::GameOver);
  EXPECT_TRUE(platform.dom.hasClass(platform.dom.getElementById("pause-screen"), "hidden"));
  EXPECT_TRUE(gameOverShown());
  EXPECT_EQ(boards.load().size(), 1u);
}

TEST_F(EndOfRunTest, ARunThatBeatsNothingRaisesNoRecord) {
  boards.save({[] {
    records::RunEntry e;
    e.floor = 9;
    e.kills = 100;
    e.eliteKills = 5;
    return e;
  }()});
  makeGame();
  play(9, 100, 5, 0, 10);
  die();
  EXPECT_TRUE(probe::gameOverInfo(*game)->records.empty());
  EXPECT_EQ(recordsBeaten, 0);
  EXPECT_EQ(probe::gameOverInfo(*game)->fragmentsEarned, 0);
  EXPECT_EQ(probe::gameOverInfo(*game)->rank, 2);
}

TEST_F(EndOfRunTest, TheContractPaysOnceAndOnlyWhenComplete) {
  makeGame();
  play(5, 0, 0, 0, 10, 2);  // climber, one floor short
  die();
  EXPECT_EQ(meta.fragments(), 0);
  EXPECT_FALSE(run().contractRewarded);
  auto first = records::ArchiveJournal(platform.storage).unlocked();
  EXPECT_EQ(std::find(first.begin(), first.end(), "contract-climber"), first.end());

  play(6, 0, 0, 0, 10, 2);
  run().contractRewarded = true;  // already paid in this run
  die();
  EXPECT_EQ(meta.fragments(), 0);
  auto journal = records::ArchiveJournal(platform.storage).unlocked();
  EXPECT_EQ(journal.back(), "contract-climber");

  play(6, 0, 0, 0, 10, 2);
  die();
  EXPECT_EQ(meta.fragments(), 5);
  EXPECT_TRUE(run().contractRewarded);
}

TEST_F(EndOfRunTest, ARefusedWriteAtAnyStepLosesThatStepAlone) {
  const char* keys[] = {"zelmor_meta", "zelmor_tower_archives_v1", "zelmor_leaderboard_v1",
                        "zelmor_daily_leaderboard_v1"};
  for (const char* key : keys) {
    for (bool daily : {false, true}) {
      platform.storage.items.clear();
      platform.storage.refusedKeys = {key};
      platform.window.search = daily ? "?daily=1" : "";
      makeGame();
      play(6, 3, 0, 2, 60, 2);
      die();
      SCOPED_TRACE(std::string(key) + (daily ? " daily" : ""));
      EXPECT_TRUE(gameOverShown());
      ASSERT_TRUE(probe::gameOverInfo(*game));
      EXPECT_EQ(probe::gameOverInfo(*game)->fragmentsEarned, 10);
      EXPECT_EQ(meta.fragments(), std::string(key) == "zelmor_meta" ? 0 : 15);
      bool journalRefused = std::string(key) == "zelmor_tower_archives_v1";
      EXPECT_EQ(records::ArchiveJournal(platform.storage).unlocked().empty(), journalRefused);
      bool localRefused = std::string(key) == "zelmor_leaderboard_v1";
      bool dailyRefused = std::string(key) == "zelmor_daily_leaderboard_v1";
      EXPECT_EQ(boards.load().size(), !daily && !localRefused ? 1u : 0u);
      EXPECT_EQ(boards.dailyLoad().size(), daily && !dailyRefused ? 1u : 0u);
      EXPECT_EQ(probe::gameOverInfo(*game)->rank, 1);
      // a refused local add keeps the rank but highlights no row
      EXPECT_EQ(probe::gameOverInfo(*game)->entryDate.has_value(), !daily && !localRefused);
      game.reset();
    }
  }
  platform.storage.refusedKeys.clear();
  platform.storage.failWrites = true;
  platform.window.search = "";
  makeGame();
  play(2, 0, 0, 0, 5);
  die();
  EXPECT_TRUE(gameOverShown());
  EXPECT_EQ(state(), GameState::GameOver);
}

TEST_F(EndOfRunTest, TheGlobalRankIsShownOnlyForItsRunWhileItsScreenShows) {
  makeGame();
  const std::pair<const char*, bool> answers[] = {
      {R"({"rank":4,"total":90})", true},
      {R"({"rank":0,"total":90})", false},
      {R"({"total":90})", false},
      {R"({"rank":"4","total":90})", false},
      {R"({"rank":4})", false},
      {R"({"rank":2.5,"total":9})", false},
      {R"({"rank":1e400,"total":9})", false},
      {R"([4,90])", false},
  };
  for (const auto& [body, shown] : answers) {
    play(2, 1, 0, 0, 5);
    die();
    platform.http.answer(reply(201, body));
    EXPECT_EQ(probe::globalRank(*game).has_value(), shown) << body;
    EXPECT_EQ(globalRankLines("#4 / 90"), shown ? 1 : 0) << body;
    core::events.emit<core::ev::RunRestart>();
  }
  // a failed request shows nothing
  play(2, 1, 0, 0, 5);
  die();
  platform.http.answer(reply(500, R"({"rank":1,"total":1})"));
  EXPECT_FALSE(probe::globalRank(*game));

  // an answer after the return to the menu is dropped
  play(2, 1, 0, 0, 5);
  die();
  core::events.emit<core::ev::RunRestart>();
  platform.http.answer(reply(201, R"({"rank":1,"total":3})"));
  EXPECT_FALSE(probe::globalRank(*game));

  // an answer that arrives during the next run's game-over belongs to the earlier run
  play(2, 1, 0, 0, 5);
  die();
  core::events.emit<core::ev::RunRestart>();
  play(3, 1, 0, 0, 5);
  die();
  platform.http.answer(reply(201, R"({"rank":7,"total":8})"));
  EXPECT_FALSE(probe::globalRank(*game));
  platform.http.answer(reply(201, R"({"rank":2,"total":8})"));
  ASSERT_TRUE(probe::globalRank(*game));
  EXPECT_EQ(probe::globalRank(*game)->rank, 2);
}

TEST_F(EndOfRunTest, TheLiveRankRefreshesEverySecondAndFlagsOnlyNewBests) {
  std::vector<records::RunEntry> board;
  for (int kills : {30, 20, 10}) {
    records::RunEntry e;
    e.floor = 1;
    e.kills = kills;
    board.push_back(e);
  }
  boards.save(board);
  boards.submitFloorTime(1, "Bo", 42);
  makeGame();
  game->startRun("bare", "Ada", "bulletTime");
  spawner().reset();  // no kill of its own may move the rank
  run().kills = 25;
  update(0.25);  // the run's first running frame refreshes at once
  ASSERT_EQ(probe::liveRankRefreshes(*game), 1);
  auto info = *probe::liveRankInfo(*game);
  EXPECT_EQ(info.rank, 2);
  EXPECT_EQ(info.total, 4);
  EXPECT_TRUE(info.improved);
  EXPECT_EQ(info.bestFloor, 1);
  EXPECT_EQ(info.floor, 1);
  ASSERT_TRUE(info.floorBest);
  EXPECT_EQ(info.floorBest->name, "Bo");
  EXPECT_NEAR(info.floorTime, 0.25, 1e-9);
  for (int i = 0; i < 3; ++i) update(0.25);
  EXPECT_EQ(probe::liveRankRefreshes(*game), 1);
  run().kills = 5;  // down to #4
  update(0.25);
  EXPECT_EQ(probe::liveRankRefreshes(*game), 2);
  EXPECT_EQ(probe::liveRankInfo(*game)->rank, 4);
  EXPECT_FALSE(probe::liveRankInfo(*game)->improved);
  run().kills = 25;  // back to #2: no better than before
  for (int i = 0; i < 4; ++i) update(0.25);
  EXPECT_EQ(probe::liveRankInfo(*game)->rank, 2);
  EXPECT_FALSE(probe::liveRankInfo(*game)->improved);
  run().kills = 31;
  for (int i = 0; i < 4; ++i) update(0.25);
  EXPECT_EQ(probe::liveRankRefreshes(*game), 4);
  EXPECT_EQ(probe::liveRankInfo(*game)->rank, 1);
  EXPECT_TRUE(probe::liveRankInfo(*game)->improved);
}

TEST_F(EndOfRunTest, TheDailyLiveRankCountsThatDayAlone) {
  platform.window.search = "?daily";
  makeGame();
  records::RunEntry e;
  e.floor = 3;
  boards.addDaily(*probe::dailyDay(*game), e);
  boards.addDaily("1999-01-01", e);
  boards.save({e, e});
  game->startRun("bare", "Ada", "bulletTime");
  update(0.1);
  EXPECT_EQ(probe::liveRankInfo(*game)->rank, 2);
  EXPECT_EQ(probe::liveRankInfo(*game)->total, 2);
}

TEST_F(EndOfRunTest, EachFloorUnlocksItsSectorsArchiveOnce) {
  makeGame();
  game->startRun("bare", "Ada", "bulletTime");
  EXPECT_EQ(records::ArchiveJournal(platform.storage).unlocked(), std::vector<std::string>{"sector-recovery-basement"});
  while (floor().plan().theme.sector->id == std::string("recovery-basement")) nextFloor();
  game->startRun("bare", "Ada", "bulletTime");
  EXPECT_EQ(records::ArchiveJournal(platform.storage).unlocked(),
            (std::vector<std::string>{"sector-recovery-basement", "sector-condemned-factory"}));
}

TEST_F(EndOfRunTest, TheMusicSlowsToFiftyFivePercentAsTheRunEnds) {
  // One game object for both ends: each run starts back at the normal rate.
  const struct {
    const char* how;
    bool abandon;
  } cases[] = {{"death", false}, {"abandon", true}};
  makeGame();
  for (const auto& c : cases) {
    play(2, 4, 0, 0, 20);
    platform.timers.advance(5000);  // the floor's own ramp back to 1 settles
    ASSERT_EQ(music()->rate, 1) << c.how;
    if (c.abandon) {
      togglePause();
      core::events.emit<core::ev::RunAbandon>();
    } else {
      die();
    }
    ASSERT_EQ(state(), GameState::GameOver) << c.how;
    EXPECT_EQ(music()->rateTarget, 0.55) << c.how;
    platform.timers.advance(5000);
    EXPECT_EQ(music()->rate, 0.55) << c.how;
  }
  game->startRun("bare", "Ada", "bulletTime");
  EXPECT_EQ(music()->rate, 1);
}

}  // namespace
