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
BossPtr build(const BossOptions& o) {
  return std::make_shared<T>(o);
}
}  // namespace

const std::array<BossVariant, 7> BOSS_VARIANTS = {{
    {COLOSSUS_SPEC.bossType, build<Boss>},
    {EYE_SPEC.bossType, build<SniperBoss>},
    {HIVE_SPEC.bossType, build<SummonerBoss>},
    {MITOSIS_SPEC.bossType, build<SplitterBoss>},
    {PRISM_SPEC.bossType, build<PrismBoss>},
    {CITADEL_SPEC.bossType, build<CitadelBoss>},
    {ANCHOR_SPEC.bossType, build<AnchorBoss>},
}};

std::size_t bossVariantIndex(int floor) {
  const double k = core::js::round(floor / 3.0) - 1;
  return static_cast<std::size_t>(std::max(0.0, k)) % BOSS_VARIANTS.size();
}

BossPtr makeBoss(int floor, const BossOptions& options) {
  BossOptions o = options;
  o.floor = floor;
  return BOSS_VARIANTS[bossVariantIndex(floor)].make(o);
}

}  // namespace enemies
