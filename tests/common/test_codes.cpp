// Code checks against the dimensions and record lookups by code, on a test station with
// hand-built catalogue files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/codes.hpp"
#include "common/context.hpp"
#include "common/records.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/program_rig.hpp"
#include "tests/support/temp_dir.hpp"

using namespace common;

namespace {

// Distinct dimensions for every type, so that a check or lookup that takes another type's pair
// (the concept pair stands before the type-5 pair) gives a different answer.
CodeDimensions test_dimensions() {
  CodeDimensions d;
  d.raw_material_groups = 2, d.raw_material_per_group = 100;
  d.labour_groups = 1, d.labour_per_group = 50;
  d.equipment_groups = 3, d.equipment_per_group = 20;
  d.type4_groups = 4, d.type4_per_group = 3;
  d.concept_groups = 1, d.concept_per_group = 10;
  d.type5_groups = 2, d.type5_per_group = 5;
  return d;
}

std::string code_of(int type, int group, int number) {
  char s[16];
  std::snprintf(s, sizeof s, "%d%02d%04d", type, group % 100, number % 10000);
  return s;
}

class CodesTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(st.data_dir()); }

  // Writes a catalogue file of `length`-byte records: every slot of the given types, in file
  // order, holding its own code, status 0 and a description of 'x'.
  void write_catalogue(const std::string& name, int length, std::initializer_list<int> types) {
    const CodeDimensions d = test_dimensions();
    std::string bytes;
    for (int t : types)
      for (int g = 1; g <= int(d.groups(t)); ++g)
        for (int n = 1; n <= int(d.per_group(t)); ++n) {
          std::string rec = code_of(t, g, n) + '\0' + std::string(size_t(length - 8), 'x');
          bytes += rec;
        }
    testsupport::write_file(st.data_dir() / name, bytes);
  }

  // Runs `body` as a program that has the four catalogues open and the dimensions set. Errors
  // go to a trap that records them and ends the program.
  plat::testing::RunOutcome run(std::function<void(Context&)> body) {
    return testsupport::run_as_program<Context>(
        st,
        [&](Context& cx) {
          cx.rt.set_trap([this](int code, int) {
            trapped.push_back(code);
            return plat::TrapAction::End;
          });
          cx.dimensions = test_dimensions();
          for (auto [no, name, len] : {std::tuple{fileno::kIngredients, "INS001.ALM", 123},
                                       std::tuple{fileno::kType4, "SR4001.ALM", 270},
                                       std::tuple{fileno::kConcepts, "CPT001.ALM", 673},
                                       std::tuple{fileno::kType5, "SR5001.ALM", 270}})
            if (std::filesystem::exists(st.data_dir() / name))
              cx.rt.files.open(no, name, len, plat::OpenMode::Existing);
          body(cx);
        },
        &reached_end, "T");
  }

  testsupport::TempDir root;
  plat::testing::Station st{root.path()};
  std::vector<int> trapped;
  bool reached_end = false;
};

}  // namespace

TEST_F(CodesTest, ChecksAgainstEachTypesDimensions) {
  using Check = void (*)(Context&);
  struct Case {
    Check check;
    const char* code;
    double failed;
  } cases[] = {
      {validate_concept_code, "6010001", 0},
      {validate_concept_code, "6020001", 1},   // the group just beyond the one group
      {validate_concept_code, "6010010", 0},
      {validate_concept_code, "6010011", 1},   // the number just beyond
      {validate_concept_code, "6010000", 1},
      {validate_concept_code, "6000001", 1},
      {validate_concept_code, "601000", 1},    // six characters, whatever they hold
      {validate_concept_code, "601001", 1},
      {validate_concept_code, "60100010", 1},  // eight
      {validate_concept_code, "6 10001", 0},   // a blank before the group digit is skipped
      {validate_concept_code, "6 20001", 1},
      {validate_concept_code, "6A10001", 1},   // no digit before the letter: group 0
      {validate_concept_code, "5010001", 1},   // another type
      {validate_ingredient_code, "1020100", 0},
      {validate_ingredient_code, "1030001", 1},
      {validate_ingredient_code, "1010101", 1},
      {validate_ingredient_code, "2010050", 0},
      {validate_ingredient_code, "2020001", 1},
      {validate_ingredient_code, "3030020", 0},
      {validate_ingredient_code, "3040001", 1},
      {validate_ingredient_code, "3030021", 1},
      {validate_ingredient_code, "0010001", 1},
      {validate_ingredient_code, "4010001", 1},
      {validate_ingredient_code, " 010001", 1},  // a blank type reads as 0
      {validate_subrecipe4_code, "4040003", 0},
      {validate_subrecipe4_code, "4050001", 1},
      {validate_subrecipe4_code, "4010004", 1},
      {validate_subrecipe4_code, "6010001", 1},
      {validate_subrecipe5_code, "5020005", 0},  // group 2 exists for type 5, not for concepts
      {validate_subrecipe5_code, "5030001", 1},
      {validate_subrecipe5_code, "5020006", 1},
      {validate_subrecipe5_code, "6010001", 1},
  };
  int invalid = 0;
  for (const Case& c : cases) invalid += c.failed == 1;
  std::vector<double> got;
  run([&](Context& cx) {
    for (const Case& c : cases) {
      cx.code_to_check = c.code;
      cx.check_failed = 1 - c.failed;  // the result must be written either way
      c.check(cx);
      got.push_back(cx.check_failed);
    }
  });
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].failed) << cases[i].code;
  EXPECT_EQ(st.count_events("beep"), invalid);  // a beep for each refused code, none otherwise
}

TEST_F(CodesTest, LookupsLandOnTheCodesSlot) {
  write_catalogue("INS001.ALM", 123, {1, 2, 3});
  write_catalogue("SR4001.ALM", 270, {4});
  write_catalogue("CPT001.ALM", 673, {6});
  write_catalogue("SR5001.ALM", 270, {5});
  struct Case {
    void (*find)(Context&);
    int file;
    double Context::*recno;
    const char* code;
    double expected_recno;
  } cases[] = {
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "1010001", 1},
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "1020100", 200},
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "2010001", 201},
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "3010001", 251},
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "3020003", 273},
      {find_ingredient_record, fileno::kIngredients, &Context::ingredient_record_number, "3030020", 310},
      {find_subrecipe4_record, fileno::kType4, &Context::subrecipe4_record_number, "4030002", 8},
      {find_concept_record, fileno::kConcepts, &Context::concept_record_number, "6010007", 7},
      {find_subrecipe5_record, fileno::kType5, &Context::subrecipe5_record_number, "5020001", 6},
      {find_concept_record, fileno::kConcepts, &Context::concept_record_number, "6 10007", 7},
  };
  run([&](Context& cx) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      cx.code_to_find = c.code;
      cx.check_failed = 1;
      c.find(cx);
      EXPECT_EQ(cx.*c.recno, c.expected_recno);
      EXPECT_EQ(cx.check_failed, 0);
      // The slot's own record is in the buffer (its code with the group blank read as 0).
      std::string want = c.code;
      if (want[1] == ' ') want[1] = '0';
      EXPECT_EQ(plat::get_text(cx.rt.files.buffer(c.file), 1, 7), want);
    }
  });
  EXPECT_TRUE(reached_end);
  EXPECT_TRUE(trapped.empty());
}

// Status 255 marks an empty slot whatever else the record holds; any other status is a record.
TEST_F(CodesTest, EmptySlotIsTheStatusByteAlone) {
  std::string ins(size_t(310 * 123), '\0');
  auto slot = [&](int recno) { return &ins[size_t((recno - 1) * 123)]; };
  // Record 5: a complete-looking record, but its slot is marked empty.
  std::string full = "1010005" + std::string(1, '\xFF') + "HARINA DE TRIGO" + std::string(100, ' ');
  std::copy(full.begin(), full.end(), slot(5));
  // Record 6: status 0 and nothing else written. Record 7: every byte 255 but the status.
  std::fill(slot(7), slot(7) + 123, '\xFF');
  slot(7)[7] = 0;
  // Record 8: status 254.
  slot(8)[7] = '\xFE';
  testsupport::write_file(st.data_dir() / "INS001.ALM", ins);
  std::vector<double> failed;
  std::string description_left;
  run([&](Context& cx) {
    for (const char* code : {"1010005", "1010006", "1010007", "1010008"}) {
      cx.code_to_find = code;
      find_ingredient_record(cx);
      failed.push_back(cx.check_failed);
      if (failed.size() == 1)
        description_left = IngredientRecord{cx.rt.files.buffer(fileno::kIngredients)}.description();
    }
  });
  EXPECT_EQ(failed, (std::vector<double>{1, 0, 0, 0}));
  EXPECT_EQ(plat::rtrim(description_left), "HARINA DE TRIGO");  // the slot's bytes stay in the buffer
  EXPECT_EQ(st.count_events("beep"), 0);
}

// A code that lands before the first or after the last record of its file is the bad-record-
// number error through the trap; the program never goes on with the bytes of some other record.
TEST_F(CodesTest, RecordNumberOutsideTheFileReachesTheTrap) {
  write_catalogue("INS001.ALM", 123, {1, 2, 3});
  write_catalogue("CPT001.ALM", 673, {6});
  struct Case {
    void (*find)(Context&);
    const char* code;
  } cases[] = {
      {find_concept_record, "6000001"},     // group 00: record -9
      {find_concept_record, "6010000"},     // record 0
      {find_concept_record, "6020001"},     // record 11 of a 10-record file
      {find_ingredient_record, "3040001"},  // behind the equipment block: record 311 of 310
      {find_ingredient_record, "1-10001"},  // a negative group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    trapped.clear();
    reached_end = false;
    run([&](Context& cx) {
      cx.code_to_find = c.code;
      c.find(cx);
    });
    EXPECT_EQ(trapped, std::vector<int>{plat::err::kBadRecordNumber});
    EXPECT_FALSE(reached_end);
  }
}
