#pragma once
// The run contracts: one goal drawn at each run's start, paid in fragments when met.
#include <array>
#include <string>
#include <string_view>

namespace records {

struct ContractDef {
  std::string_view id;
  std::string_view iconId;
  std::string_view icon;
  int target;
  int reward;
  std::string_view metric;  // "kills", "eliteKills", "floor" or "bossKills"
};

inline constexpr std::array<ContractDef, 4> CONTRACTS{{
    {"hunter", "contract.hunter", "☠", 80, 4, "kills"},
    {"elite-hunter", "contract.elite-hunter", "◆", 6, 6, "eliteKills"},
    {"climber", "contract.climber", "▲", 6, 5, "floor"},
    {"boss-slayer", "contract.boss-slayer", "◉", 2, 8, "bossKills"},
}};

// A contract as the HUD shows it: the row with its translated name and description.
struct DisplayedContract {
  ContractDef def;
  std::string name;
  std::string desc;
};

struct ContractStats {
  int floor = 0;
  int kills = 0;
  int eliteKills = 0;
  int bossKills = 0;
};

DisplayedContract displayContract(const ContractDef& contract);
int contractProgress(const ContractDef& contract, const ContractStats& stats);
bool isContractComplete(const ContractDef& contract, const ContractStats& stats);

}  // namespace records
