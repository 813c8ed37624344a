// A fresh folder per test, removed afterwards.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// Records of fixed-length record files, read and written as plain files (not through the
// platform): a record past the end reads as zero bytes, a write past the end grows the file.
using Rec = std::vector<uint8_t>;
void put_record(const std::filesystem::path& file, int length, int recno, const Rec& r);
Rec record_of(const std::filesystem::path& file, int length, int recno);
size_t record_count(const std::filesystem::path& file, int length);

// The names of the files of `dir` that this process holds open: hosted programs run in the
// test's own process, so their record files are its descriptors.
std::set<std::string> open_files(const std::filesystem::path& dir);

}  // namespace testsupport
