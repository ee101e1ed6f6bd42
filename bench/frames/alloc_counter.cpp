// A counting global allocator for the frame benchmark: every operator new on the main thread
// adds one, so a frame's heap allocations are the difference across it.

#include "bench/frames/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace bench {
namespace {

thread_local bool countThisThread = false;
// Not atomic, so at most one thread may opt in to counting.
unsigned long long allocations = 0;
int tracesLeft = 0;
bool tracing = false;

void count() {
  if (!countThisThread)
    return;
  ++allocations;
  // `tracing` stops recursion: an allocation made while a trace is being taken is still counted
  // above but starts no trace of its own.
  if (tracesLeft > 0 && !tracing) {
    tracing = true;
    --tracesLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    // write and backtrace_symbols_fd go straight to the descriptor without allocating, unlike
    // backtrace_symbols.
    static const char kMark[] = "--- allocation\n";
    (void)!write(2, kMark, sizeof kMark - 1);
    backtrace_symbols_fd(frames, n, 2);
    tracing = false;
  }
}

// Counts a request once, however often it is retried. malloc(0) may return null, which here would
// look like exhaustion, so zero becomes one byte. A new-handler must free memory, throw or end the
// program; otherwise the loop keeps calling it.
void* allocate(std::size_t size) {
  count();
  if (size == 0)
    size = 1;
  for (;;) {
    if (void* p = std::malloc(size))
      return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler)
      throw std::bad_alloc();
    handler();
  }
}

void* allocateAligned(std::size_t size, std::size_t alignment) {
  count();
  // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 becomes 35 / 16 * 16 = 32, and
  // zero becomes one whole alignment unit.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment))
    return p;
  throw std::bad_alloc();
}

}  // namespace

void countAllocationsOnThisThread() {
  countThisThread = true;
}

void traceNextAllocations(int n) {
  void* frames[2];
  backtrace(frames, 2);  // loads the unwinder now, not inside a traced allocation
  // Replaces whatever was left, so 0 switches tracing off.
  tracesLeft = n;
}

unsigned long long allocationCount() {
  return allocations;
}

}  // namespace bench

void* operator new(std::size_t size) {
  return bench::allocate(size);
}
void* operator new[](std::size_t size) {
  return bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return bench::allocateAligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return bench::allocateAligned(size, static_cast<std::size_t>(alignment));
}
// Every form of new above gets its memory from malloc or aligned_alloc, so each delete can use
// free and ignore size and alignment.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
