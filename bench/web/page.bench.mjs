// The browser page's budgets, measured in the system's Chromium (software GL): what the page
// transfers (gzip -9 of each file, as a compressing server sends it), the time from navigation to
// the first drawn sky, the engine's own frame time in wasm while a touch drag turns the view, and
// the wasm heap once started. Prints a size report, then one budget line each.
//   node bench/web/page.bench.mjs [SITE_DIR]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] ?? path.join(here, '../../build/web/site'));
process.env.QUORVIA_WEB_SITE = site;
// The browser tests' harness and packages (tests/web/node_modules).
const harness = await import(path.join(here, '../../tests/web/harness.mjs'));

function filesBelow(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    return statSync(full).isDirectory() ? filesBelow(full) : [full];
  });
}

const MB = 1024 * 1024;
let total = 0;
console.log('web page sizes (bytes):');
console.log('  file'.padEnd(44) + 'raw'.padStart(12) + 'gzip -9'.padStart(12));
for (const file of filesBelow(site).sort()) {
  const bytes = readFileSync(file);
  const gz = gzipSync(bytes, { level: 9 }).length;
  total += gz;
  console.log('  ' + path.relative(site, file).padEnd(42) + String(bytes.length).padStart(12) + String(gz).padStart(12));
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

// Each load in a browser of its own: one browser keeps the GPU process's compiled pipelines from
// load to load, and a page's first visit has none.
const env = { site: await harness.serveSite(site), browser: null };
const firstSky = [];
let frameMs = NaN, heap = NaN, heapInUse = NaN;
try {
  for (let run = 0; run < 3; run++) {
    env.browser = await harness.launchBrowser();
    const context = await harness.phoneContext(env.browser);
    const page = await context.newPage();
    await harness.storePrefs()(page);
    await page.goto(env.site.url + harness.testClock);
    // The start-up's last stage hides the loading panel and the black background in front of the
    // sky, and that frame draws the sky: the first animation frame after it sees the state.
    await page.waitForFunction(() => window.Module && Module.quorviaTest && Module.quorviaTest.dump().app.startup === 'running',
                               null, { polling: 'raf', timeout: 60000 });
    firstSky.push(await page.evaluate(() => performance.now()) / 1000);
    if (run === 0) {
      await harness.frames(page, 20);
      const cdp = await context.newCDPSession(page);
      const steps = Array.from({ length: 40 }, (_, i) => [{ x: 100 + i * 5, y: 400, id: 1 }]);
      await harness.touchGesture(page, cdp, [{ x: 100, y: 400, id: 1 }], steps);
      const d = await page.evaluate(() => Module.quorviaTest.dump());
      frameMs = median(d.frameMs.slice(-40));
      heap = d.heapBytes / MB;
      heapInUse = d.heapInUseBytes / MB;
    }
    await context.close();
    await env.browser.close();
    env.browser = null;
  }
} finally {
  await env.browser?.close();
  await env.site.close();
}
const sky = median(firstSky);
console.log(`first sky of ${firstSky.length} loads: ${firstSky.map((s) => s.toFixed(2)).join(', ')} s`);
console.log(`wasm heap in use after the turn: ${heapInUse.toFixed(1)} MB`);
console.log(`budget web_transfer_gzip: ${(total / MB).toFixed(2)} MB (limit 4 MB)`);
console.log(`budget web_first_sky: ${sky.toFixed(2)} s (limit 2.0 s)`);
console.log(`budget web_frame_turning: ${frameMs.toFixed(2)} ms (limit 3 ms)`);
console.log(`budget web_heap: ${heap.toFixed(1)} MB (limit 96 MB)`);
