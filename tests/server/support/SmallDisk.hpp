#pragma once
// A disk of a few megabytes for one test: a tmpfs mounted on a folder of the work directory
// (only root may mount). It is unmounted and its folder removed when the object goes, however
// the test ends; release() does it early and says what went wrong, so that a test reports a
// failed clean-up as such.
#include <filesystem>
#include <string>
#include <vector>

namespace servertest {

class SmallDisk {
 public:
  // A tmpfs of `size` (mount's size=, as "3m") on `workDir`/`name`-<pid>. Disks of the same name
  // left mounted by a test process that has gone since (killed at its time limit) are
  // unmounted first.
  SmallDisk(const std::filesystem::path& workDir, const std::string& name, const std::string& size);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  bool mounted() const { return mounted_; }
  // Why the disk could not be mounted.
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return dir_; }

  // Waits until no process of this test (itself, its children and theirs) holds anything on
  // the disk, unmounts it, lazily when something else still holds it, and removes its folder.
  // Empty when all went well, else what went wrong and what held the disk.
  std::string release();

 private:
  std::filesystem::path dir_, log_;
  std::string error_;
  bool mounted_ = false;
  bool released_ = false;
};

// The processes holding anything under `dir` (an open file, the working or root folder, a mapped
// file), each as "pid (name): what"; those of this process's own are marked "ours".
std::vector<std::string> holdersOf(const std::filesystem::path& dir, bool oursOnly = false);

// Whether `dir` is a mount point in this process's view of the mounts.
bool isMountPoint(const std::filesystem::path& dir);

}  // namespace servertest
