// The sort kit's stand-in: the parameter texts of the lookup windows, the order it writes, the
// records it drops, the 16-bit count and its failures.
#include "sortkit/autosort.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace sortkit;

namespace {

// The concept window's text for file f (records of 74 bytes, key 1-64, flag at 73-74).
std::string concept_params(const std::string& in, const std::string& out) {
  // Fields in order: operation, three settings, the two names, a setting, the record length, three
  // settings, the key list ended by 0, a setting, the selection list ended by 0. Here the key is
  // 01\64\A\A and the selection D\73\2\I\E\0 drops records whose integer at 73-74 equals 0.
  return R"(2\1\0\0\)" + in + R"(\)" + out + R"(\0\74\N\N\0\01\64\A\A\0\Y\D\73\2\I\E\0\0)";
}
// One name for input and output, so the sort replaces the file it reads.
std::string concept_params(const std::string& f) { return concept_params(f, f); }

// A concept index record built byte by byte: name (64, blank-padded), code (7), group (1),
// flag as its two stored bytes.
std::string concept_record(const std::string& name, const std::string& code, char group = '1',
                           unsigned char flag_lo = 1, unsigned char flag_hi = 0) {
  // The parts must add up to 74 bytes: 64 + 7 + 1 + 2. The name is padded or cut to 64 here, but
  // the code is taken as given, so one that is not 7 characters long would move the flag away from
  // 73-74.
  std::string r = name;
  r.resize(64, ' ');
  r += code;
  r += group;
  r += char(flag_lo);
  r += char(flag_hi);
  return r;
}

// Gives each test a folder of its own and a resolver that maps the kit's names into it, so a test
// can compare the complete folder listing before and after a sort.
class SortKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sortkit_XXXXXX").string();
    // mkdtemp writes the final name over the X's in the buffer, hence the modifiable string. When
    // it fails, the assertion leaves SetUp and the test body is not run.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // "C:NAME" is NAME in the test folder, "M:NAME" is NAME in a folder that does not exist;
    // anything else is refused.
    resolve_ = [this](std::string_view dos, fs::path& out) {
      // The length is checked first, so dos[1] is never read from a shorter text; "C:" without a
      // name is refused too.
      if (dos.size() < 3 || dos[1] != ':') return false;
      std::string rest(dos.substr(2));
      if (dos[0] == 'C') out = dir_ / rest;
      else if (dos[0] == 'M') out = dir_ / "missing" / rest;
      else return false;
      return true;
    };
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a sort opens it. Earlier contents are replaced.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a test that expects an empty file
  // has to check separately that it exists.
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Only the names directly in the folder; a set, because directory iteration has no fixed order.
  std::set<std::string> listing() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  // Runs the kit; the code and count start as junk so that both are seen to be set.
  std::pair<int16_t, int16_t> sort(const std::string& params) {
    int16_t code = -99, count = -99;
    autosort(params, code, count, resolve_);
    return {code, count};
  }

  fs::path dir_;
  // Captures this and looks up dir_ at each call, so it must not outlive the fixture.
  NameResolver resolve_;
};

TEST(SortParamsTest, ParsesTheTextsOfBothLookupWindows) {
  struct Case {
    std::string text;
    int record_length;
    SortKey key;
    SortSelection selection;
  };
  const Case cases[] = {
      {R"(2\1\0\0\C:0970010.KMN\C:0970010.KMN\0\74\N\N\0\01\64\A\A\0\Y\D\73\2\I\E\0\0)", 74,
       {1, 64, false, 'A'}, {'D', 73, 2, 'I', 'E', 0}},
      {R"(2\1\0\0\C:1020010.KMN\C:1020010.KMN\0\54\N\N\0\01\45\A\A\0\Y\D\53\2\I\E\0\0)", 54,
       {1, 45, false, 'A'}, {'D', 53, 2, 'I', 'E', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SortParams p;
    std::string why;
    ASSERT_TRUE(parse_sort_params(c.text, p, why)) << why;
    EXPECT_EQ(p.operation, 2);
    EXPECT_EQ(p.input_name, c.text.substr(8, 13));
    EXPECT_EQ(p.output_name, p.input_name);
    EXPECT_EQ(p.record_length, c.record_length);
    EXPECT_EQ(p.keys, std::vector<SortKey>{c.key});
    EXPECT_EQ(p.selections, std::vector<SortSelection>{c.selection});
    // The fields left over once operation, names, record length and the two lists are taken out,
    // in text order: three before the names, one after them, three after the record length, one
    // between the lists.
    EXPECT_EQ(p.settings, (std::array<std::string, 8>{"1", "0", "0", "0", "N", "N", "0", "Y"}));
  }
}

TEST(SortParamsTest, ParsesSeveralKeysLowerCaseLettersAndAnEmptySelectionList) {
  SortParams p;
  std::string why;
  // The key list is read in groups of four until a 0 stands where a start would be; the keys keep
  // the order of the text, not of their positions. The \Y\0 at the end is a selection list that
  // ends at once.
  ASSERT_TRUE(parse_sort_params(R"(2\1\0\0\C:A\C:B\0\10\N\N\0\3\2\d\a\1\1\A\A\0\Y\0)", p, why))
      << why;
  EXPECT_EQ(p.input_name, "C:A");
  EXPECT_EQ(p.output_name, "C:B");
  EXPECT_EQ(p.keys, (std::vector<SortKey>{{3, 2, true, 'A'}, {1, 1, false, 'A'}}));
  EXPECT_TRUE(p.selections.empty());

  // Limits that must still be accepted: the selection covers bytes 3-4 of a 4-byte record, and
  // -32768 is the lowest 16-bit value.
  ASSERT_TRUE(parse_sort_params(R"(2\1\0\0\C:A\C:A\0\4\N\N\0\1\2\A\A\0\Y\D\3\2\I\E\-32768\0)",
                                p, why))
      << why;
  EXPECT_EQ(p.selections, (std::vector<SortSelection>{{'D', 3, 2, 'I', 'E', -32768}}));
}

TEST(SortParamsTest, RejectsMalformedTexts) {
  // Starts with a separator while head ends with one, so a case supplies just the key list between
  // them, including its closing 0.
  const std::string tail = R"(\Y\D\73\2\I\E\0\0)";
  const std::string head = R"(2\1\0\0\C:F\C:F\0\74\N\N\0\)";
  // Each text has one defect. Key 70\10 would cover bytes 70-79 of 74, and selection 74\2 bytes
  // 74-75; selection 72\3 fits the record, so its length alone is wrong. In "selection list not
  // ended" the last 0 is taken up as the value, leaving none to close the list.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"operation only", "2"},
      {"operation 1", R"(1\1\0\0\C:F\C:F\0\74\N\N\0\01\64\A\A\0)" + tail},
      {"empty setting", R"(2\1\\0\C:F\C:F\0\74\N\N\0\01\64\A\A\0)" + tail},
      {"empty input name", R"(2\1\0\0\\C:F\0\74\N\N\0\01\64\A\A\0)" + tail},
      {"record length 0", R"(2\1\0\0\C:F\C:F\0\0\N\N\0\01\64\A\A\0)" + tail},
      {"record length not a number", R"(2\1\0\0\C:F\C:F\0\7x4\N\N\0\01\64\A\A\0)" + tail},
      {"record length negative", R"(2\1\0\0\C:F\C:F\0\-74\N\N\0\01\64\A\A\0)" + tail},
      {"record length with a blank", R"(2\1\0\0\C:F\C:F\0\ 74\N\N\0\01\64\A\A\0)" + tail},
      {"record length too big", R"(2\1\0\0\C:F\C:F\0\99999\N\N\0\01\64\A\A\0)" + tail},
      {"no key", head + "0" + tail},
      {"key starts beyond the record", head + R"(75\1\A\A\0)" + tail},
      {"key runs past the record", head + R"(70\10\A\A\0)" + tail},
      {"key length 0", head + R"(01\0\A\A\0)" + tail},
      {"key order X", head + R"(01\64\X\A\0)" + tail},
      {"key order of two letters", head + R"(01\64\AA\A\0)" + tail},
      {"key kind I", head + R"(01\64\A\I\0)" + tail},
      {"key list not ended", head + R"(01\64\A\A)"},
      {"selection length 3", head + R"(01\64\A\A\0\Y\D\72\3\I\E\0\0)"},
      {"selection beyond the record", head + R"(01\64\A\A\0\Y\D\74\2\I\E\0\0)"},
      {"selection kind A", head + R"(01\64\A\A\0\Y\D\73\2\A\E\0\0)"},
      {"selection relation G", head + R"(01\64\A\A\0\Y\D\73\2\I\G\0\0)"},
      {"selection action K", head + R"(01\64\A\A\0\Y\K\73\2\I\E\0\0)"},
      {"selection value not a number", head + R"(01\64\A\A\0\Y\D\73\2\I\E\abc\0)"},
      {"selection value a lone minus", head + R"(01\64\A\A\0\Y\D\73\2\I\E\-\0)"},
      {"selection value beyond 16 bits", head + R"(01\64\A\A\0\Y\D\73\2\I\E\32768\0)"},
      {"selection list not ended", head + R"(01\64\A\A\0\Y\D\73\2\I\E\0)"},
      {"a field after the end", head + R"(01\64\A\A\0)" + tail + R"(\0)"},
      {"a trailing separator", head + R"(01\64\A\A\0)" + tail + R"(\)"},
  };
  // The well-formed text these cases break, to be sure the breakage is what they test.
  SortParams p;
  std::string why;
  ASSERT_TRUE(parse_sort_params(head + R"(01\64\A\A\0)" + tail, p, why)) << why;

  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    // Otherwise a reason left by the case before would satisfy the check that this one gives its
    // own.
    why.clear();
    EXPECT_FALSE(parse_sort_params(text, p, why));
    EXPECT_FALSE(why.empty());
    int16_t code = -99, count = -99;
    // This resolver refuses every name, so a malformed text that slipped through parsing would
    // show up as bad_file_name instead of bad_parameters.
    autosort(text, code, count, [](std::string_view, fs::path&) { return false; });
    EXPECT_EQ(code, sort_error::bad_parameters);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(SortKitTest, SortsByTheWholeKeyWithLettersFoldedKeepsEqualKeysInOrderAndDropsFlagZero) {
  const std::string banana = concept_record("banana", "1000001");
  const std::string apple1 = concept_record("Apple", "1000002");
  const std::string under = concept_record("_under", "1000003");  // '_' lies between Z and a
  const std::string apple2 = concept_record("apple", "1000004");
  const std::string zebra0 = concept_record("Zebra", "1000005", '1', 0, 0);  // flag 0: dropped
  // The group differs, but byte 72 lies outside the key, so this record still ties with the other
  // two apples.
  const std::string apple3 = concept_record("APPLE", "1000006", '2');
  const std::string arbol = concept_record("\xA0rbol", "1000007");  // accented: byte as it is
  // The low byte is 0 and the high byte 1: a test of the first flag byte alone would drop this
  // record.
  const std::string banana256 = concept_record("BANANA", "1000008", '1', 0, 1);  // flag 256
  const std::string zebra = concept_record("zebra", "1000009");
  const std::string bracket = concept_record("[x", "1000010");  // '[' lies between Z and a
  // These two differ only in byte 64, the last of the key, and stand in the file in the wrong
  // order; a comparison that stopped earlier would leave them so.
  const std::string last_b = concept_record(std::string(63, 'M') + "b", "1000011");
  const std::string last_a = concept_record(std::string(63, 'M') + "A", "1000012");
  write("IDX", banana + apple1 + under + apple2 + zebra0 + apple3 + arbol + banana256 + zebra +
                   bracket + last_b + last_a);

  // Twelve records go in and the one with flag 0 is dropped.
  EXPECT_EQ(sort(concept_params("C:IDX")), std::make_pair(sort_error::ok, int16_t{11}));

  // Letters compare as capitals: folding to small letters would put '[' (5B) and '_' (5F) before
  // 'a' (61), at the front. The A0 byte comes last only if bytes compare as unsigned; as a signed
  // char it would be negative and come first.
  const std::string expected = apple1 + apple2 + apple3 + banana + banana256 + last_a + last_b +
                               zebra + bracket + under + arbol;
  EXPECT_EQ(read("IDX"), expected);
  EXPECT_EQ(listing(), std::set<std::string>{"IDX"});  // no work file left behind
}

TEST_F(SortKitTest, NamesEqualButForCaseKeepTheirFileOrderInALongFile) {
  // Enough records that an unstable sort would show: names "b", "A", "a", "B" in turn, each
  // record numbered in its code.
  const char* names[] = {"b", "A", "a", "B"};
  std::string in, a_names, b_names;
  for (int i = 0; i < 400; ++i) {
    // Seven digits and the terminator; seven is also the width of the code in the record.
    char code[8];
    std::snprintf(code, sizeof code, "%07d", i);
    const std::string r = concept_record(names[i % 4], code);
    in += r;
    (i % 4 == 1 || i % 4 == 2 ? a_names : b_names) += r;
  }
  write("IDX", in);
  EXPECT_EQ(sort(concept_params("C:IDX")), std::make_pair(sort_error::ok, int16_t{400}));
  // Records 1, 2, 5, 6, 9 and so on, then 0, 3, 4, 7, 8 and so on: 200 of each name, with capitals
  // and small letters mixed as they came.
  EXPECT_EQ(read("IDX"), a_names + b_names);
}

TEST_F(SortKitTest, LaterKeysBreakTiesInTheirOwnOrderAndSelectionsReadLittleEndianIntegers) {
  // Records of 6 bytes: key 1-2 ascending, key 3-4 descending, integer at 5-6.
  // Drop the integers 1 (01 00) and -1 (FF FF); 256 (00 01), 255 (FF 00) and 0 stay.
  const std::string params =
      R"(2\1\0\0\C:S\C:S\0\6\N\N\0\1\2\A\A\3\2\D\A\0\Y\D\5\2\I\E\1\D\5\2\I\E\-1\0)";
  // The explicit length of 6 is needed because a literal with zero bytes would otherwise end at
  // the first of them.
  const std::string r1("bbAA\x00\x01", 6), r2("AAAA\x01\x00", 6), r3("aaZZ\xFF\x00", 6),
      r4("BBzz\x00\x00", 6), r5("AAmm\xFF\xFF", 6), r6("aaBB\x00\x01", 6);
  write("S", r1 + r2 + r3 + r4 + r5 + r6);

  // r2 matches only the first selection and r5 only the second, so matching either one is enough
  // to be dropped.
  EXPECT_EQ(sort(params), std::make_pair(sort_error::ok, int16_t{4}));
  // First key AA holds r3 (ZZ) and r6 (BB), descending by the second key; then BB holds r4 (zz)
  // and r1 (AA).
  EXPECT_EQ(read("S"), r3 + r6 + r4 + r1);
}

TEST_F(SortKitTest, CountAbove32767ArrivesNegative) {
  // 40000 records of 7 bytes: a five-digit key in a scrambled order, flag 1; and three records
  // with flag 0 in between, which are not counted.
  const std::string params = R"(2\1\0\0\C:BIG\C:BIG\0\7\N\N\0\1\5\A\A\0\Y\D\6\2\I\E\0\0)";
  // Appending the '\0' as a character makes it a real seventh byte, the high half of the flag at
  // 6-7.
  auto record = [](int n, char flag) {
    char key[6];
    std::snprintf(key, sizeof key, "%05d", n);
    return std::string(key, 5) + flag + '\0';
  };
  std::string in;
  for (int i = 0; i < 40000; ++i) {
    in += record(int((i * 7919L) % 40000), '\1');  // 7919 is prime: a permutation of 0..39999
    // True for i = 0, 15000 and 30000. If kept, these records would raise the count and show among
    // the lowest keys.
    if (i % 15000 == 0) in += record(0, '\0');
  }
  write("BIG", in);

  EXPECT_EQ(sort(params), std::make_pair(sort_error::ok, int16_t(40000 - 65536)));
  std::string expected;
  for (int n = 0; n < 40000; ++n) expected += record(n, '\1');
  EXPECT_EQ(read("BIG"), expected);
}

TEST_F(SortKitTest, WritesAtMost65535RecordsTheLimitCountsWrittenRecordsOnly) {
  const std::string params = R"(2\1\0\0\C:MAX\C:MAX\0\3\N\N\0\1\1\A\A\0\Y\D\2\2\I\E\0\0)";
  std::string in;
  // The length 3 keeps the final zero byte: key 'x', then the flag 1 as 01 00.
  for (int i = 0; i < 65536; ++i) in += std::string("x\1\0", 3);

  in[1] = '\0';  // one of the 65536 records is dropped: 65535 are written, count -1
  write("MAX", in);
  EXPECT_EQ(sort(params), std::make_pair(sort_error::ok, int16_t{-1}));
  EXPECT_EQ(read("MAX").size(), 65535u * 3);

  // 65536 to write cannot be told in 16 bits: refused, the file as it was.
  in[1] = '\1';
  // Written anew because the sort above has replaced the file with its 65535 records.
  write("MAX", in);
  // As a 16-bit number 65536 would wrap to 0 and look like an empty result; here the 0 comes with
  // an error code.
  EXPECT_EQ(sort(params), std::make_pair(sort_error::too_many_records, int16_t{0}));
  EXPECT_EQ(read("MAX"), in);
  EXPECT_EQ(listing(), std::set<std::string>{"MAX"});
}

TEST_F(SortKitTest, AnEmptyFileStaysEmptyWithCountZero) {
  write("EMPTY", "");
  EXPECT_EQ(sort(concept_params("C:EMPTY")), std::make_pair(sort_error::ok, int16_t{0}));
  // The file must still be there: read() could not tell a deleted file from an empty one.
  EXPECT_TRUE(fs::exists(dir_ / "EMPTY"));
  EXPECT_EQ(fs::file_size(dir_ / "EMPTY"), 0u);
}

TEST_F(SortKitTest, SortsIntoAnotherFileReplacingItAndLeavesTheInputAlone) {
  const std::string b = concept_record("b", "0000002"), a = concept_record("a", "0000001");
  write("IN", b + a);
  // 370 bytes against a result of 148.
  write("OUT", std::string(74 * 5, 'q'));  // longer than the result: must not show through
  EXPECT_EQ(sort(concept_params("C:IN", "C:OUT")), std::make_pair(sort_error::ok, int16_t{2}));
  EXPECT_EQ(read("OUT"), a + b);
  EXPECT_EQ(read("IN"), b + a);
}

TEST_F(SortKitTest, FailuresGiveTheirOwnCodeAndChangeNothing) {
  // Out of order on purpose, so that a sort of IDX that should not have happened changes its
  // bytes.
  const std::string good = concept_record("b", "0000002") + concept_record("a", "0000001");
  struct Case {
    const char* label;
    std::string params;
    int16_t code;
    NameResolver resolver;  // empty: the fixture's
  };
  // An M: name passes the resolver and fails only when the output is to be written, unlike a D:
  // name, which the resolver itself refuses. The throwing resolver shows that an exception becomes
  // a code and does not reach the caller.
  const Case cases[] = {
      {"missing input", concept_params("C:NOFILE"), sort_error::input_unreadable, {}},
      {"input is a folder", concept_params("C:SUB"), sort_error::input_unreadable, {}},
      {"name refused", concept_params("D:IDX"), sort_error::bad_file_name, {}},
      {"output name refused", concept_params("C:IDX", "D:IDX"), sort_error::bad_file_name, {}},
      {"throwing resolver", concept_params("C:IDX"), sort_error::internal_failure,
       [](std::string_view, fs::path&) -> bool { throw std::runtime_error("boom"); }},
      {"size not a multiple", concept_params("C:RAGGED"), sort_error::record_length_mismatch, {}},
      {"output folder missing", concept_params("C:IDX", "M:IDX"), sort_error::output_unwritable,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Rebuilt for each case, so that damage done by one cannot make the next one fail or pass.
    // remove_all takes the folder itself too, hence the create_directory after it.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    fs::create_directory(dir_ / "SUB");
    write("IDX", good);
    // 149 bytes, one more than two records of 74.
    write("RAGGED", good + "z");
    const auto before = listing();

    int16_t code = -99, count = -99;
    autosort(c.params, code, count, c.resolver ? c.resolver : resolve_);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(count, 0);
    // Catches a work file left behind as well as an output that was created before the failure.
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(read("IDX"), good);
    EXPECT_EQ(read("RAGGED"), good + "z");
  }
  // No resolver at all is a refused name, not a thrown bad_function_call.
  int16_t code = -99, count = -99;
  // IDX is still present and well formed from the last round of the loop, so the missing resolver
  // is the only cause of failure.
  autosort(concept_params("C:IDX"), code, count, NameResolver{});
  EXPECT_EQ(code, sort_error::bad_file_name);
}

}  // namespace
