#include "records/StoredJson.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/Json.hpp"
#include "core/JsonReader.hpp"
#include "platform/Storage.hpp"

namespace records {

std::optional<std::string> readStoredText(platform::Storage& storage, std::string_view key) {
  return storage.getItem(key);
}

std::string backupKey(std::string_view key) { return std::string(key) + "_unreadable"; }

namespace {

// Whether a stored value of this kind may be written over by one of `written` without a copy:
// a list by a list, a record by a record, a text by a text, any other plain value by any plain
// value.
bool sameKind(Json::value_t stored, Json::value_t written) {
  using Kind = Json::value_t;
  if (stored == Kind::object || stored == Kind::array || stored == Kind::string) return stored == written;
  return written != Kind::object && written != Kind::array && written != Kind::discarded;
}

// Whether the stored text may be written over by a value of `kind` without a copy. A reader
// that read this very text last knows whether it is the list or the record written over it.
bool keepsKind(const std::string& raw, Json::value_t kind, const ReadText* read) {
  const bool list = kind == Json::value_t::array, record = kind == Json::value_t::object;
  if (read && (list || record))
    if (auto shape = read->shapeOf(raw)) return *shape == (list ? Shape::List : Shape::Record);
  auto stored = core::js::jsonKind(raw);
  return stored && sameKind(*stored, kind);
}

bool writeText(platform::Storage& storage, std::string_view key, Json::value_t kind, std::string_view text,
               const ReadText* read) {
  if (auto raw = storage.getItem(key)) {
    // The copy is made by the storage itself: `raw` is the text read as UTF-8, not as stored.
    if (!keepsKind(*raw, kind, read) && !storage.copyItem(key, backupKey(key))) return false;
  }
  return storage.setItem(key, text);
}

}  // namespace

Shape shapeOf(const std::optional<Json>& value) {
  if (!value) return Shape::Other;
  if (value->is_array()) return Shape::List;
  return value->is_object() ? Shape::Record : Shape::Other;
}

bool writeStored(platform::Storage& storage, std::string_view key, const Json& value, const ReadText* read) {
  return writeText(storage, key, value.type(), core::js::stringify(value), read);
}

bool writeStoredList(platform::Storage& storage, std::string_view key, std::string_view listText,
                     const ReadText* read) {
  return writeText(storage, key, Json::value_t::array, listText, read);
}

namespace {

// The texts of a list, the outermost value: those deeper are items of another kind.
class TextListReader {
 public:
  void open(bool object) {
    if (depth_++ == 0) list_ = !object, shape = object ? Shape::Record : Shape::List;
  }
  void key(std::string&) {}
  void text(std::string& text) {
    if (depth_ == 1 && list_) texts.push_back(std::move(text));
  }
  void value(Json&&) {}
  void close() { --depth_; }

  std::vector<std::string> texts;
  Shape shape = Shape::Other;

 private:
  int depth_ = 0;
  bool list_ = false;
};

}  // namespace

std::vector<std::string> readTexts(std::string_view text, Shape& shape) {
  TextListReader reader;
  if (!core::js::JsonReader(text, reader).read()) return {};
  shape = reader.shape;
  return std::move(reader.texts);
}

bool writeStoredTexts(platform::Storage& storage, std::string_view key, const std::vector<std::string>& texts,
                      const ReadText* read) {
  std::string list = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) list += ',';
    core::js::writeString(list, texts[i]);
  }
  list += ']';
  return writeStoredList(storage, key, list, read);
}

namespace {
const Json* member(const Json& record, std::string_view name) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}
}  // namespace

double numberOr(const Json& record, std::string_view name, double fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  return std::isfinite(d) ? d : fallback;
}

int intOr(const Json& record, std::string_view name, int fallback) {
  return wholeInt(numberOr(record, name, fallback));
}

int wholeInt(double d) {
  constexpr double LO = std::numeric_limits<int>::min(), HI = std::numeric_limits<int>::max();
  if (d < LO) return std::numeric_limits<int>::min();
  if (d > HI) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}

std::string textOr(const Json& record, std::string_view name, std::string_view fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_string()) return std::string(fallback);
  return v->get<std::string>();
}

bool boolOr(const Json& record, std::string_view name, bool fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_boolean()) return fallback;
  return v->get<bool>();
}

std::int64_t countOr0(const Json& record, std::string_view name) {
  const Json* v = member(record, name);
  if (!v || !v->is_number()) return 0;
  // Integers are taken as they are, so that large exact ones keep every digit.
  if (v->is_number_unsigned())
    return static_cast<std::int64_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), MAX_EXACT_COUNT));
  if (v->is_number_integer()) return std::clamp<std::int64_t>(v->get<std::int64_t>(), 0, MAX_EXACT_COUNT);
  double d = v->get<double>();
  if (!std::isfinite(d) || d <= 0) return 0;
  if (d >= static_cast<double>(MAX_EXACT_COUNT)) return MAX_EXACT_COUNT;
  return static_cast<std::int64_t>(d);
}

std::int64_t addCounts(std::int64_t a, std::int64_t b) {
  a = std::clamp<std::int64_t>(a, 0, MAX_EXACT_COUNT);
  b = std::clamp<std::int64_t>(b, -MAX_EXACT_COUNT, MAX_EXACT_COUNT);
  return std::clamp<std::int64_t>(a + b, 0, MAX_EXACT_COUNT);
}

}  // namespace records
