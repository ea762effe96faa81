#pragma once
// The second super power, chosen before a run. Its operations act on the run through a
// power context; the screens read its rows.
#include <array>
#include <string_view>

namespace player {

class PowerContext;

struct PowerDef {
  const char* id;
  const char* iconId;  // picture in the gameplay icon atlas
  const char* name;    // French default texts; the screens read power.<id>.name and .desc
  const char* icon;
  double duration;  // s; 0 = instant
  const char* desc;
  // False: nothing was done, the use is cancelled and the charge stays full.
  bool (*activate)(PowerContext& run);
  // For a power with a duration, called when it is over; may be none.
  void (*deactivate)(PowerContext& run);
};

// The first row is the default.
extern const std::array<PowerDef, 4> POWER_POOL;

// The row with that id, or none.
const PowerDef* findPower(std::string_view id);

}  // namespace player
