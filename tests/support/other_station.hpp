// Another station in tests: a forked process with its own open of a file, doing what it is told
// through a pipe and answering with the error code of each access (0 when it succeeded).
#pragma once
#include <sys/types.h>

#include <cstdint>

#include "plat/dos_paths.hpp"

namespace testsupport {

class OtherStation {
 public:
  OtherStation(const plat::DosPaths& paths, const char* name, int record_length);
  ~OtherStation() { quit(); }
  OtherStation(const OtherStation&) = delete;
  OtherStation& operator=(const OtherStation&) = delete;

  // op: 'g' get, 'p' put (the record filled with `fill_byte`), 'l' lock, 'u' unlock, 'L' lock
  // of the whole file, 'U' its release.
  int ask(char op, uint32_t recno, char fill_byte = 'o');

  // Ends the other process (its locks go with it).
  void quit();

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

}  // namespace testsupport
