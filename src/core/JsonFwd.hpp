#pragma once
// The JSON value's name alone, for headers that pass one by reference: the library's full
// header is large, and only the files that read or write JSON include core/Json.hpp.
#include <nlohmann/json_fwd.hpp>

namespace core::js {

using Json = nlohmann::ordered_json;

}  // namespace core::js
