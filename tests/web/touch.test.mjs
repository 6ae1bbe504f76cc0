// Touch on a phone-sized page works as on a phone: a one-finger drag turns the view so that the sky
// stays under the finger, a two-finger pinch zooms by the ratio of the fingers' distances, and a tap
// on Sirius opens its card.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, useSiteAndBrowser, phoneContext, openApp, skyTarget, frames, storePrefs, testClock, touchGesture } from './harness.mjs';

const env = useSiteAndBrowser();
let page, cdp;

// The drag and the pinch share one page, opened when the first of them runs.
async function openShared() {
  if (page) return;
  const context = await phoneContext(env.browser);
  ({ page } = await openApp(context, env.site.url + testClock, { before: storePrefs() }));
  cdp = await context.newCDPSession(page);
}

const dump = () => page.evaluate(() => Module.quorviaTest.dump());
const steps = (n, at) => Array.from({ length: n }, (_, i) => at((i + 1) / n));

test('a tap on Sirius opens its card', async () => {
  // A page of its own, with the view where it starts.
  const own = await phoneContext(env.browser);
  try {
    const { page: fresh } = await openApp(own, env.site.url + testClock, { before: storePrefs() });
    await frames(fresh, 10);  // the opening view settled, as the other pages read it
    const state = () => fresh.evaluate(() => Module.quorviaTest.dump());
    const d = await state();
    const sirius = skyTarget(d, '天狼星');
    assert.ok(sirius?.active, 'Sirius is on screen');
    const ratio = d.screen.w / 390;
    await touchGesture(fresh, await own.newCDPSession(fresh), [{ x: sirius.center[0] / ratio, y: sirius.center[1] / ratio, id: 1 }], []);
    await frames(fresh, 20);
    const picking = (await state()).app.picking;
    assert.equal(picking.selection.name, '天狼星');
    assert.equal(picking.infoPanel.visible, true);
  } finally {
    await own.close();
  }
});

test('a one-finger drag turns the view by the angle between where it began and ended', async () => {
  await openShared();
  const d0 = await dump();
  const ratio = d0.screen.w / 390;
  // The yaw of a screen column, seen through the camera's vertical field of view.
  const focal = (d0.screen.h / 2) / Math.tan((d0.view.fieldOfView * Math.PI) / 360);
  const yaw = (cssX) => (Math.atan((cssX * ratio - d0.screen.w / 2) / focal) * 180) / Math.PI;
  const [x0, x1, y] = [100, 250, 400];
  await touchGesture(page, cdp, [{ x: x0, y, id: 1 }], steps(10, (t) => [{ x: x0 + (x1 - x0) * t, y, id: 1 }]));
  await frames(page, 2);  // the aim follows the finger at once (the camera then eases towards it)
  const d1 = await dump();
  const turned = d1.view.RotationY - d0.view.RotationY;
  const expected = -(yaw(x1) - yaw(x0));
  assert.ok(Math.abs(turned - expected) < 0.3, `turned ${turned} degrees, expected ${expected}`);
  assert.ok(Math.abs(d1.view.RotationX - d0.view.RotationX) < 0.3, 'a level drag does not tilt');
});

test("a two-finger pinch zooms by the ratio of the fingers' distances", async () => {
  await openShared();
  const fov0 = (await dump()).view.fieldOfView;
  const [cx, cy] = [195, 420];
  await touchGesture(page, cdp, [{ x: cx - 50, y: cy, id: 1 }, { x: cx + 50, y: cy, id: 2 }],
    steps(10, (t) => [{ x: cx - 50 - 25 * t, y: cy, id: 1 }, { x: cx + 50 + 25 * t, y: cy, id: 2 }]));
  await frames(page, 5);
  const fov1 = (await dump()).view.fieldOfView;
  assert.ok(Math.abs(fov1 - fov0 * (100 / 150)) < 0.5, `field of view ${fov0} -> ${fov1}, expected ${fov0 * 2 / 3}`);
});
