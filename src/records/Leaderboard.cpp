#include "records/Leaderboard.hpp"

namespace records {

// The boards come with the records; until then there is no record to beat or keep.
Bests Leaderboard::bests() { return {}; }
bool Leaderboard::submitFloorTime(int, std::string_view, double) { return false; }
std::optional<FloorTimeRecord> Leaderboard::bestFloorTime(int) { return std::nullopt; }

}  // namespace records
