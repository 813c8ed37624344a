// An ErrorPort for the tests of the file layers: it records every error with its place, lets
// the failing access be repeated the first `retries_left` times (as the error trap retries),
// and then ends the "program" by throwing.
#pragma once
#include <utility>
#include <vector>

#include "plat/errors.hpp"

namespace testsupport {

struct ErrorRecorder : plat::ErrorPort {
  std::vector<std::pair<int, int>> raised;  // code, place
  int retries_left = 0;
  void raise(int code, int place) override {
    raised.push_back({code, place});
    if (retries_left-- > 0) return;
    throw plat::RuntimeError{code, place};
  }
};

}  // namespace testsupport
