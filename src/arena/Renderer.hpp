#pragma once
// One frame of the picture: the background, the world through the camera in a fixed order of
// layers with their glows laid under its entities, then the screen layers (hurt frame, objective arrows,
// bloom, fog, beat glow and the touch joystick). Entities draw themselves through the layer
// hooks; the pipeline draws the ground, the synergy auras, the armour ring and its own screen
// layers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/Camera.hpp"
#include "arena/FloorTheme.hpp"
#include "arena/Ground.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"

namespace effects {
class Effects;
}

namespace arena {

// Handed to every enemy's drawing.
struct AudioViz {
  double pulse = 0;
  double treble = 0;
  double impact = 0;
  // the impact is the last frame's, so that what it swells keeps its size
  bool steady = false;
};

// What each layer hook is given besides the context.
struct RenderFrame {
  double time = 0;  // animation-frame timestamp, seconds
  double pulse = 0;
  AudioViz audioViz;
  const FloorTheme* theme = nullptr;
  const Camera* camera = nullptr;
};

using Layer = std::function<void(platform::Canvas2D&, const RenderFrame&)>;

// The world layers that other systems draw, back to front. An empty hook is skipped.
struct WorldLayers {
  Layer arenaObjects;  // each object's draw(ctx, theme)
  Layer bastionZones;
  Layer enemyHazards;
  Layer objective;  // the floor objective or the ascension gate
  Layer crystals;   // the experience system
  Layer medkits;
  Layer enemies;      // each enemy's draw(ctx, audioViz), in list order
  Layer projectiles;  // the player's shots
  Layer enemyProjectiles;
  Layer weapons;  // weapons with a drawing, in list order
  Layer player;   // draw(ctx, time, pulse, theme accent)
};

// The player as the pipeline's own world layers see it.
struct PlayerView {
  double x = 0;
  double y = 0;
  double radius = 14;
  double armor = 0;     // stats.armor
  double armorCap = 0;  // statCaps.armor; 0 or absent reads as 0.6
};

// One ring of an active synergy around the player.
struct SynergyRing {
  std::string color;
  double radius = 0;  // added to the player's radius
  double speed = 0;   // dash drift; the sign gives the direction
};

struct JoystickView {
  double originX = 0;
  double originY = 0;
  double vectorX = 0;  // deflection, length at most 1
  double vectorY = 0;
  double radius = 60;
};

struct RenderInput {
  const Camera* camera = nullptr;     // required
  const FloorTheme* theme = nullptr;  // required
  int floor = 1;                      // 1 when there is none
  double time = 0;                    // seconds
  double pulse = 0;
  double treble = 0;  // the music bands' treble, 0 without bands
  double impact = 0;  // 0 when never read
  bool fogActive = false;
  std::optional<PlayerView> player;
  std::vector<SynergyRing> synergyRings;  // empty without an upgrade system
  const effects::Effects* effects = nullptr;
  std::optional<JoystickView> joystick;
  WorldLayers layers;
  // The objective's screen-edge arrows (drawHUD), in screen coordinates; empty when it has none.
  Layer objectiveHud;
};

// Sizes of the bloom buffers for a backing store of w x h device pixels; the glow layer has the
// first one's size.
int bloomASize(int backing);
int bloomBSize(int backing);

// What the frame may leave out: the benchmarks compare the full look with the bare one.
struct RenderLook {
  bool glows = true;
  bool bloom = true;
};

class Renderer {
 public:
  // Creates the two bloom buffers, the glow layer and the world layer; they are sized by the
  // first resize.
  explicit Renderer(platform::CanvasBackend& backend);

  // Called whenever the visible canvas's backing store is sized.
  void resize(int backingWidth, int backingHeight);

  // Draws one frame on the visible context, whose transform holds the device-pixel scale.
  void render(platform::Canvas2D& ctx, const RenderInput& in);

  void drawSynergyAuras(platform::Canvas2D& ctx, const RenderInput& in) const;
  void drawShieldRing(platform::Canvas2D& ctx, const RenderInput& in) const;
  // The world's glows, gathered at a quarter of the resolution in the glow layer, added over the
  // ground in one smoothed copy; then the world's entities, drawn on the world layer, over them.
  void layGlows(platform::Canvas2D& ctx, const RenderInput& in);
  // With `fromLayers` (the glow and world layers hold this frame) the first copy is made from
  // them, not from the frame.
  void applyBloom(platform::Canvas2D& ctx, const RenderInput& in, bool fromLayers = false);
  // The fog and the pulse are copied from pictures of their gradients, painted again only when
  // the view's size or the pulse's colour changes: a full-view gradient costs the browser
  // several times what a copy does.
  void drawFog(platform::Canvas2D& ctx, const RenderInput& in);
  void drawScreenPulse(platform::Canvas2D& ctx, const RenderInput& in);
  void drawJoystick(platform::Canvas2D& ctx, const RenderInput& in) const;

  RenderLook look;

  // How far the ground layer reaches past each side of the view, CSS pixels.
  static constexpr double GROUND_MARGIN = 256;
  // The tiles by which the layers note where they were painted: the world layer's in the frame's
  // device pixels (a multiple of four, the bloom's scale), the glow layer's in its own.
  static constexpr int WORLD_TILE = 32;
  static constexpr int GLOW_TILE = 8;

 private:
  friend struct RendererProbe;  // the tests' view of the canvases below

  std::unique_ptr<platform::Canvas2D> bloomA_;
  std::unique_ptr<platform::Canvas2D> bloomB_;
  std::unique_ptr<platform::Canvas2D> glowLayer_;
  // The frame's own size, clear: the entities' layers are drawn there while glows are on, so
  // that their glows can go under them.
  std::unique_ptr<platform::Canvas2D> worldLayer_;
  // The still ground around the view (see Ground::drawStill), and its copy at the bloom's
  // scale; drawn again only when the floor, its look or the view's size changes, or the view
  // leaves it.
  std::unique_ptr<platform::Canvas2D> groundLayer_;
  std::unique_ptr<platform::Canvas2D> groundQuarter_;
  std::unique_ptr<platform::Canvas2D> fogPicture_;
  std::unique_ptr<platform::Canvas2D> pulsePicture_;
  // What a screen picture holds: the view it was painted for and its colour.
  struct ScreenPicture {
    double width = 0, height = 0;
    std::string color;
  };
  ScreenPicture fogHolds_, pulseHolds_;
  // Whether `pic` already holds the picture for this view and colour; else makes it the size of
  // the frame's backing, clear, in CSS pixels (saved: the caller paints it, then restores) and
  // notes what it will hold.
  static bool screenPictureHolds(platform::Canvas2D& ctx, platform::Canvas2D& pic, ScreenPicture& holds, double w,
                                 double h, const std::string& color);
  // What the ground layer holds: its floor and look, and the world rectangle it covers.
  struct GroundLayout {
    int floor = 0;
    std::string bg, accent;
    Motif motif = Motif::Circuit;
    double scale = 0;
    bool glows = false;
    double left = 0, top = 0, width = 0, height = 0;
  };
  GroundLayout groundLayout_;
  // The two grids, the far one first, lit around the player and flashing with the music.
  void drawGrids(platform::Canvas2D& ctx, const GroundInput& in) const;
  // Lays the still ground between the grids and the edge, drawing it first when it must be.
  void layStillGround(platform::Canvas2D& ctx, const GroundInput& in);
  // Copies `from`, its sw x sh pixels onto dw x dh of `to`, as one copy would, but only where it
  // was painted (all of it when it keeps no record); a stretch through a clip a part.
  static void copyPainted(platform::Canvas2D& to, const platform::Canvas2D& from, double sw, double sh, double dw,
                          double dh);
  Ground ground_;
  platform::GlowSprites sprites_;
  bool glowsLaid_ = false;           // whether the glow layer holds this frame's glows
  double lastImpact_ = -1;           // the impact of the frame before
  platform::Matrix worldTransform_;  // the frame's transform for the world, shake included
};

}  // namespace arena
