#pragma once
// One line of the HUD's buff list and of the run summary's build.
#include <optional>
#include <string>

namespace core {

struct BuffEntry {
  std::optional<std::string> id;  // picture id in the atlases; relic rows have none
  std::string icon;               // symbol shown when the atlases have no picture
  std::string name;
  int count = 1;
  bool maxed = false;
  bool isNew = false;
};

}  // namespace core
