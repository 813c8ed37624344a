// Process mode's shared block: the station's state that every program of a session sees (the
// page, the terminal's shadow, the typeahead ring and the key script's place), in a memory file
// on an inherited descriptor.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <cstdint>

#include "plat/machine.hpp"
#include "plat/video.hpp"

namespace plat::process_detail {

// The inherited descriptor of the shared block: a fixed number, so nothing has to be passed
// on the command line or in the environment.
constexpr int kShareFd = 100;
constexpr uint64_t kMagic = 0x56524e5354415431ULL;  // "VRNSTAT1"

struct SharedBlock {
  uint64_t magic;
  pid_t owner;                 // the session's first program (exec keeps the pid)
  VideoPage page;
  TerminalShadow shadow;
  KeyRing ring;
  uint32_t script_chunk;       // next chunk of the key script to release
  uint32_t session_over;       // the interface program has taken over
  long long last_beep_ms;
  // The terminal's modes as the session's first program found them. A program that replaces
  // another finds the terminal raw already; it must still give back these at the end.
  termios original_modes;
  uint32_t modes_known;
  // The session's private work folder, made by its first program and removed at its end.
  char work_folder[512];
};

// The block the session's programs share: attached when this process inherited it, else
// created (with `created` set) and handed on to whatever this process starts or becomes.
SharedBlock* attach_or_create(bool& created);

}  // namespace plat::process_detail
