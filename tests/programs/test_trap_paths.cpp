// What the programs do when the disks fail under them, on the sample restaurant: a disk that
// fills in the middle of the quantification or of a capture's store, a record another station
// holds for a few tries, a spool file whose writes fail. Each time the screen shows the trap's
// message, the program ends or goes on as the trap decides, and the files hold what a real run
// that failed at that access would leave: what a run without the failure wrote up to there,
// nothing after it. And a capture on the station's disks in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "capture/capvta/capvta.hpp"
#include "common/records.hpp"
#include "plat/printer.hpp"
#include "platform/testing/faulty_disks.hpp"
#include "platform/testing/memory_disks.hpp"
#include "platform/testing/station.hpp"
#include "quantify/cuains/cuains.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/other_station.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample/sample.hpp"

namespace {

namespace fs = std::filesystem;
using plat::testing::Fault;
using plat::testing::FileOp;
using Files = std::map<std::string, std::string>;  // the data folder: name -> bytes

constexpr uint8_t kStatus = 0xF0;  // 16 on 15

// A concept of the sample with sales, and its capture for all centres: 10 in centre 2, every
// other row kept by Enter; the record is stored after the ninth row.
const std::string kToGrid = "{Enter}|{Enter}|6090003";
const std::string kGrid = "|{Enter}|10{Enter}|{Enter}|{Enter}|{Enter}|{Enter}|{Enter}|{Enter}|{Enter}";
const std::string kLeave = "|{Esc}|{Esc}";

// The sample restaurant on a station whose disks are the real ones under the wrapper.
struct Restaurant {
  testsupport::TempDir dir;
  plat::testing::Station st{dir.path()};
  plat::testing::FaultyFileSystem disks{plat::posix_file_system()};
  plat::testing::WatchingKeys seen{st};
  Files before;

  Restaurant() {
    sample::write_installation(dir.path(), {.with_sales = true});
    testsupport::add_outside_stand_ins(st);
    st.add_program("CUAINS", [](plat::Runtime& rt) { cuains::run(rt); });
    st.add_program("CAPVTA", capvta::run);
    st.machine().disks = &disks;
    disks.keep_journal = true;
    before = files();
  }

  plat::testing::RunOutcome run(const std::string& program, const std::string& keys) {
    st.keys(keys);
    auto out = st.run(program);
    EXPECT_FALSE(out.script_exhausted) << st.screen_utf8();
    EXPECT_TRUE(st.key_source().exhausted()) << "keys left over";
    return out;
  }

  Files files() const {
    Files f;
    for (const auto& e : fs::directory_iterator(st.data_dir()))
      f[e.path().filename().string()] = testsupport::read_file(e.path());
    return f;
  }

  // The files before the run with the first `n` changes of a run's journal made to them.
  Files replayed(const std::vector<plat::testing::Written>& journal, size_t n) const {
    Files f = before;
    for (size_t i = 0; i < n; ++i) {
      const auto& w = journal[i];
      std::string& bytes = f[w.file.filename().string()];
      if (w.emptied) {
        bytes.clear();
        continue;
      }
      const size_t at = w.offset == plat::testing::Written::kAtTheEnd ? bytes.size() : size_t(w.offset);
      if (bytes.size() < at + w.bytes.size()) bytes.resize(at + w.bytes.size(), '\0');
      bytes.replace(at, w.bytes.size(), w.bytes);
    }
    return f;
  }

  // The place of the error the trap reported, from the event log.
  std::string place_of(int code, const std::string& program) const {
    const std::string head = "error " + std::to_string(code) + " line ";
    for (const auto& e : st.events())
      if (e.rfind(head, 0) == 0 && e.size() > head.size() + program.size() + 4 &&
          e.compare(e.size() - program.size() - 4, std::string::npos, " in " + program) == 0)
        return e.substr(head.size(), e.size() - head.size() - program.size() - 4);
    return "";
  }
};

// The files that differ, each with its first differing byte; empty when none does.
std::string differences(const Files& got, const Files& want) {
  std::string d;
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) {
      d += name + " missing; ";
    } else if (it->second != bytes) {
      size_t i = 0;
      while (i < bytes.size() && i < it->second.size() && bytes[i] == it->second[i]) ++i;
      d += name + " differs at byte " + std::to_string(i + 1) + " (sizes " + std::to_string(it->second.size()) + ", " +
           std::to_string(bytes.size()) + "); ";
    }
  }
  for (const auto& [name, bytes] : got)
    if (!want.count(name)) d += name + " unexpected; ";
  return d;
}

// The run without a failure: its journal, the files and printed bytes it leaves.
struct Reference {
  std::vector<plat::testing::Written> journal;
  Files files;
  std::string printed;
  int beeps = 0;
};

Reference reference_run(const std::string& program, const std::string& keys) {
  Restaurant r;
  r.run(program, keys);
  return {r.disks.journal, r.files(), r.st.printed(), r.st.count_events("beep")};
}

// Where the nth write of a file lies in a journal.
size_t nth_write(const std::vector<plat::testing::Written>& journal, const std::string& file, int nth) {
  for (size_t i = 0; i < journal.size(); ++i)
    if (!journal[i].emptied && journal[i].file.filename() == file && --nth == 0) return i;
  ADD_FAILURE() << "no such write of " << file;
  return journal.size();
}

// A disk that is full from the write at `at` of a journal on: that write and every one after.
Fault full_disk_from(const std::vector<plat::testing::Written>& journal, size_t at) {
  int nth = 1;
  for (size_t i = 0; i < at; ++i) nth += !journal[i].emptied;
  return {FileOp::Write, "", plat::err::kDiskFull, nth, 0};
}

// The trap's message of an error that ends the program, as the user saw it while it waited for
// the key that ends it.
void expect_trap_message(const Restaurant& r, int code, const std::string& program) {
  const std::string place = r.place_of(code, program);
  ASSERT_FALSE(place.empty()) << "no error " << code << " logged";
  ASSERT_FALSE(r.seen.seen.empty());
  const plat::VideoPage& page = r.seen.seen.back();
  const std::string text = "Error en los datos  " + std::to_string(code) + "  Linea  " + place + " . Llame a VORENA.";
  EXPECT_EQ(plat::testing::text_at(page, 23, 1, int(text.size())), text);
  EXPECT_EQ(page.at(23, 1).attr, kStatus);
}

TEST(TrapPaths, AFullDiskEndsTheQuantificationWithWhatItWroteUpToThere) {
  const Reference ref = reference_run("CUAINS", "1|{Enter}");
  int consumption_writes = 0;
  for (const auto& w : ref.journal) consumption_writes += w.file.filename() == "LCI001.KMN";
  ASSERT_GT(consumption_writes, 100);
  const size_t at = nth_write(ref.journal, "LCI001.KMN", consumption_writes / 2);
  Restaurant r;
  r.disks.add(full_disk_from(ref.journal, at));
  // "1" confirms; the key after the trap's message ends the program.
  const auto out = r.run("CUAINS", "1|{Enter}");
  expect_trap_message(r, plat::err::kDiskFull, "CUAINS");
  // Closing the files, the trap meets the full disk again with the export's first rows: that
  // error has no trap left, and the platform ends the program with it.
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->code, plat::err::kDiskFull);
  EXPECT_EQ(differences(r.files(), r.replayed(ref.journal, at)), "");
  EXPECT_EQ(r.files().at("CUA001.CSV"), "");
}

TEST(TrapPaths, AFullDiskAtTheStoreEndsTheCaptureWithTheRecordAsItWas) {
  const Reference ref = reference_run("CAPVTA", kToGrid + kGrid + kLeave);
  const size_t at = nth_write(ref.journal, "LCC001.KMN", 1);
  Restaurant r;
  r.disks.add(full_disk_from(ref.journal, at));
  const auto out = r.run("CAPVTA", kToGrid + kGrid + "|{Enter}");
  expect_trap_message(r, plat::err::kDiskFull, "CAPVTA");
  EXPECT_FALSE(out.error.has_value());
  EXPECT_EQ(r.st.events().back(), "end CAPVTA");
  EXPECT_EQ(differences(r.files(), r.replayed(ref.journal, at)), "");
  EXPECT_EQ(r.files().at("LCC001.KMN"), r.before.at("LCC001.KMN"));
}

// A clock that notes the status row each time the trap waits before a retry: a wait right
// after an error 70 was logged (the programs' timed messages wait too).
struct RetryWatch : plat::testing::FakeClock {
  plat::testing::Station& st;
  std::vector<std::string> status;
  std::vector<uint8_t> attrs;
  explicit RetryWatch(plat::testing::Station& s) : st(s) {}
  void sleep_ms(int ms) override {
    if (!st.events().empty() && st.events().back().rfind("error 70 ", 0) == 0) {
      status.push_back(st.text_at(23, 1, 5));
      attrs.push_back(st.attr_at(23, 1));
    }
    FakeClock::sleep_ms(ms);
  }
};

TEST(TrapPaths, ALockedRecordIsRetriedWithPdUntilItIsFreeAndTheRunGoesOn) {
  const std::string capture = kToGrid + kGrid + kLeave;
  const std::map<std::string, Reference> ref = {{"CAPVTA", reference_run("CAPVTA", capture)},
                                                {"CUAINS", reference_run("CUAINS", "1|{Enter}")}};
  struct Case {
    const char* what;
    const char* program;
    std::string keys;
    const char* file;
    FileOp op;
    int nth;
  };
  const std::vector<Case> cases = {
      // The sales record's lock for the store, its read again under the lock, and its write.
      {"store's lock", "CAPVTA", capture, "LCC001.KMN", FileOp::Lock, 1},
      {"store's read", "CAPVTA", capture, "LCC001.KMN", FileOp::Read, 2},
      {"store's write", "CAPVTA", capture, "LCC001.KMN", FileOp::Write, 1},
      // The consumption file, which the quantification holds whole for its run.
      {"quantification's lock", "CUAINS", "1|{Enter}", "LCI001.KMN", FileOp::Lock, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restaurant r;
    RetryWatch clock(r.st);
    r.st.machine().clock = &clock;
    r.disks.add({c.op, c.file, plat::err::kPermissionDenied, c.nth, 3});
    r.run(c.program, c.keys);
    EXPECT_EQ(r.disks.failed(), 3);
    EXPECT_EQ(clock.status, std::vector<std::string>(3, "pd..."));
    EXPECT_EQ(clock.attrs, std::vector<uint8_t>(3, kStatus));
    const std::string error = "error 70 line " + r.place_of(70, c.program) + " in " + c.program;
    EXPECT_EQ(r.st.count_events(error), 3);
    EXPECT_EQ(r.st.events().back(), std::string("end ") + c.program);
    EXPECT_EQ(differences(r.files(), ref.at(c.program).files), "");
  }
}

// The first concept in use: its sales record is read by the explosion, whichever way it runs.
uint32_t first_concept_in_use(const Restaurant& r) {
  const std::string concepts = testsupport::read_file(r.st.data_dir() / "REC001.KMN");
  const size_t len = common::ConceptRecord::kLength;
  for (size_t at = 0; at + len <= concepts.size(); at += len)
    if (uint8_t(concepts[at + common::kSlotStatusPos - 1]) != common::kEmptySlot) return uint32_t(at / len + 1);
  ADD_FAILURE() << "no concept in use";
  return 1;
}

// The retry watch, and another station that lets its record go after the third retry.
struct ReleaseAfterThree : RetryWatch {
  testsupport::OtherStation& other;
  uint32_t recno;
  bool held = true;
  ReleaseAfterThree(plat::testing::Station& s, testsupport::OtherStation& o, uint32_t r)
      : RetryWatch(s), other(o), recno(r) {}
  void sleep_ms(int ms) override {
    RetryWatch::sleep_ms(ms);
    if (held && status.size() == 3) held = other.ask('u', recno) != 0;
  }
};

TEST(TrapPaths, ASalesRecordAnotherStationHoldsIsWaitedForWithPdByBlocksAsRecordAtATime) {
  const Reference ref = reference_run("CUAINS", "1|{Enter}");
  for (const bool record_at_a_time : {false, true}) {
    SCOPED_TRACE(record_at_a_time ? "record at a time" : "blocks");
    Restaurant r;
    cuains::RunOptions ro;
    ro.record_at_a_time = record_at_a_time;
    r.st.add_program("CUAINS", [ro](plat::Runtime& rt) { cuains::run(rt, ro); });
    const uint32_t held = first_concept_in_use(r);
    // A capture on another station holding the concept's sales record, as it does to store it.
    testsupport::OtherStation other(*r.st.machine().paths, "LCC001.KMN", common::LccRecord::kLength);
    ASSERT_EQ(other.ask('l', held), 0);
    ReleaseAfterThree clock(r.st, other, held);
    r.st.machine().clock = &clock;
    r.run("CUAINS", "1|{Enter}");
    EXPECT_FALSE(clock.held);
    EXPECT_EQ(clock.status, std::vector<std::string>(3, "pd..."));
    EXPECT_EQ(clock.attrs, std::vector<uint8_t>(3, kStatus));
    EXPECT_EQ(r.st.count_events("error 70 line " + r.place_of(70, "CUAINS") + " in CUAINS"), 3);
    EXPECT_EQ(r.st.events().back(), "end CUAINS");
    EXPECT_EQ(differences(r.files(), ref.files), "");
    EXPECT_TRUE(r.st.printed() == ref.printed);
  }
}

// A run ended after its reset and before the consumption it built is written (the disk full at
// that first write): every ingredient's current consumption zeroed, nothing added to a month.
TEST(TrapPaths, ARunEndedBeforeItsAdditionsLeavesTheCurrentConsumptionZeroedAndNothingAdded) {
  const Reference ref = reference_run("CUAINS", "1|{Enter}");
  // The reset writes the file from its first record up; the built consumption is written after
  // it, again from the first record it touched.
  size_t at = ref.journal.size();
  uint64_t previous = 0;
  bool any = false;
  for (size_t i = 0; i < ref.journal.size() && at == ref.journal.size(); ++i) {
    const auto& w = ref.journal[i];
    if (w.emptied || w.file.filename() != "LCI001.KMN") continue;
    if (any && w.offset <= previous) at = i;
    previous = w.offset;
    any = true;
  }
  ASSERT_LT(at, ref.journal.size());
  Restaurant r;
  r.disks.add(full_disk_from(ref.journal, at));
  r.run("CUAINS", "1|{Enter}");
  expect_trap_message(r, plat::err::kDiskFull, "CUAINS");
  const std::string before = r.before.at("LCI001.KMN"), after = r.files().at("LCI001.KMN");
  const size_t len = common::LciRecord::kLength;
  ASSERT_EQ(after.size(), before.size());
  ASSERT_GT(after.size(), 10 * len);
  for (size_t rec = 0; rec < after.size() / len; ++rec) {
    EXPECT_EQ(after.substr(rec * len, 72), std::string(72, '\0')) << "record " << rec + 1;
    EXPECT_TRUE(after.compare(rec * len + 72, len - 72, before, rec * len + 72, len - 72) == 0) << "record " << rec + 1;
  }
  // The whole run would have added to the month.
  EXPECT_NE(ref.files.at("LCI001.KMN"), before);
}

TEST(TrapPaths, AnIOErrorOfTheSpoolFileIsThePrinterWarningAndTheLinePrintedOnce) {
  const Reference ref = reference_run("CUAINS", "1|{Enter}");
  ASSERT_GT(ref.printed.size(), 1000u);
  Restaurant r;
  const fs::path spool = r.dir / "LPT1.PRN";
  auto port = plat::make_file_printer_port(r.disks, spool, true);
  r.st.machine().printer = port.get();
  r.disks.add({FileOp::Write, "LPT1.PRN", plat::err::kDeviceIo, 20});
  // "1" confirms; the key after "Verifique el impresor..." tries the line again.
  r.run("CUAINS", "1|{Enter}|{Enter}");
  EXPECT_EQ(r.disks.failed(), 1);
  int warnings = 0;
  for (const auto& page : r.seen.seen)
    warnings += plat::testing::text_at(page, 23, 1, 80).find("Verifique el impresor...") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(r.st.count_events("beep"), ref.beeps + 1);
  EXPECT_TRUE(testsupport::read_file(spool) == ref.printed);
  EXPECT_EQ(differences(r.files(), ref.files), "");
}

// The same capture on the station's disks in memory, the real data folder gone: the files in
// memory end as the real ones do.
TEST(MemoryDisks, ACaptureInMemoryLeavesTheFilesItLeavesOnTheRealDisks) {
  const Reference ref = reference_run("CAPVTA", kToGrid + kGrid + kLeave);
  Restaurant r;
  plat::testing::MemoryFileSystem memory;
  memory.copy_from_disk(r.dir.path());
  fs::remove_all(r.st.data_dir());
  r.st.machine().disks = &memory;
  r.run("CAPVTA", kToGrid + kGrid + kLeave);
  Files in_memory;
  for (const auto& p : memory.files())
    if (p.parent_path() == r.st.data_dir()) in_memory[p.filename().string()] = *memory.contents(p);
  EXPECT_EQ(differences(in_memory, ref.files), "");
  EXPECT_FALSE(fs::exists(r.st.data_dir()));
}

}  // namespace
