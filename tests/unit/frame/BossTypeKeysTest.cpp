// Each boss type keys three tables: the music that plays when it arrives, its dossier in the
// archives and the relic its offer features. One row per type, checked by what the game does.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/BossType.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "frame/GameManager.hpp"
#include "records/Archives.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace {

using core::BossType;

struct TypeCase {
  BossType type;
  const char* track;     // the title of the track that plays while it fights
  const char* dossier;   // the archive entry its defeat opens
  const char* featured;  // the first card of its relic offer when the draws keep the pool's order
};

const TypeCase CASES[] = {
    {BossType::Colossus, "LE COLOSSE", "boss-colossus", "Plaques du Colosse"},
    {BossType::Eye, "L'OEIL", "boss-eye", "Lentille du Prisme"},
    {BossType::Hive, "LA RUCHE", "boss-hive", "Cœur incandescent"},
    {BossType::Mitosis, "LA MITOSE", "boss-mitosis", "Lentille du Prisme"},
    {BossType::Prism, "LE PRISME", "boss-prism", "Lentille du Prisme"},
    {BossType::Citadel, "LA CITADELLE", "boss-citadel", "Plaques du Colosse"},
    {BossType::Anchor, "L'ANCRE", "boss-anchor", "Cœur incandescent"},
};

class BossTypeKeys : public gametest::GameTest {
 protected:
  BossTypeKeys() {
    g();
    game->startRun("bare", "p", "bulletTime");
  }

  // The archive ids the journal gained while the relic offer after this boss opened.
  std::vector<std::string> openOffer(BossType beaten) {
    floor().state().defeatedBossType = beaten;
    const auto before = records::ArchiveJournal(platform.storage).unlocked();
    core::setRunRandom([] { return 0.1; });
    probe::offerRelicChoice(*game);
    std::vector<std::string> added;
    for (const auto& id : records::ArchiveJournal(platform.storage).unlocked())
      if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    return added;
  }
  std::string firstRelicCard() {
    const auto cards = platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".relic-card");
    return cards.empty() ? "" : platform.dom.allText(cards.front());
  }
};

TEST_F(BossTypeKeys, EachBossOfTheRotationBringsItsTrackOpensItsDossierAndFeaturesItsRelic) {
  std::vector<std::string> tracks;
  for (std::size_t i = 0; i < core::BOSS_TYPES.size(); ++i) {
    const BossType type = core::BOSS_TYPES[i];
    SCOPED_TRACE(std::string(core::bossTypeName(type)));
    const auto row =
        std::find_if(std::begin(CASES), std::end(CASES), [&](const TypeCase& c) { return c.type == type; });
    ASSERT_NE(row, std::end(CASES)) << "a boss type without its expected track, dossier and relic";

    const auto boss = enemies::makeBoss(3 * static_cast<int>(i + 1), {}, rhythm());
    ASSERT_EQ(boss->bossType, type);
    core::ev::BossSpawned spawned;
    spawned.bossType = boss->bossType;
    core::events.emit(spawned);
    const audio::TrackEntry* playing = music()->current();
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->title, row->track);
    tracks.push_back(playing->title);

    EXPECT_EQ(openOffer(boss->bossType), std::vector<std::string>{row->dossier});
    EXPECT_NE(firstRelicCard().find(row->featured), std::string::npos) << firstRelicCard();
  }
  // No two bosses share a track, and none fell back to the context-less one.
  std::sort(tracks.begin(), tracks.end());
  EXPECT_EQ(std::unique(tracks.begin(), tracks.end()), tracks.end());
  EXPECT_EQ(std::count(tracks.begin(), tracks.end(), "TITAN FORGE"), 0);
}

}  // namespace
