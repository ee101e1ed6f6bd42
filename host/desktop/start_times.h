#pragma once
// --start-times: what each step of start-up took, one line per step on standard error
// ("start: STEP AT ms (+TOOK ms)", AT from the start of main), after a first line with the
// monotonic clock at the start of main, so that a caller that noted when it started the
// process can tell what came before main. Off, a step costs a branch.

#include <chrono>

namespace host {

class StartTimes {
 public:
  // The clock starts at the first call (main's first line).
  static StartTimes& instance();
  void enable();
  void step(const char* name);

 private:
  using Clock = std::chrono::steady_clock;
  StartTimes() : origin_(Clock::now()), last_(origin_) {}
  Clock::time_point origin_, last_;
  bool enabled_ = false;
};

}  // namespace host
