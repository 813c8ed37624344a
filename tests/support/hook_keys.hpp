// A key source for "another station works now": it passes the station's keys through, and the
// key {#1} in a script runs the hook instead (the other station's work at that moment) and the
// next key is given.
//
//   testsupport::HookKeys keys(st.key_source(), [&] { /* change a file */ });
//   st.machine().keys = &keys;
//   st.keys("0{#1}{F1}");
#pragma once
#include <functional>
#include <optional>

#include "plat/machine.hpp"

namespace testsupport {

class HookKeys : public plat::KeySource {
 public:
  HookKeys(plat::KeySource& inner, std::function<void()> hook) : inner_(inner), hook_(std::move(hook)) {}
  std::optional<plat::Key> poll() override { return inner_.poll(); }
  plat::Key wait() override {
    plat::Key k = inner_.wait();
    if (k == plat::Key::plain(1)) {
      hook_();
      k = inner_.wait();
    }
    return k;
  }

 private:
  plat::KeySource& inner_;
  std::function<void()> hook_;
};

}  // namespace testsupport
