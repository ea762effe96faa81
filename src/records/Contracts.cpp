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
  if (c.metric == "kills") value = s.kills;
  else if (c.metric == "eliteKills") value = s.eliteKills;
  else if (c.metric == "floor") value = s.floor;
  else if (c.metric == "bossKills") value = s.bossKills;
  return std::min(value, c.target);
}

bool isContractComplete(const ContractDef& c, const ContractStats& s) { return contractProgress(c, s) >= c.target; }

}  // namespace records
