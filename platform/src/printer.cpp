#include "plat/printer.hpp"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace plat {

Printer::~Printer() = default;

void Printer::send_pending(const Loc& loc) {
  if (line_.empty()) return;
  for (;;) {
    int e = m_.printer ? m_.printer->send(line_) : 0;
    if (!e) break;
    errors_.raise(e, int(loc.line()));
  }
  line_.clear();
}

void Printer::print(std::string_view bytes, Loc loc) {
  // Taken in runs of bytes that neither end the line nor reach the width, each added at once.
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    size_t j = i;
    bool full = false;
    for (; j < n; ++j) {
      const auto c = static_cast<uint8_t>(bytes[j]);
      if (c >= 32) {
        if (width_ > 0 && column_ >= width_) {
          full = true;
          break;
        }
        ++column_;
      } else if (c == '\n' || c == '\r') {
        break;
      }
    }
    line_.append(bytes.data() + i, j - i);
    if (j == n) return;
    if (full) {
      // The old printer port ended an over-long line itself.
      line_ += "\r\n";
      column_ = 0;
      send_pending(loc);
      i = j;
      continue;
    }
    line_ += bytes[j];
    column_ = 0;
    if (bytes[j] == '\n') send_pending(loc);
    i = j + 1;
  }
}

void Printer::flush(Loc loc) { send_pending(loc); }

int MemoryPrinterPort::send(std::string_view b) {
  if (fail_next > 0) {
    --fail_next;
    return fail_code;
  }
  bytes.append(b);
  return 0;
}

namespace {

class FilePort : public PrinterPort {
 public:
  FilePort(FileSystem& fs, std::filesystem::path p, bool append) : fs_(fs), path_(std::move(p)), append_(append) {}
  int send(std::string_view b) override {
    if (!file_ && fs_.open(path_, append_ ? OpenHow::Append : OpenHow::Device, file_) != 0)
      return err::kPrinterNotReady;
    const int e = file_->write_at(0, {reinterpret_cast<const uint8_t*>(b.data()), b.size()});
    if (!e) return 0;
    // Opened again for the retry: a device that failed may come back as another file.
    file_.reset();
    return e == err::kDiskFull ? err::kOutOfPaper : err::kPrinterFault;
  }

 private:
  FileSystem& fs_;
  std::filesystem::path path_;
  bool append_;
  std::unique_ptr<OpenFile> file_;
};

// The command is split into words and run without a shell: the setting names a program and
// its arguments, nothing in it is interpreted. One command takes all lines of a program run, so
// a report is one print job.
class CommandPort : public PrinterPort {
 public:
  explicit CommandPort(std::string cmd) {
    std::istringstream in(cmd);
    std::string w;
    while (in >> w) argv_.push_back(w);
  }
  ~CommandPort() override { finish(); }
  int send(std::string_view b) override {
    if (fd_ < 0 && !start()) return err::kPrinterNotReady;
    auto old = signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    bool ok = true;
    while (done < b.size()) {
      ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      done += size_t(n);
    }
    signal(SIGPIPE, old);
    if (!ok) {
      finish();
      return err::kPrinterFault;
    }
    return 0;
  }

 private:
  bool start() {
    if (argv_.empty()) return false;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    int rc = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipefd[0]);
    if (rc != 0) {
      ::close(pipefd[1]);
      return false;
    }
    fd_ = pipefd[1];
    return true;
  }
  void finish() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::vector<std::string> argv_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<PrinterPort> make_file_printer_port(FileSystem& fs, std::filesystem::path p, bool append) {
  return std::make_unique<FilePort>(fs, std::move(p), append);
}

std::unique_ptr<PrinterPort> make_printer_port(const MachineConfig& cfg, FileSystem& fs) {
  const std::string& s = cfg.printer;
  if (s.rfind("device:", 0) == 0) return make_file_printer_port(fs, s.substr(7), false);
  if (s.rfind("command:", 0) == 0) return std::make_unique<CommandPort>(s.substr(8));
  std::string f = s.rfind("file:", 0) == 0 ? s.substr(5) : s;
  return make_file_printer_port(fs, cfg.in_install(f), true);
}

}  // namespace plat
