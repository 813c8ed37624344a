// Reading keys as the programs do: a read that waits, and one that returns nothing when no key
// is there. Both take one whole keystroke; an extended key is the text "\0" + its code.
#pragma once
#include <string>

#include "plat/machine.hpp"

namespace plat {

class Keyboard {
 public:
  explicit Keyboard(Machine& m) : m_(m) {}
  std::string wait_key();  // shows what is drawn, then waits
  std::string inkey();     // "" when no key is waiting
  Key wait();
  std::optional<Key> poll();

 private:
  Machine& m_;
};

}  // namespace plat
