// What the browser tests share: a static server for the built site on 127.0.0.1, the system's
// Chromium (found on PATH, never a downloaded browser) with WebGL 2 on SwiftShader, a phone-sized
// page, and the page's test hook (frame count and the automation dump).
import { createServer } from 'node:http';
import { readFile, stat, realpath } from 'node:fs/promises';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { before, after } from 'node:test';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.QUORVIA_WEB_SITE ?? path.resolve(here, '../../build/web/site');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json' };

// Serves `dir` on 127.0.0.1 at a free port. `hide` names files answered with 404 (a missing asset).
export async function serveSite(dir = siteDir, { hide = [], replace = {} } = {}) {
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir) || hide.includes(name)) { res.writeHead(404).end(); return; }
    if (name in replace) {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(replace[name]);
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// The Chromium binary on PATH. Debian's `chromium` is a shell script that starts the real binary
// in its library folder; Playwright needs that binary itself.
export async function chromiumPath() {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (!existsSync(candidate)) continue;
      const real = await realpath(candidate);
      const head = readFileSync(real).subarray(0, 2).toString();
      if (head !== '#!') return real;
      const inner = path.resolve(path.dirname(real), '../lib/chromium/chromium');
      if (existsSync(inner)) return inner;
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it)');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: await chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
}

// A phone: 390 x 844 CSS pixels at devicePixelRatio 2, touch, in UTC+8 as the time panel expects.
export async function phoneContext(browser, options = {}) {
  return browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    timezoneId: 'Asia/Shanghai', ...options,
  });
}

// Opens the page and waits until the test hook answers and `ready(dump)` holds (default: the sky
// is loaded). Returns the page's console lines too.
export async function openApp(context, url, { ready = isSkyReady, timeoutMs = 60000, before } = {}) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  if (before) await before(page);
  await page.goto(url);
  await waitForDump(page, ready, timeoutMs, lines);
  return { page, lines };
}

// The start-up is over (its last stage hides the loading panel and sets the view) and the sky has
// targets. ReadyUpdate alone comes two stages earlier, before the view is set.
export function isSkyReady(dump) {
  return dump.app?.startup === 'running' && dump.app?.ReadyUpdate === true && Array.isArray(dump.sky) &&
         dump.sky.length > 0;
}

export async function dump(page) {
  return page.evaluate(() => (window.Module && Module.quorviaTest ? Module.quorviaTest.dump() : null));
}

export async function waitForDump(page, ready, timeoutMs = 60000, lines = []) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && ready(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`the page did not get ready in ${timeoutMs} ms; last dump: ${JSON.stringify(last?.app ?? last)}\n` +
                  lines.slice(-20).join('\n'));
}

// Waits until the engine has run `n` more frames.
export async function frames(page, n) {
  const start = await page.evaluate(() => Module.quorviaTest.frames());
  await page.waitForFunction((target) => Module.quorviaTest.frames() >= target, start + n, { polling: 16 });
}

export function skyTarget(d, suffix) {
  return d.sky.find((t) => t.path.endsWith(suffix));
}

// The fixed sky of the tests: 84 S 70 W at 2025-03-08 00:00 UTC, where the default view (north)
// holds the Moon low and Sirius high.
export const testPlace = { latitude: -84.0, longitude: -70.0 };
export const testClock = '?utc=2025-03-08T00:00:00Z';

// Stores `prefs` as the app's preferences before the page first starts (not again on a reload).
export function storePrefs(prefs = testPlace) {
  return (page) => page.addInitScript((stored) => {
    if (!sessionStorage.getItem('quorvia.test.stored')) {
      localStorage.setItem('quorvia.prefs', typeof stored === 'string' ? stored : JSON.stringify(stored));
      sessionStorage.setItem('quorvia.test.stored', '1');
    }
  }, prefs);
}

// Touches through DevTools, in CSS pixels: each step of `moves` is one frame.
export async function touchGesture(page, cdp, starts, moves) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: starts });
  await frames(page, 2);
  for (const points of moves) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points });
    await frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// One served site and one browser for a test file: `env.site` and `env.browser` once its tests run.
export function useSiteAndBrowser() {
  const env = {};
  before(async () => {
    env.site = await serveSite();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.site?.close();
  });
  return env;
}
