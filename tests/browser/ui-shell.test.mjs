import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

// What the shell shows, read the way a player would see it.
function readShell() {
  const $ = (sel) => document.querySelector(sel);
  const shown = (el) => getComputedStyle(el).display !== 'none';
  const picto = $('#power-a-btn .power-icon .game-picto');
  const pictoStyle = picto && getComputedStyle(picto);
  return {
    lang: document.documentElement.lang,
    title: document.title,
    shownScreens: [...document.querySelectorAll('body > .overlay, body > #god-panel')].filter(shown).map((e) => e.id),
    menuTitle: $('#menu-screen h1').textContent,
    wordmark: $('#menu-wordmark').getAttribute('src'),
    placeholder: $('#player-name').placeholder,
    footer: [...document.querySelectorAll('.menu-footer button span')].map((e) => e.textContent),
    pause: [$('#pause-screen h2'), $('#resume-btn'), $('#abandon-btn')].map((e) => e.textContent),
    help: [$('#help-title').textContent, $('#help-signal').textContent, $('#help-back-btn').getAttribute('aria-label')],
    options: ['#music-volume-label', '#sfx-volume-label', '#language-label', '#reset-save-btn'].map((s) => $(s).textContent),
    // The count is the catalogue's, whatever it holds.
    jukebox: [$('#jukebox-title').textContent, $('#jukebox-availability').textContent.replace(/^\d+ /, 'N ')],
    hint: $('#power-select-controls').textContent,
    picto: pictoStyle && { image: pictoStyle.backgroundImage, size: pictoStyle.backgroundSize },
  };
}

const french = {
  menuTitle: 'KESTRALUME — Le dernier signal',
  wordmark: 'assets/menu/kestralume-wordmark-fr-v1.png',
  placeholder: 'Votre nom',
  footer: ['OPTIONS', 'AIDE', 'CLASSEMENT', 'ARCHIVES'],
  pause: ['PAUSE', 'REPRENDRE', 'ABANDONNER LA RUN'],
  help: ['AIDE RAPIDE', '// PROTOCOLES DE SURVIE', "Fermer l'aide"],
  options: ['Volume musique', 'Volume SFX', 'Langue', 'RESET'],
  jukebox: ['JUKEBOX // ARCHIVES SONORES', 'N PISTES DISPONIBLES'],
  hint: 'ENTRÉE · SÉLECTIONNER',
};

const english = {
  menuTitle: 'KESTRALUME — The last signal',
  wordmark: 'assets/menu/kestralume-wordmark-en-v1.png',
  placeholder: 'Your name',
  footer: ['OPTIONS', 'HELP', 'LEADERBOARD', 'ARCHIVES'],
  pause: ['PAUSE', 'RESUME', 'ABANDON RUN'],
  help: ['QUICK HELP', '// SURVIVAL PROTOCOLS', 'Close help'],
  options: ['Music volume', 'SFX volume', 'Language', 'RESET'],
  jukebox: ['JUKEBOX // AUDIO ARCHIVES', 'N TRACKS AVAILABLE'],
  hint: 'ENTER · SELECT',
};

function assertTexts(shell, expected) {
  for (const [key, value] of Object.entries(expected)) assert.deepEqual(shell[key], value, key);
}

test('the shell opens in French on the title menu and switches to English with the language setting', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });

  const fr = await page.evaluate(readShell);
  assert.equal(fr.lang, 'fr');
  assert.equal(fr.title, 'KESTRALUME');
  assert.deepEqual(fr.shownScreens, ['menu-screen']);
  assertTexts(fr, french);
  // Building the interface writes the Adrenaline picture, drawn from the gameplay atlas.
  assert.ok(fr.picto, 'the page built no interface: nothing wrote the Adrenaline picture');
  assert.match(fr.picto.image, /\/assets\/ui\/gameplay-icons-atlas\.png/);
  assert.equal(fr.picto.size, '600% 600%');

  // The options console's English button stores the setting and re-texts the page at once.
  const detail = await page.evaluate(() => {
    let seen = null;
    window.addEventListener('settings:changed', (e) => { seen = e.detail; }, { once: true });
    document.getElementById('lang-en-btn').click();
    return { seen, stored: JSON.parse(localStorage.getItem('zelmor_settings_v1')) };
  });
  assert.equal(detail.stored.language, 'en');
  assert.equal(detail.seen?.language, 'en');
  const en = await page.evaluate(readShell);
  assert.equal(en.lang, 'fr');
  assert.equal(en.title, 'KESTRALUME');
  assertTexts(en, english);

  // The stored language holds across a reload.
  await page.reload();
  await page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  assertTexts(await page.evaluate(readShell), english);

  assert.deepEqual(errors, []);
  await context.close();
});
