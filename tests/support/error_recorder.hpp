// An ErrorPort for the tests of the file layers: it records every error with its place, lets
// the failing access be repeated (as the error trap retries) while `retry` says so or for the
// first `retries_left` times, and otherwise ends the "program" by throwing.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "plat/errors.hpp"

namespace testsupport {

struct ErrorRecorder : plat::ErrorPort {
  std::vector<std::pair<int, int>> raised;  // code, place
  std::function<bool(int code)> retry;
  int retries_left = 0;
  void raise(int code, int place) override {
    raised.push_back({code, place});
    if (retry && retry(code)) return;
    if (retries_left-- > 0) return;
    throw plat::RuntimeError{code, place};
  }
};

}  // namespace testsupport
