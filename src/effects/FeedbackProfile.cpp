#include "effects/FeedbackProfile.hpp"

#include <array>

namespace effects {

namespace {
using core::DamageSource;

// One row per source, in the enum's order.
constexpr std::array<SourceFeedback, 8> SOURCE_FEEDBACK{{
    {DamageSource::Generic, ImpactMark::Ring, "#ffd866"},
    {DamageSource::Pistol, ImpactMark::Cross, "#ffd866"},
    {DamageSource::Melee, ImpactMark::Slash, "#eafcff"},
    {DamageSource::Blade, ImpactMark::Slash, "#c9d6e2"},
    {DamageSource::Tesla, ImpactMark::Star8, "#7ee0ff"},
    {DamageSource::Shield, ImpactMark::Hexagon, "#a26dff"},
    {DamageSource::Fire, ImpactMark::Flame, "#ff8b38"},
    {DamageSource::Explosive, ImpactMark::Star10, "#ffb52e"},
}};

constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < SOURCE_FEEDBACK.size(); ++i)
    if (static_cast<std::size_t>(SOURCE_FEEDBACK[i].source) != i) return false;
  return SOURCE_FEEDBACK.size() == std::size(core::DAMAGE_SOURCES);
}
static_assert(inEnumOrder(), "one feedback row per damage source, in the enum's order");
}  // namespace

FeedbackProfile getFeedbackProfile(const FeedbackRequest& r) {
  if (r.event == FeedbackEvent::Hit && r.onBeat) return {"#ffd866", 7, 112};
  if (r.event == FeedbackEvent::Death) {
    if (r.isBoss) return {"#fff4a3", 34, 0};
    if (r.isElite) return {"#ffe56b", 20, 0};
    return {"", 8, 0};
  }
  return {};
}

const SourceFeedback& sourceFeedback(DamageSource source) { return SOURCE_FEEDBACK[static_cast<std::size_t>(source)]; }

}  // namespace effects
