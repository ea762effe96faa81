/*
 * Returns the tree's root path, which the KL_SOURCE_ROOT macro fixes at compile time.
 */
#include "support/SourceDir.hpp"

namespace fakes {

const char* sourceDir() { return KL_SOURCE_ROOT; }

}  // namespace fakes
