#pragma once
// A boss relic's row, as the relic offer hands it to the interface.
#include <string>

namespace frame {
class GameManager;
}

namespace progression {

struct RelicDef {
  std::string id;  // "colossus-plating", "prism-lens", "ember-core"
  std::string nameKey;
  std::string descKey;
  std::string name;  // in the current language
  std::string desc;
  std::string iconId;
  std::string icon;
  void (*apply)(frame::GameManager&) = nullptr;
};

}  // namespace progression
