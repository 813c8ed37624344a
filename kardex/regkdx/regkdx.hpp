// REGKDX, the kardex registration: the current consumption that the quantification left in the
// consumption file becomes, for every warehouse that has a title, exit documents of up to 24
// lines in the inventory module's files (movement header and detail, the month's totals, the
// exits in each ingredient's stock record and one kardex line per document line); then the
// stock of each warehouse whose print flag is set is printed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/context.hpp"
#include "common/print_frame.hpp"
#include "plat/runtime.hpp"

namespace regkdx {

// The program's entry.
void run(plat::Runtime& rt);

// Lines of one exit document.
constexpr int kDocumentLines = 24;
// Folios are 16-bit integers.
constexpr int kHighestFolio = 32767;

// The consumption c (analysis units) in purchase units of factor f, rounded to hundredths: a
// constant just under one half and the floor, so an exact half rounds down, also below zero.
double purchase_quantity(double consumption, double conversion_factor);

// "VD" and the month and day digits of the movement date yymmdd.
std::string exit_document_reference(std::string_view movement_date);

struct DocumentLine {
  std::string document_line_code = std::string(7, ' ');
  double document_line_cost = 0;
  double document_line_quantity = 0;
  bool empty() const { return document_line_code == std::string(7, ' '); }
};

class Regkdx : public common::Context {
 public:
  explicit Regkdx(plat::Runtime& runtime);

  void run_kardex_registration();

 private:
  // --- start and run ---
  void read_parameters();
  void check_sales_date();
  void register_kardex();
  void draw_warning_box();
  void exchange_files();
  void open_ins_file();
  void open_inventory_titles_file();
  void open_inventory_lci_file();
  void open_cdx_file();
  void register_warehouses();
  void register_warehouse();
  void take_document_line(double record);
  void print_stock_reports();
  // The title of warehouse k (TIT record 60 + k), as stored.
  std::string warehouse_title(int k);
  // Ends the run with the message on row 23 until a key is pressed; process flags are cleared
  // when documents were written before.
  [[noreturn]] void stop_run(const std::string& message);
  void clear_process_flags();

  // --- exit documents ---
  void clear_document_lines();
  void write_exit_document();
  int take_folio(int lines);
  double document_total() const;
  void write_movement_header(int folio, double total);
  void write_movement_detail(int folio);
  void add_to_totals(double total);
  void add_stock_exit(double recno, double quantity);
  void append_kardex_line(int folio, const DocumentLine& line);

  // --- stock report ---
  void print_warehouse_stock();
  void print_stock_item(double recno);
  void print_stock_header();
  void check_stock_page_break();
  void print_stock_group_title();
  void print_stock_type_subtotal();
  void print_stock_page_fill();
  void finish_warehouse_stock();

  // Values kept for the run.
  std::string warehouse_print_flags_;
  std::array<int16_t, 9> warehouse_groups_{};
  double n_ing_ = 0;
  std::string last_sales_date_, sales_day_, sales_month_abbreviation_, sales_year_;
  int sales_month = 0;
  std::string sales_month_name;
  double carried_value_ = 0;
  double ins_records_ = 0;

  // Registration state.
  int document_written = 0;
  int current_warehouse = 0;
  std::array<DocumentLine, kDocumentLines> document_lines{};
  int next_document_line = 1;

  // Stock report state of one warehouse (the page state is the frame's).
  common::PrintFrame frame_;
  std::string stock_title_;
  int selection_group_ = 0;
  double type_items_ = 0, warehouse_items_ = 0;
  bool printed_ = false;
  double total_entries_ = 0, total_exits_ = 0, total_value_ = 0;
  std::string previous_type_ = "0", previous_group_ = "00";
  std::string pending_title_;
  bool title_pending_ = false;
};

}  // namespace regkdx
