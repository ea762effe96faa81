#include "Grooves.hpp"

namespace musicgen {

namespace {

// Half time for the menus: the clap on the third beat alone, a low answer after each half's
// second beat, the kick felt on the first and third beats.
const Groove HALF_TIME{".....x.o.....x..",
                       1.6f,
                       "........x.......",
                       {
                           {".....x.o..x..xxx", "........x...x..."},
                           {".....x.o.x...x.x", "........x....x.."},
                           {"..x..x.o.....xx.", "....x...x......."},
                       },
                       {1.0f, 0.3f, 1.0f, 0.3f}};

// Straight for the sector floors: the bass drum answers every beat on its off-beat.
const Groove STRAIGHT{"..x...x...x...x.",
                      1.8f,
                      "....x.......x...",
                      {
                          {"..x...x...x.xxxx", "....x.......xx.."},
                          {"..x...x..x.x.x.x", "....x.......x..."},
                          {"..x...xx..xx..xx", "....x...x...x..."},
                          {"..x.x.x.xxx...x.", "....x.....x.x..."},
                      }};

// Pushing for the final climb: each beat is anticipated a sixteenth early.
const Groove PUSH{"...x...x...x...x",
                  1.3f,
                  "....x.......x...",
                  {
                      {"...x...x..xx.xxx", "....x.......xx.."},
                      {"...x.x.x.x.x.x.x", "....x...x...x..."},
                  }};

// Broken for the bosses: the kick's weight leaves the second, third and fourth beats for the
// sixteenth before the second and the off-beat of the third, low hits dragged just after the
// beats and off the bar's halves.
const Groove BROKEN{".x.......x.o....",
                    1.8f,
                    "....x.......x...",
                    {
                        {".x.......x.o.xxx", "....x.......xx.."},
                        {".x...x...x.o...x", "....x.......x..."},
                        {".x..x....xx.x.x.", "....x...x...x..."},
                        {".x.x.....x.ox...", "....x....x..x..."},
                        {".x......xx..xx..", "....x.......x..."},
                        {".x.x.x...x.o....", "....x...x...x..."},
                        {".xx......x.x.x.x", "....xx......x..."},
                    },
                    {1.0f, 0.3f, 0.3f, 0.3f},
                    "...o......x....."};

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
