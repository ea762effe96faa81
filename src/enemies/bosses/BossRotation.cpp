#include "enemies/bosses/BossRotation.hpp"

#include <algorithm>
#include <memory>

#include "core/JsSemantics.hpp"
#include "enemies/bosses/AnchorBoss.hpp"
#include "enemies/bosses/CitadelBoss.hpp"
#include "enemies/bosses/PrismBoss.hpp"
#include "enemies/bosses/SniperBoss.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "enemies/bosses/SummonerBoss.hpp"

namespace enemies {

namespace {
template <class T>
BossPtr build(const BossOptions& o, const audio::RhythmClock& beat) {
  return std::make_shared<T>(o, beat);
}
}  // namespace

const std::array<BossVariant, 7> BOSS_VARIANTS = {{
    {COLOSSUS_KIND.bossType, build<Boss>},
    {EYE_KIND.bossType, build<SniperBoss>},
    {HIVE_KIND.bossType, build<SummonerBoss>},
    {MITOSIS_KIND.bossType, build<SplitterBoss>},
    {PRISM_KIND.bossType, build<PrismBoss>},
    {CITADEL_KIND.bossType, build<CitadelBoss>},
    {ANCHOR_KIND.bossType, build<AnchorBoss>},
}};

std::size_t bossVariantIndex(int floor) {
  const double k = core::js::round(floor / 3.0) - 1;
  return static_cast<std::size_t>(std::max(0.0, k)) % BOSS_VARIANTS.size();
}

BossPtr makeBoss(int floor, const BossOptions& options, const audio::RhythmClock& beat) {
  BossOptions o = options;
  o.floor = floor;
  return BOSS_VARIANTS[bossVariantIndex(floor)].make(o, beat);
}

}  // namespace enemies
