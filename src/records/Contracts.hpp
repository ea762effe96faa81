#pragma once
// The run contracts: one goal drawn at each run's start, paid in fragments when met.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// What a contract counts: one of the run's figures.
enum class ContractMetric : std::uint8_t { Kills, EliteKills, Floor, BossKills };

struct ContractDef {
  std::string_view id;
  std::string_view iconId;
  std::string_view icon;
  int target;
  int reward;
  ContractMetric metric;
};

inline constexpr std::array<ContractDef, 4> CONTRACTS{{
    {"hunter", "contract.hunter", "☠", 80, 4, ContractMetric::Kills},
    {"elite-hunter", "contract.elite-hunter", "◆", 6, 6, ContractMetric::EliteKills},
    {"climber", "contract.climber", "▲", 6, 5, ContractMetric::Floor},
    {"boss-slayer", "contract.boss-slayer", "◉", 2, 8, ContractMetric::BossKills},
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
