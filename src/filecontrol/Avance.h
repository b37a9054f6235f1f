#pragma once
// The progress of one check's pass: the bar's total and position per record,
// and a pass of the pending events every 100 ms or so, so that the window
// keeps painting through a long run. The run has no cancel button; the
// progress window keeps its owner disabled, so no input starts other work.

#include <chrono>
#include <cstdint>

class AvanceControl {
 public:
  // MENSESPERATOTAL(total).
  explicit AvanceControl(std::int32_t total);
  // MENSESPERAPOSICION(i) at the top of record i (1, 2, ...).
  void registro(std::int32_t i);

 private:
  std::chrono::steady_clock::time_point ultimo_;
};
