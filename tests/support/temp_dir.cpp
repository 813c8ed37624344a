#include "tests/support/temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vrn-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> open_files(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  const fs::path folder = fs::canonical(dir);
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(e.path(), ec);
    if (!ec && target.parent_path() == folder) names.insert(target.filename().string());
  }
  return names;
}

void put_record(const std::filesystem::path& file, int length, int recno, const Rec& r) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) {
    std::ofstream(file, std::ios::binary).close();
    f.open(file, std::ios::in | std::ios::out | std::ios::binary);
  }
  f.seekp(std::streamoff(length) * (recno - 1));
  f.write(reinterpret_cast<const char*>(r.data()), std::streamsize(r.size()));
}

Rec record_of(const std::filesystem::path& file, int length, int recno) {
  const std::string all = read_file(file);
  Rec r(size_t(length), 0);
  const size_t at = size_t(length) * size_t(recno - 1);
  for (size_t i = 0; i < size_t(length) && at + i < all.size(); ++i) r[i] = uint8_t(all[at + i]);
  return r;
}

size_t record_count(const std::filesystem::path& file, int length) { return read_file(file).size() / size_t(length); }

}  // namespace testsupport
