// The page's services: the location from the browser's geolocation moves the observer and is kept
// in localStorage, so that a later visit whose location is refused keeps that place; a damaged
// stored value is ignored with a log line; a missing or damaged catalogue shows why on the loading panel; the
// host calls reach the page's quorviaHost object, or fail with a log line when it has none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, useSiteAndBrowser, phoneContext, openApp, waitForDump, storePrefs, testClock } from './harness.mjs';

const env = useSiteAndBrowser();

const near = (a, b) => Math.abs(a - b) < 1e-3;

test('the location moves the observer and is remembered when a later visit refuses it', async () => {
  const context = await phoneContext(env.browser);
  try {
    await context.grantPermissions(['geolocation'], { origin: env.site.url });
    await context.setGeolocation({ latitude: 39.9, longitude: 116.4, accuracy: 50 });
    const located = (d) => d.app?.place?.source === 'location service' && near(d.app.place.latitude, 39.9);
    const { page } = await openApp(context, env.site.url + testClock, { ready: located });
    const placed = (await page.evaluate(() => Module.quorviaTest.dump())).app.place;
    assert.ok(near(placed.longitude, 116.4), JSON.stringify(placed));
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('quorvia.prefs')));
    assert.ok(near(stored.latitude, 39.9) && near(stored.longitude, 116.4), JSON.stringify(stored));

    // The next visit: the location is refused, the stored place stays, and the service stops trying.
    await context.clearPermissions();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.reload();
    const refused = (d) => d.app?.ReadyUpdate === true && d.app.place.service === 'failed';
    const d = await waitForDump(page, refused, 60000, lines);
    assert.equal(d.app.place.source, 'stored');
    assert.ok(near(d.app.place.latitude, 39.9) && near(d.app.place.longitude, 116.4), JSON.stringify(d.app.place));
    assert.equal(lines.filter((l) => l.includes('the location was refused')).length, 1, lines.join('\n'));
  } finally {
    await context.close();
  }
});

test('a damaged stored value is ignored with a log line and the default place is used', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page, lines } = await openApp(context, env.site.url + testClock, { before: storePrefs('{"latitude": 12,') });
    const d = await page.evaluate(() => Module.quorviaTest.dump());
    assert.equal(d.app.place.source, 'default');
    assert.ok(lines.some((l) => l.includes('"quorvia.prefs" is not a JSON object')), lines.join('\n'));
  } finally {
    await context.close();
  }
});

test('a missing or damaged catalogue shows why on the loading panel', async () => {
  // The damaged one arrives whole but is no container: it read as "missing" while the start-up
  // looked for a local file, which a browser never has.
  const cases = [
    { what: 'missing', site: { hide: ['assets/StreamingAssets/csv.byte'] }, reason: '文件缺失' },
    { what: 'damaged', site: { replace: { 'assets/StreamingAssets/csv.byte': Buffer.from('csv ver\x02 not a catalogue') } }, reason: '数据损坏' },
  ];
  for (const c of cases) {
    const broken = await serveSite(undefined, c.site);
    const context = await phoneContext(env.browser);
    try {
      const failed = (d) => d.app?.startup === 'failed';
      const { page } = await openApp(context, broken.url + testClock, { ready: failed });
      const loading = (await page.evaluate(() => Module.quorviaTest.dump())).app.loading;
      assert.equal(loading.visible, true, c.what);
      assert.ok(loading.message.includes(c.reason), `${c.what}: ${JSON.stringify(loading)}`);
    } finally {
      await context.close();
      await broken.close();
    }
  }
});

test('the host calls reach the page\u2019s quorviaHost, and fail with a log line without it', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page, lines } = await openApp(context, env.site.url + testClock);
    const failure = 'host call goHome failed: the page defines no quorviaHost.goHome';
    await page.keyboard.press('Escape');
    for (let i = 0; i < 100 && !lines.some((l) => l.includes(failure)); i++) await page.waitForTimeout(50);
    assert.ok(lines.some((l) => l.includes(failure)), lines.join('\n'));
    await page.evaluate(() => { window.quorviaHost = { goHome() { window.homeCalls = (window.homeCalls || 0) + 1; } }; });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.homeCalls === 1, null, { timeout: 5000 });
  } finally {
    await context.close();
  }
});
