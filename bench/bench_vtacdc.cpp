// The sales report on a large generated installation: every concept sold in all nine centres,
// both reports, the unit costs computed from the recipes (the sample's surcharges), printed to
// a spool file. Times the whole run from the first screen to the end and counts the record
// reads and writes; beside it, in the same run, the bound of the same work done in memory:
// the catalogue and sales files read whole, the same costing over the same recipe walk, the
// same report lines formatted into one buffer, the concept file and the spool each written
// once. The bench checks that both left the same concept file (the same unit costs, byte for
// byte) and prints the ratio.
//
//   bench_vtacdc [concepts]      (20000 unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/sold_installation.hpp"
#include "common/codes.hpp"
#include "common/dates.hpp"
#include "common/records.hpp"
#include "plat/numfmt.hpp"
#include "plat/printer.hpp"
#include "platform/testing/station.hpp"
#include "reports/vtacdc/costing.hpp"
#include "reports/vtacdc/vtacdc.hpp"
#include "tests/support/hosted_programs.hpp"
#include "tools/sample/sample.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_whole(const fs::path& f, const std::string& bytes) {
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}
fs::path data_file(const sample::Summary& s, const std::string& name) {
  return s.data_dir / (name.size() > 2 && name[1] == ':' ? name.substr(2) : name);
}
plat::Bytes record(std::string& file, int length, long long recno) {
  return plat::Bytes(reinterpret_cast<uint8_t*>(file.data()) + size_t(length) * size_t(recno - 1), size_t(length));
}

// The catalogue held in memory, read whole: the walk's source for the bound.
class MemorySource : public quantify::CatalogueSource {
 public:
  MemorySource(std::string& ingredients, std::string& type4, std::string& type5, const quantify::CatalogueShape& shape)
      : ingredients_(ingredients), type4_(type4), type5_(type5), shape_(shape) {}
  bool ingredient(const quantify::WalkLine& line, double& cost) override {
    const common::IngredientRecord r(record(ingredients_, common::IngredientRecord::kLength, line.slot));
    cost = r.analysis_unit_cost();
    return !r.empty_slot();
  }
  bool subrecipe(const quantify::WalkLine& line, double parent, const quantify::LinesWalker& walker,
                 double& total) override {
    const int type = line.names == quantify::Names::subrecipe4 ? 4 : 5;
    auto& kept = type == 4 ? kept4_ : kept5_;
    auto it = kept.find(line.slot);
    if (it == kept.end()) {
      const common::SubRecipeRecord r(record(type == 4 ? type4_ : type5_, common::SubRecipeRecord::kLength, line.slot));
      Kept k;
      k.empty = r.empty_slot();
      if (!k.empty) k.lines = quantify::subrecipe_walk_lines(shape_, type, r);
      it = kept.emplace(line.slot, std::move(k)).first;
    }
    if (it->second.empty) return false;
    total = walker(it->second.lines, parent);
    return true;
  }

 private:
  struct Kept {
    bool empty = true;
    std::vector<quantify::WalkLine> lines;
  };
  std::string &ingredients_, &type4_, &type5_;
  quantify::CatalogueShape shape_;
  std::map<int, Kept> kept4_, kept5_;
};

// A printed line built in memory by the report's positioning rule.
struct LineBuilder {
  std::string bytes;
  int column = 0;
  void at(int c, const std::string& text) {
    if (column + 1 < c) {
      bytes.append(size_t(c - column - 1), ' ');
      column = c - 1;
    }
    bytes += text;
    column += int(text.size());
  }
};

// The bound: the same costing and report lines, everything in memory.
double run_bound(const sample::Summary& s, std::string& concepts_out, size_t& printed) {
  const auto t0 = std::chrono::steady_clock::now();
  std::string ingredients = read_whole(data_file(s, s.ingredient_file_name));
  std::string type4 = read_whole(data_file(s, s.type4_file_name));
  std::string type5 = read_whole(data_file(s, s.type5_file_name));
  std::string concepts = read_whole(data_file(s, s.concept_file_name));
  std::string lcc = read_whole(data_file(s, common::lcc_file_name(s.concept_file_name)));
  std::string hand_off = read_whole(s.data_dir / "ARCKMN.KMN");
  const common::HandOffRecord h(record(hand_off, common::HandOffRecord::kLength, 1));

  quantify::CatalogueShape shape;
  shape.dims = s.dimensions;
  shape.ingredient_records = double(ingredients.size() / common::IngredientRecord::kLength);
  shape.type4_records = double(type4.size() / common::SubRecipeRecord::kLength);
  shape.type5_records = double(type5.size() / common::SubRecipeRecord::kLength);
  MemorySource source(ingredients, type4, type5, shape);
  const vtacdc::Surcharges sur{h.iva_pct(), h.uh_pct(), h.ind_pct()};

  std::string spool;
  long long refused = 0;
  double total_cost = 0;
  const long long n = (long long)common::concept_slot_count(s.dimensions);
  for (long long r = 1; r <= n; ++r) {
    common::ConceptRecord c(record(concepts, common::ConceptRecord::kLength, r));
    if (c.empty_slot() || common::is_group_title(c.key_code())) continue;
    const auto computed = vtacdc::cost_concept_from_recipe(c, c.mando_pct(), sur, source, shape, refused);
    const double cost = common::to_ten_thousandths(computed ? *computed : c.unit_cost());
    const double price = common::to_ten_thousandths(c.sale_price());
    c.set_unit_cost(cost);
    const common::LccRecord l(record(lcc, common::LccRecord::kLength, r));
    LineBuilder b;
    b.bytes = "\x1b!\x04";
    b.column = 1;
    b.at(2, c.key_code());
    b.at(10, l.plu());
    b.at(16, c.description().substr(0, 32));
    float units = 0;
    for (int k = 1; k <= 9; ++k) {
      const float q = float(l.centre_quantities(k));
      if (q == 0) continue;
      units += q;
      b.at(48 + 7 * (k - 1), plat::format_using("#######", {double(q)}));
    }
    if (units == 0) continue;
    b.at(111, plat::format_using("########", {double(units)}));
    const vtacdc::Percentages p = vtacdc::concept_percentages(cost, price, c.ideal_cost_pct());
    if (p.cost_pct) b.at(119, vtacdc::percent_text(*p.cost_pct));
    if (p.ideal_pct) b.at(126, vtacdc::percent_text(*p.ideal_pct));
    if (p.marked) b.at(133, "*");
    spool += b.bytes + "\r\n";
    total_cost += double(units) * cost;
  }
  write_whole(data_file(s, s.concept_file_name), concepts);
  write_whole(s.data_dir / "BOUND.PRN", spool);
  concepts_out = concepts;
  printed = spool.size();
  (void)total_cost;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 20000;

  const benchinstall::SoldInstallation inst(size);
  const sample::Summary& sum = inst.summary;
  const std::string pristine = read_whole(data_file(sum, sum.concept_file_name));

  // The program, printing to a spool file of the installation.
  plat::testing::Station st(inst.path());
  testsupport::add_outside_stand_ins(st);
  plat::MachineConfig cfg;
  cfg.printer = "file:" + (inst.path() / "LPT1.PRN").string();
  auto spool = plat::make_printer_port(cfg);
  st.machine().printer = spool.get();
  vtacdc::IoCounts counts;
  st.add_program("VTACDC", [&](plat::Runtime& rt) { vtacdc::run(rt, {&counts}); });
  st.keys("{Enter}{Enter}{Enter}{Enter}{Enter}1|{Esc}");
  const auto t0 = std::chrono::steady_clock::now();
  const auto out = st.run("VTACDC");
  const double program_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (out.script_exhausted || out.error) {
    std::fprintf(stderr, "the run did not end normally\n");
    return 1;
  }
  const std::string by_program = read_whole(data_file(sum, sum.concept_file_name));
  const auto spool_bytes = fs::file_size(inst.path() / "LPT1.PRN");

  // The bound, over the same installation as it was before the program ran.
  write_whole(data_file(sum, sum.concept_file_name), pristine);
  std::string by_bound;
  size_t bound_printed = 0;
  const double bound_s = run_bound(sum, by_bound, bound_printed);

  std::printf("installation: %d concepts (%d with sales), %d raw materials, %d labour, %d equipment, %d type-4, "
              "%d type-5\n",
              sum.concepts, sum.concepts_with_sales, sum.raw_materials, sum.labour, sum.equipment, sum.type4,
              sum.type5);
  std::printf("program: %.3f s, %lld record reads, %lld record writes, %ju spool bytes\n", program_s, counts.reads,
              counts.writes, std::uintmax_t(spool_bytes));
  std::printf("bound in memory: %.3f s (%zu bytes of report lines)\n", bound_s, bound_printed);
  std::printf("ratio program / bound: %.1f\n", program_s / bound_s);
  if (by_program != by_bound) {
    std::printf("the program and the bound left different concept files\n");
    return 1;
  }
  std::printf("the program and the bound left the same concept file\n");
  return 0;
}
