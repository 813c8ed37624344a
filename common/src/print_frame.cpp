// The print frame shared by the reports, and the end-of-run tail.
#include "common/print_frame.hpp"

#include "common/dates.hpp"
#include "common/records.hpp"
#include "common/status_line.hpp"
#include "plat/numfmt.hpp"

namespace common {

void print_tab(plat::Printer& printer, int column) {
  PrintLine line(printer.column());
  line.tab(column);
  if (!line.bytes().empty()) printer.print(line.bytes());
}

void PrintLine::count_columns(size_t from) {
  for (size_t i = from; i < bytes_.size(); ++i) {
    const auto c = static_cast<uint8_t>(bytes_[i]);
    if (c >= 32)
      ++column_;
    else if (c == '\n' || c == '\r')
      column_ = 0;
  }
}

void PrintLine::print(std::string_view bytes) {
  const size_t from = bytes_.size();
  bytes_ += bytes;
  count_columns(from);
}

void PrintLine::tab(int column) {
  // The column is the count of columns taken so far; the next byte stands one further.
  const int at = column_ + 1;
  if (at > column) {
    end_line();
    if (column > 1) bytes_.append(size_t(column - 1), ' ');
    column_ = column > 1 ? column - 1 : 0;
  } else if (at < column) {
    bytes_.append(size_t(column - at), ' ');
    column_ = column - 1;
  }
}

void PrintLine::at(int column, const plat::NumericPicture& picture, double v) {
  tab(column);
  const size_t from = bytes_.size();
  picture.append(bytes_, v);
  count_columns(from);
}

void PrintLine::send(plat::Printer& printer, std::source_location loc) {
  printer.print(bytes_, loc);
  bytes_.clear();
  column_ = printer.column();
}

void print_at(plat::Printer& printer, int column, std::string_view text) {
  print_tab(printer, column);
  printer.print(text);
}

void PrintFrame::start() {
  line_counter = kPageLines + 1;
  page_number = 0;
  pages_printed = 0;
}

void PrintFrame::check_page_break() {
  // The first page opens without a form feed.
  if (pages_printed != 0) {
    if (line_counter < kPageLines) {
      line_counter += 1;
      return;
    }
    // The form feed is a line of its own, so that the new page starts at its first column.
    cx_.rt.printer.print(std::string(1, printcode::kFormFeed));
    cx_.rt.printer.end_line();
  }
  page_number += 1;
  pages_printed += 1;
  page_header_();
  line_counter = 1;
}

void PrintFrame::print_group_title(std::string_view title, int column) {
  // A title with fewer than three lines left under it would stand alone at the foot of the page.
  if (line_counter + 3 > kPageLines) line_counter = kPageLines + 1;
  check_page_break();
  plat::Printer& p = cx_.rt.printer;
  p.end_line();
  line_counter += 1;
  p.print(printcode::kEmphasised);
  print_at(p, column, title);
  p.end_line();
}

void PrintFrame::page_fill() {
  if (pages_printed == 0) return;
  // The first page holds one line more below its header than the pages after a form feed.
  const double blanks = (pages_printed == 1 ? 58 : 57) - line_counter;
  for (int i = 0; i < int(blanks); ++i) cx_.rt.printer.end_line();
}

bool next_ingredient_record(double& record, double range_end_record) {
  record += 1;
  return record <= range_end_record;
}

void PrintFrame::print_header_start(const PageHeaderLayout& layout) {
  plat::Printer& p = cx_.rt.printer;
  // 1: the rule in emphasised print.
  p.print(printcode::kEmphasised);
  std::string rule;
  for (int i = 0; i < layout.rule_length; ++i) rule += '\xCD';
  p.print(rule);
  if (layout.rule_back_to_normal) p.print(printcode::kNormal);
  p.end_line();
  // 2: date of the day and page number.
  print_at(p, 2, "FECHA: " + layout.day + "-" + layout.month_name + "-" + layout.year);
  print_at(p, layout.page_column, plat::format_using("HOJA: ###", {page_number}));
  p.end_line();
  // 3: the title; the "!" and "(" of the code take columns 1 and 2.
  p.print(printcode::kDoubleEmphasised);
  print_at(p, layout.title_column, layout.title);
  p.end_line();
  // 4: the company name centred; the "!" of the code takes column 1.
  p.print(printcode::kNormal);
  cx_.centre_text = layout.company_name;
  cx_.centre_width = layout.centre_width;
  compute_centre_column(cx_);
  print_at(p, int(cx_.centre_column), layout.company_name);
  p.end_line();
  // 5: the system's name; the report adds its own line text.
  print_at(p, 2, "PLANEACION DE COCINA Y BAR");
}

std::array<std::string_view, 3> consumption_table_box() {
  return {
      std::string_view("\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1"
                       "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8"),
      std::string_view("\xB3INSUMO\xB3   D E S C R I P C I O N   \xB3UNID\xB3  ALM 1 \xB3  ALM 2 \xB3  ALM 3 \xB3  ALM 4 \xB3"
                       "  ALM 5 \xB3  ALM 6 \xB3  ALM 7 \xB3  ALM 8 \xB3  ALM 9 \xB3  TOTAL  \xB3"),
      std::string_view("\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
                       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9")};
}

void print_consumption_table_header(Context& cx, std::string_view type_title) {
  plat::Printer& p = cx.rt.printer;
  print_at(p, 65, type_title);
  p.print(printcode::kCondensed);
  p.end_line();
  for (std::string_view line : consumption_table_box()) {
    p.print(line);
    p.end_line();
  }
}

void end_run_with_message(Context& cx) {
  plat::Screen& s = cx.rt.screen;
  s.beep();
  clear_status_row(cx, 16, 15);
  s.print_at(23, 2, cx.status_message);
  // The key cell stands just behind the message: column 23 for the 21-character end messages.
  const int key_col = 2 + int(cx.status_message.size());
  s.print_at(23, key_col, " ", 15, 1);
  s.locate(23, key_col);
  cx.rt.keyboard.wait_key();
  cx.rt.printer.flush();
  cx.rt.files.close_all();
  cx.rt.seq.close_all();
  cx.rt.end_program();
}

void end_when_dimensions_unaddressable(Context& cx) {
  if (dimensions_addressable(cx.dimensions)) return;
  cx.status_message = "DIMENSIONES INVALIDAS: MAXIMO 99 GRUPOS Y 9999 CODIGOS POR GRUPO";
  end_run_with_message(cx);
}

void draw_run_warning(Context& cx, const std::vector<std::string>& lines, std::string_view red_text) {
  plat::Screen& s = cx.rt.screen;
  s.color(15, 7);
  draw_raised_box(s, 9, 10, 54, lines);
  s.print_at(10, 15, " CUIDADO!!!... ESTE PROCESO ES MUY DELICADO ", 16, 15);
  s.print_at(14, 12, red_text, 4, 7);
  s.color(0, 7);  // the colours the raised box leaves
}

void confirm_run_or_cancel(Context& cx) {
  for (;;) {
    ask_save_cancel_back(cx);
    if (cx.answer_key == "\x1b" || cx.answer_key == "C" || cx.answer_key == "c") {
      cx.status_message = "Proceso cancelado... ";
      end_run_with_message(cx);
    }
    if (cx.answer_key == "1") return;
    warn_invalid(cx);
  }
}

void end_at_invalid_sales_date(Context& cx, std::string_view last_sales_date) {
  const std::string date(last_sales_date);
  cx.rt.printer.print("*** LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA");
  cx.rt.printer.end_line();
  cx.status_message = "LA ULTIMA FECHA " + date + ", DE VENTA ES INCORRECTA";
  end_run_with_message(cx);
}

}  // namespace common
