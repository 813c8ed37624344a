// The bound of the quantification bench: the same run with nothing but the work itself. Every
// file it reads is read whole with one call, the explosion runs over those bytes, and the
// consumption file, the report and the CSV export are made in memory and each handed over with
// one write. It shares with the program only pure pieces (the record layouts, the check of a
// recipe line's code, the number pictures, the printed line's column rule and the rows of the
// export), so the distance between
// the two is what the program's way of reaching its files and its printer costs.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "common/dates.hpp"
#include "common/print_frame.hpp"
#include "common/records.hpp"
#include "common/records_quantify.hpp"
#include "plat/dos_paths.hpp"
#include "plat/fields.hpp"
#include "plat/numfmt.hpp"
#include "plat/printer.hpp"
#include "quantify/shared/recipe_steps.hpp"

namespace bound {

// Bytes read from a file, in memory not cleared first: the read fills it.
struct Buffer {
  // Only the first `length` bytes mean anything; the rest, up to `capacity`, are uninitialised
  // until grow_zeroed clears them.
  std::unique_ptr<uint8_t[]> bytes;
  size_t length = 0, capacity = 0;
  uint8_t* data() const { return bytes.get(); }
  size_t size() const { return length; }
  // Grows to `n` bytes, the new ones zero.
  void grow_zeroed(size_t n) {
    // It never shrinks. With length 100, capacity 400 and n = 300 it clears 200 bytes in place;
    // beyond the capacity it moves the data, and views taken from record() before that dangle.
    if (n <= length) return;
    if (n > capacity) {
      std::unique_ptr<uint8_t[]> more(new uint8_t[n]);
      if (length) std::memcpy(more.get(), bytes.get(), length);
      bytes = std::move(more);
      capacity = n;
    }
    std::memset(bytes.get() + length, 0, n - length);
    length = n;
  }
};

// A whole file in memory; a record past its end reads as zero bytes, as the record files give it.
struct WholeFile {
  std::filesystem::path path;
  int length = 0;
  Buffer bytes;

  // Rounds up, so a partial record at the end counts as one: 250 bytes of 100-byte records give 3.
  double records() const { return double((bytes.size() + size_t(length) - 1) / size_t(length)); }
  // `recno` counts from 1. The result is a view into `bytes`, so setters of a record laid over it
  // change the file image directly.
  plat::Bytes record(long long recno) {
    const size_t at = size_t(recno - 1) * size_t(length);
    if (at + size_t(length) > bytes.size()) {
      // The view given here is of the scratch `zero`, not of the file image: writes to it are not
      // kept in `bytes`, and the next call past the end overwrites it. A partial last record keeps
      // the bytes it has and is filled up with zeros.
      zero.assign(size_t(length), 0);
      if (at < bytes.size()) std::copy(bytes.data() + at, bytes.data() + bytes.size(), zero.begin());
      return plat::Bytes(zero);
    }
    return plat::Bytes(bytes.data() + at, size_t(length));
  }
  std::vector<uint8_t> zero;
};

// The whole file with one read, in room for at least `room` bytes.
inline void read_whole(const std::filesystem::path& p, Buffer& out, size_t room = 0) {
  // A file that cannot be opened is not an error here: it gives an empty buffer, whose records
  // then all read as zeros.
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = fd < 0 ? 0 : ::lseek(fd, 0, SEEK_END);
  out.capacity = std::max(size_t(size), room);
  out.bytes.reset(new uint8_t[std::max<size_t>(1, out.capacity)]);
  out.length = size_t(size);
  if (size > 0 && ::pread(fd, out.data(), size_t(size), 0) != size) throw std::runtime_error("short read");
  if (fd >= 0) ::close(fd);
}

// Without `truncate`, a longer existing file keeps its tail after the bytes written, so the caller
// must then pass the complete image.
inline void write_whole(const std::filesystem::path& p, std::string_view bytes, bool truncate) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0666);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
    throw std::runtime_error("write failed: " + p.string());
  ::close(fd);
}

// Rounds to four decimals, away from zero on both signs: 1.23456 becomes 12345.6, then 12346 after
// the half is added and the fraction cut, then 1.2346. Adding 0.0 turns a negative zero, as from
// -0.00001, into plain zero.
inline double round4(double x) {
  const double half = std::bit_cast<double>(uint64_t{0x3FDFFFFFF2700000});
  const double scaled = x * 10000;
  const double r = (x > 0 ? std::trunc(scaled + half) : std::trunc(scaled - half)) + 0.0;
  return r / 10000;
}

inline const plat::NumericPicture kPage("HOJA: ###"), kQuantity("######.##"), kTotal("#######.##");

struct Dates {
  std::string today;  // day-month abbreviation-year
  std::string sales;
};

// One object serves one run: the paper, the counters and the accumulated quantities live in
// members and are not cleared between runs. It keeps a reference to the paths, which must outlive
// it.
class Quantification {
 public:
  Quantification(const plat::DosPaths& paths, std::string computer_date) : paths_(paths), computer_date_(computer_date) {}

  // The whole run; the report goes to `printer` with one send.
  void run(plat::PrinterPort& printer) {
    // This file has to be read first, because its single record names the others.
    WholeFile list = open_file("VORENA.KMN", common::DataFileListRecord::kLength);
    const common::DataFileListRecord names{list.record(1)};
    ingredients_ = open_file(names.ingredient_file_name(), common::IngredientRecord::kLength);
    type4_ = open_file(names.type4_file_name(), common::SubRecipeRecord::kLength);
    type5_ = open_file(names.type5_file_name(), common::SubRecipeRecord::kLength);
    concepts_ = open_file(names.concept_file_name(), common::ConceptRecord::kLength);
    WholeFile parameters = open_file(names.parameters_file_name(), common::ControlRecord::kLength);
    sales_ = open_file(common::lcc_file_name(names.concept_file_name()), common::LccRecord::kLength);
    const std::filesystem::path csv_path = resolve(common::cua_csv_file_name(names.ingredient_file_name()));

    const common::ControlRecord control{parameters.record(1)};
    dims_ = control.dimensions();
    const std::string name = control.company_name();
    // Trailing blanks go so that the name centres properly in the page header; a name that is all
    // blanks is kept at its full width.
    company_ = plat::rtrim(name).empty() ? name : std::string(plat::rtrim(name));
    purchase_units_ = control.report_unit() == '1';
    include_waste_ = control.include_waste() == '1';
    // The stored text is year, month, day with two digits each, so the month sits at offset 2 and
    // the day at offset 4.
    const std::string sold = control.last_sales_date();
    sales_month_ = int(plat::text_value(sold.substr(2, 2)));
    const std::string& d = computer_date_;
    // The computer's date comes as month, day and four-digit year with separators; it is reordered
    // to the same year, month, day form as the sales date.
    const std::string today = d.substr(8, 2) + d.substr(0, 2) + d.substr(3, 2);
    dates_.today = today.substr(4, 2) + "-" + common::month_abbreviation(std::stoi(today.substr(2, 2))) + "-" +
                   today.substr(0, 2);
    dates_.sales = sold.substr(4, 2) + "-" + common::month_abbreviation(sales_month_) + "-" + sold.substr(0, 2);
    n_ing_ = common::ingredient_slot_count(dims_);
    n_con_ = common::concept_slot_count(dims_);
    // Room for every ingredient slot is reserved now, so that reset can lengthen the image without
    // a second allocation and copy.
    consumption_ = open_file(common::lci_file_name(names.ingredient_file_name()), common::LciRecord::kLength,
                             size_t(n_ing_) * common::LciRecord::kLength);

    csv_ = common::cua_title_row(dates_.today) + common::cua_company_row(company_) +
           common::cua_sales_date_row(dates_.sales) + common::cua_column_names_row();
    // The order matters: reset clears the current consumption, explode adds to it and stores it in
    // the records, and report reads it back from those records.
    reset();
    explode();
    report();

    // No truncation is needed, because the image began as the whole file and can only have grown.
    // The CSV is built anew and may be shorter than the last one, so it is truncated.
    write_whole(consumption_.path, std::string_view(reinterpret_cast<const char*>(consumption_.bytes.data()),
                                                    consumption_.bytes.size()),
                false);
    write_whole(csv_path, csv_, true);
    // Both files are already written when the printer is tried, so a refusal throws but leaves
    // them updated.
    if (printer.send(paper_.bytes()) != 0) throw std::runtime_error("printer refused");
  }

 private:
  std::filesystem::path resolve(std::string_view dos_name) const {
    std::filesystem::path p;
    if (paths_.resolve(dos_name, p) != 0) throw std::runtime_error("bad name");
    return p;
  }
  WholeFile open_file(std::string_view dos_name, int length, size_t room = 0) {
    WholeFile f;
    f.path = resolve(dos_name);
    f.length = length;
    read_whole(f.path, f.bytes, room);
    return f;
  }

  void reset() {
    // The image must cover every ingredient on file, but no more slots than the dimensions allow.
    // With 1000 slots, 400 consumption records and 600 ingredients, it grows to 600.
    const double last = std::min(n_ing_, std::max(consumption_.records(), ingredients_.records()));
    consumption_.bytes.grow_zeroed(size_t(last) * size_t(consumption_.length));
    for (long long i = 1; i <= (long long)last; ++i) common::LciRecord{consumption_.record(i)}.zero_warehouse_consumption();
  }

  // --- explosion ---
  struct Line {
    int slot = 0;     // record number in its catalogue; 0 when the code names none
    char names = 0;   // 'i' ingredient, '4' / '5' sub-recipe
    float quantity = 0;
  };
  struct Sub {
    bool read = false, empty = true;
    std::vector<Line> lines;
  };

  // `code` must not be empty. The first character is compared unsigned, so bytes above 0x7F do not
  // pass as less than '4'. A first character above '5' leaves `names` at 0, and reach drops the
  // line.
  Line concept_line(std::string_view code, float q) const {
    const auto first = static_cast<unsigned char>(code[0]);
    Line l;
    l.quantity = q;
    if (first < '4') {
      l.names = 'i';
      l.slot = quantify::ingredient_line_slot(dims_, code, ingredients_.records());
    } else if (first == '4') {
      l.names = '4';
      l.slot = quantify::subrecipe4_line_slot(dims_, code, type4_.records());
    } else if (first == '5') {
      l.names = '5';
      l.slot = quantify::subrecipe5_line_slot(dims_, code, type5_.records());
    }
    return l;
  }

  // Each sub-recipe is decoded once and kept, indexed by its slot, hence the extra element. The
  // vector is sized only on first use, so references handed out stay valid while reach recurses.
  const Sub& sub(char type, int slot) {
    std::vector<Sub>& subs = type == '4' ? subs4_ : subs5_;
    if (subs.empty()) subs.resize(size_t((type == '4' ? type4_ : type5_).records()) + 1);
    Sub& s = subs[size_t(slot)];
    if (s.read) return s;
    s.read = true;
    const common::SubRecipeRecord r{(type == '4' ? type4_ : type5_).record(slot)};
    s.empty = r.empty_slot();
    if (s.empty) return s;
    quantify::walk_component_lines(r, [&](const std::string& code, float q) {
      Line l;
      l.quantity = q;
      // Only a type-5 recipe can name a type-4 one; the lines of a type-4 are taken as ingredients
      // whatever their code. This bounds the recursion in reach: type 5, type 4, ingredient.
      if (type == '5' && code[0] == '4') {
        l.names = '4';
        l.slot = quantify::subrecipe4_line_slot(dims_, code, type4_.records());
      } else {
        l.names = 'i';
        l.slot = quantify::ingredient_line_slot(dims_, code, ingredients_.records());
      }
      s.lines.push_back(l);
    });
    return s;
  }

  bool ingredient_in_use(int slot) {
    // -1 means not looked at yet, 0 an empty slot, 1 an ingredient in use; each record is examined
    // once.
    if (in_use_.empty()) in_use_.assign(size_t(ingredients_.records()) + 1, -1);
    int8_t& u = in_use_[size_t(slot)];
    if (u < 0) u = common::IngredientRecord{ingredients_.record(slot)}.empty_slot() ? 0 : 1;
    return u == 1;
  }

  // Follows a line down to its ingredients and appends to `adds_` what one unit sold consumes. The
  // waste percentage of the concept's own line is handed down unchanged and applied once, at the
  // ingredient. With quantity 2, a sub-recipe line of 0.5 and 10 % waste, the factor is 2 * 0.5 =
  // 1, then 110 * 1 / 100 = 1.1.
  void reach(const Line& l, double quantity, float waste) {
    if (l.names == 0 || l.slot == 0) return;
    if (l.names == 'i') {
      if (!ingredient_in_use(l.slot)) return;
      const float q = float(quantity);
      const float factor = include_waste_ ? float(((100.0 + double(waste)) * double(q)) / 100.0) : q;
      adds_.push_back({l.slot, factor});
      return;
    }
    const Sub& s = sub(l.names, l.slot);
    if (s.empty) return;
    // The product is narrowed to float at each level; carrying it on in double would change the
    // last digits of the consumption.
    for (const Line& sl : s.lines) reach(sl, double(float(quantity * double(sl.quantity))), waste);
  }

  void explode() {
    for (long long i = 1; i <= (long long)n_con_; ++i) {
      const common::ConceptRecord c{concepts_.record(i)};
      if (c.empty_slot()) continue;
      const common::LccRecord lcc{sales_.record(i)};
      std::array<double, 9> sold{};
      bool any = false;
      // The assignment stands on the left of || so that it runs for all nine centres; with `any`
      // first, loading would stop at the first centre with sales.
      for (int k = 1; k <= 9; ++k) any = (sold[size_t(k - 1)] = lcc.centre_quantities(k)) != 0 || any;
      if (!any) continue;
      // The recipe is walked once per concept, and the resulting list is then applied to each
      // centre. An ingredient reached twice has two entries, and both are added.
      adds_.clear();
      for (int section = 1; section <= 3; ++section) {
        for (int n = 1; n <= common::ConceptRecord::kLines; ++n) {
          const common::ComponentLine line = c.recipe_line(section, n);
          // This ends the current section only; the next section is still read.
          if (line.ends_list()) break;
          const float q = line.component_quantity();
          // Only lines of the first section carry a waste percentage.
          reach(concept_line(line.component_code(), q), q, section == 1 ? c.waste_pcts(n) : 0.0f);
        }
      }
      for (int k = 0; k < 9; ++k) {
        const double q = sold[size_t(k)];
        if (q == 0) continue;
        for (const Add& a : adds_) {
          double* at = flat(a.slot);
          // A factor of 1.1 with 20 sold adds 22 both to the centre's current consumption and to
          // its total for the month.
          const double x = double(a.factor) * q;
          at[k] += x;
          at[9 + k] += x;
        }
      }
    }
    // Into the records: current consumption and the month's of each warehouse.
    for (size_t slot = 1; slot < touched_.size(); ++slot) {
      if (!touched_[slot]) continue;
      common::LciRecord r{consumption_.record((long long)slot)};
      for (int k = 1; k <= 9; ++k) {
        r.set_warehouse_consumption(k, flat_[18 * slot + size_t(k - 1)]);
        // Each slot owns 18 consecutive values, nine current and then nine for the month. For slot
        // 2 and warehouse 3 they are at 36 + 2 = 38 and 36 + 9 + 2 = 47.
        r.set_monthly_consumption(k, sales_month_, flat_[18 * slot + 9 + size_t(k - 1)]);
      }
    }
  }

  // The nine current and the nine month's quantities of a slot, from its record when first met.
  double* flat(int slot) {
    // Both vectors get their full size at once, so the pointers returned stay good for the whole
    // explosion.
    if (touched_.empty()) {
      touched_.assign(size_t(n_ing_) + 1, 0);
      flat_.assign(18 * touched_.size(), 0.0);
    }
    double* at = &flat_[18 * size_t(slot)];
    if (!touched_[size_t(slot)]) {
      touched_[size_t(slot)] = 1;
      // Loading the record first makes the sales add to the month's quantity already stored there
      // instead of replacing it.
      const common::LciRecord r{consumption_.record(slot)};
      for (int k = 1; k <= 9; ++k) {
        at[k - 1] = r.warehouse_consumption(k);
        at[9 + k - 1] = r.monthly_consumption(k, sales_month_);
      }
    }
    return at;
  }

  // --- report and export ---
  static std::string type_title(std::string_view code) {
    if (code[0] == '1') return "Materia prima";
    if (code[0] == '2') return "Mano de obra ";
    return "Equipo       ";
  }

  void page_header(const std::string& code) {
    common::PrintLine& p = paper_;
    p.print(common::printcode::kEmphasised);
    p.print(std::string(77, '\xCD'));
    p.print(common::printcode::kNormal);
    p.end_line();
    p.at(2, "FECHA: " + dates_.today);
    p.at(69, kPage.format(page_number_));
    p.end_line();
    p.print(common::printcode::kDoubleEmphasised);
    p.at(12, "CONSUMOS POR ALMACEN");
    p.end_line();
    p.print(common::printcode::kNormal);
    // Centres the name on the 77 columns of the rule above: 17 characters start at column (77 -
    // 17) / 2 + 1 = 31.
    p.at(int(std::floor((77 - double(company_.size())) / 2) + 1), company_);
    p.end_line();
    p.at(2, "PLANEACION DE COCINA Y BAR");
    p.at(30, "Ventas del dia " + dates_.sales);
    title_ = type_title(code);
    p.at(65, title_);
    // The table box below and the rows after it are in condensed print, so the header leaves this
    // mode on.
    p.print(common::printcode::kCondensed);
    p.end_line();
    for (std::string_view box : common::consumption_table_box()) {
      p.print(box);
      p.end_line();
    }
  }

  // Call it before each line that counts towards the page: it either counts that line or starts a
  // new page with the line as its first. The header's own lines are not counted, and the first
  // page gets no form feed.
  void page_break(const std::string& code) {
    if (pages_ != 0) {
      if (line_counter_ < common::kPageLines) {
        line_counter_ += 1;
        return;
      }
      paper_.print("\x0c");
      paper_.end_line();
    }
    page_number_ += 1;
    pages_ += 1;
    page_header(code);
    line_counter_ = 1;
  }

  // The caller must still have the old `type_count_` and `title_` in place, since the text is made
  // from them. There is no page check here, so the counter may pass the page limit; the next
  // page_break then starts a new page.
  void subtotal(const std::string& rows) {
    paper_.print(common::printcode::kCondensed);
    paper_.print(" ");
    paper_.end_line();
    paper_.print(plat::format_using("TOTAL         :    #####  ", {type_count_}) + title_ + " En " + unit_name_ + "  ");
    paper_.end_line();
    line_counter_ += 2;
    csv_ += rows;
  }

  void report() {
    // Both names are 18 bytes wide; \xA0 is the accented a in the DOS code page.
    unit_name_ = purchase_units_ ? "Unidad de compra  " : "Unidad de an\xA0lisis";
    const double records = ingredients_.records();
    std::string previous_type = "0", previous_group = "00", pending;
    bool pending_title = false, printed = false;
    double global = 0, cost = 0;
    for (long long i = 1; i <= (long long)n_ing_; ++i) {
      const common::IngredientRecord r{ingredients_.record(i)};
      if (r.empty_slot() || double(i) > records) continue;
      const double analysis_cost = round4(r.analysis_unit_cost());
      const std::string unit = purchase_units_ ? r.purchase_unit() : r.analysis_unit();
      const double factor = r.conversion_factor_used();
      const std::string code = r.key_code();
      if (code.substr(0, 1) != previous_type) {
        previous_type = code.substr(0, 1);
        // A type that printed no rows gets no subtotal, which also covers the first type met.
        // `title_` changes only afterwards, as the subtotal still names the type just finished.
        if (type_count_ != 0) {
          subtotal(common::cua_type_subtotal_row(type_count_, title_, unit_name_));
          type_count_ = 0;
        }
        previous_group = "00";
        title_ = type_title(code);
        pending_title = false;
      }
      if (code.substr(1, 2) != previous_group) {
        previous_group = code.substr(1, 2);
        // Drops the title of a group that had nothing to show.
        pending_title = false;
      }
      if (common::is_group_title(code)) {
        // The title is only remembered; it is printed when the first ingredient with consumption
        // follows it.
        pending = r.description();
        pending_title = true;
        continue;
      }
      const common::LciRecord lci{consumption_.record(i)};
      std::array<double, 9> q{};
      bool shown = false;
      for (int k = 0; k < 9; ++k) {
        q[size_t(k)] = round4(lci.warehouse_consumption(k + 1));
        // A row needs at least one centre with a full hundredth: 0.0099 gives floor(0.99) = 0 and
        // does not count. Any negative amount counts, since floor takes it to -1 or lower.
        if (std::floor(q[size_t(k)] * 100) != 0) shown = true;
      }
      if (!shown) continue;
      double analysis_total = 0, total = 0;
      // Summed before the conversion below, because the cost of sale multiplies it by a cost per
      // analysis unit.
      for (double v : q) analysis_total += v;
      if (purchase_units_)
        for (double& v : q) v = round4(v / factor);
      for (double v : q) total += v;
      // The conversion can round everything away: 0.04 with a factor of 1000 is 0.00004, which
      // round4 makes 0.
      if (std::all_of(q.begin(), q.end(), [](double v) { return v == 0; })) continue;

      if (pending_title) {
        // The blank line, the title and its first row must fit together, three lines in all. If
        // they do not, the counter is pushed past the limit so that page_break starts a new page
        // and the title is not left alone at the foot.
        if (line_counter_ + 3 > common::kPageLines) line_counter_ = common::kPageLines + 1;
        page_break(code);
        paper_.end_line();
        line_counter_ += 1;
        paper_.print(common::printcode::kEmphasised);
        paper_.at(7, pending);
        paper_.end_line();
        pending_title = false;
      }
      page_break(code);
      const std::string description = r.description();
      paper_.print(common::printcode::kCondensed);
      paper_.at(2, code);
      // Cut to 27 characters so that it ends before the unit at column 38; the CSV row gets the
      // whole description.
      paper_.at(10, description.substr(0, 27));
      paper_.at(38, unit);
      // The nine centres stand at columns 42, 51 and so on to 114, and a zero is left blank.
      for (int k = 0; k < 9; ++k)
        if (q[size_t(k)] != 0) paper_.at(42 + 9 * k, kQuantity, q[size_t(k)]);
      paper_.at(123, kTotal, total);
      paper_.end_line();
      printed = true;
      type_count_ += 1;
      global += 1;
      cost += analysis_total * analysis_cost;
      csv_ += common::cua_ingredient_row(code, description, unit, q, total);
    }
    // The loop closes a type only when the next one begins, so the last type is closed here.
    if (printed && type_count_ != 0) subtotal(common::cua_last_type_subtotal_rows(type_count_, title_, unit_name_));
    if (printed && global != 0) {
      paper_.print(common::printcode::kCondensed);
      paper_.print(" ");
      paper_.end_line();
      paper_.print(plat::format_using("TOTAL GLOBAL  :    #####  Insumos", {global}));
      paper_.end_line();
      paper_.print(plat::format_using("COSTO DE VENTA:  $ ###,###,###.##", {cost}));
      paper_.end_line();
      line_counter_ += 3;
      csv_ += common::cua_global_total_rows(global) + common::cua_cost_of_sale_row(cost);
      // Fills the last page with blank lines up to a fixed count. With the counter at 50 that is 8
      // lines when there is a single page and 7 otherwise; a counter already past the count adds
      // none.
      if (pages_ != 0)
        for (int n = 0; n < int((pages_ == 1 ? 58 : 57) - line_counter_); ++n) paper_.end_line();
    }
  }

  // The amount of one ingredient that a single unit sold of the current concept consumes, waste
  // included.
  struct Add {
    int slot;
    float factor;
  };

  const plat::DosPaths& paths_;
  std::string computer_date_;
  WholeFile ingredients_, type4_, type5_, concepts_, sales_, consumption_;
  common::CodeDimensions dims_{};
  std::string company_;
  bool purchase_units_ = false, include_waste_ = false;
  int sales_month_ = 0;
  Dates dates_;
  double n_ing_ = 0, n_con_ = 0;
  std::vector<Sub> subs4_, subs5_;
  std::vector<int8_t> in_use_;
  std::vector<Add> adds_;
  std::vector<uint8_t> touched_;
  std::vector<double> flat_;
  std::string csv_;
  common::PrintLine paper_;  // the whole report, by the printer's column rule
  std::string unit_name_, title_;
  double line_counter_ = common::kPageLines + 1, page_number_ = 0, pages_ = 0, type_count_ = 0;
};

}  // namespace bound
