// The page loads in a phone-sized Chromium and draws the sky where the camera puts it: at a fixed
// clock and place (84 S 70 W, 2025-03-08 00:00 UTC: the Moon low and Sirius high in the default view
// to the north), each stands bright at the pixel the page's own dump predicts, and dark sky lies
// between them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, useSiteAndBrowser, phoneContext, openApp, skyTarget, frames, storePrefs, testPlace, testClock } from './harness.mjs';
import { decodePng, brightest } from './png.mjs';

const env = useSiteAndBrowser();

test('the page draws Sirius and the Moon at the pixels its camera predicts', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page, lines } = await openApp(context, env.site.url + testClock, { before: storePrefs() });
    await frames(page, 10);
    const d = await page.evaluate(() => Module.quorviaTest.dump());
    const shot = decodePng(await page.screenshot());
    assert.equal(shot.width, d.screen.w, 'the canvas has the device pixels of the viewport');
    assert.equal(shot.height, d.screen.h);
    assert.deepEqual([d.app.place.latitude, d.app.place.longitude], [testPlace.latitude, testPlace.longitude]);
    for (const [name, radius] of [['天狼星', 4], ['MOON', 14]]) {
      const t = skyTarget(d, name);
      assert.ok(t, `${name} is a sky target`);
      assert.ok(t.active, `${name} is on screen: ${JSON.stringify(t)}`);
      const [x, y] = t.center;
      assert.ok(brightest(shot, x, y, radius) >= 120, `${name} is drawn bright at ${x}, ${y}\n${lines.slice(-5).join('\n')}`);
    }
    const [sx, sy] = skyTarget(d, '天狼星').center, [mx, my] = skyTarget(d, 'MOON').center;
    assert.ok(brightest(shot, (sx + mx) / 2 + 37, (sy + my) / 2, 2) < 120, 'the sky between them is dark');
  } finally {
    await context.close();
  }
});
