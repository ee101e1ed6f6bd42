#pragma once
// The browser build's writable directory (settings, photos, the level file) kept in the
// browser's IndexedDB. The directory lives in memory while the game runs; every file that
// writeFileAtomically puts in place is saved at once (one save at a time; a file written
// during a save goes with the next). A save is one IndexedDB transaction and holds whole
// files only (a temporary file never exists between two frames), so a tab closed at any
// moment leaves each file as it was before or as it was written, never half.

#include <functional>
#include <string>

namespace eng {

class PersistentStorage {
 public:
  // Keeps `directory` in IndexedDB, loads what the browser kept of it, and hears of every
  // file written. `ready` runs once, true when the kept files are in place, false (logged)
  // when the browser has no IndexedDB (private windows of some browsers): the directory then
  // works in memory for this visit only.
  static void mount(const std::string& directory, std::function<void(bool)> ready);
  // Saves the directory now, or when the save in flight ends (the page is being hidden).
  static void save();
  // A save in flight or waiting (the browser test waits for it to end).
  static bool busy();
};

}  // namespace eng
