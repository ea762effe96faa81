#pragma once
// What tells one glow sprite from another: the figure's family and a few named fields, hashed
// field by field by the cache. A new glowing figure takes a family of its own here.
#include <cstdint>
#include <string_view>

namespace platform {

enum class SpriteFamily : std::uint8_t {
  None,  // no sprite: the figure is drawn as a path
  EnemyBody,
  EnemyBodyGlow,   // a body's glow alone, for the glow layer
  EnemyUnderlay,   // the role shapes under a body
  EnemyJointGlow,  // the glow of a body and its role shapes together
  EnemyRing,
  SniperAim,
  EnemyShot,
  PlayerShot,
  Particle,
  DamageText,
  Impact,
  HurtFrame,
  Crystal,
  Medkit,
  PlayerBodyGlow,
  PlayerRigGlow,
  PlayerShieldGlow,
  PlayerTrailGlow,
  ArenaEdge,
  ArenaBeacon,
  ArenaProp,
  ObjectiveArrow,
  ObjectiveArrowLabel,
};

// The colours of a key by their numbers in one cache's table (GlowSprites::colours), for a
// figure stamped from several keys of the same colours: looked up once, not once per key and
// part. Numbers from before a fresh start of the cache are not used.
struct GlowColours {
  int a = -1, b = -1, c = -1;
  std::uint32_t generation = 0;
};

// `size` is the figure's size in world pixels at which its painter draws it. A key leaves at
// zero the fields its family does not use, and empty the colours its figure does not use.
struct SpriteKey {
  SpriteFamily family = SpriteFamily::None;
  std::uint16_t kind = 0;   // which figure of the family: an enemy kind, a rig, a motif, a mark
  std::uint16_t sides = 0;  // an outline's corners, 0 for a square
  std::uint16_t scale = 0;  // an outline's scale in hundredths
  std::uint16_t turn = 0;   // the step of a turn painted in
  std::uint32_t step = 0;   // a step of its look: freshness, rank, height
  std::uint16_t width = 0;  // a line's width in whole pixels, or the radius that sets it
  bool turned = false;      // painted at its angle, copied unturned
  bool face = false;        // holds the face as well
  bool joint = false;       // holds what lies under it as well
  double size = 0;
  double blur = 0;
  std::string_view colorA = {};
  std::string_view colorB = {};
  std::string_view colorC = {};
  // the same colours by number, when the caller has them
  const GlowColours* colours = nullptr;
};

}  // namespace platform
