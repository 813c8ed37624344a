// How many bytes the renderer sends and how long a full render takes.
#include <chrono>
#include <cstdio>
#include <random>

#include "plat/ansi_renderer.hpp"

int main() {
  using clock = std::chrono::steady_clock;
  plat::AnsiRenderer renderer;
  plat::VideoPage page;
  // The fixed seed gives the same page on every run, so the byte counts printed below can be
  // compared from one run to the next.
  std::mt19937 rng(80);
  // A screen like the programs draw: a frame, runs of text in a few colours.
  const uint8_t attrs[] = {0x1F, 0x17, 0x70, 0xF0, 0x4E, 0x1E};
  for (int r = 1; r <= plat::kRows; ++r) {
    const uint8_t attr = attrs[rng() % 6];
    for (int c = 1; c <= plat::kCols; ++c) {
      const bool edge = r == 1 || r == plat::kRows || c == 1 || c == plat::kCols;
      page.at(r, c) = {uint8_t(edge ? 0xCD : 0x20 + rng() % 0x60), edge ? uint8_t(0x1F) : attr};
    }
  }

  // The three renders share this shadow and must stay in this order: the first has nothing to
  // compare with, the second finds one changed cell, the third finds none.
  plat::TerminalShadow shadow;
  const size_t full_bytes = renderer.render(page, shadow).size();
  page.at(12, 40) = {0xC9, 0xF0};
  const size_t one_cell_bytes = renderer.render(page, shadow).size();
  const size_t unchanged_bytes = renderer.render(page, shadow).size();

  constexpr int kIterations = 5000;
  size_t total = 0;
  const auto t0 = clock::now();
  for (int i = 0; i < kIterations; ++i) {
    // Without this reset, every pass after the first would compare the page with itself and time
    // the unchanged case instead of a full repaint.
    shadow.valid = false;
    total += renderer.render(page, shadow).size();
  }
  const double full_us = std::chrono::duration<double, std::micro>(clock::now() - t0).count() / kIterations;

  const auto t1 = clock::now();
  for (int i = 0; i < kIterations; ++i) {
    // Row and column advance together, so the changed cell moves over the page. For i = 30 the
    // letter is 'E', since 30 % 26 is 4.
    page.at(1 + i % plat::kRows, 1 + i % plat::kCols).ch = uint8_t('A' + i % 26);
    total += renderer.render(page, shadow).size();
  }
  const double diff_us = std::chrono::duration<double, std::micro>(clock::now() - t1).count() / kIterations;

  std::printf("full repaint:          %zu bytes\n", full_bytes);
  std::printf("one-cell change:       %zu bytes\n", one_cell_bytes);
  std::printf("nothing changed:       %zu bytes\n", unchanged_bytes);
  std::printf("full render:           %.1f us (%d iterations)\n", full_us, kIterations);
  std::printf("one-cell diff render:  %.1f us (%d iterations)\n", diff_us, kIterations);
  return total == 0;  // keeps the loops from being optimised away
}
