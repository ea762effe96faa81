// Renders the game's SVG art into the PNG files the page and the desktop host load.
//
//   kl_render_images --list images.list --art art/ --page PAGE_DIR --host HOST_DIR --sheet SHEET.png
//
// The list names every output (see images.list). Atlases are composed here, one SVG per cell,
// each rendered into its own 209 px square so that nothing can spill into a neighbour.
// Outputs are written to a temporary file and renamed, so a failed run never leaves a
// half-written image behind for the build to trust.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "ThreadPool.hpp"

namespace fs = std::filesystem;

namespace {

// An atlas is a square of 6 x 6 cells. The drawing code derives its positions from these
// constants, but the error messages in readList spell out 36 and would have to follow a change by
// hand.
constexpr int ATLAS_GRID = 6;
constexpr int CELL = 209;
constexpr int ATLAS_SIZE = ATLAS_GRID * CELL;  // 1254
constexpr std::size_t ATLAS_CELLS = std::size_t{ATLAS_GRID} * ATLAS_GRID;

// unique_ptr skips the deleter for a null pointer, so an empty Surface can stand for an empty
// atlas cell.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Being noreturn lets a function such as Dirs::resolve end in a call to fail() without a return
// value after it.
[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

Surface newSurface(int w, int h, cairo_format_t format = CAIRO_FORMAT_ARGB32) {
  Surface s(cairo_image_surface_create(format, w, h));
  // Cairo reports a failed allocation through the status of the surface it returns, not through a
  // null pointer. The surface is already owned here, so the throw releases it.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) fail("cannot allocate a surface");
  return s;
}

// One SVG drawn to fill a w x h box (its viewBox scaled to fit, centred).
void drawSvg(cairo_t* cr, const fs::path& file, double x, double y, double w, double h) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (!handle) {
    std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    fail("cannot read " + file.string() + ": " + why);
  }
  // The viewport places the drawing in the context's current coordinates; librsvg does the scaling
  // and centring inside it.
  RsvgRectangle viewport{x, y, w, h};
  const gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  // The handle is released before the result is looked at, so both the normal path and the throw
  // below leave nothing behind. The error is a separate object and stays readable.
  g_object_unref(handle);
  if (!ok) {
    std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    fail("cannot render " + file.string() + ": " + why);
  }
}

// A new surface starts fully transparent, so whatever the SVG leaves unpainted, including the
// bands beside a drawing of another aspect ratio, keeps alpha 0.
Surface renderSvg(const fs::path& file, int w, int h) {
  Surface s = newSurface(w, h);
  Context cr(cairo_create(s.get()));
  drawSvg(cr.get(), file, 0, 0, w, h);
  cairo_surface_flush(s.get());
  return s;
}

// Drops the alpha channel: pictures that must cover what lies under them.
Surface flatten(cairo_surface_t* src) {
  const int w = cairo_image_surface_get_width(src);
  const int h = cairo_image_surface_get_height(src);
  // RGB24 has no alpha to keep. The black painted first decides what shows through: a fully
  // transparent pixel becomes black, and half-transparent white becomes a middle grey.
  Surface out = newSurface(w, h, CAIRO_FORMAT_RGB24);
  Context cr(cairo_create(out.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_paint(cr.get());
  cairo_set_source_surface(cr.get(), src, 0, 0);
  cairo_paint(cr.get());
  cairo_surface_flush(out.get());
  return out;
}

// A bare file name has no parent, and there is then no directory to create.
void ensureParent(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

// Writes through a temporary name so that readers only ever see a complete file.
void writeBytes(const fs::path& file, const std::string& bytes) {
  ensureParent(file);
  const fs::path tmp = file.string() + ".tmp";
  {
    // The inner block closes the stream before the rename. The temporary file sits next to its
    // target, so the rename stays within one directory.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, file);
}

// Cairo calls this repeatedly with successive pieces of the PNG; closure is the string that
// encodePng passed in, and each piece goes at its end.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The PNG is built in memory rather than written directly, because run() also puts the same bytes
// into icon groups.
std::string encodePng(cairo_surface_t* s) {
  std::string bytes;
  if (cairo_surface_write_to_png_stream(s, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) fail("cannot encode a PNG");
  return bytes;
}

void writePng(const fs::path& file, cairo_surface_t* s) { writeBytes(file, encodePng(s)); }

// Cairo keeps premultiplied native-endian ARGB; hosts want straight RGBA bytes.
std::string straightRgba(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::string out;
  out.reserve(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by stride, which may be larger than w * 4. Reading whole 32-bit values
    // makes the shifts below work on either byte order.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored red of 64 gives
      // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero, and alpha 255 needs no change.
      // The clamp keeps a channel larger than its alpha from passing 255.
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      out.push_back(static_cast<char>(r));
      out.push_back(static_cast<char>(g));
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(a));
    }
  }
  return out;
}

// A comma-separated byte list, to be #included inside an array initialiser.
std::string byteList(const std::string& bytes) {
  std::ostringstream out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Going through unsigned char keeps byte 0xff at 255; widened from a signed char it would
    // print as 4294967295. The comma after the last value is allowed in an array initialiser.
    out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
    out << ((i % 16 == 15) ? '\n' : ' ');
  }
  return out.str();
}

void put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Low half first, and put16 writes its low byte first, so the result is little-endian on every
// machine.
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}

// An icon group of PNG-compressed images, in the order given.
std::string encodeIco(const std::vector<std::pair<int, std::string>>& images) {
  std::string out;
  put16(out, 0);  // reserved
  put16(out, 1);  // type: icon
  put16(out, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image. With three images
  // the first begins at 54, and each later one begins where its predecessor ends.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (const auto& [size, png] : images) {
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    put16(out, 1);     // colour planes
    put16(out, 32);    // bits per pixel
    put32(out, static_cast<uint32_t>(png.size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(png.size());
  }
  // The data must follow in the same order as the entries, since the offsets were added up in that
  // order.
  for (const auto& image : images) out += image.second;
  return out;
}

// ---------------------------------------------------------------------------------------------
// The list of outputs.

struct Atlas {
  std::string name;
  fs::path cellDir;              // under the art folder
  std::string output;            // "page:..." or "host:..."
  std::vector<std::string> ids;  // 36 entries, "-" for an empty cell
};

// One "png", "opaque" or "rgba" line. The source is relative to the art folder, the output carries
// a page: or host: prefix, and the size is in pixels.
struct Picture {
  std::string kind;  // png, opaque, rgba
  fs::path source;
  std::string output;
  int width = 0, height = 0;
};

struct IconGroup {
  std::string output;
  std::vector<std::string> images;  // outputs of earlier "png" lines, in order
};

// The parsed list. run() keeps it unchanged while tasks hold references into pictures, and uses
// positions in atlases and pictures to match its own result vectors.
struct ImageList {
  std::vector<Atlas> atlases;
  std::vector<Picture> pictures;
  std::vector<IconGroup> icons;
};

void parseSize(const std::string& text, int& w, int& h, const std::string& where) {
  const auto x = text.find('x');
  // Every parse failure, whether thrown here or by stoi for text without digits or a number too
  // large, ends in one message that names the list line.
  try {
    if (x == std::string::npos) throw std::invalid_argument("no x");
    size_t used = 0;
    w = std::stoi(text.substr(0, x), &used);
    // stoi stops quietly at the first character it cannot use, so the count of used characters is
    // compared with the whole part. For "64x64px" the height uses 2 of 4 characters and is
    // refused.
    if (used != x) throw std::invalid_argument("width");
    h = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) throw std::invalid_argument("height");
  } catch (const std::exception&) {
    fail(where + ": bad size '" + text + "'");
  }
  // stoi accepts a minus sign, so the range is checked separately: each side must be 1 to 8192.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) fail(where + ": bad size '" + text + "'");
}

// Reads the list line by line. An unindented line starts an entry, and indented lines add cell ids
// to the atlas opened last. Any line that fits neither form stops the run with its file name and
// line number.
ImageList readList(const fs::path& file) {
  std::ifstream in(file);
  if (!in) fail("cannot read " + file.string());
  ImageList list;
  std::string line;
  int lineNo = 0;
  Atlas* open = nullptr;  // atlas still collecting its cell ids
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = file.filename().string() + ":" + std::to_string(lineNo);
    // Comments are cut before anything else, so a line holding only a comment counts as blank and
    // does not close an open atlas.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    // At least one word was found, so the line is not empty and line[0] exists.
    const bool indented = line[0] == ' ' || line[0] == '\t';
    if (indented) {
      if (!open) fail(where + ": cell ids outside an atlas");
      for (auto& id : w) open->ids.push_back(id);
      if (open->ids.size() > ATLAS_CELLS) fail(where + ": more than 36 cells");
      continue;
    }
    // The next unindented line closes the atlas, so a short one is reported here. Too many ids
    // were already refused while they were being added.
    if (open && open->ids.size() != ATLAS_CELLS)
      fail(where + ": atlas " + open->name + " has " + std::to_string(open->ids.size()) + " cells, not 36");
    open = nullptr;
    if (w[0] == "atlas" && w.size() == 4) {
      list.atlases.push_back({w[1], w[2], w[3], {}});
      // This pointer is valid only until the vector grows. That holds because open is cleared
      // before every new entry and set again after each push.
      open = &list.atlases.back();
    } else if ((w[0] == "png" || w[0] == "opaque" || w[0] == "rgba") && w.size() == 4) {
      Picture p{w[0], w[1], w[2]};
      parseSize(w[3], p.width, p.height, where);
      list.pictures.push_back(p);
    } else if (w[0] == "ico" && w.size() >= 3) {
      list.icons.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end())});
    } else {
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): built once, as the run fails
      fail(where + ": cannot read '" + line + "'");
    }
  }
  // An atlas at the end of the file has no following line to close it, so its count is checked
  // here.
  if (open && open->ids.size() != ATLAS_CELLS)
    fail("atlas " + open->name + " has " + std::to_string(open->ids.size()) + " cells, not 36");
  return list;
}

struct Dirs {
  fs::path art, page, host;
  // Both prefixes are five characters long, which is why substr(5) serves for either:
  // "page:a/b.png" becomes a/b.png under the page folder.
  fs::path resolve(const std::string& output) const {
    if (output.rfind("page:", 0) == 0) return page / output.substr(5);
    if (output.rfind("host:", 0) == 0) return host / output.substr(5);
    fail("output '" + output + "' is neither page: nor host:");
  }
};

// ---------------------------------------------------------------------------------------------
// Atlases.

// The cell files of an atlas, in cell order (empty path for an empty cell), after checking that
// the folder and the list agree.
std::vector<fs::path> atlasCells(const Atlas& atlas, const Dirs& dirs) {
  const fs::path dir = dirs.art / atlas.cellDir;
  // Holds each id once, without the "-" markers, which may repeat. It serves both the duplicate
  // test and the check of the folder's files against the list.
  std::set<std::string> listed;
  for (const auto& id : atlas.ids) {
    if (id == "-") continue;
    if (!listed.insert(id).second) fail("atlas " + atlas.name + " lists " + id + " twice");
  }
  // An emblem on disk that no cell names is a misspelt id; refuse it rather than drop it.
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".svg") continue;
    const std::string id = entry.path().stem().string();
    if (!listed.count(id)) fail(entry.path().string() + " is not a cell of atlas " + atlas.name);
  }
  std::vector<fs::path> cells;
  for (const auto& id : atlas.ids) {
    if (id == "-") {
      // The empty path keeps the position: an id's index decides its place in the atlas, so a gap
      // cannot simply be left out.
      cells.emplace_back();
      continue;
    }
    cells.push_back(dir / (id + ".svg"));
    if (!fs::exists(cells.back())) fail("atlas " + atlas.name + ": missing " + cells.back().string());
  }
  return cells;
}

// Each cell is rendered on its own 209 px surface, so nothing it draws can reach a neighbour.
Surface composeAtlas(const std::vector<Surface>& cells) {
  Surface sheet = newSurface(ATLAS_SIZE, ATLAS_SIZE);
  Context cr(cairo_create(sheet.get()));
  for (size_t i = 0; i < cells.size(); ++i) {
    // Skipped cells stay transparent, as the new sheet starts out that way.
    if (!cells[i]) continue;
    // Cells run left to right, then down: index 8 is column 2, row 1, so it lands at x 418, y 209.
    const int col = static_cast<int>(i) % ATLAS_GRID, row = static_cast<int>(i) / ATLAS_GRID;
    cairo_set_source_surface(cr.get(), cells[i].get(), col * CELL, row * CELL);
    // The rectangle confines the fill to this cell. Source and target are the same size at
    // whole-pixel positions, so no resampling takes place.
    cairo_rectangle(cr.get(), col * CELL, row * CELL, CELL, CELL);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(sheet.get());
  return sheet;
}

// ---------------------------------------------------------------------------------------------
// Contact sheet: every cell at the sizes the interface shows it, and every picture, on the
// interface's own dark so that a reviewer judges them as a player would see them.

struct Rgb {
  // Channels run from 0 to 1, as Cairo takes them; the constants below divide byte values by 255
  // to get there.
  double r, g, b;
};
constexpr Rgb PAGE_DARK{0x0d / 255.0, 0x0d / 255.0, 0x10 / 255.0};
constexpr Rgb TITLE_DARK{0x03 / 255.0, 0x09 / 255.0, 0x14 / 255.0};
constexpr Rgb LABEL{0x73 / 255.0, 0x8c / 255.0, 0x9c / 255.0};
constexpr Rgb HEADING{0xff / 255.0, 0xd4 / 255.0, 0x47 / 255.0};

void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// The point (x, y) is the left end of the baseline, not the top of the text. Callers therefore add
// the height: a heading of size 22 is placed 24 px below the top of its block.
void text(cairo_t* cr, double x, double y, double size, Rgb c, const std::string& s) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

// Draws a region of src scaled into a box, with good filtering (as a browser would).
void drawScaled(cairo_t* cr, cairo_surface_t* src, double sx, double sy, double sw, double sh, double x, double y,
                double w, double h, double alpha = 1.0) {
  cairo_save(cr);
  // The clip is set while units are still those of the target. Without it the rest of src, such as
  // the neighbouring atlas cells, would be painted around the box.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / sw, h / sh);
  // After the scale, offsets count in source pixels. Moving the source by -sx, -sy puts the wanted
  // region's corner on the box's corner: for the second atlas column sx is 209, and the first
  // column falls outside the clip.
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  // Also drops the clip and scale, so the next call starts from the caller's coordinates.
  cairo_restore(cr);
}

// The locked class card's look: greyscale, then the card's and the picture's opacity.
Surface lockedLook(cairo_surface_t* src) {
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  Surface out = newSurface(w, h);
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(src);
  const unsigned char* in = cairo_image_surface_get_data(src);
  unsigned char* dst = cairo_image_surface_get_data(out.get());
  // One stride serves both surfaces: they have the same width and four bytes per pixel.
  const int stride = cairo_image_surface_get_stride(src);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(in + static_cast<std::ptrdiff_t>(y) * stride)[x];
      const double a = (p >> 24) & 0xff;
      // The channels are premultiplied, so this brightness is too. Scaling it and alpha by the
      // same k keeps the pixel valid: opaque white gives 255 * 0.1344, rounded to 34, for both.
      const double lum = 0.2126 * ((p >> 16) & 0xff) + 0.7152 * ((p >> 8) & 0xff) + 0.0722 * (p & 0xff);
      const double k = 0.48 * 0.28;
      // NOLINTNEXTLINE(bugprone-incorrect-roundings): both are never negative
      const auto c = static_cast<uint32_t>(lum * k + 0.5), na = static_cast<uint32_t>(a * k + 0.5);
      reinterpret_cast<uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * stride)[x] =
          (na << 24) | (c << 16) | (c << 8) | c;
    }
  }
  // Tells Cairo that the pixels were changed behind its back, so that later drawing does not use
  // stale data.
  cairo_surface_mark_dirty(out.get());
  return out;
}

struct Rendered {
  std::string output;
  Surface surface;
};

// Lays out one tall image from top to bottom: atlases, class portraits, background and wordmarks,
// then icons. atlases must be in the order of list.atlases, as the names and cell ids are taken
// from the list by the same index. A picture that the list does not produce is left out.
Surface contactSheet(const ImageList& list, const std::vector<Surface>& atlases,
                     const std::vector<Rendered>& pictures) {
  // Matches on the end of the output name, so the folder and prefix do not matter. The first match
  // wins, and null means there is none.
  auto find = [&](const std::string& suffix) -> cairo_surface_t* {
    for (const auto& p : pictures)
      if (p.output.size() >= suffix.size() &&
          p.output.compare(p.output.size() - suffix.size(), suffix.size(), suffix) == 0)
        return p.surface.get();
    return nullptr;
  };

  constexpr int MARGIN = 40;
  constexpr int SLOT_W = 200;  // one cell: 112 px view, 32 and 18 px beside it, label below
  constexpr int SLOT_H = 150;
  // A 60 px allowance for the heading and spacing plus six rows of 150 gives 960 px per atlas
  // block.
  constexpr int ATLAS_BLOCK_H = 60 + ATLAS_GRID * SLOT_H;
  const int width = MARGIN * 2 + ATLAS_GRID * SLOT_W * 2 + 40;  // two atlases side by side
  // Rounds up, so an odd last atlas still gets a row: three atlases take two rows.
  const int atlasRows = (static_cast<int>(list.atlases.size()) + 1) / 2;
  const int picturesH = 1280;
  const int height = MARGIN * 2 + atlasRows * ATLAS_BLOCK_H + picturesH;

  Surface sheet = newSurface(width, height);
  Context c(cairo_create(sheet.get()));
  cairo_t* cr = c.get();
  fillRect(cr, 0, 0, width, height, PAGE_DARK);

  for (size_t a = 0; a < list.atlases.size(); ++a) {
    // Even indexes go left and odd ones right, 1240 px further on; a / 2 is the row.
    const double ox = MARGIN + (a % 2) * (ATLAS_GRID * SLOT_W + 40);
    const double oy = MARGIN + (a / 2) * ATLAS_BLOCK_H;  // NOLINT(bugprone-integer-division): the atlas's row
    text(cr, ox, oy + 24, 22, HEADING, "atlas " + list.atlases[a].name);
    for (int i = 0; i < ATLAS_GRID * ATLAS_GRID; ++i) {
      // NOLINTNEXTLINE(bugprone-integer-division): the cell's row
      const double x = ox + (i % ATLAS_GRID) * SLOT_W, y = oy + 44 + (i / ATLAS_GRID) * SLOT_H;
      const std::string& id = list.atlases[a].ids[static_cast<size_t>(i)];
      cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
      // The half-pixel shift puts a 1 px line exactly on a pixel row or column instead of smearing
      // it over two.
      cairo_rectangle(cr, x + 0.5, y + 0.5, 112, 112);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      // NOLINTNEXTLINE(bugprone-integer-division): the cell's row
      const double sx = (i % ATLAS_GRID) * CELL, sy = (i / ATLAS_GRID) * CELL;
      drawScaled(cr, atlases[a].get(), sx, sy, CELL, CELL, x, y, 112, 112);
      drawScaled(cr, atlases[a].get(), sx, sy, CELL, CELL, x + 124, y + 8, 32, 32);
      drawScaled(cr, atlases[a].get(), sx, sy, CELL, CELL, x + 124, y + 52, 24, 24);
      drawScaled(cr, atlases[a].get(), sx, sy, CELL, CELL, x + 124, y + 88, 18, 18);
      text(cr, x, y + 130, 11, LABEL, std::to_string(i) + "  " + (id == "-" ? "(empty)" : id));
    }
  }

  // From here y is a running position: each section adds its own height before the next one
  // begins.
  double y = MARGIN + atlasRows * ATLAS_BLOCK_H;
  text(cr, MARGIN, y + 24, 22, HEADING, "class portraits: 128 px, strip 30/36/40 px, locked");
  y += 44;
  const char* classes[] = {"bare", "blade", "gunner", "engineer", "tank"};
  for (int i = 0; i < 5; ++i) {
    cairo_surface_t* p = find(std::string("assets/classes/") + classes[i] + ".png");
    if (!p) continue;
    // The position comes from the index, so a missing portrait leaves its place empty and the
    // others do not move.
    const double x = MARGIN + i * 300;
    fillRect(cr, x, y, 280, 200, TITLE_DARK);
    // The source region is fixed at 512 x 512. If the list renders portraits at another size,
    // these calls would show only a part of them or leave space around them.
    drawScaled(cr, p, 0, 0, 512, 512, x + 10, y + 10, 128, 128);
    drawScaled(cr, p, 0, 0, 512, 512, x + 150, y + 10, 40, 40, 0.88);
    drawScaled(cr, p, 0, 0, 512, 512, x + 200, y + 10, 36, 36, 0.88);
    drawScaled(cr, p, 0, 0, 512, 512, x + 244, y + 10, 30, 30, 0.88);
    // The look is applied at full size and scaled afterwards, so one surface serves both locked
    // samples.
    Surface locked = lockedLook(p);
    drawScaled(cr, locked.get(), 0, 0, 512, 512, x + 150, y + 60, 40, 40);
    drawScaled(cr, locked.get(), 0, 0, 512, 512, x + 244, y + 60, 30, 30);
    text(cr, x + 10, y + 160, 13, LABEL, classes[i]);
  }
  y += 230;

  text(cr, MARGIN, y + 24, 22, HEADING, "menu background, wordmarks");
  y += 44;
  if (cairo_surface_t* bg = find("kestralume-background-v4-boss.png")) {
    // Shows the whole 1672 x 941 picture at half size.
    drawScaled(cr, bg, 0, 0, 1672, 941, MARGIN, y, 836, 470.5);
    // The narrow layout's view: the top-centred strip of a phone, shaded as the stylesheet does.
    const double nx = MARGIN + 880, nw = 220, nh = 470;
    fillRect(cr, nx, y, nw, nh, TITLE_DARK);
    // The picture fills the top 42% of the strip: ih is 197.4 px, and its full width at that
    // height is about 351 px, wider than the 220 px strip.
    const double ih = nh * 0.42, iw = ih * 1672.0 / 941.0;
    // The overhang on the left, (iw - nw) / 2 or about 65 px, is turned back into source pixels by
    // 1672 / iw. That selects about 1049 source pixels starting near 312, which is the middle of
    // the picture.
    drawScaled(cr, bg, (iw - nw) / 2 * 1672.0 / iw, 0, nw * 1672.0 / iw, 941, nx, y, nw, ih);
    // The gradient is slightly taller than the picture, 46% against 42% of the strip, so it
    // reaches full darkness just below the picture's lower edge and passes into the plain fill.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + nh * 0.46);
    cairo_pattern_add_color_stop_rgba(shade, 0, TITLE_DARK.r, TITLE_DARK.g, TITLE_DARK.b, 0.28);
    cairo_pattern_add_color_stop_rgba(shade, 1, TITLE_DARK.r, TITLE_DARK.g, TITLE_DARK.b, 1);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, nx, y, nw, nh * 0.46);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only ours.
    cairo_pattern_destroy(shade);
    // Drawn after the shade so that the wordmark is not darkened by it. The height follows from
    // the 2075 x 500 source.
    if (cairo_surface_t* wm = find("kestralume-wordmark-fr-v1.png"))
      drawScaled(cr, wm, 0, 0, 2075, 500, nx + 12, y + 12, 160, 160 * 500.0 / 2075);
    // The wide layout: wordmark over the calm side.
    if (cairo_surface_t* wm = find("kestralume-wordmark-fr-v1.png"))
      drawScaled(cr, wm, 0, 0, 2075, 500, MARGIN + 30, y + 22, 280, 280 * 500.0 / 2075);
  }
  y += 500;
  // Advances only when a wordmark is found, so a missing language leaves no gap, unlike the
  // portraits above.
  double wx = MARGIN;
  for (const char* lang : {"fr", "en"}) {
    cairo_surface_t* wm = find(std::string("kestralume-wordmark-") + lang + "-v1.png");
    if (!wm) continue;
    fillRect(cr, wx, y, 640, 170, TITLE_DARK);
    drawScaled(cr, wm, 0, 0, 2075, 500, wx + 10, y + 10, 620, 620 * 500.0 / 2075);
    wx += 660;
  }
  y += 200;

  text(cr, MARGIN, y + 24, 22, HEADING, "application and host icons");
  y += 44;
  double ix = MARGIN;
  for (const auto& p : pictures) {
    // Chosen by name: the output must contain "icon" and must not contain "atlas".
    if (p.output.find("icon") == std::string::npos || p.output.find("atlas") != std::string::npos) continue;
    const int w = cairo_image_surface_get_width(p.surface.get());
    const int h = cairo_image_surface_get_height(p.surface.get());
    // Icons are shown at their own size up to 256 px wide; larger ones are reduced with their
    // proportions kept.
    const double shown = std::min(256, w);
    cairo_set_source_surface(cr, p.surface.get(), 0, 0);
    drawScaled(cr, p.surface.get(), 0, 0, w, h, ix, y, shown, shown * h / w);
    text(cr, ix, y + shown + 18, 11, LABEL, fs::path(p.output.substr(5)).filename().string());
    // Small icons still take up 120 px, which leaves room for the label under them.
    ix += std::max(shown, 120.0) + 24;
  }
  cairo_surface_flush(sheet.get());
  return sheet;
}

// Runs in stages: read and check the list, render everything in parallel, then write atlases,
// pictures and icon groups in list order, and the contact sheet last. Returns 2 for missing
// options and 0 on success; other failures leave as exceptions.
int run(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* need : {"--list", "--art", "--page", "--host"})
    if (!args.count(need)) {
      std::cerr << "usage: kl_render_images --list FILE --art DIR --page DIR --host DIR [--sheet FILE]\n";
      return 2;
    }
  const Dirs dirs{args["--art"], args["--page"], args["--host"]};
  const ImageList list = readList(args["--list"]);

  // Every cell and picture is independent: render them on every CPU we may use, then write in order.
  std::vector<std::function<void()>> tasks;
  // Sized once, before any task is made, because the tasks keep references to single slots and a
  // later reallocation would leave them dangling.
  std::vector<std::vector<Surface>> cellSurfaces(list.atlases.size());
  for (size_t a = 0; a < list.atlases.size(); ++a) {
    // The folder checks for all atlases happen while the tasks are being collected, so a wrong id
    // stops the run before anything is rendered.
    const std::vector<fs::path> files = atlasCells(list.atlases[a], dirs);
    // The resize must come before the loop that takes references into this vector. The file path
    // is copied into each task, because files is gone after this pass.
    cellSurfaces[a].resize(files.size());
    for (size_t i = 0; i < files.size(); ++i)
      if (!files[i].empty())
        tasks.push_back([&slot = cellSurfaces[a][i], file = files[i]] { slot = renderSvg(file, CELL, CELL); });
  }
  std::vector<Surface> rendered(list.pictures.size());
  for (size_t i = 0; i < list.pictures.size(); ++i)
    tasks.push_back([&slot = rendered[i], &p = list.pictures[i], &dirs] {
      // Each task uses its own surface and writes only its own slot, so the tasks need no lock
      // among themselves.
      Surface s = renderSvg(dirs.art / p.source, p.width, p.height);
      // Only "opaque" loses its alpha; "png" and "rgba" keep the surface as rendered.
      slot = p.kind == "opaque" ? flatten(s.get()) : std::move(s);
    });
  tools::common::ThreadPool pool;
  // Returns after every task has ended, so the slots can be read freely from here on. A failed
  // render is rethrown at this point, before any output is written.
  pool.run(tasks.size(), [&](size_t i) { tasks[i](); });

  std::vector<Surface> atlases;
  for (size_t i = 0; i < list.atlases.size(); ++i) {
    atlases.push_back(composeAtlas(cellSurfaces[i]));
    writePng(dirs.resolve(list.atlases[i].output), atlases.back().get());
  }

  std::vector<Rendered> pictures;
  std::map<std::string, std::pair<int, std::string>> encoded;  // output -> (size, PNG bytes)
  for (size_t i = 0; i < list.pictures.size(); ++i) {
    const Picture& p = list.pictures[i];
    // Ownership moves from the slot to s and then into pictures, which keeps the surface alive for
    // the contact sheet.
    Surface s = std::move(rendered[i]);
    const fs::path out = dirs.resolve(p.output);
    if (p.kind == "rgba") {
      const std::string bytes = straightRgba(s.get());
      writeBytes(out, bytes);
      // The same pixels are written a second time as text beside the raw file: host:a.rgba also
      // gives a.inc.
      writeBytes(fs::path(out).replace_extension(".inc"), byteList(bytes));
    } else {
      const std::string png = encodePng(s.get());
      writeBytes(out, png);
      // Keyed by the output exactly as the list spells it, prefix included, because icon lines
      // refer to it that way. "opaque" pictures are entered too; "rgba" ones are not.
      encoded[p.output] = {p.width, png};
    }
    pictures.push_back({p.output, std::move(s)});
  }

  for (const auto& icon : list.icons) {
    std::vector<std::pair<int, std::string>> images;
    for (const auto& name : icon.images) {
      // All pictures are encoded by now, so an icon line may stand before the pictures it names.
      // The recorded width is used for both sides of the icon entry, so those pictures need to be
      // square.
      const auto it = encoded.find(name);
      if (it == encoded.end()) fail("icon group " + icon.output + ": " + name + " is not a rendered PNG");
      images.push_back(it->second);
    }
    writeBytes(dirs.resolve(icon.output), encodeIco(images));
  }

  if (args.count("--sheet")) {
    Surface sheet = contactSheet(list, atlases, pictures);
    writePng(args["--sheet"], sheet.get());
  }
  return 0;
}

}  // namespace

// Turns any standard exception, fail() included, into one line on stderr and exit code 1, so that
// the build step stops.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kl_render_images: " << e.what() << '\n';
    return 1;
  }
}
