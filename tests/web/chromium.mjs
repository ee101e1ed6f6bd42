// Headless Chromium for the web build's test and benchmark: the page's server, the browser
// (SwiftShader's WebGL on the CPU; Debian's chromium, no browser download), and the page's test
// hook (Module._glimmora_test_play / _glimmora_test_state).

import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const kWaitSeconds = 60;
const kProtocolSeconds = 900;

export function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/' + name;
}

export function serve(dir) {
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

export async function launch(browserPath, profile) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root inside its sandbox; other users keep the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: browserPath, args, protocolTimeout: kProtocolSeconds * 1000});
}

export async function openPage(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport({width: 640, height: 1136, deviceScaleFactor: 1});
  page.on('console', message => log.push(message.text()));
  page.on('pageerror', error => log.push('page error: ' + error.message));
  page.on('dialog', dialog => dialog.dismiss());  // the exit dialog: Stay
  await page.goto(url);
  return page;
}

export const state = page => page.evaluate(() =>
  typeof Module !== 'undefined' && Module.calledRun && Module._glimmora_test_state
      ? JSON.parse(UTF8ToString(Module._glimmora_test_state())) : null);

export async function waitFor(page, what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && predicate(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

// Plays `source` through the hook (fast unless told); resolves with the script's end state.
export async function play(page, source, {seconds = kWaitSeconds, fast = true} = {}) {
  await waitFor(page, 'the game to start', s => s.started, kWaitSeconds);
  const error = await page.evaluate(text =>
      Module.ccall('glimmora_test_play', 'string', ['string', 'number'], [text[0], text[1]]),
      [source, fast ? 1 : 0]);
  if (error) throw new Error(error);
  return waitFor(page, 'the script to end', s => !s.playing && s.exit >= 0, seconds);
}

export const readFiles = (page, dir) => page.evaluate(directory => {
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

