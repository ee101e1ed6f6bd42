#pragma once
// Work posted from any thread, run on the main thread at the start of the next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
 public:
  // Thread-safe: may be called from any thread.
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Main thread: runs the tasks posted so far, in order. Tasks posted while running wait for
  // the next call.
  void drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(tasks_);
    }
    for (auto& task : batch)
      task();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
