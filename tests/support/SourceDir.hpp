#pragma once
// The source tree's root, for tests that read the tree's own files. The path is compiled into
// SourceDir.cpp alone: a path in every test file's command line would keep ccache from sharing
// the test objects between clones.
namespace fakes {
const char* sourceDir();
}  // namespace fakes

#define KL_SOURCE_DIR (::fakes::sourceDir())
