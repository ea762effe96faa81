import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

test('the page creates the game on its canvas, sized at the pixel ratio, and shows the menu', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { deviceScaleFactor: 2 });
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const info = await page.evaluate(() => {
    const c = document.getElementById('game');
    return { w: c.width, h: c.height, cssW: c.style.width, menu: !document.getElementById('menu-screen').classList.contains('hidden') };
  });
  assert.equal(info.w, 1600);
  assert.equal(info.h, 1200);
  assert.equal(info.cssW, '800px');
  assert.ok(info.menu, 'the title menu shows');
  assert.deepEqual(errors, []);
  await context.close();
});

test('drawing calls replay from the command buffer onto the real canvas', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url + '__test/probe.html');
  await page.waitForFunction(() => window.probeReady, null, { timeout: 15000 });
  const result = await page.evaluate(() => {
    window.probe._probe_draw();
    const ctx = document.getElementById('game').getContext('2d');
    const at = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data);
    return {
      red: at(25, 50),
      gradientTop: at(75, 1),
      gradientBottom: at(75, 98),
      copied: at(125, 25),
      added: at(125, 75),
      ring: at(175, 35),
      hole: at(175, 50),
      width: window.probe._probe_measure(),
    };
  });
  assert.deepEqual(result.red, [255, 0, 0, 255]);
  assert.ok(result.gradientTop[1] > 240 && result.gradientTop[2] < 15, `top ${result.gradientTop}`);
  assert.ok(result.gradientBottom[2] > 240 && result.gradientBottom[1] < 15, `bottom ${result.gradientBottom}`);
  assert.deepEqual(result.copied, [100, 100, 100, 255]);
  assert.deepEqual(result.added, [200, 200, 200, 255]);
  assert.deepEqual(result.ring, [255, 255, 0, 255]);
  assert.deepEqual(result.hole, [0, 0, 0, 255]);
  assert.ok(result.width > 40, `measured ${result.width}`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a canvas let go during a frame is painted and copied by that frame, and its id goes to no canvas before it', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url + '__test/probe.html');
  await page.waitForFunction(() => window.probeReady, null, { timeout: 15000 });
  const result = await page.evaluate(() => {
    window.probe._probe_release_mid_frame();
    const ctx = document.getElementById('game').getContext('2d');
    const at = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data);
    return { red: at(25, 50), green: at(75, 50), blue: at(125, 25), unpainted: at(125, 75) };
  });
  assert.deepEqual(result.red, [255, 0, 0, 255]);
  assert.deepEqual(result.green, [0, 255, 0, 255]);
  assert.deepEqual(result.blue, [0, 0, 255, 255]);
  // the half of the new canvas that it never painted copies as clear
  assert.deepEqual(result.unpainted, [0, 0, 0, 255]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('storage and HTTP reach the page through the platform layer', async () => {
  const { page, context } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url + '__test/probe.html');
  await page.waitForFunction(() => window.probeReady, null, { timeout: 15000 });
  const storage = await page.evaluate(() => window.probe.UTF8ToString(window.probe._probe_storage()));
  assert.equal(storage, 'set é"ü{} listed removed gone');
  // texts cross with their lengths: a NUL is kept both ways, a lone surrogate reads as U+FFFD
  const nul = await page.evaluate(() => {
    const written = window.probe._probe_storage_write_nul();
    const stored = localStorage.getItem('zelmor_probe_nul');
    localStorage.setItem('zelmor_probe_nul2', 'x\u0000y\ud800');
    const readHex = (k) => window.probe.UTF8ToString(window.probe.ccall('probe_storage_read_hex', 'number', ['string'], [k]));
    return { written, stored: Array.from(stored).map((c) => c.charCodeAt(0)), back: readHex('zelmor_probe_nul'), page: readHex('zelmor_probe_nul2') };
  });
  assert.equal(nul.written, 1);
  assert.deepEqual(nul.stored, [97, 0, 98]);
  assert.equal(nul.back, '610062');
  assert.equal(nul.page, '780079efbfbd');

  const http = async (method, url, timeoutMs) => {
    await page.evaluate(([m, u, t]) => window.probe.ccall('probe_http', null, ['string', 'string', 'string', 'number'], [m, u, '{"a":1}', t]), [method, url, timeoutMs]);
    await page.waitForFunction(() => window.probe.UTF8ToString(window.probe._probe_http_result()) !== 'pending', null, { timeout: 10000 });
    return page.evaluate(() => window.probe.UTF8ToString(window.probe._probe_http_result()));
  };
  assert.match(await http('GET', '/__test/probe.html', 4000), /^200 ok \d+$/);
  assert.match(await http('POST', '/no-such-path', 4000), /^404 failed /);
  // a closed port fails without a status
  assert.match(await http('GET', 'http://127.0.0.1:9/', 4000), /^0 failed /);
  await context.close();
});
