// Several stations working on one installation at the same moment, as real processes. Each
// station starts in a data folder of its own whose files are hard links to the installation's
// data files: the same files with the same locks, and a key script for each station. Also the
// installation mistakes a station must refuse before it touches anything.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/records.hpp"
#include "plat/fields.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"  // run_command

namespace {

namespace fs = std::filesystem;
using testsupport::HeadlessResult;
using testsupport::HeadlessRun;

constexpr const char* kDate = "1999-05-10";

struct Installation {
  testsupport::TempDir root;
  Installation() {
    std::string out;
    EXPECT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}, &out), 0) << out;
  }
  fs::path data() const { return root / "DATOS"; }
  fs::path program(const char* name) const { return root / "PORTAL2" / name; }

  // Station k: its own folder with a copy of the settings and a data folder of hard links.
  fs::path station(int k) const {
    const fs::path dir = root / ("ST" + std::to_string(k));
    if (!fs::exists(dir)) {
      fs::create_directories(dir / "DATOS");
      fs::copy_file(root / "machine.ini", dir / "machine.ini");
      for (const auto& e : fs::directory_iterator(data())) fs::create_hard_link(e.path(), dir / "DATOS" / e.path().filename());
    }
    return dir / "DATOS";
  }

  HeadlessResult run(const char* name, const fs::path& data_dir, const std::string& keys) const {
    HeadlessRun r;
    r.data_dir = data_dir;
    r.keys = keys;
    r.clock_date = kDate;
    return testsupport::run_headless(program(name), r);
  }

  // The same program on several stations at once, each with its keys.
  std::vector<HeadlessResult> run_at_once(const char* name, const std::vector<std::string>& keys) const {
    std::vector<fs::path> dirs;
    for (size_t k = 0; k < keys.size(); ++k) dirs.push_back(station(int(k + 1)));
    std::vector<HeadlessResult> results(keys.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < keys.size(); ++k)
      threads.emplace_back([&, k] { results[k] = run(name, dirs[k], keys[k]); });
    for (auto& t : threads) t.join();
    return results;
  }
};

std::vector<uint8_t> record(const fs::path& file, size_t length, uint32_t recno) {
  const std::string bytes = testsupport::read_file(file);
  std::vector<uint8_t> rec(length, 0);
  const size_t at = size_t(recno - 1) * length;
  for (size_t i = 0; i < length && at + i < bytes.size(); ++i) rec[i] = uint8_t(bytes[at + i]);
  return rec;
}

// The concepts of the sample's group 3 (the main dishes), records 202 to 213.
constexpr int kFirstDish = 2, kLastDish = 13;
std::string dish_code(int n) { return "6030" + std::string(n < 10 ? "00" : "0") + std::to_string(n); }
uint32_t dish_record(int n) { return uint32_t(200 + n); }
double sold(int round, int centre, int dish) { return round * 1000 + centre * 100 + dish; }

TEST(Stations, NineCapturesSavingTheSameConceptsAtOnceKeepEveryCentre) {
  Installation inst;
  // Each round the nine stations save the same twelve concepts, station k for centre k only;
  // without the record's lock around the save a station writes back a record read before
  // another station's save and that centre's value is lost. Several rounds, since each save is
  // over in microseconds and only some of them meet.
  for (int round = 1; round <= 6; ++round) {
    std::vector<std::string> keys;
    for (int k = 1; k <= 9; ++k) {
      std::string s = std::to_string(k) + "|{Enter}";
      for (int d = kFirstDish; d <= kLastDish; ++d)
        s += "|" + dish_code(d) + "|" + std::to_string(int(sold(round, k, d))) + "{Enter}";
      keys.push_back(s + "|{Esc}|{Esc}");
    }
    const auto results = inst.run_at_once("CAPVTA", keys);
    for (const auto& r : results) ASSERT_EQ(r.exit_code, 0) << r.summary();
    int lost = 0;
    std::string which;
    for (int d = kFirstDish; d <= kLastDish; ++d) {
      auto rec = record(inst.data() / "LCC001.KMN", common::LccRecord::kLength, dish_record(d));
      const common::LccRecord lcc{plat::Bytes(rec)};
      for (int k = 1; k <= 9; ++k)
        if (lcc.centre_quantities(k) != sold(round, k, d)) {
          ++lost;
          which += " " + dish_code(d) + "/" + std::to_string(k);
        }
    }
    ASSERT_EQ(lost, 0) << "round " << round << ": saves lost:" << which;
  }
}


// The sizes of every file of a folder, by name.
std::map<std::string, uintmax_t> sizes(const fs::path& dir) {
  std::map<std::string, uintmax_t> m;
  for (const auto& e : fs::directory_iterator(dir)) m[e.path().filename().string()] = fs::file_size(e.path());
  return m;
}

const std::string kQuantify = "1|{Enter}";

// Sales of every main dish in every centre, written straight into the centre sales file.
void write_sales(const Installation& inst) {
  const fs::path lcc = inst.data() / "LCC001.KMN";
  std::string bytes = testsupport::read_file(lcc);
  for (int d = kFirstDish; d <= kLastDish; ++d) {
    auto rec = record(lcc, common::LccRecord::kLength, dish_record(d));
    common::LccRecord view{plat::Bytes(rec)};
    for (int k = 1; k <= 9; ++k) plat::to_d8(view.centre_quantity_slot(k).data(), sold(1, k, d));
    bytes.replace(size_t(dish_record(d) - 1) * rec.size(), rec.size(), std::string(rec.begin(), rec.end()));
  }
  testsupport::write_file(lcc, bytes);
}

TEST(Stations, TwoQuantificationsAtOnceAddTwoRunsOneAfterTheOther) {
  // The bytes of two runs one after the other, on an installation of its own.
  Installation alone;
  write_sales(alone);
  const std::string no_run = testsupport::read_file(alone.data() / "LCI001.KMN");
  ASSERT_EQ(alone.run("CUAINS", alone.data(), kQuantify).exit_code, 0);
  const std::string one_run = testsupport::read_file(alone.data() / "LCI001.KMN");
  ASSERT_EQ(alone.run("CUAINS", alone.data(), kQuantify).exit_code, 0);
  const std::string two_runs = testsupport::read_file(alone.data() / "LCI001.KMN");
  ASSERT_TRUE(one_run != no_run && two_runs != one_run) << "the sales add nothing";

  // Without a lock over the run both zero and both add (the current consumption doubles), or
  // one run's addition to a record is lost between its read and its write. Several tries, as
  // the two runs do not always meet.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Installation inst;
    write_sales(inst);
    const auto results = inst.run_at_once("CUAINS", {kQuantify, kQuantify});
    for (const auto& r : results) ASSERT_EQ(r.exit_code, 0) << r.summary();
    ASSERT_TRUE(testsupport::read_file(inst.data() / "LCI001.KMN") == two_runs) << "attempt " << attempt;
  }
}

TEST(Stations, DimensionsNoCodeCanAddressAreRefusedBeforeAnyFileGrows) {
  struct Case {
    int dimension;  // 1..12, in the stored order
    int16_t value;
    bool refused;
  };
  const Case cases[] = {
      {1, 100, true},  {2, 10000, true}, {2, 32767, true}, {9, 32767, true}, {12, -1, true},
      {1, 99, false},  {2, 9999, false},
  };
  for (const auto& c : cases) {
    Installation inst;
    auto rec = record(inst.data() / "PAR001.KMN", common::ControlRecord::kLength, 1);
    common::ControlRecord{plat::Bytes(rec)}.set_dimension(c.dimension, c.value);
    {
      std::string bytes = testsupport::read_file(inst.data() / "PAR001.KMN");
      bytes.replace(0, rec.size(), std::string(rec.begin(), rec.end()));
      testsupport::write_file(inst.data() / "PAR001.KMN", bytes);
    }
    const auto before = sizes(inst.data());
    const std::string lci = testsupport::read_file(inst.data() / "LCI001.KMN");
    const auto r = inst.run("CUAINS", inst.data(), kQuantify);
    const std::string what = "dimension " + std::to_string(c.dimension) + " = " + std::to_string(c.value);
    ASSERT_EQ(r.exit_code, 0) << what << "\n" << r.summary();
    ASSERT_TRUE(r.screen) << r.summary();
    const bool refused = r.screen->row(23).find("DIMENSIONES INVALIDAS") != std::string::npos;
    EXPECT_EQ(refused, c.refused) << what << "\n" << r.screen->utf8();
    auto after = sizes(inst.data());
    // The export of a run that went ahead is made anew; no other file changes its size.
    EXPECT_EQ(after.erase("CUA001.CSV"), c.refused ? 0u : 1u) << what;
    EXPECT_EQ(after, before) << what;
    if (c.refused) { EXPECT_TRUE(testsupport::read_file(inst.data() / "LCI001.KMN") == lci) << what; }
  }
}

TEST(Stations, SettingsAndFoldersThatAreNotTheInstallationsOwnAreRefusedBeforeAnythingIsMade) {
  auto drive_c = [](std::string folder) {
    return [folder](const fs::path& root) {
      std::string ini = testsupport::read_file(root / "inst" / "machine.ini");
      testsupport::set_ini_value(ini, "drives", "C", folder);
      testsupport::write_file(root / "inst" / "machine.ini", ini);
    };
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path& root)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"a settings file only further up",
       [](const fs::path& root) {
         fs::rename(root / "inst" / "machine.ini", root / "machine.ini");
       },
       "no machine.ini"},
      {"a settings file others can write",
       [](const fs::path& root) {
         fs::permissions(root / "inst" / "machine.ini", fs::perms::group_write, fs::perm_options::add);
       },
       "can be written by other users"},
      {"a settings file of another user",
       [](const fs::path& root) {
         if (::geteuid() == 0) { EXPECT_EQ(::chown((root / "inst" / "machine.ini").c_str(), 65534, 65534), 0); }
       },
       "belongs to another user"},
      {"drive C outside the installation", drive_c("../otra"), "outside the installation"},
      {"the data folder in no drive", drive_c("PORTAL2"), "lies in no drive"},
  };
  for (const auto& c : cases) {
    if (std::string(c.message) == "belongs to another user" && ::geteuid() != 0) continue;  // needs chown
    testsupport::TempDir root;
    std::string out;
    ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", (root / "inst").string()}, &out), 0);
    fs::create_directories(root / "otra");
    // A planted printer command: it must never run.
    const fs::path ran = root / "RAN";
    std::string ini = testsupport::read_file(root / "inst" / "machine.ini");
    testsupport::set_ini_value(ini, "printer", "lpt1", "command:/bin/touch " + ran.string());
    testsupport::set_ini_value(ini, "screen", "render", "none");
    testsupport::set_ini_value(ini, "keyboard", "script", "KEYS");
    testsupport::write_file(root / "inst" / "machine.ini", ini);
    testsupport::write_file(root / "inst" / "KEYS", "{Enter}|{Enter}|{Esc}|{Esc}");
    c.arrange(root.path());
    const auto data = sizes(root / "inst" / "DATOS");
    std::string err;
    const int rc = testsupport::run_command({"/bin/sh", "-c", "cd " + (root / "inst" / "DATOS").string() +
                                                                  " && ../PORTAL2/CAPVTA 2>&1 >/dev/null"},
                                            &err);
    EXPECT_EQ(rc, 2) << c.what << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(sizes(root / "inst" / "DATOS"), data) << c.what;
    EXPECT_TRUE(fs::is_empty(root / "otra")) << c.what;
    EXPECT_FALSE(fs::exists(ran)) << c.what;
  }
}

}  // namespace
