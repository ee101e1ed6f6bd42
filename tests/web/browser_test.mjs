// The web build in a real browser: headless Chromium (SwiftShader's WebGL on the CPU) through
// puppeteer-core. It plays the demo script through the page's test hook, compares every
// screenshot with the native headless render of the same moment, reloads the page and checks
// that progress and photos survived in IndexedDB, loses and restores the WebGL context, and
// checks that a plain visit shows its first frame and that ?script=demo plays.
//
//   node tests/web/browser_test.mjs --web build-web --glimmora build/host/desktop/glimmora
//
// Prints one line per check and "N passed, N failed" at the end; exits 1 when any failed.

import {spawn, spawnSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const demoScript = path.join(root, 'host', 'demo', 'demo.script');

// A pixel differs when one of its colour channels is off by more than this (rasterisers round
// edges and filtered texels differently); a screenshot matches when few enough pixels differ.
const kChannelTolerance = 24;
const kMaxDifferingShare = 0.01;
// Safety nets only: each wait ends as soon as its condition holds.
const kDemoSeconds = 600;
const kWaitSeconds = 60;

function options() {
  const args = process.argv.slice(2);
  const read = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  return {
    web: path.resolve(read('--web', path.join(root, 'build-web'))),
    glimmora: path.resolve(read('--glimmora', path.join(root, 'build', 'host', 'desktop',
                                                        'glimmora'))),
    browser: read('--browser', process.env.CHROMIUM || findOnPath('chromium')),
    work: read('--work', fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-web-'))),
  };
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/' + name;
}

const results = {passed: 0, failed: 0};
function check(name, ok, detail = '') {
  results[ok ? 'passed' : 'failed']++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// The native headless render of the demo, the reference every web screenshot is held to.
function nativeDemo(opt) {
  const out = path.join(opt.work, 'native');
  const data = path.join(opt.work, 'native-data');
  fs.rmSync(out, {recursive: true, force: true});
  fs.rmSync(data, {recursive: true, force: true});
  const run = spawnSync(opt.glimmora, ['--headless', '--script', demoScript, '--out', out,
                                       '--data-dir', data],
                        {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
  if (run.status !== 0) throw new Error(`the native demo failed (${run.status}): ${run.stderr}`);
  return out;
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'host', 'web', 'serve.py'), '--root', dir,
                                     '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.stdout.on('data', chunk => {
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(chunk));
      if (found) resolve({url: found[0], stop: () => server.kill()});
    });
    server.on('exit', code => reject(new Error(`the server ended (${code})`)));
  });
}

async function launch(opt, profile) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root inside its sandbox; other users keep the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: opt.browser, args, protocolTimeout: kDemoSeconds * 1000});
}

async function openPage(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport({width: 640, height: 1136, deviceScaleFactor: 1});
  page.on('console', message => log.push(message.text()));
  page.on('pageerror', error => log.push('page error: ' + error.message));
  page.on('dialog', dialog => dialog.dismiss());  // the exit dialog: Stay
  await page.goto(url);
  return page;
}

const state = page => page.evaluate(() =>
  typeof Module !== 'undefined' && Module.calledRun && Module._glimmora_test_state
      ? JSON.parse(UTF8ToString(Module._glimmora_test_state())) : null);

async function waitFor(page, what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && predicate(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// Plays `source` through the hook, fast; resolves with the script's end state.
async function play(page, source, seconds = kWaitSeconds) {
  await waitFor(page, 'the game to start', s => s.started, kWaitSeconds);
  const error = await page.evaluate(text =>
      Module.ccall('glimmora_test_play', 'string', ['string', 'number'], [text, 1]), source);
  if (error) throw new Error(error);
  return waitFor(page, 'the script to end', s => !s.playing && s.exit >= 0, seconds);
}

const readFiles = (page, dir) => page.evaluate(directory => {
  const out = {};
  const walk = d => {
    for (const name of FS.readdir(d)) {
      if (name === '.' || name === '..') continue;
      const full = d + '/' + name;
      if (FS.isDir(FS.stat(full).mode)) { walk(full); continue; }
      let text = '';
      const bytes = FS.readFile(full);
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      out[full.slice(directory.length + 1)] = btoa(text);
    }
  };
  try { walk(directory); } catch (e) {}
  return out;
}, dir);

// Share of pixels whose colour differs by more than the tolerance, and the largest difference.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    return {share: 1, worst: 255, size: `${a.width}x${a.height} vs ${b.width}x${b.height}`};
  let differing = 0, worst = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]),
                       Math.abs(a.data[i + 2] - b.data[i + 2]));
    worst = Math.max(worst, d);
    if (d > kChannelTolerance) ++differing;
  }
  return {share: differing / (a.width * a.height), worst};
}

const sha = base64 => createHash('sha256').update(Buffer.from(base64, 'base64')).digest('hex');

async function main() {
  const opt = options();
  for (const [what, file] of [['the web build', path.join(opt.web, 'index.html')],
                              ['the native glimmora', opt.glimmora], ['chromium', opt.browser]]) {
    if (!fs.existsSync(file)) throw new Error(`${what} is missing: ${file}`);
  }
  const nativeOut = nativeDemo(opt);
  const server = await serve(opt.web);
  const profile = path.join(opt.work, 'profile');
  for (const dir of [profile, path.join(opt.work, 'profile-fresh')])
    fs.rmSync(dir, {recursive: true, force: true});
  const log = [];
  let browser;
  try {
    browser = await launch(opt, profile);

    // --- the demo, screenshot by screenshot against the native render ---
    let page = await openPage(browser, server.url + '?test', log);
    const source = fs.readFileSync(demoScript, 'utf8');
    const started = Date.now();
    const end = await play(page, source, kDemoSeconds);
    check('the demo plays to its end', end.exit === 0,
          end.exit === 0 ? `${end.frames} frames in ${((Date.now() - started) / 1000).toFixed(1)} s`
                         : `line ${end.line}: ${end.message}`);
    const shots = await readFiles(page, '/out');
    const expected = fs.readdirSync(nativeOut).filter(n => n.endsWith('.png')).sort();
    check('every native screenshot has its web twin',
          expected.every(n => n in shots) && expected.length === Object.keys(shots).length,
          `${Object.keys(shots).length} web, ${expected.length} native`);
    const webOut = path.join(opt.work, 'web');
    fs.mkdirSync(webOut, {recursive: true});
    for (const name of expected) {
      if (!(name in shots)) continue;
      fs.writeFileSync(path.join(webOut, name), Buffer.from(shots[name], 'base64'));
      const diff = compare(PNG.sync.read(Buffer.from(shots[name], 'base64')),
                           PNG.sync.read(fs.readFileSync(path.join(nativeOut, name))));
      check(`screenshot ${name} matches the native render`, diff.share <= kMaxDifferingShare,
            `${(diff.share * 100).toFixed(3)} % of pixels differ, largest difference ${diff.worst}` +
                (diff.size ? `, ${diff.size}` : ''));
    }

    // --- progress and photos survive a reload (IndexedDB) ---
    await waitFor(page, 'the last save', s => !s.saving, kWaitSeconds);
    const kept = await readFiles(page, '/data');
    const photos = Object.keys(kept).filter(n => n.endsWith('.png'));
    check('the demo left photos in the data directory', photos.length >= 3, photos.join(', '));
    await page.reload();
    const after = await play(page, 'expect-setting Level_5_open 1\nexpect-setting Level_3_open 1\n');
    check('progress survives a reload', after.exit === 0, after.message);
    const back = await readFiles(page, '/data');
    const lost = photos.filter(n => !(n in back) || sha(back[n]) !== sha(kept[n]));
    check('photos survive a reload byte for byte', lost.length === 0,
          lost.length ? 'lost or changed: ' + lost.join(', ') : `${photos.length} photos`);

    // --- the WebGL context goes and comes back; the game draws on ---
    const before = await play(page, 'wait 1\nscreenshot before-loss.png\n');
    await page.evaluate(() => {
      const gl = Module.canvas.getContext('webgl');
      const lose = gl.getExtension('WEBGL_lose_context');
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 200);
    });
    await new Promise(resolve => setTimeout(resolve, 600));
    const restored = await play(page, 'screenshot after-loss.png\n');
    const pair = await readFiles(page, '/out');
    const lossDiff = before.exit === 0 && restored.exit === 0 && pair['after-loss.png']
        ? compare(PNG.sync.read(Buffer.from(pair['before-loss.png'], 'base64')),
                  PNG.sync.read(Buffer.from(pair['after-loss.png'], 'base64')))
        : {share: 1, worst: 255};
    check('the game draws the same after losing its WebGL context',
          lossDiff.share <= kMaxDifferingShare && log.some(l => l.includes('WebGL context restored')),
          `${(lossDiff.share * 100).toFixed(3)} % of pixels differ`);
    await page.close();

    // --- a plain visit: first frame, and ?script=demo plays the shipped demo ---
    const visitLog = [];
    const fresh = await launch(opt, path.join(opt.work, 'profile-fresh'));
    try {
      const visit = await openPage(fresh, server.url + '?script=demo&fast', visitLog);
      const firstFrame = await visit.evaluate(async () => {
        while (!(Module.glimmoraFrames && Module.glimmoraFrames.first))
          await new Promise(resolve => setTimeout(resolve, 20));
        return Module.glimmoraFrames.first;
      });
      check('a visit shows its first frame', firstFrame > 0, `${firstFrame.toFixed(0)} ms after navigation`);
      const shipped = await waitFor(visit, '?script=demo to pass its first screenshot',
                                    s => s.frames >= 60 || s.exit >= 0, kWaitSeconds);
      check('?script=demo plays the shipped demo', shipped.frames >= 60 && shipped.exit <= 0,
            JSON.stringify(shipped));
    } finally {
      await fresh.close();
    }
  } finally {
    if (browser) await browser.close();
    server.stop();
    if (results.failed) {
      console.log(`screenshots and the browser's log are in ${opt.work}`);
      fs.writeFileSync(path.join(opt.work, 'browser.log'), log.join('\n') + '\n');
    }
  }
}

main().then(
    () => {
      console.log(`${results.passed} passed, ${results.failed} failed`);
      process.exit(results.failed ? 1 : 0);
    },
    error => {
      console.log(`FAIL ${error.stack || error.message}`);
      console.log(`${results.passed} passed, ${results.failed + 1} failed`);
      process.exit(1);
    });
