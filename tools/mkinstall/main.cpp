// mkinstall DIR [--keep] [--size N] [--seed S] [--passwords] [--sales]
//
// Lays out an installation in DIR: the program folders PORTAL2, VRNKMN2 and ZIVEDI2 with the
// executables built beside this one, machine.ini, and the data folder DATOS with the sample
// restaurant. --keep leaves the data of an existing installation as it is and only refreshes
// the executables.
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "plat/cp437.hpp"
#include "tools/sample/sample.hpp"

namespace {

namespace fs = std::filesystem;

int usage(const std::string& why) {
  if (!why.empty()) std::cerr << "mkinstall: " << why << "\n";
  std::cerr << "usage: mkinstall DIR [--keep] [--size N] [--seed S] [--passwords] [--sales]\n"
               "  --keep       keep the data of an existing installation (the programs are refreshed)\n"
               "  --size N     about N concepts with full recipes (and ingredients to match)\n"
               "  --seed S     draws the generated catalogue and the sales (default 1)\n"
               "  --passwords  the programs ask their access passwords\n"
               "  --sales      every concept has sales in all nine centres\n";
  return 2;
}

bool whole_number(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stoll(s, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == s.size() && out >= lo && out <= hi;
}

// The computer's date, yymmdd: a quick re-entry goes on with the date of the day the
// installation was laid out, so that is today rather than the sample's old date.
std::string today_yymmdd() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[8];
  std::strftime(buf, sizeof buf, "%y%m%d", &tm);
  return buf;
}

// The folder of this executable: the build's bin folder, where the programs are built too.
fs::path own_folder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  sample::Options o;
  o.today_date = today_yymmdd();
  bool keep = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long long n = 0;
    if (a == "--keep") {
      keep = true;
    } else if (a == "--passwords") {
      o.passwords = true;
    } else if (a == "--sales") {
      o.with_sales = true;
    } else if (a == "--size" || a == "--seed") {
      if (i + 1 >= argc) return usage(a + " needs a number");
      std::string v = argv[++i];
      if (a == "--size") {
        if (!whole_number(v, 0, 50000, n)) return usage("--size takes a number from 0 to 50000");
        o.size = int(n);
      } else {
        if (!whole_number(v, 0, 4294967295LL, n)) return usage("--seed takes a number from 0 to 4294967295");
        o.seed = uint32_t(n);
      }
    } else if (a == "-h" || a == "--help") {
      return usage("");
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (dir.empty()) {
      dir = a;
    } else {
      return usage("one installation folder only");
    }
  }
  if (dir.empty()) return usage("the installation folder is missing");

  try {
    fs::path root = fs::absolute(dir);
    fs::create_directories(root);
    if (keep && sample::has_installation(root)) {
      if (!fs::exists(root / "machine.ini")) sample::write_machine_ini(root);
      std::cout << "Data kept in " << (root / sample::kDataFolder).string() << "\n";
    } else {
      auto s = sample::write_installation(root, o);
      std::cout << "Sample installation in " << s.data_dir.string() << "\n"
                << "  company:         " << plat::cp437_to_utf8(s.company_name) << "\n"
                << "  system password: " << s.system_password << "\n"
                << "  raw materials " << s.raw_materials << ", labour " << s.labour << ", equipment "
                << s.equipment << ", sub-recipes " << s.type4 << " + " << s.type5 << ", concepts " << s.concepts
                << " (" << s.food_concepts << " food, " << s.beverage_concepts << " beverage)\n";
      if (s.concepts_with_sales) std::cout << "  concepts with sales: " << s.concepts_with_sales << "\n";
      if (o.passwords) {
        std::cout << "  access passwords:";
        for (const auto& p : s.access_passwords) std::cout << " " << p.program << "=" << p.password;
        std::cout << "\n";
      }
    }
    auto p = sample::install_programs(root, own_folder(argv[0]));
    std::cout << "Programs installed: " << p.installed.size();
    if (!p.missing.empty()) {
      std::cout << "; not built yet:";
      for (const auto& m : p.missing) std::cout << " " << m;
    }
    std::cout << "\nStart: cd " << (root / sample::kDataFolder).string() << " && ../PORTAL2/PORTAL\n";
  } catch (const std::exception& e) {
    std::cerr << "mkinstall: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
