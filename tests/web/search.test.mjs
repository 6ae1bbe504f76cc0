// The search panel in the browser: its button opens the opening list, and the rows' pictures, whose
// packaged file names are Chinese (SerchIcon/日, SerchIcon/土星), load from the page's file system.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, phoneContext, openApp, frames, storePrefs, testClock, touchGesture } from './harness.mjs';

const env = useSiteAndBrowser();

test('the search button opens the list with the pictures of Chinese file names', async () => {
  const context = await phoneContext(env.browser);
  try {
    const { page, lines } = await openApp(context, env.site.url + testClock, { before: storePrefs() });
    const state = () => page.evaluate(() => Module.quorviaTest.dump());
    const d = await state();
    const button = d.ui.find((u) => u.path === 'UIRoot/DlgSerch/SerchButton');
    assert.ok(button?.active, 'the search button is shown');
    const ratio = d.screen.w / 390;
    await touchGesture(page, await context.newCDPSession(page),
                       [{ x: button.center[0] / ratio, y: button.center[1] / ratio, id: 1 }], []);
    await frames(page, 10);
    const search = (await state()).search;
    assert.equal(search.open, true, lines.slice(-10).join('\n'));
    const byIcon = (icon) => search.rows.find((r) => r.icon === icon);
    for (const icon of ['日', '土星']) {
      assert.ok(byIcon(icon), `the ${icon} row is listed`);
      assert.ok(Array.isArray(byIcon(icon).picture), `the picture SerchIcon/${icon} loaded: ${JSON.stringify(byIcon(icon))}`);
    }
  } finally {
    await context.close();
  }
});
