#pragma once
// Heap allocations (operator new) made on the threads that asked to be counted.

namespace bench {

// Counts this thread's allocations from now on (the main thread of the benchmark).
void countAllocationsOnThisThread();
// Prints a backtrace (standard error) for each of the next `n` counted allocations.
void traceNextAllocations(int n);
// Allocations counted so far.
unsigned long long allocationCount();

}  // namespace bench
