// Runs before the game's module: compiles the code and downloads the resource packs
// (packs.json names them), taking over what the page has already started
// (Module.glimmoraStart: code, manifest, firstPack). The game waits for the first pack (what the
// splash shows); the second comes in the background, and Module.glimmoraDownload tells the
// game how much of it has arrived ({loaded, total, done}), which the splash's bar then shows.
Module.glimmoraTimes = Module.glimmoraTimes || {};
Module.glimmoraStart = Module.glimmoraStart || {};

// The code: compiled while it downloads where the page started that, else from its bytes.
Module.instantiateWasm = function (imports, receiveInstance) {
  const start = Module.glimmoraStart;
  const fromBytes = () => fetch('glimmora.wasm', {credentials: 'same-origin'})
      .then(response => {
        if (!response.ok) throw new Error('glimmora.wasm: HTTP status ' + response.status);
        return response.arrayBuffer();
      })
      .then(bytes => WebAssembly.compile(bytes));
  const compiled = start.code ? start.code.catch(fromBytes) : fromBytes();
  compiled
      .then(module => WebAssembly.instantiate(module, imports).then(instance => {
        Module.glimmoraTimes.code = performance.now();
        receiveInstance(instance, module);
      }))
      .catch(error => {
        console.error('cannot load glimmora.wasm: ' + error);
        if (Module.onGameFailed) Module.onGameFailed('cannot load glimmora.wasm: ' + error);
      });
  return {};  // the exports come with receiveInstance
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const dependency = 'glimmora-first-pack';
  addRunDependency(dependency);
  const start = Module.glimmoraStart;
  const download = Module.glimmoraDownload = {loaded: 0, total: 0, done: false};
  const failed = (what, error) => {
    const text = 'cannot load ' + what + ': ' + error;
    console.error(text);
    if (Module.onGameFailed) Module.onGameFailed(text);
  };

  // The bytes of `response` (of `url`), `onBytes(count)` told as they arrive.
  const readBytes = async (url, response, size, onBytes) => {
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
      manifest = await (start.manifest ||
                        fetch('packs.json', {cache: 'no-cache'}).then(r => r.json()));
    } catch (error) {
      return failed('packs.json', error);
    }
    const first = manifest.packs[0], rest = manifest.packs[1];
    try {
      // The page fetched the first pack under its usual name; another name is fetched here.
      const early = start.firstPack && first.url === 'first.pack' ? start.firstPack : null;
      const response = await (early ? early.catch(() => fetch(first.url)) : fetch(first.url));
      unpack(manifest.root, first, await readBytes(first.url, response, first.size, () => {}));
    } catch (error) {
      return failed(first.url, error);
    }
    download.total = rest.size;
    Module.glimmoraTimes.firstPack = performance.now();
    removeRunDependency(dependency);
    try {
      // After the first, so that the two do not share the line.
      const bytes = await readBytes(rest.url, await fetch(rest.url), rest.size,
                                    n => { download.loaded = n; });
      unpack(manifest.root, rest, bytes);
      download.done = true;
    } catch (error) {
      failed(rest.url, error);
    }
  })();
});
