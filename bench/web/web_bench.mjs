// The web build's figures: download sizes (as served, gzip), the first frame after navigation
// (fresh visits), and frame times per scene while the demo plays in real time (one game frame
// per browser frame), in headless Chromium with SwiftShader's WebGL.
//
//   node bench/web/web_bench.mjs [--web build-web] [--visits 5] [--parts start,scenes]
//
// Prints a Markdown table for the README.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {findOnPath, launch, openPage, play, serve} from '../../tests/web/chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const kFrameMs = 1000 / 60;
// A browser frame this long missed at least one display refresh.
const kLateMs = kFrameMs * 1.5;
const kPollMs = 250;
const kDemoSeconds = 900;

const args = process.argv.slice(2);
const read = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const web = path.resolve(read('--web', path.join(root, 'build-web')));
const visits = Number(read('--visits', '5'));
// What to measure: the start (sizes and first frames), the scenes (the real-time demo), or both.
const parts = read('--parts', 'start,scenes').split(',');
const browserPath = read('--browser', process.env.CHROMIUM || findOnPath('chromium'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-web-bench-'));

const mb = bytes => (bytes / 1e6).toFixed(2) + ' MB';
const gz = file => zlib.gzipSync(fs.readFileSync(path.join(web, file)), {level: 6}).length;
const raw = file => fs.statSync(path.join(web, file)).size;
const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] : NaN;
};

function sizes() {
  const code = gz('glimmora.wasm') + gz('glimmora.js');
  const first = code + gz('index.html') + gz('packs.json') + gz('first.pack');
  const data = raw('first.pack') + raw('rest.pack');
  return {code, first, data, dataGz: gz('first.pack') + gz('rest.pack'),
          wasm: raw('glimmora.wasm'), js: raw('glimmora.js')};
}

// What each visit's start reached when (ms after navigation).
const steps = [];

async function firstFrames(url) {
  const times = [];
  for (let i = 0; i < visits; ++i) {
    const browser = await launch(browserPath, path.join(work, 'visit-' + i));
    try {
      const page = await openPage(browser, url, []);
      const marks = await page.evaluate(async () => {
        while (!(self.Module && Module.glimmoraFrames && Module.glimmoraFrames.first))
          await new Promise(resolve => setTimeout(resolve, 5));
        return {...Module.glimmoraTimes, first: Module.glimmoraFrames.first};
      });
      times.push(marks.first);
      steps.push(marks);
    } finally {
      await browser.close();
    }
  }
  return times;
}

// The demo in real time; each poll's browser frames count for the scene running then. What
// happens to the page (its renderer crashing, the page closing or navigating, the browser
// going) is written down with the scene and the time, and so is the page's memory, so that a
// run that loses its page says why.
async function sceneFrames(url) {
  const browser = await launch(browserPath, path.join(work, 'demo'));
  const perScene = new Map();
  const events = [];
  const memory = {wasm: 0, js: 0};
  let scene = '', started = Date.now();
  const note = what => events.push(`${((Date.now() - started) / 1000).toFixed(1)} s, ${scene || 'no scene'}: ${what}`);
  browser.on('disconnected', () => note('the browser went away'));
  try {
    const log = [];
    const page = await openPage(browser, url + '?test', log);
    page.on('error', error => note('the page crashed: ' + error.message));
    page.on('close', () => note('the page closed'));
    page.on('framenavigated', frame => { if (frame === page.mainFrame()) note('the page navigated to ' + frame.url()); });
    const source = fs.readFileSync(path.join(root, 'host', 'demo', 'demo.script'), 'utf8');
    started = Date.now();
    const done = play(page, source, {seconds: kDemoSeconds, fast: false});
    let finished = false;
    done.then(() => { finished = true; }, () => { finished = true; });
    while (!finished) {
      await new Promise(resolve => setTimeout(resolve, kPollMs));
      let sample;
      try {
        sample = await page.evaluate(() => {
          const f = Module.glimmoraFrames;
          return {
            state: Module._glimmora_test_state ? JSON.parse(UTF8ToString(Module._glimmora_test_state())) : null,
            ticks: f ? f.ticks.splice(0) : [], work: f ? f.work.splice(0) : [],
            wasm: typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0,
            js: performance.memory ? performance.memory.usedJSHeapSize : 0,
          };
        });
      } catch (error) {
        note('the page did not answer: ' + error.message);
        break;
      }
      memory.wasm = Math.max(memory.wasm, sample.wasm);
      memory.js = Math.max(memory.js, sample.js);
      if (!sample.state || !sample.state.scene) continue;
      scene = sample.state.scene;
      const entry = perScene.get(scene) || {ticks: [], work: []};
      entry.ticks.push(...sample.ticks);
      entry.work.push(...sample.work);
      perScene.set(scene, entry);
    }
    const end = await done.catch(error => ({exit: -1, line: 0, message: error.message}));
    if (end.exit !== 0) {
      throw new Error(`the demo did not end well (line ${end.line}: ${end.message}); ` +
                      `what happened: ${events.join('; ') || 'nothing seen'}; ` +
                      `page memory at most ${mb(memory.wasm)} wasm, ${mb(memory.js)} JS`);
    }
  } finally {
    await browser.close();
  }
  return {perScene, memory};
}

const server = await serve(web);
try {
  const s = sizes();
  const first = parts.includes('start') ? await firstFrames(server.url) : [];
  const demo = parts.includes('scenes') ? await sceneFrames(server.url) : null;
  console.log(`Chromium ${browserPath}, SwiftShader WebGL, ${os.cpus().length} cores, ` +
              `${visits} fresh visits\n`);
  console.log('| figure | value | goal |');
  console.log('|---|---|---|');
  console.log(`| wasm + JS, gzip | ${mb(s.code)} (${mb(s.wasm)} + ${mb(s.js)} raw) | <= 1.2 MB |`);
  console.log(`| first download before the splash, gzip | ${mb(s.first)} | <= 2 MB |`);
  console.log(`| all data (packs) | ${mb(s.data)} (${mb(s.dataGz)} gzip) | <= 10 MB |`);
  if (first.length) {
    console.log(`| first frame after navigation | median ${median(first).toFixed(0)} ms ` +
                `(${first.map(t => t.toFixed(0)).join(', ')}) | <= 1500 ms |`);
    // A mark some visits have not reached by their first frame (the worker's early WebGL
    // context may still be at work) counts over the visits that have it.
    const stepNames = [...new Set(steps.flatMap(Object.keys))];
    const stepMedian = name => median(steps.filter(s => name in s).map(s => s[name]));
    stepNames.sort((a, b) => stepMedian(a) - stepMedian(b));
    console.log('\nStart of a visit, ms after navigation (median): ' + stepNames.map(n => {
      const reached = steps.filter(s => n in s).length;
      return `${n} ${stepMedian(n).toFixed(0)}${reached < steps.length ? ` (${reached} of ${steps.length} visits)` : ''}`;
    }).join(', '));
  }
  if (demo) {
    console.log(`\nThe demo in real time (one game frame per browser frame); page memory at most ` +
                `${mb(demo.memory.wasm)} wasm, ${mb(demo.memory.js)} JS heap.\n`);
    console.log('| scene | browser frames | fps | frame ms median | p90 | late (> 25 ms) | work ms median | p90 |');
    console.log('|---|---|---|---|---|---|---|---|');
    for (const [scene, e] of demo.perScene) {
      if (e.ticks.length < 10) continue;
      const mean = e.ticks.reduce((a, b) => a + b, 0) / e.ticks.length;
      const late = e.ticks.filter(t => t > kLateMs).length / e.ticks.length;
      console.log(`| ${scene} | ${e.ticks.length} | ${(1000 / mean).toFixed(1)} | ` +
                  `${median(e.ticks).toFixed(1)} | ${quantile(e.ticks, 0.9).toFixed(1)} | ` +
                  `${(late * 100).toFixed(1)} % | ${median(e.work).toFixed(2)} | ` +
                  `${quantile(e.work, 0.9).toFixed(2)} |`);
    }
  }
} finally {
  server.stop();
  fs.rmSync(work, {recursive: true, force: true});
}
