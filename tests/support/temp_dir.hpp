// A fresh folder per test, removed afterwards.
#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& p) const { return path_ / p; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

// The names of the files of `dir` that this process holds open: hosted programs run in the
// test's own process, so their record files are its descriptors.
std::set<std::string> open_files(const std::filesystem::path& dir);

}  // namespace testsupport
