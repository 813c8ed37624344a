// What the program benches run on: a generated installation in which every concept is sold in
// all nine centres, so that each run has a full day's work.
#pragma once
#include <filesystem>

#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace benchinstall {

// Lays it out in `root`, about `size` concepts.
inline sample::Summary lay_sold_installation(const std::filesystem::path& root, int size) {
  return sample::write_installation(root, {.size = size, .with_sales = true});
}

// The same in a folder of its own, removed with it.
struct SoldInstallation {
  explicit SoldInstallation(int size) : summary(lay_sold_installation(dir.path(), size)) {}
  const std::filesystem::path& path() const { return dir.path(); }
  testsupport::TempDir dir;
  sample::Summary summary;
};

}  // namespace benchinstall
