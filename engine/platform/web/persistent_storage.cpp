#include "engine/platform/web/persistent_storage.h"

#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/storage/file_utils.h"

namespace {

std::function<void(bool)>& readyHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

// clang-format off
EM_JS(void, glimmora_storage_mount, (const char* directory), {
  const dir = UTF8ToString(directory).replace(new RegExp("/+$"), "");
  const s = Module.glimmoraStorage = {dir, inFlight: false, again: false, lastTime: 0};
  try {
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    _glimmora_storage_loaded(0);
    return;
  }
  FS.syncfs(true, error => _glimmora_storage_loaded(error ? 0 : 1));
});

EM_JS(void, glimmora_storage_written, (const char* path), {
  // Saves compare times of change: two writes within one millisecond must still differ.
  const s = Module.glimmoraStorage;
  if (!s) return;
  const now = Math.max(Date.now(), s.lastTime + 1);
  s.lastTime = now;
  try { FS.utime(UTF8ToString(path), now, now); } catch (e) {}
});

EM_JS(void, glimmora_storage_save, (), {
  const s = Module.glimmoraStorage;
  if (!s) return;
  if (s.inFlight) { s.again = true; return; }
  s.inFlight = true;
  FS.syncfs(false, error => {
    s.inFlight = false;
    if (error) {
      console.warn("storage: saving to IndexedDB failed; trying again in a second", error);
      setTimeout(() => _glimmora_storage_save_again(), 1000);
    } else if (s.again) {
      s.again = false;
      _glimmora_storage_save_again();
    }
  });
});

EM_JS(int, glimmora_storage_busy, (), {
  const s = Module.glimmoraStorage;
  return s && (s.inFlight || s.again) ? 1 : 0;
});
// clang-format on

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void glimmora_storage_loaded(int ok) {
  if (!ok)
    eng::logLine("storage", "no IndexedDB: settings and photos last for this visit only");
  if (auto handler = std::move(readyHandler()))
    handler(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void glimmora_storage_save_again() {
  glimmora_storage_save();
}

}  // extern "C"

namespace eng {

void PersistentStorage::mount(const std::string& directory, std::function<void(bool)> ready) {
  readyHandler() = std::move(ready);
  setFileWrittenListener([](const std::string& path) {
    glimmora_storage_written(path.c_str());
    glimmora_storage_save();
  });
  glimmora_storage_mount(directory.c_str());
}

void PersistentStorage::save() {
  glimmora_storage_save();
}

bool PersistentStorage::busy() {
  return glimmora_storage_busy() != 0;
}

}  // namespace eng
