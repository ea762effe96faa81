#include "Grooves.hpp"

namespace musicgen {

namespace {

// Half time for the menus: the clap and a low tom on the third beat alone, a low answer after
// each half's second beat, the kick felt on the first and third beats.
const Groove HALF_TIME{.low = ".....x.o.....x..",
                       .level = 1.6f,
                       .backbeat = "........x.......",
                       .fills =
                           {
                               {".....x.o..x..xxx", "........x...x...", "........R...r..."},
                               {".....x.o.x...x.x", "........x....x..", "........R....r.."},
                               {"..x..x.o.....xx.", "....x...x.......", "....r...R......."},
                           },
                       .beatBody = {1.0f, 0.3f, 1.0f, 0.3f},
                       .hits = "........R.......",
                       .hitLow = 57,
                       .hit = {.partials = {0.7f, 0.7f, 0.45f, 0.3f, 0.2f, 0.1f},
                               .decay = 0.14f,
                               .sweep = 0.025f,
                               .snap = 1.5f,
                               .snapHz = 1800.0f,
                               .gain = 0.5f}};

// Straight for the sector floors: the bass drum answers every beat on its off-beat, a tight
// tuned snare on the second and fourth, the kick a little lighter on the third.
const Groove STRAIGHT{.low = "..x...x...x...x.",
                      .level = 1.8f,
                      .backbeat = "....x.......x...",
                      .fills =
                          {
                              {"..x...x...x.xxxx", "....x.......xx..", "....R.......R.r."},
                              {"..x...x..x.x.x.x", "....x.......x...", "....R...r...R..."},
                              {"..x...xx..xx..xx", "....x...x...x...", "....R...R...R..."},
                              {"..x.x.x.xxx...x.", "....x.....x.x...", "....R....r..R..."},
                          },
                      .beatBody = {1.0f, 1.0f, 0.6f, 1.0f},
                      .hits = "....R.......R...",
                      .hitLow = 60,
                      .hit = {.partials = {0.6f, 0.8f, 0.55f, 0.4f, 0.3f, 0.2f},
                              .decay = 0.07f,
                              .sweep = 0.03f,
                              .snap = 1.5f,
                              .snapHz = 2500.0f,
                              .gain = 0.32f}};

// Pushing for the final climb: each beat is anticipated a sixteenth early, and the kick
// leans on the second and fourth beats rather than the third.
const Groove PUSH{.low = "...x...x...x...x",
                  .level = 1.5f,
                  .backbeat = "....x.......x...",
                  .fills =
                      {
                          {"...x...x..xx.xxx", "....x.......xx..", ""},
                          {"...x.x.x.x.x.x.x", "....x...x...x...", ""},
                      },
                  .beatBody = {1.0f, 1.0f, 0.5f, 1.0f}};

// Broken for the bosses: the kick's weight leaves the second, third and fourth beats for the
// sixteenth before the second and the off-beat of the third, low hits and heavy toms dragged
// just after the beats and off the bar's halves.
const Groove BROKEN{.low = ".x.......x.o....",
                    .level = 1.8f,
                    .backbeat = "....x.......x...",
                    .fills =
                        {
                            {".x.......x.o.xxx", "....x.......xx..", ".R.......F...r.."},
                            {".x...x...x.o...x", "....x.......x...", ".R...f...F......"},
                            {".x..x....xx.x.x.", "....x...x...x...", ".R.......F...f.."},
                            {".x.x.....x.ox...", "....x....x..x...", ".R...r...F......"},
                            {".x......xx..xx..", "....x.......x...", ".R......fF......"},
                            {".x.x.x...x.o....", "....x...x...x...", ".R...F...r......"},
                            {".xx......x.x.x.x", "....xx......x...", ".R.......F...f.."},
                        },
                    .beatBody = {1.0f, 0.3f, 0.3f, 0.3f},
                    .kicks = "...o......x.....",
                    .hits = ".R.......F......",
                    .hitLow = 54,
                    .hit = {.partials = {0.7f, 0.75f, 0.5f, 0.35f, 0.25f, 0.15f},
                            .decay = 0.12f,
                            .sweep = 0.03f,
                            .snap = 1.5f,
                            .snapHz = 1500.0f,
                            .gain = 0.25f}};

}  // namespace

const Groove& grooveOf(Role role) {
  switch (role) {
    case Role::Title:
    case Role::Loadout:
    case Role::Archive: return HALF_TIME;
    case Role::Floor: return STRAIGHT;
    case Role::Ascent: return PUSH;
    case Role::Boss: return BROKEN;
  }
  return STRAIGHT;
}

const Groove::Fill& fillOf(const Song& song) {
  const auto& fills = grooveOf(song.role).fills;
  return fills[static_cast<size_t>(song.fill) % fills.size()];
}

}  // namespace musicgen
