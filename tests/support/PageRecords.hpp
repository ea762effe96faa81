#pragma once
// One store of each record on a page's storage, as the game object keeps them, for tests
// that build the interface without a game.
#include "platform/Platform.hpp"
#include "records/RecordStores.hpp"

namespace fakes {

struct PageRecords {
  explicit PageRecords(platform::Platform& p) : board(p.storage, p.clock), meta(p.storage), archives(p.storage) {}
  operator records::RecordStores() { return {board, meta, archives}; }

  records::Leaderboard board;
  records::MetaProgression meta;
  records::ArchiveJournal archives;
};

}  // namespace fakes
