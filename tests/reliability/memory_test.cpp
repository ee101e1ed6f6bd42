// The demo played many times in one process: what stays resident after the last round is what
// stayed after the first, give or take a little.

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/reliability/reliability_support.h"

namespace {

// Sanitizer builds keep freed memory aside on purpose and run many times slower: there the
// rounds only have to pass (their leak checker judges the memory).
constexpr int kRounds = reliability::kSanitized ? 3 : 20;
constexpr double kAllowedGrowth = 0.05;

TEST(MemoryTest, TwentyDemoRoundsKeepTheirResidentMemory) {
  host_test::Sandbox sandbox;
  const host_test::RunResult result = reliability::runHeadless(
      {"--repeat", std::to_string(kRounds), "--window-size", reliability::kTinyView}, sandbox, 600);
  ASSERT_EQ(result.exitCode, 0) << result.err.substr(0, 4000);
  std::vector<long long> resident;
  for (const std::string& line : reliability::lines(result.out)) {
    int round = 0, rounds = 0;
    long long kib = 0;
    if (std::sscanf(line.c_str(), "repeat: round %d of %d: resident %lld KiB", &round, &rounds,
                    &kib) == 3)
      resident.push_back(kib);
  }
  ASSERT_EQ(resident.size(), static_cast<std::size_t>(kRounds)) << result.out;
  const double growth = static_cast<double>(resident.back() - resident.front()) /
                        static_cast<double>(resident.front());
  std::printf("resident after round 1: %lld KiB, after round %d: %lld KiB (%+.2f %%)\n",
              resident.front(), kRounds, resident.back(), growth * 100);
  ::testing::Test::RecordProperty("resident_growth_percent", std::to_string(growth * 100));
  if (!reliability::kSanitized) {
    EXPECT_LE(growth, kAllowedGrowth)
        << "resident memory per round: " << ::testing::PrintToString(resident);
  }
}

}  // namespace
