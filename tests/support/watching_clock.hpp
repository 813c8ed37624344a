// A clock that notes what row 23 held each time a program let a message stand for a while.
#pragma once
#include <string>
#include <vector>

#include "plat/fields.hpp"
#include "platform/testing/station.hpp"

namespace testsupport {

class WatchingClock : public plat::testing::FakeClock {
 public:
  explicit WatchingClock(plat::testing::Station& st) : st_(st) { st.machine().clock = this; }
  void sleep_ms(int ms) override {
    shown.push_back(plat::rtrim(st_.row(23)));
    FakeClock::sleep_ms(ms);
  }
  std::vector<std::string> shown;

 private:
  plat::testing::Station& st_;
};

}  // namespace testsupport
