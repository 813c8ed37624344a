// Sequential output files: created afresh, written in order, and a failing write reported
// even when it only shows at the close.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plat/errors.hpp"
#include "plat/seq_file.hpp"
#include "tests/support/error_recorder.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testsupport::read_file;
using testsupport::TempDir;

using Recorder = testsupport::ErrorRecorder;

TEST(SeqFiles, AnExistingFileIsEmptiedAndWrittenInOrder) {
  TempDir root;
  testsupport::write_file(root / "CUA001.CSV", "old contents that are longer");
  plat::DosPaths paths({{'C', root.path()}}, 'C');
  Recorder err;
  plat::SeqFiles seq(paths, err);
  seq.open_output(3, "CUA001.CSV");
  seq.write(3, "\"A\",1\r\n");
  seq.write(3, std::string(70000, 'x'));  // past the buffer: written on the way
  seq.write(3, "\r\n\x1a");
  seq.close(3);
  EXPECT_FALSE(seq.is_open(3));
  EXPECT_EQ(read_file(root / "CUA001.CSV"), "\"A\",1\r\n" + std::string(70000, 'x') + "\r\n\x1a");
  EXPECT_TRUE(err.raised.empty());
}

TEST(SeqFiles, MisuseIsReported) {
  TempDir root;
  plat::DosPaths paths({{'C', root.path()}}, 'C');
  Recorder err;
  plat::SeqFiles seq(paths, err);
  EXPECT_THROW(seq.write(1, "x"), plat::RuntimeError);
  seq.open_output(1, "A.CSV");
  EXPECT_THROW(seq.open_output(1, "B.CSV"), plat::RuntimeError);
  EXPECT_THROW(seq.open_output(2, "..\\A.CSV"), plat::RuntimeError);
  EXPECT_EQ(err.raised.size(), 3u);
  EXPECT_EQ(err.raised[0].first, plat::err::kBadFileNumber);
  EXPECT_EQ(err.raised[1].first, plat::err::kFileAlreadyOpen);
  EXPECT_EQ(err.raised[2].first, plat::err::kBadFileName);
}

TEST(SeqFiles, ADiskFullAtTheCloseIsAnErrorOfTheClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Drive D is /dev, so "D:FULL" is the device that is always full.
  plat::DosPaths paths({{'D', "/dev"}}, 'D');
  Recorder err;
  plat::SeqFiles seq(paths, err);
  seq.open_output(1, "D:FULL");
  seq.write(1, "a short export");  // still in the buffer: nothing has failed yet
  EXPECT_TRUE(err.raised.empty());
  const int line = __LINE__ + 1;
  EXPECT_THROW(seq.close(1), plat::RuntimeError);
  ASSERT_EQ(err.raised.size(), 1u);
  EXPECT_EQ(err.raised[0], std::make_pair(plat::err::kDiskFull, line));
  // Retried, it fails again: the trap decides how often.
  err.raised.clear();
  err.retries_left = 2;
  EXPECT_THROW(seq.close_all(), plat::RuntimeError);
  EXPECT_EQ(err.raised.size(), 3u);
}

}  // namespace
