#include "portal/portal.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "common/dates.hpp"
#include "common/edlgrl.hpp"
#include "common/programs.hpp"
#include "common/records.hpp"
#include "common/startup.hpp"
#include "common/status_line.hpp"
#include "plat/fields.hpp"
#include "portal/title_screens.hpp"

namespace portal {

namespace {

namespace fileno = common::fileno;
using plat::OpenMode;

constexpr std::string_view kBridgeProgram = "\\VRNKMN2\\PUENTE";
constexpr std::string_view kMenuProgram = common::program("MENUPR").dos_name;

constexpr int kPasswordLength = 4;
constexpr int kPasswordTries = 2;
constexpr int kCompanyNameWidth = 35;

constexpr std::string_view kDatePlaceholder = "aammdd";
const std::string kNoDate(6, ' ');

// Overwrites a string's bytes before it is dropped, so that a password leaves no copy behind.
void wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

class PortalProgram : public common::Context {
 public:
  explicit PortalProgram(plat::Runtime& runtime) : Context(runtime) {}
  ~PortalProgram() override { wipe(system_password_); }

  // The colour record, the data-file list, the interface date and the data files belong to
  // the installation and exist before the system runs: they are opened with
  // OpenMode::Existing, so that a missing one ends the program with error 53 instead of
  // leaving an empty file behind that would hide the fault from the next start. Only the
  // system-state flag and the hand-off record are created when missing.
  void enter_system() {
    rt.files.open(fileno::kColours, common::kColoursName, common::ColourRecord::kLength, OpenMode::Existing);
    rt.files.get(fileno::kColours, 1);
    colour_settings = common::ColourRecord{rt.files.buffer(fileno::kColours)}.colour_settings();
    rt.files.close(fileno::kColours);

    read_system_state();
    if (system_state_ == "1") reenter_without_sign_on();

    show_banner_screen(rt);
    hold_title_screen(rt);
    rt.printer.set_width(common::kPrinterLineWidth);
    show_notice_screen(rt);
    hold_title_screen(rt);
    read_data_file_list();
    open_data_files();
    sign_on();
  }

 private:
  void read_system_state() {
    rt.files.open(fileno::kControlFiles, common::kSystemStateName, common::SystemStateRecord::kLength,
                  OpenMode::Create);
    rt.files.get(fileno::kControlFiles, 1);
    system_state_ =
        std::string(1, char(common::SystemStateRecord{rt.files.buffer(fileno::kControlFiles)}.system_state()));
    rt.files.close(fileno::kControlFiles);
  }

  void set_system_state_working() {
    system_state_ = "0";
    common::write_system_state(*this, '0');
  }

  // Leaves "VORENA.KMN" open until the date of the day is settled.
  void read_data_file_list() {
    common::read_data_file_list(*this);
    parameters_record_number = 1;
  }

  // The data files, and from the control record what the sign-on and the hand-off record need.
  void open_data_files() {
    common::open_data_files(*this);
    rt.files.get(fileno::kParameters, uint32_t(parameters_record_number));

    auto rec = rt.files.buffer(fileno::kParameters);
    common::ControlRecord control{rec};
    // The name is cut behind its last non-blank character; a name of blanks only stays whole
    // and counts as one character.
    std::string name = control.company_name();
    size_t len = name.size();
    while (len > 0 && name[len - 1] == ' ') --len;
    if (len == 0) {
      company_name = std::string(size_t(kCompanyNameWidth), ' ');
      company_name_length = 1;
    } else {
      company_name = name.substr(0, len);
      company_name_length = double(len);
    }
    system_password_ = control.system_password();
    uh_pct = control.uh_pct();
    ind_pct = control.ind_pct();
    iva_pct = control.iva_pct();
    percentages_ = control.percentage_bytes();
    spare_switch = control.spare_switch();
    short_description_switch = control.short_description_switch();
    recipe_costing_switch = control.recipe_costing_switch();
  }

  void take_dimensions() {
    common::ControlRecord control{rt.files.buffer(fileno::kParameters)};
    dimensions = control.dimensions();
    spare_integer = 0;
  }

  void sign_on() {
    draw_sign_on_frame(rt);
    rt.screen.print_at(3, 2, "CLAVE DEL SISTEMA", 0, 7);
    rt.screen.print_at(3, 27, company_name, 15, 7);
    rt.screen.color(15, 7);
    common::draw_raised_box(rt.screen, 2, 20, 1, {" "});

    ask_system_password();
    ask_date_of_the_day();

    take_dimensions();
    rt.files.close(fileno::kDataFileList);
    // The data files stay open while the bridge program runs; the screen is left as it is.
    rt.run_child(kBridgeProgram);
    rt.screen.color(7, 0);
    rt.screen.locate(23, 1);
    rt.screen.print(std::string(80, ' '));
    start_menu();
  }

  // Four keystrokes, not shown, compared byte for byte; the second wrong password ends the
  // program with nothing written.
  void ask_system_password() {
    for (int wrong = 0;;) {
      help_text = " Indique su clave confidencial de acceso al sistema de inventarios.";
      common::show_help_line(*this);
      rt.screen.print_at(3, 21, " ", 15, 1);
      rt.screen.locate(3, 21);
      rt.screen.show_cursor(true);

      std::string typed;
      for (int i = 0; i < kPasswordLength; ++i) typed += rt.keyboard.wait().text();
      bool admitted = typed == system_password_;
      wipe(typed);
      if (admitted) break;

      rt.screen.beep();
      rt.screen.print_at(2, 60, "CLAVE INVALIDA   ", 15, 7);
      if (++wrong == kPasswordTries) {
        rt.screen.color(7, 0);
        rt.files.close_all();
        rt.end_program();
      }
      rt.screen.color(7, 0);
    }
    wipe(system_password_);
  }

  void ask_date_of_the_day() {
    today_date = std::string(kDatePlaceholder);
    for (;;) {
      rt.screen.print_at(6, 2, "FECHA DE HOY     ", 0, 7);
      rt.screen.print_at(6, 21, kDatePlaceholder, 15, 1);
      rt.screen.color(15, 7);
      common::draw_raised_box(rt.screen, 5, 20, 6, {"      "});
      help_text = " aammdd, aa=a\xA4o, mm=mes, dd=dia.  Enter = fecha de la computadora.";
      common::show_help_line(*this);

      field_text = today_date == kNoDate ? std::string() : today_date;
      rt.screen.color(15, 1);
      field_row = 6;
      field_col = 21;
      field_width = 6;
      field_kind = 1;
      common::edit_field(*this, field_col, field_row, field_width, field_text, field_exit_key);
      if (field_exit_key == plat::keys::kEsc || field_exit_key == plat::keys::kUp) {
        rt.screen.color(7, 0);
        rt.files.close_all();
        rt.end_program();
      }

      std::string text = field_text;
      if (text.empty() || text == kDatePlaceholder) text = common::computer_date(rt);
      today_date = text;
      date_text = text;
      common::validate_date(*this);
      if (check_failed == 1) {
        rt.screen.beep();
        today_date = kNoDate;
        continue;
      }
      common::get_month_abbreviation(*this);
      today_day = date_day;
      today_month_name = date_month;
      today_year = date_year;
      rt.screen.color(7, 0);
      return;
    }
  }

  // Nothing is drawn and no program is started: the menu takes over at once with the date
  // that the interface program left, as it is stored.
  [[noreturn]] void reenter_without_sign_on() {
    rt.printer.set_width(common::kPrinterLineWidth);
    read_data_file_list();
    open_data_files();
    wipe(system_password_);

    rt.files.open(fileno::kControlFiles, common::kInterfaceDateName, common::InterfaceDateRecord::kLength,
                  OpenMode::Existing);
    rt.files.get(fileno::kControlFiles, 1);
    common::InterfaceDateRecord date{rt.files.buffer(fileno::kControlFiles)};
    today_date = date.today_date();
    today_day = date.today_day();
    today_month_name = date.today_month_name();
    today_year = date.today_year();
    rt.files.close(fileno::kControlFiles);

    take_dimensions();
    rt.files.close(fileno::kDataFileList);
    start_menu();
  }

  [[noreturn]] void start_menu() {
    write_hand_off_record();
    set_system_state_working();
    rt.files.close_all();
    rt.replace(kMenuProgram);
  }

  // Reads the record, writes each value over the start of its field and writes the record
  // back: bytes 207-220 and the bytes behind a shorter company name keep their old content.
  void write_hand_off_record() {
    rt.files.open(fileno::kHandOff, common::kHandOffName, common::HandOffRecord::kLength, OpenMode::Create);
    rt.files.get(fileno::kHandOff, 1);
    common::HandOffRecord h{rt.files.buffer(fileno::kHandOff)};
    common::write_hand_off(*this, percentages_, h);

    rt.files.put(fileno::kHandOff, 1);
    rt.files.close(fileno::kHandOff);
  }

  std::string system_state_;
  // Compared with what is typed; never shown, logged or written anywhere.
  std::string system_password_;
  // The control record's percentages as stored, handed over as they are.
  common::PercentageBytes percentages_{};
};

}  // namespace

void run(plat::Runtime& rt) {
  PortalProgram program(rt);
  program.enter_system();
}

}  // namespace portal
