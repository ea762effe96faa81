#pragma once
// The tower archives: lore entries unlocked by sectors reached, bosses beaten and contracts
// completed, and the journal of those unlocked.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BossType.hpp"
#include "records/StoredJson.hpp"

namespace platform {
class Storage;
}

namespace records {

inline constexpr std::string_view ARCHIVES_KEY = "zelmor_tower_archives_v1";

// One entry; exactly one of sectorId, bossType and contractId is set.
struct ArchiveDef {
  std::string_view id;
  std::string_view title;  // French fallback
  std::string_view text;   // French fallback
  std::string_view sectorId;
  std::optional<core::BossType> bossType;
  std::string_view contractId;
};

// clang-format off
inline constexpr std::array<ArchiveDef, 16> ARCHIVES{{
    {"sector-recovery-basement", "Niveau -1 : récupération", "Les néons ne se sont jamais éteints. Personne ne sait pourquoi.", "recovery-basement", std::nullopt, ""},
    {"sector-condemned-factory", "Ligne de production", "Les machines ont continué à produire après le départ des ouvriers.", "condemned-factory", std::nullopt, ""},
    {"sector-contaminated-greenhouse", "Serres contaminées", "Les cultures ont appris à pousser vers les alarmes.", "contaminated-greenhouse", std::nullopt, ""},
    {"sector-command-center", "Centre de commandement", "Les ordres arrivent encore, mais personne ne les signe.", "command-center", std::nullopt, ""},
    {"sector-tower-heart", "Cœur de la Tour", "Le réacteur ne produit plus d'énergie. Il demande une offrande.", "tower-core", std::nullopt, ""},
    {"boss-colossus", "Dossier : Colosse", "Le blindage ne protège plus rien. Il avance quand même.", "", core::BossType::Colossus, ""},
    {"boss-eye", "Dossier : Œil", "Il ne vise pas les survivants. Il corrige les anomalies.", "", core::BossType::Eye, ""},
    {"boss-hive", "Dossier : Ruche", "Une voix collective a remplacé l'ancienne sirène.", "", core::BossType::Hive, ""},
    {"boss-mitosis", "Dossier : Mitose", "Couper la menace en deux n'a jamais été une victoire.", "", core::BossType::Mitosis, ""},
    {"boss-prism", "Dossier : Prisme", "La lumière a appris à frapper avant d'éclairer.", "", core::BossType::Prism, ""},
    {"boss-citadel", "Dossier : Citadelle", "La forteresse a gardé sa garnison après sa chute.", "", core::BossType::Citadel, ""},
    {"boss-anchor", "Dossier : Ancre", "Tout ce qui tente de fuir finit par revenir ici.", "", core::BossType::Anchor, ""},
    {"contract-hunter", "Contrat : Chasseur", "Les compteurs montent. La Tour garde les noms, jamais les visages.", "", std::nullopt, "hunter"},
    {"contract-elite-hunter", "Contrat : Briseur d'élites", "Les unités spéciales n'ont pas de dernière volonté.", "", std::nullopt, "elite-hunter"},
    {"contract-climber", "Contrat : Ascension", "Le sixième étage est le premier qui observe vraiment.", "", std::nullopt, "climber"},
    {"contract-boss-slayer", "Contrat : Tueur de colosses", "Chaque victoire laisse un vide qui réclame un autre gardien.", "", std::nullopt, "boss-slayer"},
}};
// clang-format on
static_assert(core::keysEachBossTypeOnce(ARCHIVES, [](const ArchiveDef& row) { return row.bossType; }));

// What the journal hands the archives console: the row in the current language.
struct ArchiveEntry {
  std::string id;
  std::string title;
  std::string text;
  std::string sectorId;
  std::optional<core::BossType> bossType;
  std::string contractId;
  bool unlocked = false;
};

// Any of the criteria; an absent or empty one matches nothing.
struct ArchiveQuery {
  std::optional<std::string> sectorId;
  std::optional<core::BossType> bossType;
  std::optional<std::string> contractId;
  bool complete = false;  // a contract's entry matches only when true
};

// The ids of the matching rows, in table order.
std::vector<std::string> archiveIdsFor(const ArchiveQuery& query);

class ArchiveJournal {
 public:
  // The journal kept in that storage.
  explicit ArchiveJournal(platform::Storage& storage) : storage_(storage) {}

  std::vector<std::string> unlocked() const;
  // True when the id was new (and is then stored).
  bool unlock(std::string_view archiveId);
  std::vector<ArchiveEntry> entries() const;

 private:
  const std::vector<std::string>& stored() const;

  platform::Storage& storage_;
  mutable LastRead<std::vector<std::string>> read_;
};

}  // namespace records
