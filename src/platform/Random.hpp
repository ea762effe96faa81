#pragma once

namespace platform {

// The platform's own generator (Math.random()).
class Random {
 public:
  virtual ~Random() = default;
  // A double in [0, 1).
  virtual double next() = 0;
};

}  // namespace platform
