// The printer: whole lines, a refused line sent again whole through the trap and printed once,
// the line width, and the three destinations (spool file, device, command without a shell).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/config.hpp"
#include "plat/errors.hpp"
#include "plat/printer.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using plat::Runtime;
using plat::TrapAction;
using plat::testing::Station;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

struct Trapped {
  std::vector<std::pair<int, int>> calls;  // code, place
};

TEST(Printer, ARefusedLineIsSentAgainWholeAndPrintedOnce) {
  TempDir root;
  Station st(root.path());
  Trapped trapped;
  int place = 0;
  st.add_program("REPORTE", [&](Runtime& rt) {
    rt.set_trap([&](int code, int line) {
      trapped.calls.push_back({code, line});
      return TrapAction::Retry;
    });
    rt.printer.print("\x1b" "E" "TITULO\r\n");
    rt.printer.print("UNO ");
    rt.printer.print("DOS");
    st.printer_port().fail_next = 2;  // the printer is "out of paper" for two tries
    place = __LINE__ + 1;
    rt.printer.print(" TRES\r\n");  // the line that meets the refusals
    rt.printer.print("FIN\r\n");
  });
  auto out = st.run("REPORTE");
  EXPECT_FALSE(out.error);
  EXPECT_EQ(st.printed(), "\x1b" "E" "TITULO\r\nUNO DOS TRES\r\nFIN\r\n");
  ASSERT_EQ(trapped.calls.size(), 2u);
  for (auto& [code, line] : trapped.calls) {
    EXPECT_EQ(code, plat::err::kOutOfPaper);
    EXPECT_EQ(line, place);
  }
}

TEST(Printer, WithoutATrapARefusedLineEndsTheProgram) {
  TempDir root;
  Station st(root.path());
  st.printer_port().fail_next = 1;
  st.printer_port().fail_code = plat::err::kPrinterNotReady;
  bool after = false;
  st.add_program("REPORTE", [&](Runtime& rt) {
    rt.printer.print("LINEA\r\n");
    after = true;
  });
  auto out = st.run("REPORTE");
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, plat::err::kPrinterNotReady);
  EXPECT_FALSE(after);
  EXPECT_EQ(st.printed(), "");
}

TEST(Printer, ColumnsWidthAndTheLastLine) {
  TempDir root;
  Station st(root.path());
  std::vector<int> columns;
  st.add_program("REPORTE", [&](Runtime& rt) {
    rt.printer.set_width(10);
    rt.printer.print("\x0f" "ABC");  // control codes (condensed print here) take no column
    columns.push_back(rt.printer.column());
    rt.printer.print("DEFGHIJKL");  // past the width: the printer side ends the line
    columns.push_back(rt.printer.column());
    rt.printer.end_line();
    columns.push_back(rt.printer.column());
    rt.printer.print("SIN FIN");  // no line end: sent when the program ends
  });
  st.run("REPORTE");
  EXPECT_EQ(columns, (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(st.printed(), "\x0f" "ABCDEFGHIJ\r\nKL\r\nSIN FIN");
}

TEST(Printer, APendingLineGoesOutBeforeAChildProgramStarts) {
  TempDir root;
  Station st(root.path());
  std::string seen_by_child;
  st.add_program("HIJO", [&](Runtime&) { seen_by_child = st.printed(); });
  st.add_program("PADRE", [&](Runtime& rt) {
    rt.printer.print("MEDIA LINEA");
    rt.run_child("HIJO");
  });
  st.run("PADRE");
  EXPECT_EQ(seen_by_child, "MEDIA LINEA");
}

plat::MachineConfig config_in(const std::filesystem::path& dir, const std::string& printer) {
  plat::MachineConfig cfg;
  cfg.ini_dir = dir;
  cfg.printer = printer;
  return cfg;
}

TEST(PrinterPort, TheSpoolFileIsAppendedAcrossRuns) {
  TempDir dir;
  {
    auto port = plat::make_printer_port(config_in(dir.path(), "file:LPT1.PRN"));
    EXPECT_EQ(port->send("UNO\r\n"), 0);
  }
  {
    auto port = plat::make_printer_port(config_in(dir.path(), "file:LPT1.PRN"));
    EXPECT_EQ(port->send("DOS\r\n"), 0);
  }
  EXPECT_EQ(read_file(dir / "LPT1.PRN"), "UNO\r\nDOS\r\n");
  // A spool file that cannot be made is a printer that is not ready.
  auto port = plat::make_printer_port(config_in(dir.path(), "file:NOFOLDER/LPT1.PRN"));
  EXPECT_EQ(port->send("X\r\n"), plat::err::kPrinterNotReady);
}

TEST(PrinterPort, ADeviceIsWrittenButNeverCreated) {
  TempDir dir;
  auto missing = plat::make_printer_port(config_in(dir.path(), "device:" + (dir / "lp0").string()));
  EXPECT_EQ(missing->send("X\r\n"), plat::err::kPrinterNotReady);
  EXPECT_FALSE(std::filesystem::exists(dir / "lp0"));
  write_file(dir / "lp0", "");
  auto present = plat::make_printer_port(config_in(dir.path(), "device:" + (dir / "lp0").string()));
  EXPECT_EQ(present->send("A\r\n"), 0);
  EXPECT_EQ(present->send("B\r\n"), 0);
  present.reset();
  EXPECT_EQ(read_file(dir / "lp0"), "A\r\nB\r\n");
}

TEST(PrinterPort, TheCommandRunsWithoutAShell) {
  TempDir dir;
  // Were a shell to read the setting, ";" would end the command and "$HOME" would be replaced.
  const std::string target = (dir / "salida;touch").string();
  const std::string also = (dir / "$HOME").string();
  {
    auto port = plat::make_printer_port(config_in(dir.path(), "command:tee " + target + " " + also));
    EXPECT_EQ(port->send("LINEA 1\r\n"), 0);
    EXPECT_EQ(port->send("\x1b" "E" "LINEA 2\r\n"), 0);
  }  // the end of the port ends the job: the command's input closes and it is waited for
  EXPECT_EQ(read_file(target), "LINEA 1\r\n\x1b" "ELINEA 2\r\n");
  EXPECT_EQ(read_file(also), "LINEA 1\r\n\x1b" "ELINEA 2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "salida"));
  // A command that cannot be started is a printer that is not ready.
  auto none = plat::make_printer_port(config_in(dir.path(), "command:" + (dir / "no-such-program").string()));
  EXPECT_EQ(none->send("X\r\n"), plat::err::kPrinterNotReady);
  auto empty = plat::make_printer_port(config_in(dir.path(), "command:"));
  EXPECT_EQ(empty->send("X\r\n"), plat::err::kPrinterNotReady);
}

}  // namespace
