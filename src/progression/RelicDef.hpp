#pragma once
// A boss relic's row; its effect asks the run's upgrade context, as the upgrades do.
#include <string>

#include "progression/UpgradeContext.hpp"

namespace progression {

struct RelicDef {
  std::string id;  // also the suffix of its card's style class
  std::string nameKey, descKey;
  std::string name, desc;  // French defaults, or the translations in a displayed copy
  std::string iconId;
  std::string icon;
  void (*apply)(UpgradeContext&) = nullptr;
};

}  // namespace progression
