// The web build in a real browser: headless Chromium (SwiftShader's WebGL on the CPU) through
// puppeteer-core. It plays the demo script through the page's test hook, compares every
// screenshot with the native headless render of the same moment, reloads the page and checks
// that progress and photos survived in IndexedDB, loses and restores the WebGL context, asks
// the local ad-configuration server (tests/support/config_server.py, another origin) for the
// configuration through the browser's fetch, and checks that a plain visit shows its first
// frame and that ?script=demo plays.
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

import {findOnPath, launch, openPage, play, readFiles, serve, waitFor} from './chromium.mjs';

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
    // A directory of its own only when none is given (CTest gives one).
    work: read('--work', null) || fs.mkdtempSync(path.join(os.tmpdir(), 'glimmora-web-')),
  };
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

// The local ad-configuration server, as the desktop tests run it; its control port changes
// the answer and reads what arrived.
function configServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(root, 'tests', 'support', 'config_server.py')],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    child.on('error', reject);
    child.on('exit', code => reject(new Error(`the configuration server ended (${code})`)));
    child.stdout.on('data', chunk => {
      const found = /PORT (\d+) CONTROL (\d+)/.exec(String(chunk));
      if (!found) return;
      const control = `http://127.0.0.1:${found[2]}`;
      const call = async (method, where, body) => {
        const answer = await fetch(control + where, {method, body: body && JSON.stringify(body)});
        if (!answer.ok) throw new Error(`${method} ${where}: ${answer.status} ${await answer.text()}`);
        return answer.json();
      };
      resolve({
        url: `http://127.0.0.1:${found[1]}`,
        answer: behaviour => call('POST', '/_control', behaviour),
        requests: () => call('GET', '/_requests'),
        forget: () => call('DELETE', '/_requests'),
        stop: () => child.kill(),
      });
    });
  });
}

const adsAnswer = ads => JSON.stringify({status: 1, message: 'ok', ads});
// What a page of the server's own answer keeps: the answer's, or the one stored before.
const storedConfiguration = (timer, banner) =>
    `expect-setting AD_SHOW_COUNTER ${timer}\nexpect-setting bannerAdSequence_1 ${banner}\n`;
// The ad layer asks when the splash hands over to the main menu, at 3.1 s.
const kPastTheSplash = 'wait 4\n';
const kOverTheCap = 1 << 20;

// One visit per answer, in this order on one profile: the first answer's configuration is
// the one each refusal must keep, read back from IndexedDB at every visit.
const configurationCases = [
  {what: 'a good answer', behaviour: {mode: 'fixture', body: adsAnswer({adTimer: '45',
       bannerAdSequence: [{ad_name: 'ADMOB'}]})}, printed: 'Succeeded', logged: ''},
  {what: 'an answer that is not JSON', behaviour: {mode: 'fixture', body: '{"status": 1, "ads": {'},
   printed: 'Failed: ', logged: 'ads: ad configuration refused: '},
  {what: 'an answer whose ad name is not text',
   behaviour: {mode: 'fixture', body: adsAnswer({adTimer: '20', bannerAdSequence: [{ad_name: 7}]})},
   printed: 'Failed: "bannerAdSequence" element 0: "ad_name" ', logged: 'ads: ad configuration refused: '},
  {what: 'an answer over the size cap', behaviour: {mode: 'huge', size: kOverTheCap},
   printed: 'Failed', logged: 'ads: ad configuration not received: response body is over the limit of '},
  {what: 'an answer over the size cap without a length', behaviour: {mode: 'huge-chunked', size: kOverTheCap},
   printed: 'Failed', logged: 'ads: ad configuration not received: response body is over the limit of '},
];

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
  // Every page's errors (uncaught exceptions of its scripts), for one check at the end.
  const pageErrors = [];
  const keepErrors = pageLog => pageErrors.push(...pageLog.filter(l => l.startsWith('page error: ')));
  let browser;
  try {
    browser = await launch(opt.browser, profile);

    // --- the demo, screenshot by screenshot against the native render ---
    let page = await openPage(browser, server.url + '?test', log);
    const source = fs.readFileSync(demoScript, 'utf8');
    const started = Date.now();
    const end = await play(page, source, {seconds: kDemoSeconds});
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
    for (const name of ['before-loss.png', 'after-loss.png']) {
      if (pair[name]) fs.writeFileSync(path.join(webOut, name), Buffer.from(pair[name], 'base64'));
    }
    const lossDiff = before.exit === 0 && restored.exit === 0 && pair['after-loss.png']
        ? compare(PNG.sync.read(Buffer.from(pair['before-loss.png'], 'base64')),
                  PNG.sync.read(Buffer.from(pair['after-loss.png'], 'base64')))
        : {share: 1, worst: 255};
    check('the game draws the same after losing its WebGL context',
          lossDiff.share <= kMaxDifferingShare && log.some(l => l.includes('WebGL context restored')),
          `${(lossDiff.share * 100).toFixed(3)} % of pixels differ`);
    await page.close();

    // --- the ad configuration from a real server on 127.0.0.1, through the browser's fetch ---
    const config = await configServer();
    try {
      const askUrl = server.url + '?test&ad-server=' + encodeURIComponent(config.url);
      for (const c of configurationCases) {
        await config.answer(c.behaviour);
        await config.forget();
        const visitLog = [];
        const visit = await openPage(browser, askUrl, visitLog);
        try {
          const past = await play(visit, kPastTheSplash);
          const answered = await waitFor(visit, 'the configuration answer', s => s.http === 0,
                                         kWaitSeconds);
          const requests = await config.requests();
          const kept = await play(visit, storedConfiguration(45, 'ADMOB'));
          await waitFor(visit, 'the save', s => !s.saving, kWaitSeconds);
          const printed = visitLog.filter(l => l === c.printed ||
                                               (c.printed.endsWith(' ') && l.startsWith(c.printed)));
          const logged = !c.logged || visitLog.some(l => l.startsWith(c.logged));
          check(`${c.what}: ${c.printed === 'Succeeded' ? 'taken and stored' : 'refused, the stored configuration kept'}`,
                past.exit === 0 && answered && requests.length === 1 &&
                    requests[0].method === 'POST' && requests[0].path === '/advertisement/ads/list' &&
                    printed.length === 1 && logged && kept.exit === 0,
                `${requests.length} request(s); printed ${JSON.stringify(printed)}; ` +
                    (kept.exit === 0 ? 'configuration 45, ADMOB' : kept.message) +
                    (logged ? '' : `; no log line "${c.logged}..." in ${JSON.stringify(visitLog.filter(l => l.startsWith('ads:')))}`));
        } finally {
          keepErrors(visitLog);
          await visit.close();
        }
      }
    } finally {
      config.stop();
    }

    // --- a plain visit: first frame, and ?script=demo plays the shipped demo ---
    const visitLog = [];
    const fresh = await launch(opt.browser, path.join(opt.work, 'profile-fresh'));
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
      keepErrors(visitLog);
      await fresh.close();
    }
    keepErrors(log);
    check('no page threw an error', pageErrors.length === 0, pageErrors.join('; '));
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
