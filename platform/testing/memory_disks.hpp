// Disks held in memory for the test station: files and folders by their Linux path, opens with
// their own locks (two opens of one file are two stations), and the same answers as the POSIX
// disks (53 missing, 64 a folder where a file is wanted, 58 a new file that exists, 70 a lock
// of another open or a write on a read-only open).
//
// The DOS name resolver still looks names up on the real disk: under a root that does not
// exist there, every name resolves to its upper-case spelling, which is how the files here are
// then named.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plat/file_system.hpp"

namespace plat::testing {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // A folder and every folder above it.
  void add_folder(const std::filesystem::path& p);
  // A file's whole contents (its folder is added).
  void put(const std::filesystem::path& p, std::string_view bytes);
  // A file's whole contents; nothing when there is no such file.
  std::optional<std::string> contents(const std::filesystem::path& p) const;
  // Every file under a folder of the real disk, copied to the same paths here.
  void copy_from_disk(const std::filesystem::path& folder);
  std::vector<std::filesystem::path> files() const;

  int open(const std::filesystem::path& p, OpenHow how, std::unique_ptr<OpenFile>& out) override;
  int create_new(const std::filesystem::path& p, const std::filesystem::path& like,
                 std::unique_ptr<OpenFile>& out) override;
  int remove(const std::filesystem::path& p) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool is_file(const std::filesystem::path& p) override;

  struct Node;

 private:
  // 0 when a file may be made at the path (its folder exists and it is no folder).
  int may_create(const std::string& key) const;
  std::set<std::string> folders_;
  std::map<std::string, std::shared_ptr<Node>> files_;
};

}  // namespace plat::testing
