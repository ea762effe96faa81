#include "records/Contracts.hpp"

#include <algorithm>

#include "i18n/I18n.hpp"

namespace records {

DisplayedContract displayContract(const ContractDef& c) {
  std::string base = "contract." + std::string(c.id);
  return {c, i18n::t(base + ".name"), i18n::t(base + ".desc")};
}

int contractProgress(const ContractDef& c, const ContractStats& s) {
  int value = 0;
  switch (c.metric) {
    case ContractMetric::Kills: value = s.kills; break;
    case ContractMetric::EliteKills: value = s.eliteKills; break;
    case ContractMetric::Floor: value = s.floor; break;
    case ContractMetric::BossKills: value = s.bossKills; break;
  }
  return std::min(value, c.target);
}

bool isContractComplete(const ContractDef& c, const ContractStats& s) { return contractProgress(c, s) >= c.target; }

}  // namespace records
