#pragma once
// Builds the fake document from real markup: elements with their nesting, ids, classes,
// attributes, values and text, so that the interface binds against the page it ships with.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FakeDom.hpp"
#include "support/SourceDir.hpp"

namespace uitest {

inline std::string readSourceFile(const std::string& relative) {
  std::ifstream in(std::string(KL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses `html` into `dom` under `root` (0: the document; <html> and <body> map onto the
// fake's own). Returns every element created, in document order.
inline std::vector<platform::Element> loadMarkup(fakes::FakeDom& dom, const std::string& html,
                                                 platform::Element root = 0) {
  return dom.loadMarkup(html, root);
}

}  // namespace uitest
