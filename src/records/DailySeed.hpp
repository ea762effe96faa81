#pragma once
// The daily mode's day.
#include <string>

namespace records {

// The UTC calendar date of a wall-clock instant (milliseconds since the epoch), "YYYY-MM-DD".
std::string utcDay(double epochMs);
// Today's date on the platform's clock.
std::string utcDay();

}  // namespace records
