#include "host/desktop/start_times.h"

#include <cstdio>

namespace host {

StartTimes& StartTimes::instance() {
  static StartTimes times;
  return times;
}

void StartTimes::enable() {
  enabled_ = true;
  const double seconds = std::chrono::duration<double>(origin_.time_since_epoch()).count();
  std::fprintf(stderr, "start: main entered at %.6f s of the monotonic clock\n", seconds);
}

void StartTimes::step(const char* name) {
  if (!enabled_)
    return;
  const Clock::time_point now = Clock::now();
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  std::fprintf(stderr, "start: %s %.1f ms (+%.1f ms)\n", name, ms(now - origin_), ms(now - last_));
  last_ = now;
}

}  // namespace host
