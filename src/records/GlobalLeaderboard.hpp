#pragma once
// The client of the global score service: the top list and the submission of a finished
// run. It keeps nothing, never retries, and turns every failure into no result.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/Leaderboard.hpp"
#include "records/StoredJson.hpp"

namespace platform {
class Http;
class Window;
}  // namespace platform

namespace records {

inline constexpr std::string_view SCORES_PATH = "/api/scores";
inline constexpr double SCORE_REQUEST_TIMEOUT_MS = 4000;
// The desktop host's page origin.
inline constexpr std::string_view HOST_SCHEME = "kestralume:";
inline constexpr std::string_view HOST_NAME = "kestralume.localhost";

class GlobalLeaderboard {
 public:
  // The top list's entries, or none (failure, no list, not a list).
  using TopAnswer = std::function<void(std::optional<std::vector<RunEntry>>)>;
  // The submitted run's place among the service's runs, or none (failure, no whole, finite
  // rank and total of at least 1).
  using RankAnswer = std::function<void(std::optional<RankPosition>)>;

  // Asks over that HTTP; the window tells a page inside the desktop host from one in a browser.
  GlobalLeaderboard(platform::Http& http, platform::Window& window) : http_(http), window_(window) {}

  // The service's base address (scheme and host, no trailing slash) for a page inside the
  // desktop host: the build setting KL_SCORE_SERVICE_URL.
  static std::string_view serviceBase();
  // Whether the page runs inside the desktop host: its script bridge, its URL scheme or its
  // application host name.
  bool insideHost() const;
  // The path alone in a browser (the page's own origin); inside the host, after the base.
  std::string apiUrl(std::string_view path) const;
  // Answers once the service replies: its `scores` list, each item read as a stored entry is.
  void top(BoardSort sort, int limit, TopAnswer done) const;
  void top(TopAnswer done) const { top(BoardSort::Floor, 8, std::move(done)); }
  // Answers once the service replies: the rank it gave the run. The body is taken now.
  void submit(const RunEntry& entry, RankAnswer done) const;

 private:
  platform::Http& http_;
  platform::Window& window_;
};

}  // namespace records
