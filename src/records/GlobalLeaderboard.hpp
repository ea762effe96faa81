#pragma once
// The global score service's client: its top list and the submission of finished runs.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "records/Leaderboard.hpp"

namespace records {

struct GlobalLeaderboard {
  // Delivers the service's rows later, or none for any failure.
  static void top(std::string_view sort, int limit, std::function<void(std::optional<std::vector<RunEntry>>)> done);
};

}  // namespace records
