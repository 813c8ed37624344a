/*
 * Keeps the event log, maps runtime error codes to Spanish messages and parses key scripts into
 * chunks of keys. The three parts share no state. Accented letters in the messages are single code
 * page 437 bytes, not UTF-8.
 */
#include "plat/machine.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "plat/errors.hpp"

namespace plat {

// The event is kept in memory first, so a log file that can't be opened or written loses nothing
// there and the program carries on.
void EventLog::add(const std::string& event) {
  events_.push_back(event);
  if (!file_.empty()) {
    // Appended whole lines from every program of the session, in order.
    int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Text and newline go out in one write: with two, another program's line could land between
      // them.
      std::string line = event + "\n";
      ssize_t n = ::write(fd, line.data(), line.size());
      (void)n;
      ::close(fd);
    }
  }
}

// In these literals a hex escape takes in every hex digit after it, so a letter a to f right after
// one needs a split literal.
const char* error_text(int code) {
  switch (code) {
    case err::kIllegalCall: return "Llamada de funci\xA2n no v\xA0lida";
    case err::kPrinterNotReady: return "El impresor no est\xA0 listo";
    case err::kPrinterFault: return "Falla del impresor";
    case err::kOutOfPaper: return "Falta papel";
    case err::kBadFileNumber: return "N\xA3mero o nombre de archivo no v\xA0lido";
    case err::kFileNotFound: return "Archivo no encontrado";
    case err::kFileAlreadyOpen: return "El archivo ya est\xA0 abierto";
    case err::kDeviceIo: return "Error de entrada/salida del dispositivo";
    case err::kFileAlreadyExists: return "El archivo ya existe";
    case err::kDiskFull: return "Disco lleno";
    case err::kBadRecordNumber: return "N\xA3mero de registro no v\xA0lido";
    case err::kBadFileName: return "Nombre de archivo no v\xA0lido";
    case err::kDeviceUnavailable: return "Dispositivo no disponible";
    case err::kPermissionDenied: return "Permiso denegado";
    case err::kPathFileAccess: return "Error de acceso a ruta/archivo";
    default: return "Error de ejecuci\xA2n";
  }
}

// Splits the script at '|': "AB|{Enter}" gives two chunks, A B and Enter. An empty script still
// gives one empty chunk, so an empty result means failure, with the reason in error. On success
// error is left untouched.
std::vector<std::vector<Key>> parse_key_script(std::string_view s, std::string& error) {
  static const std::map<std::string, Key> named = {
      {"Enter", Key::plain(13)},        {"Esc", Key::plain(27)},         {"Bksp", Key::plain(8)},
      {"Tab", Key::plain(9)},           {"Up", Key::ext(keys::kUp)},     {"Down", Key::ext(keys::kDown)},
      {"Left", Key::ext(keys::kLeft)},  {"Right", Key::ext(keys::kRight)}, {"Home", Key::ext(keys::kHome)},
      {"End", Key::ext(keys::kEnd)},    {"PgUp", Key::ext(keys::kPgUp)}, {"PgDn", Key::ext(keys::kPgDn)},
      {"Ins", Key::ext(keys::kIns)},    {"Del", Key::ext(keys::kDel)},   {"|", Key::plain('|')},
      {"{", Key::plain('{')},
  };
  std::vector<std::vector<Key>> chunks(1);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '|') {
      chunks.emplace_back();
      continue;
    }
    if (c == '\n' || c == '\r') continue;  // script files may be split over lines
    if (c != '{') {
      chunks.back().push_back(Key::plain(uint8_t(c)));
      continue;
    }
    // The search starts two past the brace, so a name has at least one character.
    size_t close = s.find('}', i + 2);
    if (close == std::string_view::npos) {
      error = "unclosed { in key script";
      return {};
    }
    std::string name(s.substr(i + 1, close - i - 1));
    // The loop's own increment then steps past the closing brace, whichever branch continues.
    i = close;
    auto it = named.find(name);
    if (it != named.end()) {
      chunks.back().push_back(it->second);
      continue;
    }
    auto fkey = [&](const std::string& prefix, int base) -> bool {
      if (name.rfind(prefix + "F", 0) != 0) return false;
      std::string num = name.substr(prefix.size() + 1);
      // At most two digits reach stoi, so it cannot throw.
      if (num.empty() || num.size() > 2 || num.find_first_not_of("0123456789") != std::string::npos) return false;
      int n = std::stoi(num);
      if (n < 1 || n > 10) return false;
      // {ShiftF3} leaves "3" after the prefix and gives kShiftF1 + 2. {F11} matches nothing and
      // ends as an unknown key.
      chunks.back().push_back(Key::ext(uint8_t(base + n - 1)));
      return true;
    };
    if (fkey("", keys::kF1) || fkey("Shift", keys::kShiftF1) || fkey("Ctrl", keys::kCtrlF1) ||
        fkey("Alt", keys::kAltF1))
      continue;
    // {#nnn}: a character by its code; {x53}: an extended key by its code. Both 0 to 255.
    auto code = [&](char lead, int& out) -> bool {
      // One to three digits after the lead: {#65} is 'A', while {#256} is refused below.
      if (name.size() < 2 || name.size() > 4 || name[0] != lead) return false;
      std::string num = name.substr(1);
      if (num.find_first_not_of("0123456789") != std::string::npos) return false;
      out = std::stoi(num);
      return out <= 255;
    };
    int n = 0;
    if (code('#', n)) {
      chunks.back().push_back(Key::plain(uint8_t(n)));
      continue;
    }
    if (code('x', n)) {
      chunks.back().push_back(Key::ext(uint8_t(n)));
      continue;
    }
    error = "unknown key {" + name + "} in key script";
    return {};
  }
  return chunks;
}

}  // namespace plat
