// Run-time errors keep the old platform's numbers: the programs' error trap and its messages
// are written against them.
#pragma once
#include <string>

namespace plat {

namespace err {
constexpr int kIllegalCall = 5;
constexpr int kPrinterNotReady = 24;
constexpr int kPrinterFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIo = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;  // the file or record is locked by another station
constexpr int kPathFileAccess = 75;    // the disk refused the file (a folder, a file in use)
}  // namespace err

// What the installed trap decides about an error: try the failing access again, or end the
// program (the trap has already told the user).
enum class TrapAction { Retry, End };

// Thrown to end the running program: normal end from deep inside a routine, or after the trap.
struct ProgramEnd {};

// Thrown when no trap is installed: the platform ends the program with its own message.
struct RuntimeError {
  int code;
  int place;
};

// Thrown in hosted mode to replace the running program by another one.
struct ReplaceProgram {
  std::string name;
};

// A clear text for the platform's own message (programs without a trap).
const char* error_text(int code);

}  // namespace plat

namespace plat {
// Where a failing access reports its error. raise() returns when the access is to be tried
// again (the trap chose Retry) and throws otherwise (ProgramEnd after the trap, RuntimeError
// without one).
class ErrorPort {
 public:
  virtual ~ErrorPort() = default;
  virtual void raise(int code, int place) = 0;
};
}  // namespace plat
