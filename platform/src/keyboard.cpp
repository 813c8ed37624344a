/*
 * Reads keys from the machine's key source, first flushing the display if there is one, with
 * different arguments for waiting and polling.
 */
#include "plat/keyboard.hpp"

namespace plat {

Key Keyboard::wait() {
  if (m_.display) m_.display->flush(true);
  return m_.keys->wait();
}

std::optional<Key> Keyboard::poll() {
  if (m_.display) m_.display->flush(false);
  return m_.keys->poll();
}

std::string Keyboard::wait_key() { return wait().text(); }

std::string Keyboard::inkey() {
  // No key gives an empty string, so callers can poll in a loop without blocking here.
  auto k = poll();
  return k ? k->text() : std::string();
}

}  // namespace plat
