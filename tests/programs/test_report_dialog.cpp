// The report range dialog on the hand-built installation: the first screen, the five prompts
// with their defaults, checks and back moves, the confirmation, and a dialog that keeps only
// some prompts or passes one by (as the programs built on it do).
#include "reports/shared/report_dialog.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "common/records.hpp"
#include "common/startup.hpp"
#include "platform/testing/station.hpp"
#include "tests/support/attributes.hpp"
#include "tests/support/fixture_install.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using reports::ReportDialog;
using reports::Step;
using testsupport::read_file;
using testsupport::write_file;

namespace {

constexpr uint8_t kLabel = testsupport::attr::kBlackOnGrey;
constexpr uint8_t kValue = testsupport::attr::kWhiteOnGrey;
// Only the prompt being asked has this colour in its input field; an accepted field goes to
// kField. The tests read it at a field's first column to learn where the dialog stands.
constexpr uint8_t kEditing = testsupport::attr::kWhiteOnBlue;
constexpr uint8_t kField = testsupport::attr::kBlackOnWhite;

// What the dialog held when a report was chosen.
struct Chosen {
  // The members are filled by position in ProbeDialog::print_report, so their order must match the
  // list there. Most of them are strings, and two swapped neighbours would still compile.
  std::string start_code, start_text;
  double start_record;
  std::string end_code, end_text;
  double end_record;
  std::string group, sales, analysis, date, day, month, year;
};

// Takes the place of a real report: instead of printing, it copies the dialog's public results
// into the caller's vector, one entry per confirmed report. The tests therefore check what a
// report program would have had to work with, apart from what the screen shows.
class ProbeDialog : public ReportDialog {
 public:
  ProbeDialog(plat::Runtime& rt, std::vector<Chosen>& out) : ReportDialog(rt, "Ventas por CDC"), out_(out) {}

 protected:
  void print_report() override {
    // Copied before finish_report(), because once the report is over the dialog asks Desde again
    // with its fields cleared.
    out_.push_back({range_start_code, range_start_text, range_start_record, range_end_code, range_end_text,
                    range_end_record, group_filter, sales_report_chosen, analysis_chosen, report_date, report_day,
                    report_month_name, report_year});
    finish_report();
  }

 private:
  // Belongs to the caller and must outlive the dialog: the dialog is a local of run_dialog, while
  // the tests read the entries after it is gone.
  std::vector<Chosen>& out_;
};

// The form of the capture form: three prompts, the confirmation at once after Grupo.
class ThreeFieldDialog : public ProbeDialog {
 public:
  ThreeFieldDialog(plat::Runtime& rt, std::vector<Chosen>& out) : ProbeDialog(rt, out) {
    // The list decides both which prompts appear and their order; the confirmation follows its
    // last entry. Assigned in the body, it replaces whatever the base constructor set up.
    fields = {range_start_field(), range_end_field(), group_field()};
  }
};

// A prompt asked only after option 2, between Opción and a date moved to row 17 (the layout of
// the consumption report).
class SkippingDialog : public ProbeDialog {
 public:
  SkippingDialog(plat::Runtime& rt, std::vector<Chosen>& out) : ProbeDialog(rt, out) {
    // Moved before date_field() is called below, so the entry is built with row 17 already in
    // place.
    date_place.row = 17;
    // The Ajuste entry gives label, row and then the callbacks to ask, show and clear. They
    // capture this, so the dialog must stay where it was built and not be copied; run_dialog
    // constructs it in place.
    fields = {range_start_field(), range_end_field(), option_field(),
              {"Ajuste ", 15, [this] { return ask_extra(); }, [this] { show_field(extra_place, "", ""); },
               [this] { extra.clear(); }},
              date_field()};
  }
  std::string extra;

 private:
  // Answers with the move the dialog is to make. Step::skip carries no direction: the dialog goes
  // on the way it was already going, forward to Fecha or back to Opción.
  Step ask_extra() {
    if (report_option_value != 2) return Step::skip;
    const double key = edit_prompt(extra_place, extra, " Otro campo. ");
    // Stored before the key is looked at, so the text is kept on a back move too. It is handed to
    // edit_prompt the next time, which is how "SI" is offered again after Esc at Fecha.
    extra = field_text;
    // 27 is Esc; any other key that ends the editing moves forward.
    return key == 27 ? Step::back : Step::next;
  }
  // Row 15, column 16, two characters wide. "SI" fills it, and a full field moves on without
  // Enter.
  reports::FieldPlace extra_place{15, 16, 2, 3, 20, 15};
};

// The body of each hosted program. The error trap goes in first, so that it is already there when
// the files are opened; the files must be open before the dialog starts, since the prompts look
// codes up in them.
template <class Dialog>
void run_dialog(plat::Runtime& rt, std::vector<Chosen>& out) {
  Dialog d(rt, out);
  common::install_trap_error(d);
  common::load_hand_off_and_open_files(d);
  d.set_up_report_screen();
  rt.files.close_all();
}

class ReportDialogTest : public ::testing::Test {
 protected:
  ReportDialogTest() : st(dir.path()) {}

  // The installation has to be written first: set_last_sales_date() at the end changes a file that
  // it creates. The programs capture this and append to the fixture's own chosen.
  void SetUp() override {
    testsupport::write_fixture_install(st.data_dir());
    testsupport::add_outside_stand_ins(st);
    st.add_program("REPORT", [this](plat::Runtime& rt) { run_dialog<ProbeDialog>(rt, chosen); });
    st.add_program("FORM", [this](plat::Runtime& rt) { run_dialog<ThreeFieldDialog>(rt, chosen); });
    st.add_program("SKIP", [this](plat::Runtime& rt) { run_dialog<SkippingDialog>(rt, chosen); });
    set_last_sales_date("990506");
  }

  // Changes the date within the stored parameters file. The ControlRecord is a view on the first
  // kLength bytes of control, so the setter writes straight into the string; the bytes after them
  // go back unchanged. The date stays for the later runs of the same test.
  void set_last_sales_date(const std::string& date) {
    const fs::path f = st.data_dir() / testsupport::fixture::kParametersFile;
    std::string control = read_file(f);
    common::ControlRecord{plat::Bytes(reinterpret_cast<uint8_t*>(control.data()), common::ControlRecord::kLength)}
        .set_last_sales_date(date);
    write_file(f, control);
  }

  // Starts the program afresh with the given keys. When they run out while the program still waits
  // for one, script_exhausted is set and the screen stays as it was at that moment, which is what
  // the tests read. Clearing chosen first makes its size count this run's reports only.
  plat::testing::RunOutcome run(const std::string& keys, const std::string& program = "REPORT") {
    chosen.clear();
    st.keys(keys);
    return st.run(program);
  }
  std::string status() const { return plat::rtrim(st.row(23)); }
  bool invalid_shown() const { return status().rfind(" Invalido...", 0) == 0; }

  // Declared before st, which is built from its path and must be destroyed before the folder goes.
  testsupport::TempDir dir;
  plat::testing::Station st;
  std::vector<Chosen> chosen;
};

// The screen holds bytes of the DOS code page, where \xA3 is ú, so the expected texts are written
// the same way.
const std::string kDesde = "  N\xA3mero del concepto desde donde se quiere el reporte. F8 para consulta.";
// One Enter for each of the five prompts, taking every default; the next key is read by the
// confirmation.
const std::string kToConfirm = "{Enter}{Enter}{Enter}{Enter}{Enter}";

TEST_F(ReportDialogTest, FirstScreenShowsHeaderLabelsAndClearedFieldsAndAsksDesde) {
  auto out = run("");
  ASSERT_TRUE(out.script_exhausted);
  // Keeps started[1] on the next line within bounds.
  ASSERT_GE(out.started.size(), 2u);
  EXPECT_EQ(out.started[1], "\\ZIVEDI2\\KARINV");
  EXPECT_NE(st.row(2).find("PLANEACION DE COCINA Y BAR"), std::string::npos);
  EXPECT_NE(st.row(3).find("Ventas por CDC"), std::string::npos);

  struct Field {
    int row;
    std::string label;
    int col, width, text_width;
  };
  // Every input field ends at column 17, for example Desde 11 + 7 - 1 and Fecha 12 + 6 - 1; the
  // text beside it begins at column 20.
  const Field rows[] = {{7, "Desde  ", 11, 7, 30},
                        {9, "Hasta  ", 11, 7, 30},
                        {11, "Grupo  ", 17, 1, 10},
                        {13, "Opci\xA2n ", 17, 1, 25},
                        {15, "Fecha  ", 12, 6, 10}};
  for (const Field& f : rows) {
    SCOPED_TRACE(f.label);
    EXPECT_EQ(st.text_at(f.row, 2, 7), f.label);
    EXPECT_EQ(st.attr_at(f.row, 2), kLabel);
    EXPECT_EQ(st.text_at(f.row, 20, f.text_width), std::string(size_t(f.text_width), ' '));
    EXPECT_EQ(st.attr_at(f.row, 20), kValue);
    EXPECT_EQ(st.attr_at(f.row, 20 + f.text_width - 1), kValue);
    // Desde is the prompt being asked, so its field has the editing colour and is checked after
    // the loop.
    if (f.row != 7) {
      EXPECT_EQ(st.attr_at(f.row, f.col + f.width - 1), kField);
    }
  }
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  EXPECT_EQ(status(), kDesde);
}

TEST_F(ReportDialogTest, EnterEverywhereGivesTheWholeFileAllGroupsBothReportsAndTheLastSalesDate) {
  auto out = run(kToConfirm);
  ASSERT_TRUE(out.script_exhausted);  // at the confirmation box
  EXPECT_EQ(st.text_at(7, 11, 7), "6010001");
  EXPECT_EQ(st.text_at(7, 20, 30), "PRIMERO" + std::string(23, ' '));
  EXPECT_EQ(st.text_at(9, 11, 7), "6020010");  // 2 groups of 10
  EXPECT_EQ(st.text_at(9, 20, 30), "ULTIMO" + std::string(24, ' '));
  EXPECT_EQ(st.attr_at(9, 11), kField);
  EXPECT_EQ(st.attr_at(9, 20), kValue);
  EXPECT_EQ(st.text_at(11, 17, 1), " ");
  EXPECT_EQ(st.text_at(13, 17, 1), "3");
  EXPECT_EQ(st.text_at(13, 20, 25), "las 2 opciones           ");
  EXPECT_EQ(st.text_at(15, 12, 6), "990506");
  EXPECT_EQ(st.text_at(15, 20, 10), "06-May-99 ");
  EXPECT_NE(st.row(15).find("Antes de imprimir"), std::string::npos);

  // The same keys are run again from the start, now with "1" to confirm; the run above stopped at
  // the confirmation and reported nothing.
  ASSERT_TRUE(run(kToConfirm + "1").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  const Chosen& c = chosen[0];
  EXPECT_EQ(c.start_code, "6010001");
  EXPECT_EQ(c.start_record, 1);
  EXPECT_EQ(c.end_code, "6020010");
  // A code is 6, two digits of group and four of number, and its record is (group - 1) * 10 +
  // number: 6020010 gives 10 + 10 = 20.
  EXPECT_EQ(c.end_record, 20);
  EXPECT_EQ(c.group, " ");
  EXPECT_EQ(c.sales + c.analysis, "11");
  EXPECT_EQ(c.day + c.month + c.year, "06May99");
  // After the report every field is cleared and Desde is asked again.
  EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.text_at(9, 20, 30), std::string(30, ' '));
  EXPECT_EQ(st.text_at(15, 20, 10), std::string(10, ' '));
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  EXPECT_EQ(status(), kDesde);
}

TEST_F(ReportDialogTest, TheRangePromptsCheckCodesAndOrder) {
  struct Case {
    // Seven digits fill a range field and move on without Enter, so "60100026020002" answers both
    // prompts. F10 at Hasta ends the range where it starts. The keys added in the loop answer
    // Grupo, Opción and Fecha and confirm.
    std::string keys;  // up to Grupo, or to a refusal
    bool refused;
    std::string start, start_text, end, end_text;
    double start_record, end_record;
  };
  const Case cases[] = {
      {"6010002{Enter}", false, "6010002", "FILETE A LA PARRILLA", "6020010", "ULTIMO", 2, 20},
      {"60100026020002", false, "6010002", "FILETE A LA PARRILLA", "6020002", "REFRESCO", 2, 12},
      {"6020002{F10}", false, "6020002", "REFRESCO", "6020002", "REFRESCO", 12, 12},
      // An empty slot is taken: the range begins at its record.
      {"6010005{Enter}", false, "6010005", "", "6020010", "ULTIMO", 5, 20},
      {"6030001", true, "", "", "", "", 0, 0},                 // group 3 of 2
      {"6010011", true, "", "", "", "", 0, 0},                 // number 11 of 10
      {"1010002", true, "", "", "", "", 0, 0},                 // an ingredient's code
      {"60200026010002", true, "", "", "", "", 0, 0},          // Hasta before Desde
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(run(c.keys + "{Enter}{Enter}{Enter}1").script_exhausted);
    if (c.refused) {
      EXPECT_TRUE(chosen.empty());
      continue;
    }
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].start_code, c.start);
    EXPECT_EQ(plat::rtrim(chosen[0].start_text), c.start_text);
    EXPECT_EQ(chosen[0].start_record, c.start_record);
    EXPECT_EQ(chosen[0].end_code, c.end);
    EXPECT_EQ(plat::rtrim(chosen[0].end_text), c.end_text);
    EXPECT_EQ(chosen[0].end_record, c.end_record);
  }
  // A refusal is "Invalido..." and the same prompt with the rejected text.
  ASSERT_TRUE(run("6030001").script_exhausted);
  EXPECT_TRUE(invalid_shown());
  // One key more than the refusal needs: the prompt is back, and the x has not gone into the
  // field.
  ASSERT_TRUE(run("6030001|x").script_exhausted);
  EXPECT_EQ(st.text_at(7, 11, 7), "6030001");
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  ASSERT_TRUE(run("60200026010002|x").script_exhausted);
  EXPECT_EQ(st.text_at(9, 11, 7), "6010002");
  EXPECT_EQ(st.attr_at(9, 11), kEditing);
}

TEST_F(ReportDialogTest, F8AtDesdeAndHastaTakesTheCodePickedInTheLookupWindow) {
  ASSERT_TRUE(run("{F8}REF{Enter}|{Enter}{F8}FIL{Enter}|{Enter}").script_exhausted);
  EXPECT_TRUE(invalid_shown());  // FILETE (record 2) stands before REFRESCO (record 12)
  // Each lookup uses two Enters before the dialog is at the next prompt. Of the four before "1",
  // the first therefore still belongs to Hasta and the others answer Grupo, Opción and Fecha.
  ASSERT_TRUE(run("{F8}FIL{Enter}|{Enter}{F8}REF{Enter}|{Enter}{Enter}{Enter}{Enter}1").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].start_code + chosen[0].end_code, "60100026020002");
  // A lookup left without a choice asks the same prompt again.
  ASSERT_TRUE(run("601{F8}{Esc}").script_exhausted);
  EXPECT_EQ(st.text_at(7, 11, 7), "601    ");
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  EXPECT_EQ(status(), kDesde);
}

TEST_F(ReportDialogTest, OpcionAndGrupoSetTheReportsAndTheFilter) {
  struct Case {
    std::string keys;
    bool refused;
    // flags is the sales flag followed by the analysis flag: "10" is sales only, "01" analysis
    // only.
    std::string shown, text, flags;
  };
  const Case cases[] = {
      {"{Enter}", false, "3", "las 2 opciones           ", "11"},
      {"x", false, "3", "las 2 opciones           ", "11"},  // no digit counts as Enter
      {"0", false, "3", "las 2 opciones           ", "11"},
      {"1", false, "1", "Solo ventas por CDC      ", "10"},
      {"2", false, "2", "Solo an\xA0lisis de la venta", "01"},
      {"3", false, "3", "las 2 opciones           ", "11"},
      {"4", true, "", "", ""},
      {"-", false, "3", "las 2 opciones           ", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // "A" fills the one-character Grupo, and a digit fills Opción just as well, so the Enter after
    // c.keys is the one for Fecha.
    ASSERT_TRUE(run("{Enter}{Enter}A" + c.keys + "{Enter}1").script_exhausted);
    if (c.refused) {
      EXPECT_TRUE(chosen.empty());
      continue;
    }
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].sales + chosen[0].analysis, c.flags);
    EXPECT_EQ(chosen[0].group, "A");
    // Run a second time without the confirming "1", because a finished report clears the fields
    // this part reads.
    ASSERT_TRUE(run("{Enter}{Enter}A" + c.keys + "{Enter}").script_exhausted);
    EXPECT_EQ(st.text_at(11, 17, 1), "A");
    EXPECT_EQ(st.text_at(13, 17, 1), c.shown);
    EXPECT_EQ(st.attr_at(13, 17), kField);
    EXPECT_EQ(st.text_at(13, 20, 25), c.text);
  }
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}4").script_exhausted);
  EXPECT_TRUE(invalid_shown());
}

TEST_F(ReportDialogTest, FechaTakesTheLastSalesDateOrATypedDateAndOnlyAValidOne) {
  // Six digits fill Fecha; the seventh key, "1", is already the confirmation.
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}9912311").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].date, "991231");
  EXPECT_EQ(chosen[0].day + chosen[0].month + chosen[0].year, "31Dic99");
  // Month 13, day 0, and a blank inside the month. Each is six characters long, so the field is
  // checked without an Enter.
  for (const std::string bad : {"991301", "990100", "99 101"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}" + bad).script_exhausted);
    EXPECT_TRUE(invalid_shown());
  }

  // A stored last sales date that is no date: Enter is refused; Esc shows 01-Jul-93 beside the
  // field until a date was accepted.
  set_last_sales_date("99AB01");
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}{Enter}").script_exhausted);
  EXPECT_TRUE(invalid_shown());
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}{Esc}").script_exhausted);
  EXPECT_EQ(st.text_at(15, 20, 9), "01-Jul-93");
  EXPECT_EQ(st.attr_at(13, 17), kEditing);  // back at Opción
  // Esc goes back to Opción, Enter returns to Fecha, the typed date is accepted, and the last Esc
  // comes from the confirmation. 29 February is valid here because 00 counts as a leap year.
  ASSERT_TRUE(run("{Enter}{Enter}{Enter}{Enter}{Esc}{Enter}000229{Esc}").script_exhausted);
  EXPECT_EQ(st.text_at(15, 20, 9), "29-Feb-00");
}

TEST_F(ReportDialogTest, BackMovesKeepValuesExceptAtHastaWhichClearsEverything) {
  // Esc at Grupo steps back to Hasta, which offers its code again.
  ASSERT_TRUE(run("60100026020002{Esc}").script_exhausted);
  EXPECT_EQ(st.attr_at(9, 11), kEditing);
  EXPECT_EQ(st.text_at(9, 11, 7), "6020002");
  EXPECT_EQ(st.text_at(7, 20, 6), "FILETE");
  // Esc at Hasta clears Desde too and asks it with an empty field.
  ASSERT_TRUE(run("6010002{Up}").script_exhausted);
  EXPECT_EQ(st.text_at(7, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.text_at(7, 20, 30), std::string(30, ' '));
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  // Esc at the confirmation goes back to Fecha; "C" clears everything; anything else is refused.
  ASSERT_TRUE(run(kToConfirm + "{Esc}").script_exhausted);
  EXPECT_EQ(st.attr_at(15, 12), kEditing);
  EXPECT_EQ(st.text_at(15, 12, 6), "990506");
  ASSERT_TRUE(run(kToConfirm + "c").script_exhausted);
  EXPECT_EQ(st.text_at(9, 11, 7), std::string(7, ' '));
  EXPECT_EQ(st.text_at(13, 20, 25), std::string(25, ' '));
  EXPECT_EQ(st.attr_at(7, 11), kEditing);
  ASSERT_TRUE(run(kToConfirm + "x").script_exhausted);
  EXPECT_TRUE(invalid_shown());
  EXPECT_TRUE(chosen.empty());
  // Esc at Desde ends the dialog.
  auto out = run("{Esc}");
  // Not exhausted means the program ended by itself instead of waiting for another key.
  EXPECT_FALSE(out.script_exhausted);
  EXPECT_FALSE(out.error.has_value());
}

TEST_F(ReportDialogTest, ADialogOfThreeFieldsConfirmsAfterGrupo) {
  ASSERT_TRUE(run("{Enter}{Enter}B", "FORM").script_exhausted);
  // Row 15 is free for the confirmation here and holds Fecha in the full dialog, where the same
  // text appears beside the date.
  EXPECT_NE(st.row(15).find("Antes de imprimir"), std::string::npos);
  EXPECT_EQ(st.text_at(13, 2, 7), std::string(7, ' '));  // no Opción label
  ASSERT_TRUE(run("{Enter}{Enter}B{Esc}", "FORM").script_exhausted);
  EXPECT_EQ(st.attr_at(11, 17), kEditing);
  ASSERT_TRUE(run("{Enter}{Enter}B1", "FORM").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].group, "B");
}

TEST_F(ReportDialogTest, APromptWithNothingToAskIsPassedInBothDirections) {
  // Option 1: Ajuste is passed on the way to Fecha (row 17) and on the way back to Opción.
  ASSERT_TRUE(run("{Enter}{Enter}1", "SKIP").script_exhausted);
  EXPECT_EQ(st.text_at(17, 2, 7), "Fecha  ");
  EXPECT_EQ(st.attr_at(17, 12), kEditing);
  ASSERT_TRUE(run("{Enter}{Enter}1{Esc}", "SKIP").script_exhausted);
  EXPECT_EQ(st.attr_at(13, 17), kEditing);
  // Option 2: Ajuste is asked, and Esc at Fecha comes back to it.
  ASSERT_TRUE(run("{Enter}{Enter}2SI{Esc}", "SKIP").script_exhausted);
  EXPECT_EQ(st.attr_at(15, 16), kEditing);
  EXPECT_EQ(st.text_at(15, 16, 2), "SI");
  ASSERT_TRUE(run("{Enter}{Enter}2SI{Enter}1", "SKIP").script_exhausted);
  ASSERT_EQ(chosen.size(), 1u);
  // The default date still arrives with its field moved to row 17.
  EXPECT_EQ(chosen[0].day + chosen[0].month, "06May");
}

}  // namespace
