import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

// Each kind on the first floor it comes on, then the gate that follows an objective.
const KINDS = [
  { kind: 'escort', floor: 1 },
  { kind: 'zone', floor: 2 },
  { kind: 'boss', floor: 3 },
  { kind: 'relay', floor: 4 },
  { kind: 'rift', floor: 5 },
  { kind: 'word', floor: 7 },
  { kind: 'hazard', floor: 8 },
  { kind: 'inverted', floor: 10 },
  { kind: 'mirror', floor: 11 },
];

async function show(page, floor, gate) {
  const kind = await page.evaluate(
    ([f, g]) => window.objectives.UTF8ToString(window.objectives._kl_objectives_show(f, g)), [floor, gate ? 1 : 0]);
  // two frames drawn from the held state
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const picture = await page.evaluate(() => {
    const c = document.getElementById('game');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 6) {
      for (let x = 0; x < c.width; x += 6) {
        const o = (y * c.width + x) * 4;
        seen.add(`${data[o]},${data[o + 1]},${data[o + 2]}`);
      }
    }
    return { distinct: seen.size, hud: document.getElementById('objective-label')?.textContent ?? '' };
  });
  return { kind, ...picture };
}

test('one picture of each objective kind on its floor, and of the ascension gate', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 1280, height: 720 } });
  await page.goto(`${suite.server.url}__test/objectives.html`);
  await page.waitForFunction(() => window.objectivesReady, null, { timeout: 15000 });
  for (const { kind, floor } of KINDS) {
    const shown = await show(page, floor, false);
    assert.equal(shown.kind, kind, `floor ${floor}`);
    assert.ok(shown.distinct > 50, `${kind}: only ${shown.distinct} colours`);
    assert.ok(shown.hud.trim().length > 0, `${kind}: no objective on the HUD`);
    await page.screenshot({ path: path.join(shots, `objective-${kind}-floor${floor}.png`) });
  }
  const gate = await show(page, 4, true);
  assert.equal(gate.kind, '');
  assert.match(gate.hud, /PORTE D'ASCENSION/);
  await page.screenshot({ path: path.join(shots, 'objective-ascension-gate.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

// The desktop window's own size: the panel's one line gives way in its title, so the number
// the player follows (hit points left, the distance to the exit, the time in the zone) is read
// whole, in both languages.
test('the objective\'s detail number is whole at 800x600 for the boss, the escort and the zone', async () => {
  const failures = [];
  for (const lang of ['fr', 'en']) {
    const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 800, height: 600 } });
    await page.addInitScript((l) => {
      localStorage.setItem('zelmor_settings_v1', JSON.stringify({ musicVolume: 0.55, sfxVolume: 0.5, language: l }));
    }, lang);
    await page.goto(`${suite.server.url}__test/objectives.html`);
    await page.waitForFunction(() => window.objectivesReady, null, { timeout: 15000 });
    for (const { kind, floor } of KINDS.filter((k) => ['boss', 'escort', 'zone'].includes(k.kind))) {
      await show(page, floor, false);
      const read = await page.evaluate(() => {
        const panel = document.getElementById('objective-label');
        const detail = panel.querySelector('.objective-detail');
        const box = panel.getBoundingClientRect();
        if (!detail) return { panel: box.width, missing: true };
        const shown = detail.getBoundingClientRect();
        const cut = [];
        const range = document.createRange();
        for (const n of [...detail.childNodes].filter((c) => c.nodeType === 3)) {
          for (const m of n.textContent.matchAll(/\d+(?:[ \u00a0.,]\d+)*/g)) {
            range.setStart(n, m.index);
            range.setEnd(n, m.index + m[0].length);
            const r = range.getBoundingClientRect();
            if (r.right > Math.min(shown.right, box.right) + 0.5 || r.left < shown.left - 0.5) cut.push(m[0]);
          }
        }
        return { panel: box.width, text: detail.textContent, title: panel.querySelector('.objective-title')?.textContent, cut };
      });
      const at = `${lang} ${kind}`;
      if (read.missing) failures.push(`${at}: no detail`);
      else if (!/\d/.test(read.text)) failures.push(`${at}: no number in "${read.text}"`);
      for (const n of read.cut ?? []) failures.push(`${at}: "${n}" of "${read.text}" cut (title "${read.title}")`);
      // the panel's column: 280 to 520 px
      if (read.panel < 280 - 0.5 || read.panel > 520 + 0.5) failures.push(`${at}: panel ${Math.round(read.panel)} px wide`);
      await page.screenshot({ path: path.join(shots, `objective-800x600-${lang}-${kind}.png`) });
    }
    for (const e of errors) failures.push(`${lang}: ${e}`);
    await context.close();
  }
  assert.deepEqual(failures, []);
});
