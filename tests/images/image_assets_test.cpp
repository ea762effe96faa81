// Checks the pictures the build rendered: every file the page and the host load, at its exact
// size, with or without alpha as its use needs, and atlas cells that stay inside their own
// square of the grid the stylesheet selects in 20 % steps.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

namespace fs = std::filesystem;

namespace {

const fs::path PAGE = KL_PAGE_DIR;
const fs::path HOST = KL_HOST_ICON_DIR;

struct Image {
  int width = 0;
  int height = 0;
  bool alphaChannel = false;  // the file itself stores alpha
  std::vector<uint8_t> rgba;  // straight RGBA, row by row

  uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

std::optional<Image> decode(png_image& image) {
  Image out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.alphaChannel = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::optional<Image> readPng(const fs::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  return decode(image);
}

std::optional<Image> readPngBytes(const std::string& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  return decode(image);
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

double luminance(const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// ------------------------------------------------------------------------------------------

struct Expected {
  fs::path file;
  int width, height;
  bool transparent;  // must carry alpha with see-through parts; otherwise fully opaque
};

const std::vector<Expected>& expectedImages() {
  static const std::vector<Expected> LIST = {
      {PAGE / "assets/ui/upgrade-icons-atlas-v2.png", 1254, 1254, true},
      {PAGE / "assets/ui/gameplay-icons-atlas.png", 1254, 1254, true},
      {PAGE / "assets/ui/ui-icons-atlas.png", 1254, 1254, true},
      {PAGE / "assets/classes/bare.png", 512, 512, true},
      {PAGE / "assets/classes/blade.png", 512, 512, true},
      {PAGE / "assets/classes/gunner.png", 512, 512, true},
      {PAGE / "assets/classes/engineer.png", 512, 512, true},
      {PAGE / "assets/classes/tank.png", 512, 512, true},
      {PAGE / "assets/menu/kestralume-background-v4-boss.png", 1672, 941, false},
      {PAGE / "assets/menu/kestralume-wordmark-fr-v1.png", 2075, 500, true},
      {PAGE / "assets/menu/kestralume-wordmark-en-v1.png", 2075, 500, true},
      // Touch and manifest icons: opaque, since home screens fill transparency with black.
      {PAGE / "icon-180.png", 180, 180, false},
      {PAGE / "icon-512.png", 512, 512, false},
      {HOST / "icon-16.png", 16, 16, true},
      {HOST / "icon-24.png", 24, 24, true},
      {HOST / "icon-32.png", 32, 32, true},
      {HOST / "icon-48.png", 48, 48, true},
      {HOST / "icon-64.png", 64, 64, true},
      {HOST / "icon-256.png", 256, 256, true},
  };
  return LIST;
}

TEST(ImageAssets, EveryImageHasItsExactSizeAndAlpha) {
  for (const auto& e : expectedImages()) {
    SCOPED_TRACE(e.file.string());
    const auto image = readPng(e.file);
    ASSERT_TRUE(image) << "missing or unreadable";
    EXPECT_EQ(image->width, e.width);
    EXPECT_EQ(image->height, e.height);
    size_t clear = 0, solid = 0;
    for (size_t i = 3; i < image->rgba.size(); i += 4) {
      clear += image->rgba[i] == 0;
      solid += image->rgba[i] == 255;
    }
    const size_t pixels = image->rgba.size() / 4;
    if (e.transparent) {
      EXPECT_TRUE(image->alphaChannel);
      EXPECT_GT(clear, 0u) << "nothing is see-through";
      EXPECT_GT(solid, pixels / 50) << "hardly anything is drawn";
    } else {
      EXPECT_EQ(solid, pixels) << "must cover what lies beneath it";
    }
  }
}

// ------------------------------------------------------------------------------------------
// Atlases

constexpr int GRID = 6;
constexpr int CELL = 209;
constexpr int MARGIN = 4;  // nothing may come this close to a cell's edge

struct AtlasLayout {
  const char* file;
  std::set<int> empty;
};

const std::array<AtlasLayout, 3> ATLASES = {{
    {"assets/ui/upgrade-icons-atlas-v2.png", {35}},
    {"assets/ui/gameplay-icons-atlas.png", {5, 11, 31, 32, 33, 34, 35}},
    {"assets/ui/ui-icons-atlas.png", {}},
}};

struct CellStats {
  size_t drawn = 0;     // pixels at least half opaque
  size_t anyAlpha = 0;  // pixels not fully transparent
  size_t nearEdge = 0;  // of those, inside the forbidden margin
  int minX = CELL, minY = CELL, maxX = -1, maxY = -1;
  int at18 = 0;  // pixels at least half opaque when shown at 18 x 18
};

CellStats cellStats(const Image& atlas, int index) {
  const int ox = (index % GRID) * CELL, oy = (index / GRID) * CELL;
  CellStats s;
  for (int y = 0; y < CELL; ++y) {
    for (int x = 0; x < CELL; ++x) {
      const uint8_t a = atlas.alpha(ox + x, oy + y);
      if (a == 0) continue;
      ++s.anyAlpha;
      if (x < MARGIN || y < MARGIN || x >= CELL - MARGIN || y >= CELL - MARGIN) ++s.nearEdge;
      if (a >= 128) {
        ++s.drawn;
        s.minX = std::min(s.minX, x);
        s.minY = std::min(s.minY, y);
        s.maxX = std::max(s.maxX, x);
        s.maxY = std::max(s.maxY, y);
      }
    }
  }
  // The smallest size the interface shows a picto at: average the cell down to 18 x 18.
  constexpr int SMALL = 18;
  for (int by = 0; by < SMALL; ++by) {
    for (int bx = 0; bx < SMALL; ++bx) {
      const int x0 = bx * CELL / SMALL, x1 = (bx + 1) * CELL / SMALL;
      const int y0 = by * CELL / SMALL, y1 = (by + 1) * CELL / SMALL;
      double sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += atlas.alpha(ox + x, oy + y);
      if (sum / ((x1 - x0) * (y1 - y0)) >= 128) ++s.at18;
    }
  }
  return s;
}

TEST(ImageAssets, AtlasCellsStayInsideTheirOwnSquare) {
  for (const auto& layout : ATLASES) {
    SCOPED_TRACE(layout.file);
    const auto atlas = readPng(PAGE / layout.file);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->width, GRID * CELL);
    ASSERT_EQ(atlas->height, GRID * CELL);
    for (int i = 0; i < GRID * GRID; ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      const CellStats s = cellStats(*atlas, i);
      if (layout.empty.count(i)) {
        EXPECT_EQ(s.anyAlpha, 0u) << "an empty cell must stay transparent";
        continue;
      }
      EXPECT_EQ(s.nearEdge, 0u) << "drawing reaches within " << MARGIN << " px of the cell edge";
      EXPECT_GT(s.drawn, static_cast<size_t>(CELL * CELL / 25)) << "too little drawn";
      // A bold emblem: spans most of its cell and keeps a solid shape at 18 px.
      const int span = std::max(s.maxX - s.minX, s.maxY - s.minY) + 1;
      EXPECT_GE(span, CELL / 2) << "emblem too small for its cell";
      EXPECT_GE(s.at18, 30) << "emblem falls apart at 18 px";
    }
  }
}

TEST(ImageAssets, EveryAtlasPictureIsItsOwn) {
  std::map<std::string, std::string> seen;  // cell pixels -> where
  for (const auto& layout : ATLASES) {
    const auto atlas = readPng(PAGE / layout.file);
    ASSERT_TRUE(atlas) << layout.file;
    for (int i = 0; i < GRID * GRID; ++i) {
      if (layout.empty.count(i)) continue;
      std::string pixels;
      const int ox = (i % GRID) * CELL, oy = (i / GRID) * CELL;
      for (int y = 0; y < CELL; ++y)
        pixels.append(reinterpret_cast<const char*>(atlas->pixel(ox, oy + y)), std::size_t{CELL} * 4);
      const std::string where = std::string(layout.file) + " cell " + std::to_string(i);
      const auto [it, fresh] = seen.emplace(std::move(pixels), where);
      EXPECT_TRUE(fresh) << where << " repeats " << it->second;
    }
  }
  EXPECT_EQ(seen.size(), 100u);
}

// ------------------------------------------------------------------------------------------
// The HUD boxes' shadow: a nine-part border image round a box of 86 x 48 at (42, 34), whose
// middle row and column the stylesheet stretches to the box's size.

TEST(ImageAssets, HudShadowLiesOnlyOutsideTheBoxAndFadesOut) {
  const auto p = readPng(PAGE / "assets/ui/hud-box-shadow.png");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->width, 170);
  ASSERT_EQ(p->height, 132);
  int under = 0, darkest = 0, rim = 0;
  for (int y = 0; y < p->height; ++y) {
    for (int x = 0; x < p->width; ++x) {
      const int a = p->alpha(x, y);
      EXPECT_LE(p->pixel(x, y)[0] + p->pixel(x, y)[1] + p->pixel(x, y)[2], a == 0 ? 765 : 0) << x << "," << y;
      if (x >= 42 && x < 128 && y >= 34 && y < 82) under = std::max(under, a);
      darkest = std::max(darkest, a);
      if (x == 0 || y == 0 || x == p->width - 1 || y == p->height - 1) rim = std::max(rim, a);
    }
  }
  EXPECT_EQ(under, 0) << "the box itself is never darkened";
  // rgba(0, 0, 0, 0.28) at most, reached just below the box where the lowered shadow is whole
  EXPECT_LE(darkest, 72);
  EXPECT_GE(p->alpha(85, 83), 45);
  EXPECT_GT(p->alpha(85, 83), p->alpha(85, 33)) << "the shadow lies lower than the box";
  EXPECT_LE(rim, 2) << "faded out before the picture's edge";
  // the stretched middle column and row change nothing along their length
  for (int y = 0; y < p->height; ++y) EXPECT_NEAR(p->alpha(84, y), p->alpha(85, y), 1) << y;
  for (int x = 0; x < p->width; ++x) EXPECT_NEAR(p->alpha(x, 57), p->alpha(x, 58), 1) << x;
}

// ------------------------------------------------------------------------------------------
// Menu pictures

TEST(ImageAssets, PortraitsAreBadgesOnTransparency) {
  for (const char* cls : {"bare", "blade", "gunner", "engineer", "tank"}) {
    SCOPED_TRACE(cls);
    const auto p = readPng(PAGE / "assets/classes" / (std::string(cls) + ".png"));
    ASSERT_TRUE(p);
    // Corners clear so that the strip's frameless cards show only the badge; centre solid.
    for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}}) EXPECT_EQ(p->alpha(x, y), 0);
    EXPECT_EQ(p->alpha(256, 256), 255);
  }
}

TEST(ImageAssets, BackdropKeepsItsLeftSideCalm) {
  const auto bg = readPng(PAGE / "assets/menu/kestralume-background-v4-boss.png");
  ASSERT_TRUE(bg);
  ASSERT_EQ(bg->width, 1672);
  // Mean brightness of the menu column's side against the band around the focal point.
  auto mean = [&](int x0, int x1) {
    double sum = 0;
    for (int y = 0; y < bg->height; ++y)
      for (int x = x0; x < x1; ++x) sum += luminance(bg->pixel(x, y));
    return sum / (static_cast<double>(x1 - x0) * bg->height);
  };
  const double calm = mean(0, bg->width * 35 / 100);
  const double focus = mean(bg->width * 50 / 100, bg->width * 80 / 100);
  EXPECT_LT(calm * 2, focus) << "calm " << calm << ", focus " << focus;
}

TEST(ImageAssets, WordmarksGlowWithinTheirEdges) {
  std::vector<uint8_t> first;
  for (const char* lang : {"fr", "en"}) {
    SCOPED_TRACE(lang);
    const auto wm = readPng(PAGE / "assets/menu" / (std::string("kestralume-wordmark-") + lang + "-v1.png"));
    ASSERT_TRUE(wm);
    // The glow fades out before the border, so no edge cuts it off.
    int edge = 0;
    for (int x = 0; x < wm->width; ++x)
      edge = std::max({edge, int(wm->alpha(x, 0)), int(wm->alpha(x, wm->height - 1))});
    for (int y = 0; y < wm->height; ++y)
      edge = std::max({edge, int(wm->alpha(0, y)), int(wm->alpha(wm->width - 1, y))});
    EXPECT_LE(edge, 8);
    if (first.empty()) first = wm->rgba;
    else EXPECT_NE(first, wm->rgba) << "the two languages show the same picture";
  }
}

// ------------------------------------------------------------------------------------------
// Host icons

TEST(ImageAssets, WindowIconIsTheRawPixelsOfThe32PxIcon) {
  const std::string raw = readBytes(HOST / "window-icon-32.rgba");
  ASSERT_EQ(raw.size(), 4096u);
  const auto png = readPng(HOST / "icon-32.png");
  ASSERT_TRUE(png);
  ASSERT_EQ(png->rgba.size(), raw.size());
  int worst = 0;
  for (size_t i = 0; i < raw.size(); ++i)
    worst = std::max(worst, std::abs(int(static_cast<uint8_t>(raw[i])) - int(png->rgba[i])));
  EXPECT_LE(worst, 1);
  // The byte list for #include holds the same bytes.
  const std::string inc = readBytes(HOST / "window-icon-32.inc");
  EXPECT_EQ(std::count(inc.begin(), inc.end(), ','), 4096);
}

TEST(ImageAssets, ProgramIconGroupHoldsSixPngsInOrder) {
  const std::string ico = readBytes(HOST / "kestralume.ico");
  ASSERT_GE(ico.size(), 6u);
  auto u16 = [&](size_t at) { return unsigned(uint8_t(ico[at])) | unsigned(uint8_t(ico[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(u16(0), 0u);
  EXPECT_EQ(u16(2), 1u);
  ASSERT_EQ(u16(4), 6u);
  const int sizes[] = {32, 16, 24, 48, 64, 256};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    ASSERT_LE(entry + 16, ico.size());
    EXPECT_EQ(uint8_t(ico[entry]), sizes[i] == 256 ? 0 : sizes[i]);
    EXPECT_EQ(u16(entry + 6), 32u);  // 32-bit images
    const size_t length = u32(entry + 8), offset = u32(entry + 12);
    ASSERT_LE(offset + length, ico.size());
    const auto png = readPngBytes(ico.substr(offset, length));
    ASSERT_TRUE(png) << "not a PNG";
    EXPECT_EQ(png->width, sizes[i]);
    EXPECT_EQ(png->height, sizes[i]);
    EXPECT_TRUE(png->alphaChannel);
  }
}

}  // namespace
