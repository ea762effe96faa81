#pragma once
// The records a game keeps in the page's storage. The game object owns one of each and hands
// them to the interface, so that a purchase made on a screen and a run's end go through the
// one store.
#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"

namespace records {

struct RecordStores {
  Leaderboard& board;
  MetaProgression& meta;
  ArchiveJournal& archives;
};

}  // namespace records
