#pragma once
// A second power's row: its id, picture, texts and operations.
#include <string_view>

namespace frame {
class GameManager;
}

namespace player {

struct PowerDef {
  std::string_view id;
  std::string_view iconId;  // "power." + id, a picture of the gameplay atlas
  std::string_view icon;    // the fallback symbol
  std::string_view name;    // French texts, fallbacks of power.<id>.name / .desc
  std::string_view desc;
  double duration = 0;  // seconds; 0 for an instant power
  bool (*activate)(frame::GameManager&) = nullptr;
  void (*deactivate)(frame::GameManager&) = nullptr;
};

}  // namespace player
