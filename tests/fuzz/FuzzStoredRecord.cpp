// One stored record as the page's storage may hold it, whatever wrote it: the game reads it,
// ranks against it and writes over it. Built once per record (KL_FUZZ_RECORD names which); a
// text written over that does not read as its kind must be kept, unchanged, beside it, and the
// lists read as they pass must read as the whole value does.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.hpp"
#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "records/Settings.hpp"
#include "records/StoredJson.hpp"
#include "support/FakePlatform.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

records::RunEntry run() {
  records::RunEntry e;
  e.name = "Fuzz";
  e.floor = 3;
  e.kills = 12;
  e.time = 95;
  return e;
}

std::string_view key() {
  using namespace records;
  const std::string_view record = KL_FUZZ_RECORD;
  if (record == "board") return LEADERBOARD_KEY;
  if (record == "daily") return DAILY_LEADERBOARD_KEY;
  if (record == "floors") return FLOOR_RECORDS_KEY;
  if (record == "meta") return META_KEY;
  if (record == "archives") return ARCHIVES_KEY;
  if (record == "settings") return records::Settings::KEY;
  return PLAYER_NAME_KEY;
}

// The game's records over the input, as the game holds them: each reads the stored text at
// every call, and reads it anew only when it changed.
struct Records {
  explicit Records(fakes::FakePlatform& platform)
      : board(platform.storage, platform.clock), meta(platform.storage), archives(platform.storage) {}

  records::Leaderboard board;
  records::MetaProgression meta;
  records::ArchiveJournal archives;
};

void readAndWrite(fakes::FakePlatform& platform, Records& held) {
  using namespace records;
  const std::string_view record = KL_FUZZ_RECORD;
  // The readers that others call are not called again on their own.
  Leaderboard& board = held.board;
  MetaProgression& meta = held.meta;
  ArchiveJournal& archives = held.archives;
  if (record == "board") {
    (void)board.top(5, records::BoardSort::Kills);
    RankPosition at = board.liveRank(3, 12);
    require(at.rank >= 1 && at.rank <= at.total);
    RunEntry e = run();
    require(board.add(e).rank >= 1);
  } else if (record == "daily") {
    (void)board.topDaily("2026-01-02");
    require(board.addDaily("2026-01-02", run()) >= 1);
  } else if (record == "floors") {
    for (const auto& [floor, best] : board.floorRecords()) require(std::isfinite(best.time));
    (void)board.bestFloorTime(1);
    (void)board.submitFloorTime(1, "Fuzz", 0.5);
  } else if (record == "meta") {
    MetaState s = meta.state();
    require(s.fragments >= 0 && s.fragments <= MAX_EXACT_COUNT);
    (void)meta.awardFragments(5);
    (void)meta.tryUnlock("class:blade");
    (void)meta.isUnlocked("class:gunner");
  } else if (record == "archives") {
    (void)archives.entries();
    (void)archives.unlock("boss-eye");
  } else if (record == "settings") {
    records::Settings settings(platform.storage, platform.window);
    records::SettingsRecord s = settings.load();
    require(s.musicVolume >= 0 && s.musicVolume <= 1 && s.sfxVolume >= 0 && s.sfxVolume <= 1);
    (void)settings.update({0.5, std::nullopt, i18n::Language::En});
  } else {
    (void)board.setPlayerName(board.getPlayerName());
  }
}

bool sameRun(const records::RunEntry& a, const records::RunEntry& b) {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.name == b.name && a.floor == b.floor && a.kills == b.kills && a.eliteKills == b.eliteKills &&
         a.bossKills == b.bossKills && a.time == b.time && a.dev == b.dev && a.daily == b.daily && a.day == b.day &&
         a.date.has_value() == b.date.has_value() && (!a.date || same(*a.date, *b.date));
}

// The readers that take a list as it passes, without building it, read what the whole value
// holds; the kind alone is the whole value's.
void readAsWhole(Records& held, const std::string& text) {
  using namespace records;
  const std::string_view record = KL_FUZZ_RECORD;
  if (record != "board" && record != "daily" && record != "archives") return;
  const auto whole = core::js::parseJson(text);
  const auto kind = core::js::jsonKind(text);
  require(kind.has_value() == whole.has_value() && (!kind || *kind == whole->type()));
  if (record == "board" || record == "daily") {
    std::vector<RunEntry> expected;
    if (whole && whole->is_array())
      for (const auto& item : *whole)
        if (item.is_object()) expected.push_back(runEntryFromJson(item));
    const auto runs = record == "board" ? held.board.load() : held.board.dailyLoad();
    require(runs.size() == expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) require(sameRun(runs[i], expected[i]));
  } else if (record == "archives") {
    std::vector<std::string> expected;
    if (whole && whole->is_array())
      for (const auto& item : *whole)
        if (item.is_string()) expected.push_back(item.get<std::string>());
    require(held.archives.unlocked() == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fakes::FakePlatform* platform = new fakes::FakePlatform();
  auto& items = platform->storage.items;
  items.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  items[std::string(key())] = text;
  {
    Records held(*platform);
    readAsWhole(held, text);
    readAndWrite(*platform, held);
  }
  // A text written over is kept as it was, or still stands where it was.
  auto backup = items.find(records::backupKey(key()));
  if (backup != items.end()) require(backup->second == text);
  // Nothing of this input outlives it: memory still held at its end would be taken for a
  // possible leak, and each such input costs a full leak scan. The settings keep their last
  // text read; a short one of our own takes its place.
  items.clear();
  items[std::string(records::Settings::KEY)] = "{}";
  (void)records::Settings(platform->storage, platform->window).load();
  items.clear();
  platform->window.customEvents.clear();
  return 0;
}
