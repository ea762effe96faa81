#pragma once
// A rank and the number of entries ranked (the running run included).
namespace records {

struct RankPosition {
  double rank = 0;
  double total = 0;
};

}  // namespace records
