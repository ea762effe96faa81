#include "effects/FeedbackProfile.hpp"

namespace effects {

FeedbackProfile getFeedbackProfile(const FeedbackRequest& r) {
  if (r.type == "hit" && r.onBeat) return {"#ffd866", 7, 112};
  if (r.type == "death") {
    if (r.isBoss) return {"#fff4a3", 34, 0};
    if (r.isElite) return {"#ffe56b", 20, 0};
    return {"", 8, 0};
  }
  return {};
}

const char* impactColor(std::string_view source) {
  if (source == "melee") return "#eafcff";
  if (source == "blade") return "#c9d6e2";
  if (source == "tesla") return "#7ee0ff";
  if (source == "shield") return "#a26dff";
  if (source == "fire") return "#ff8b38";
  if (source == "explosive") return "#ffb52e";
  return "#ffd866";  // pistol, generic and anything else
}

}  // namespace effects
