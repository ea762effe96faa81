/*
 * Checks which archive entries a set of criteria selects, how unlocked ids are kept in storage,
 * and how entries take their texts from the current language. A journal is built anew for each
 * call, so what one unlock leaves for the next can only come through the storage.
 */
#include <gtest/gtest.h>

#include "i18n/Dict.hpp"
#include "i18n/I18n.hpp"
#include "records/Archives.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::archiveIdsFor;
using records::ArchiveJournal;
using records::ArchiveQuery;
using Ids = std::vector<std::string>;

TEST(Archives, IdsForTheCriteriaInTableOrder) {
  ArchiveQuery sector;
  sector.sectorId = "tower-core";
  EXPECT_EQ(archiveIdsFor(sector), Ids{"sector-tower-heart"});
  ArchiveQuery contract;
  contract.contractId = "hunter";
  // A contract id selects nothing until complete is set.
  EXPECT_TRUE(archiveIdsFor(contract).empty());
  contract.complete = true;
  EXPECT_EQ(archiveIdsFor(contract), Ids{"contract-hunter"});
  EXPECT_TRUE(archiveIdsFor({}).empty());
  ArchiveQuery empty;
  empty.sectorId = "";
  EXPECT_TRUE(archiveIdsFor(empty).empty());
  // The result follows the table, sector before boss before contract, whatever the order in which
  // the fields are filled.
  ArchiveQuery several;
  several.bossType = core::BossType::Colossus;
  several.sectorId = "recovery-basement";
  several.contractId = "climber";
  several.complete = true;
  EXPECT_EQ(archiveIdsFor(several), (Ids{"sector-recovery-basement", "boss-colossus", "contract-climber"}));
}

TEST(Archives, UnlockingTwiceKeepsTheIdOnce) {
  fakes::FakePlatform platform;
  EXPECT_TRUE(ArchiveJournal(platform.storage).unlocked().empty());
  EXPECT_TRUE(ArchiveJournal(platform.storage).unlock("boss-eye"));
  EXPECT_TRUE(ArchiveJournal(platform.storage).unlock("sector-recovery-basement"));
  // False means the id was already there; the stored list stays as it was, in order of unlocking.
  EXPECT_FALSE(ArchiveJournal(platform.storage).unlock("boss-eye"));
  EXPECT_EQ(platform.storage.items["zelmor_tower_archives_v1"], R"(["boss-eye","sector-recovery-basement"])");
  // An object, a list holding a number and text that is no JSON all read as an empty journal.
  for (const char* v : {"{\"a\":1}", "[1]", "nope"}) {
    platform.storage.items["zelmor_tower_archives_v1"] = v;
    EXPECT_TRUE(ArchiveJournal(platform.storage).unlocked().empty()) << v;
  }
}

TEST(Archives, EntriesFollowTheLanguageWhileTheFlagsDoNot) {
  fakes::FakePlatform platform;
  ArchiveJournal(platform.storage).unlock("boss-eye");
  auto fr = ArchiveJournal(platform.storage).entries();
  ASSERT_EQ(fr.size(), 16u);
  EXPECT_EQ(fr[6].id, "boss-eye");
  EXPECT_EQ(fr[6].title, "Dossier : Œil");
  EXPECT_TRUE(fr[6].unlocked);
  EXPECT_FALSE(fr[0].unlocked);
  // The flag belongs to the id, so a change of language alters the titles and leaves boss-eye
  // unlocked.
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  auto en = ArchiveJournal(platform.storage).entries();
  EXPECT_EQ(en[6].title, "File: Eye");
  EXPECT_EQ(en[4].title, "Heart of the Tower");
  EXPECT_EQ(en[4].sectorId, "tower-core");
  EXPECT_TRUE(en[6].unlocked);
  // with empty tables the rows' own French texts stand
  const i18n::Dict none;
  i18n::setDict(&none);
  EXPECT_EQ(ArchiveJournal(platform.storage).entries()[15].title, "Contrat : Tueur de colosses");
  EXPECT_EQ(ArchiveJournal(platform.storage).entries()[15].text,
            "Chaque victoire laisse un vide qui réclame un autre gardien.");
}

}  // namespace
