// Runs before the game's module: downloads the resource packs (packs.json names them). The
// game waits for the first one (what the splash shows); the second comes in the background,
// and Module.glimmoraDownload tells the game how much of it has arrived ({loaded, total,
// done}), which the splash's bar then shows.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const dependency = 'glimmora-first-pack';
  addRunDependency(dependency);
  const download = Module.glimmoraDownload = {loaded: 0, total: 0, done: false};
  const failed = (what, error) => {
    const text = 'cannot load ' + what + ': ' + error;
    console.error(text);
    if (Module.onGameFailed) Module.onGameFailed(text);
  };

  // The bytes of `url`, `onBytes(count)` told as they arrive.
  const fetchBytes = async (url, size, onBytes) => {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP status ' + response.status);
    const bytes = new Uint8Array(size);
    let at = 0;
    const reader = response.body.getReader();
    for (;;) {
      const chunk = await reader.read();
      if (chunk.done) break;
      const value = chunk.value;
      if (at + value.length > size) throw new Error(url + ' is longer than packs.json says');
      bytes.set(value, at);
      at += value.length;
      onBytes(at);
    }
    if (at !== size) throw new Error(url + ' is shorter than packs.json says');
    return bytes;
  };

  const unpack = (root, pack, bytes) => {
    for (const file of pack.files) {
      const name = file[0], offset = file[1], size = file[2];
      const path = root + '/' + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(offset, offset + size));
    }
  };

  (async () => {
    let manifest;
    try {
      const response = await fetch('packs.json', {cache: 'no-cache'});
      manifest = await response.json();
    } catch (error) {
      return failed('packs.json', error);
    }
    const first = manifest.packs[0], rest = manifest.packs[1];
    try {
      unpack(manifest.root, first, await fetchBytes(first.url, first.size, () => {}));
    } catch (error) {
      return failed(first.url, error);
    }
    download.total = rest.size;
    Module.glimmoraTimes = Module.glimmoraTimes || {};
    Module.glimmoraTimes.firstPack = performance.now();
    removeRunDependency(dependency);
    try {
      const bytes = await fetchBytes(rest.url, rest.size, n => { download.loaded = n; });
      unpack(manifest.root, rest, bytes);
      download.done = true;
    } catch (error) {
      failed(rest.url, error);
    }
  })();
});
