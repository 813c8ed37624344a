// The working day in a real terminal, typed as a person types it: the installation of mkinstall,
// the entry program started in an 80 x 25 tmux window, each key sent once the screen shows that
// the program is ready for it, and the texts read back at their rows and columns. Afterwards the
// files of the day are checked as on the test station. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/cp437.hpp"
#include "tests/e2e/day.hpp"
#include "tests/support/process_harness.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tmux_harness.hpp"

namespace {

namespace fs = std::filesystem;
using namespace e2e_day;
using testsupport::TmuxSession;

// A row of the terminal back in CP437, one byte a column, blank-padded to 80.
std::string cp437_row(const std::string& utf8) {
  std::string out;
  plat::utf8_to_cp437(utf8, out);
  out.resize(80, ' ');
  return out;
}

// What stands at (row, col), as the programs placed it.
std::string text_at(const TmuxSession& t, int row, int col, int len) {
  const auto rows = t.rows();
  if (row < 1 || size_t(row) > rows.size()) return "<no row " + std::to_string(row) + ">";
  return cp437_row(rows[size_t(row - 1)]).substr(size_t(col - 1), size_t(len));
}

std::string utf8(const std::string& cp437) { return plat::cp437_to_utf8(cp437); }

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed"

// Waits for a text on the screen (CP437 given, UTF-8 on the terminal); fails the test with the
// screen when it does not come.
#define WAIT_FOR(tmux, cp437) ASSERT_TRUE((tmux).wait_for_text(utf8(cp437))) << "waiting for " << (cp437) << "\n" << (tmux).screen()

TEST(DayTmux, ADayTypedInARealTerminal) {
  SKIP_WITHOUT_TMUX();
  testsupport::TempDir root;
  std::string out;
  ASSERT_EQ(testsupport::run_command({std::string(VRN_BIN_DIR) + "/mkinstall", root.path().string()}, &out), 0) << out;
  {
    std::string ini = testsupport::read_file(root / "machine.ini");
    testsupport::set_ini_value(ini, "clock", "date", kIniDate);
    testsupport::write_file(root / "machine.ini", ini);
  }
  const Files before = read_files(root / "DATOS");
  TmuxSession tmux("../PORTAL2/PORTAL; echo \"FIN $?\"; read x", root / "DATOS");
  ASSERT_TRUE(tmux.started());

  // The title screens, each left with Enter as soon as it shows (a hold that runs out on its own
  // goes on by itself, so the second Enter is sent only when its screen is still there).
  WAIT_FOR(tmux, "y consumo de insumos");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  ASSERT_TRUE(tmux.wait_for_text("A V I S O") || tmux.wait_for_text("CLAVE DEL SISTEMA")) << tmux.screen();
  if (tmux.screen().find("A V I S O") != std::string::npos) {
    ASSERT_TRUE(tmux.send_keys({"Enter"}));
  }

  // Sign-on.
  WAIT_FOR(tmux, "CLAVE DEL SISTEMA");
  EXPECT_EQ(text_at(tmux, 3, 2, 17), "CLAVE DEL SISTEMA");
  EXPECT_EQ(text_at(tmux, 3, 27, 33), "RESTAURANTE BAR LA HACIENDA, S.A.");
  ASSERT_TRUE(tmux.send_text("CHEF"));
  WAIT_FOR(tmux, "FECHA DE HOY");
  EXPECT_EQ(text_at(tmux, 6, 21, 6), "aammdd");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));

  // The menu.
  WAIT_FOR(tmux, "Men\xA3 Principal");
  EXPECT_EQ(text_at(tmux, 2, 3, 11), "10-May-1999");
  EXPECT_EQ(text_at(tmux, 3, 3, 14), "Men\xA3 Principal");
  ASSERT_TRUE(tmux.send_keys({"F2"}));

  // The capture, all centres: the beer, then the margarita.
  WAIT_FOR(tmux, "Enter=Todos");
  EXPECT_EQ(text_at(tmux, 6, 3, 3), "Cdc");
  EXPECT_EQ(text_at(tmux, 7, 56, 13), "1 RESTAURANTE");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  WAIT_FOR(tmux, "Fecha de consumo");
  EXPECT_EQ(text_at(tmux, 6, 22, 13), "Todos los CDC");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  auto capture = [&](const char* code, const char* shown, const std::vector<std::string>& rows) {
    WAIT_FOR(tmux, "F8 para consulta");
    ASSERT_TRUE(tmux.send_text(code));
    WAIT_FOR(tmux, "ESC=regresar");
    EXPECT_EQ(text_at(tmux, 8, 22, int(std::string(shown).size())), shown) << tmux.screen();
    for (const auto& r : rows) {
      if (!r.empty()) {
        ASSERT_TRUE(tmux.send_text(r));
      }
      ASSERT_TRUE(tmux.send_keys({"Enter"}));
    }
    WAIT_FOR(tmux, "F8 para consulta");
  };
  capture(kBeer, "CERVEZA OSCURA", {"", "10", "", "", "", "", "4", "", ""});
  capture(kMargarita, "MARGARITA", {"", "6", "", "", "", "", "", "", ""});
  EXPECT_EQ(text_at(tmux, 6, 49, 6), kToday);
  EXPECT_EQ(text_at(tmux, 6, 57, 9), "10-May-99");

  // Centre 3 alone: the beer's stored quantities show in the grid.
  ASSERT_TRUE(tmux.send_keys({"Escape"}));
  WAIT_FOR(tmux, "Enter=Todos");
  ASSERT_TRUE(tmux.send_text("3"));
  WAIT_FOR(tmux, "Fecha de consumo");
  EXPECT_EQ(text_at(tmux, 6, 22, 7), "TERRAZA");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  WAIT_FOR(tmux, "F8 para consulta");
  ASSERT_TRUE(tmux.send_text(kBeer));
  WAIT_FOR(tmux, "ESC=regresar");
  EXPECT_EQ(text_at(tmux, 13, 7, 11), "      10   ");
  EXPECT_EQ(text_at(tmux, 18, 7, 11), "       4   ");
  ASSERT_TRUE(tmux.send_text("2.5"));
  ASSERT_TRUE(tmux.send_keys({"Enter"}));
  WAIT_FOR(tmux, "F8 para consulta");
  EXPECT_EQ(text_at(tmux, 14, 7, 11), std::string(11, ' '));  // the grid blanked for the next concept
  ASSERT_TRUE(tmux.send_keys({"Escape"}));
  WAIT_FOR(tmux, "Enter=Todos");
  ASSERT_TRUE(tmux.send_keys({"Escape"}));

  // Back in the menu; the quantification.
  WAIT_FOR(tmux, "Men\xA3 Principal");
  ASSERT_TRUE(tmux.send_keys({"F3"}));
  WAIT_FOR(tmux, "ESTE PROCESO ES MUY DELICADO");
  EXPECT_EQ(text_at(tmux, 10, 15, 44), " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO ");
  ASSERT_TRUE(tmux.send_text("1"));
  WAIT_FOR(tmux, "Fin de proceso...");
  EXPECT_EQ(text_at(tmux, 23, 2, 17), "Fin de proceso...");
  ASSERT_TRUE(tmux.send_keys({"Enter"}));

  // Leave.
  WAIT_FOR(tmux, "Men\xA3 Principal");
  ASSERT_TRUE(tmux.send_keys({"F8"}));
  WAIT_FOR(tmux, "FIN 0");

  check_day(before, read_files(root / "DATOS"), testsupport::read_file(root / "LPT1.PRN"));
}

}  // namespace
