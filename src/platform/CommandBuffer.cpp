/*
 * Stores recorded canvas calls as one flat run of doubles, with text replaced by ids from an
 * intern table. The buffer doubles when full, and clearing it starts the next frame but keeps its
 * memory. Strings outlive the frame, so an id stays valid until the table outgrows its limit and a
 * new generation begins.
 */
#include "platform/CommandBuffer.hpp"

#include <utility>

namespace platform {

namespace {
struct OpInfo {
  const char* name;
  int arity;
};
// Indexed by CanvasOp value, so the rows must keep the enum's order; the assert below checks only
// their number. A string counts as one argument, its id, and -1 marks a variable count.
constexpr OpInfo OPS[] = {
    {"?", 0},
    {"target", 1},
    {"save", 0},
    {"restore", 0},
    {"setTransform", 6},
    {"transform", 6},
    {"translate", 2},
    {"rotate", 1},
    {"scale", 2},
    {"fillStyle", 1},
    {"strokeStyle", 1},
    {"fillGradient", 1},
    {"strokeGradient", 1},
    {"lineWidth", 1},
    {"lineCap", 1},
    {"lineJoin", 1},
    {"setLineDash", -1},
    {"lineDashOffset", 1},
    {"miterLimit", 1},
    {"globalAlpha", 1},
    {"globalCompositeOperation", 1},
    {"shadowBlur", 1},
    {"shadowColor", 1},
    {"shadowOffset", 2},
    {"font", 1},
    {"textAlign", 1},
    {"textBaseline", 1},
    {"imageSmoothingEnabled", 1},
    {"imageSmoothingQuality", 1},
    {"beginPath", 0},
    {"closePath", 0},
    {"moveTo", 2},
    {"lineTo", 2},
    {"arc", 6},
    {"ellipse", 8},
    {"quadraticCurveTo", 4},
    {"bezierCurveTo", 6},
    {"rect", 4},
    {"roundRect", 5},
    {"fill", 1},
    {"stroke", 0},
    {"clip", 1},
    {"fillRect", 4},
    {"strokeRect", 4},
    {"clearRect", 4},
    {"fillText", 4},
    {"strokeText", 4},
    {"createLinearGradient", 5},
    {"createRadialGradient", 7},
    {"addColorStop", 3},
    {"drawImage", 9},
    {"resize", 3},
};
static_assert(sizeof(OPS) / sizeof(OPS[0]) == static_cast<int>(CanvasOp::Count));
}  // namespace

int canvasOpArity(CanvasOp op) { return OPS[static_cast<int>(op)].arity; }
const char* canvasOpName(CanvasOp op) { return OPS[static_cast<int>(op)].name; }

void CommandBuffer::grow(std::size_t n) {
  // With capacity 4096, size 4000 and n 5000, 8192 leaves only 4192 free, so it becomes 16384.
  std::size_t capacity = capacity_ ? capacity_ * 2 : 4096;
  while (capacity - size_ < n) capacity *= 2;
  std::unique_ptr<double[]> store(new double[capacity]);
  if (size_) std::memcpy(store.get(), store_.get(), size_ * sizeof(double));
  store_ = std::move(store);
  capacity_ = capacity;
}

int StringTable::intern(std::string_view s) {
  auto it = index_.find(s);
  int id;
  if (it != index_.end()) {
    id = it->second;
  } else {
    id = static_cast<int>(strings_.size());
    strings_.emplace_back(s);
    // The key views the stored string, not the caller's, so stored strings must never move.
    index_.emplace(std::string_view(strings_.back()), id);
  }
  recent_[recentSlot(s)] = {&strings_[static_cast<std::size_t>(id)], id};
  return id;
}

void StringTable::clear() {
  // The slots and index point into strings_, so they are emptied first.
  recent_.fill({});
  index_.clear();
  strings_.clear();
}

void CommandBuffer::clear() {
  ++frame_;
  lastFrameCalls_ = calls_;
  calls_ = 0;
  size_ = 0;
  // Makes the next call name its canvas again.
  target = -1;
  nextGradient = 0;
  restarted_ = false;
  shipped_ = strings_.size();
  if (strings_.size() > MAX_STRINGS) {
    strings_.clear();
    shipped_ = 0;
    restarted_ = true;
    // Ids restart at 0; the new generation makes each canvas forget its cached style ids.
    ++generation_;
  }
}

}  // namespace platform
