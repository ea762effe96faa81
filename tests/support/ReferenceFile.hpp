#pragma once
// A seeded run's log kept in the tree (tests/reference/), so that a changed number or a changed
// order of random draws shows as a failure until the reference is renewed on purpose:
// `KL_RENEW_REFERENCES=1 ctest -R Seeded` writes the logs of this build in place of the files.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/SourceDir.hpp"

namespace fakes {

inline bool renewingReferences() {
  const char* renew = std::getenv("KL_RENEW_REFERENCES");
  return renew && *renew && std::string(renew) != "0";
}

// Where two texts first part: the line number (1-based) and both lines, or an empty text when
// they are the same.
inline std::string firstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int line = 1;; ++line) {
    const bool moreE = static_cast<bool>(std::getline(e, le));
    const bool moreA = static_cast<bool>(std::getline(a, la));
    if (!moreE && !moreA) return "the texts differ only in their final line break";
    if (moreE && moreA && le == la) continue;
    std::size_t column = 0;
    while (column < le.size() && column < la.size() && le[column] == la[column]) ++column;
    std::ostringstream out;
    out << "first difference at line " << line << ", column " << column + 1 << ":\n"
        << "  reference: " << (moreE ? le : "(end of file)") << "\n"
        << "  this run:  " << (moreA ? la : "(end of file)");
    return out.str();
  }
}

// Compares `log` with tests/reference/`name`; with KL_RENEW_REFERENCES set, writes it there.
inline ::testing::AssertionResult matchesReference(const std::string& name, const std::string& log) {
  const std::string relative = "tests/reference/" + name;
  const std::string path = std::string(KL_SOURCE_DIR) + "/" + relative;
  if (renewingReferences()) {
    std::ofstream out(path, std::ios::binary);
    out << log;
    if (!out) return ::testing::AssertionFailure() << "could not write " << path;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return ::testing::AssertionFailure() << relative << " is missing; KL_RENEW_REFERENCES=1 writes it from this build";
  std::stringstream kept;
  kept << in.rdbuf();
  const std::string difference = firstDifference(kept.str(), log);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "this run's log is not " << relative << "'s\n"
                                       << difference << "\n"
                                       << "(a change meant to alter the run renews the references in the same "
                                          "commit: KL_RENEW_REFERENCES=1 ctest -R Seeded)";
}

}  // namespace fakes
