// What a phone brings: its keyboard types through the page's hidden text field into the search
// panel ("天狼" finds Sirius), and its orientation (DevTools' override) reaches the sensors as the
// W3C angles' quaternion and drives the compass mode.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, phoneContext, openApp, frames, storePrefs, testClock, touchGesture, waitForDump } from './harness.mjs';

const env = useSiteAndBrowser();

// The interface node at `path` in a dump's "ui" section.
function uiNode(d, path) {
  const seek = (v) => {
    if (Array.isArray(v)) return v.map(seek).find(Boolean);
    if (v && typeof v === 'object') return v.path === path ? v : seek(Object.values(v));
    return undefined;
  };
  return seek(d.ui);
}

async function tapNode(page, cdp, path) {
  const d = await page.evaluate(() => Module.quorviaTest.dump());
  const node = uiNode(d, path);
  assert.ok(node?.center, `${path} is on screen`);
  const ratio = d.screen.w / 390;
  await touchGesture(page, cdp, [{ x: node.center[0] / ratio, y: node.center[1] / ratio, id: 1 }], []);
  await frames(page, 3);
}

test('typing 天狼 through the hidden text field finds Sirius', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page } = await openApp(context, env.site.url + testClock, { before: storePrefs() });
    const cdp = await context.newCDPSession(page);
    await tapNode(page, cdp, 'UIRoot/DlgSerch/SerchButton');
    assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'quorvia-text',
                 'the focused search field focuses the hidden field (the phone keyboard shows)');
    await page.keyboard.insertText('天狼');
    await frames(page, 3);
    const d = await page.evaluate(() => Module.quorviaTest.dump());
    const firstStar = d.search?.rows?.find((r) => r.type === 'star');
    assert.equal(firstStar?.Name, '天狼星', JSON.stringify(d.search?.rows?.slice(0, 3)));
    assert.equal(await page.evaluate(() => document.getElementById('quorvia-text').value), '', 'the hidden field is emptied');
  } finally {
    await context.close();
  }
});

test('the orientation override reaches the sensors and drives the compass mode', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page } = await openApp(context, env.site.url + testClock, { before: storePrefs() });
    const cdp = await context.newCDPSession(page);
    await page.evaluate(() => {
      const seen = () => { window.lastOrientationEvent = performance.now(); };
      window.addEventListener('deviceorientationabsolute', seen);
      window.addEventListener('deviceorientation', seen);
    });
    const s = Math.SQRT1_2;
    // alpha turns about the up axis, beta about east: each gives the half-angle quaternion about it.
    for (const [angles, expected] of [[{ alpha: 90, beta: 0, gamma: 0 }, [0, 0, s, s]],
                                      [{ alpha: 0, beta: 90, gamma: 0 }, [s, 0, 0, s]]]) {
      const near = (q) => q.every((v, i) => Math.abs(v - expected[i]) < 1e-3);
      await cdp.send('DeviceOrientation.setDeviceOrientationOverride', angles);
      await waitForDump(page, (d) => near(d.sensors.attitude), 20000).catch(() => {});
      const q = (await page.evaluate(() => Module.quorviaTest.dump())).sensors.attitude;
      assert.ok(near(q), `${JSON.stringify(angles)}: ${q} != ${expected}`);
    }
    // Held upright (beta 90) and still, a tap on the compass rose starts the mode. The browser sends
    // no event while the angles stand (nor for a change below its step of a few hundredths of a
    // degree), so the tap comes well over a second after the last one: the reading must hold.
    await page.waitForFunction(() => performance.now() - window.lastOrientationEvent > 1500, null,
                               { polling: 100, timeout: 30000 });
    const held = (await page.evaluate(() => Module.quorviaTest.dump())).compass;
    assert.equal(held.sourceLive, true, `a still phone's sensor stays live: ${JSON.stringify(held)}`);
    await tapNode(page, cdp, 'UIRoot/DlgCompass/Rotation/Bg');
    await waitForDump(page, (d) => d.compass.CompassState === true, 20000).catch(() => {});
    const compass = (await page.evaluate(() => Module.quorviaTest.dump())).compass;
    assert.equal(compass.CompassState, true, JSON.stringify(compass));
    assert.equal(compass.sourceLive, true, JSON.stringify(compass));
    // Without the override this browser has no sensor: its event without angles says the sensor has
    // gone, the held reading ends, and so does the mode.
    await cdp.send('DeviceOrientation.clearDeviceOrientationOverride');
    await waitForDump(page, (d) => d.compass.CompassState === false, 20000).catch(() => {});
    const ended = (await page.evaluate(() => Module.quorviaTest.dump())).compass;
    assert.equal(ended.CompassState, false, JSON.stringify(ended));
    assert.equal(ended.sourceLive, false, JSON.stringify(ended));
  } finally {
    await context.close();
  }
});

// iOS asks for the motion sensors through DeviceOrientationEvent.requestPermission(), which works
// only inside the DOM handler of the user's own gesture: here a page-defined stand-in records
// each call with the event being handled then and where that touch ended.
test('a page that asks for the motion sensors asks in the compass tap itself, once granted never again', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page } = await openApp(context, env.site.url + testClock, {
      before: async (p) => {
        await storePrefs()(p);
        await p.addInitScript(() => {
          window.permissionAsks = [];
          let lastEnd = null;
          window.addEventListener('touchend', (e) => {
            const t = e.changedTouches[0];
            lastEnd = t ? [t.clientX, t.clientY] : null;
          }, true);
          DeviceOrientationEvent.requestPermission = () => {
            window.permissionAsks.push({ during: window.event ? window.event.type : null, at: lastEnd });
            return Promise.resolve('granted');
          };
        });
      },
    });
    const cdp = await context.newCDPSession(page);
    const asks = () => page.evaluate(() => window.permissionAsks);
    // A tap on the sky asks nothing.
    await touchGesture(page, cdp, [{ x: 195, y: 300, id: 1 }], []);
    await frames(page, 3);
    assert.deepEqual(await asks(), []);
    const d = await page.evaluate(() => Module.quorviaTest.dump());
    const rose = uiNode(d, 'UIRoot/DlgCompass/Rotation/Bg');
    assert.ok(rose?.rect, 'the compass rose is on screen');
    await tapNode(page, cdp, 'UIRoot/DlgCompass/Rotation/Bg');
    const first = await asks();
    assert.equal(first.length, 1, JSON.stringify(first));
    assert.equal(first[0].during, 'touchend', 'asked inside the touch\'s own handler');
    const ratio = d.screen.w / 390;
    const [x, y] = first[0].at;
    assert.ok(x >= rose.rect[0] / ratio && x <= (rose.rect[0] + rose.rect[2]) / ratio &&
              y >= rose.rect[1] / ratio && y <= (rose.rect[1] + rose.rect[3]) / ratio,
              `the asking touch (${x}, ${y}) lies on the rose ${JSON.stringify(rose.rect)} / ${ratio}`);
    // Granted: the next tap on the rose asks no more.
    await tapNode(page, cdp, 'UIRoot/DlgCompass/Rotation/Bg');
    assert.equal((await asks()).length, 1);
  } finally {
    await context.close();
  }
});
