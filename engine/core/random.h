#pragma once
// The engine's one random source: a 32-bit Mersenne twister, seedable by the host, so that
// every random choice of the game is reproducible in tests.

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
  void seed(uint32_t s) { engine_.seed(s); }
  // A uniformly distributed 32-bit value.
  uint32_t next() { return static_cast<uint32_t>(engine_()); }
  // A value in [low, high], both inclusive.
  int range(int low, int high) {
    return low + static_cast<int>(next() % static_cast<uint32_t>(high - low + 1));
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

}  // namespace eng
