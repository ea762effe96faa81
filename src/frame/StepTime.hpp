#pragma once
// One frame's time as the update hands it down: the real seconds, and the world's seconds that
// the powers' time scale slows (the enemies, their shots, most objectives).

namespace frame {

struct StepTime {
  double real = 0;
  double world = 0;
};

}  // namespace frame
