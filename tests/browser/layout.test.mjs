// Every screen at five window sizes, read from the elements' boxes: the named pairs that must
// not overlap do not, and no text lies outside the window, outside its own box or under a
// box that clips it. A picture of each screen at each size goes to build/screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, savePicture, tapPad, useBrowser } from './harness.mjs';

const suite = useBrowser();
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

// The texts meant to be cut with an ellipsis when too long; any other cut text fails.
const ELLIPSIS_BY_DESIGN = [
  '#toast',
  '.objective-title',
  '.objective-detail',
  '.objective-mod',
  '#buffs.compact .buff',
  '#league-detail',
  '.lb-record-item span',
  '.utility-heading h2',
  '.archive-tab',
  '#jukebox-track-title',
  '.jukebox-track-list strong',
];

const LANGUAGES = ['fr', 'en'];

// The stored language, put in place before the page loads.
function seedLanguage(lang) {
  localStorage.setItem('zelmor_settings_v1', JSON.stringify({ musicVolume: 0.55, sfxVolume: 0.5, language: lang }));
}

const SIZES = [
  { width: 1280, height: 720 },
  { width: 1024, height: 768 },
  { width: 800, height: 600 },
  { width: 620, height: 900 },
  { width: 390, height: 844, touch: true },
];

// The HUD pairs that share the top of the window.
const HUD_APART = [
  ['#buffs', '#contract-label'],
  ['#toast', '#power-hud'],
  ['#toast', '#objective-label'],
  ['#pause-btn', '#floor-label'],
  ['#pause-btn', '#run-status'],
  ['#live-rank', '#power-hud'],
  ['#live-rank', '#objective-label'],
  ['#buffs', '#power-hud'],
  ['#buffs', '#live-rank'],
  ['#pause-btn', '#dash-btn'],
  ['#pause-btn', '#live-rank'],
  ['#pause-btn', '#buffs'],
];

// A card's synergy ribbon lies across its top edge, above its picture and its texts.
const RIBBON_APART = [['.upgrade-card', '.synergy-ribbon', ['.icon', '.name', '.tag-row', '.desc']]];

// Each screen: how it is put up (`page`: the title menu of the real page; `screen`: the
// test module's sample), the pairs that must stay apart, the boxes that must hold others,
// the texts that stay on one line and the boxes that must fit in the window.
const SCREENS = [
  {
    name: 'menu',
    page: 'menu',
    apart: [
      ['#menu-jukebox', '#daily-summary'],
      ['#menu-jukebox', '.menu-main'],
    ],
    oneLine: ['#jukebox-track-list button.active .jukebox-track-index'],
  },
  {
    name: 'power',
    screen: 'power',
    apart: [
      ['#base-power-icon', '#base-power-name'],
      ['#base-power-icon', '#base-power-desc'],
      ['#base-power-status', '#base-power-name'],
      ['.base-power-panel', '.secondary-power-panel'],
    ],
    // Whole words: a panel squeezed to a word a line fails.
    wordsPerLine: [['#base-power-desc', 3]],
    fits: (size) => (size.width >= 800 ? ['#power-cards', '.base-power-panel'] : []),
  },
  { name: 'run', screen: 'run', apart: HUD_APART, toastWidth: true },
  { name: 'run-boss', screen: 'run-boss', apart: HUD_APART },
  {
    name: 'boss-banner',
    screen: 'boss-banner',
    contain: ['icon', 'kicker', 'name', 'desc'].map((part) => ['#synergy-unlock', `.synergy-unlock-${part}`]),
    centred: ['.synergy-unlock-icon', '.synergy-unlock-kicker', '.synergy-unlock-name', '.synergy-unlock-desc'],
  },
  { name: 'levelup', screen: 'levelup', siblings: ['#upgrade-cards .upgrade-card'], apartWithin: RIBBON_APART },
  // The whole pool as each class names it, every other card under the synergy ribbon, on the
  // windows where the screen scrolls its cards in one column (wider, three cards fit the window).
  ...['bare', 'blade', 'gunner', 'engineer', 'tank'].map((id) => ({
    name: `levelup-pool-${id}`,
    screen: `levelup-pool:${id}`,
    sizes: (size) => size.width <= 620,
    siblings: ['#upgrade-cards .upgrade-card'],
    apartWithin: RIBBON_APART,
  })),
  { name: 'relic', screen: 'relic', siblings: ['#power-cards .upgrade-card'] },
  { name: 'relic-pool', screen: 'relic-pool', siblings: ['#power-cards .upgrade-card'] },
  { name: 'risk', screen: 'risk', siblings: ['#power-cards .upgrade-card'] },
  { name: 'pause', screen: 'pause', siblings: ['#pause-screen button'] },
  { name: 'floorclear', screen: 'floorclear', apart: [['#floorclear-title', '#floorclear-record']] },
  // Eight earlier runs on the board, as a player's own: the tallest game-over screen. Its title
  // and its button stay in the window without scrolling; the rest scrolls between them.
  {
    name: 'gameover',
    screen: 'gameover',
    board: 8,
    apart: [
      ['#gameover-screen h2', '.gameover-body'],
      ['.gameover-body', '#restart-btn'],
    ],
    inView: ['#gameover-screen h2', '#restart-btn'],
    readable: ['#run-stats > :nth-child(-n + 4)'],
  },
  // An ordinary run, last of the eight rows the board shows: the same, its row reached by
  // scrolling the block, with no list scrolling inside it.
  {
    name: 'gameover-own-row',
    screen: 'gameover-own-row',
    board: 8,
    inView: ['#gameover-screen h2', '#restart-btn'],
    readable: ['#run-stats > :nth-child(-n + 4)'],
    inOneBlock: [['#death-leaderboard tr.me', '.gameover-body']],
  },
  // A long run, sixth on a full board: the run's own lines open in view, the board under them
  // in the same block.
  {
    name: 'gameover-long',
    screen: 'gameover-long',
    board: 30,
    inView: ['#gameover-screen h2', '#restart-btn'],
    readable: ['#run-stats > :nth-child(-n + 4)'],
    inOneBlock: [['#death-leaderboard tr.me', '.gameover-body']],
  },
  { name: 'godpanel', screen: 'godpanel', siblings: ['#god-obj-cards > *'], apart: [['#god-panel-title', '#god-close-btn']] },
];

// Runs in the page: every problem found, as text.
function inspect(rules) {
  const W = innerWidth;
  const H = innerHeight;
  const problems = [];
  const seen = (e) => !!e && e.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  const label = (e) => {
    const bits = [];
    for (let x = e; x && x !== document.body && bits.length < 3; x = x.parentElement) {
      bits.unshift(x.id ? `#${x.id}` : `${x.tagName.toLowerCase()}${x.classList.length ? `.${[...x.classList].join('.')}` : ''}`);
    }
    return bits.join(' > ');
  };
  const boxOf = (sel) => {
    const e = document.querySelector(sel);
    if (!seen(e)) return null;
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? r : null;
  };
  const overlap = (a, b) =>
    Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;

  // The lines a text node's words lie on: each word (broken at spaces, dashes, slashes and
  // the middle dot only) with the tops of its line boxes.
  const wordsOf = (n) => {
    const out = [];
    const range = document.createRange();
    for (const m of n.textContent.matchAll(/[^\s\-–—/·]+/g)) {
      range.setStart(n, m.index);
      range.setEnd(n, m.index + m[0].length);
      const rects = [...range.getClientRects()].filter((q) => q.width > 0.5 && q.height > 0.5);
      const tops = [];
      for (const q of rects) if (!tops.some((t) => Math.abs(t - q.top) < q.height / 2)) tops.push(q.top);
      out.push({ word: m[0], tops, rects });
    }
    return out;
  };
  const readText = (ellipsisByDesign) => {
    const found = [];
    const lines = new Map();  // block element -> line top -> words on it
    const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      if (!n.textContent.trim()) continue;
      const el = n.parentElement;
      if (!seen(el) || el.closest('script, style, svg, [aria-hidden="true"]')) continue;
      const own = el.getBoundingClientRect();
      if (own.width <= 1 || own.height <= 1) continue;
      let block = el;
      while (block.parentElement && getComputedStyle(block).display === 'inline') block = block.parentElement;
      if (!lines.has(block)) lines.set(block, new Map());
      const byTop = lines.get(block);
      // The width a line of this block holds: a word wider than that may break anywhere,
      // any other word wraps whole to the next line.
      const bs = getComputedStyle(block);
      const lineWidth = block.clientWidth - parseFloat(bs.paddingLeft) - parseFloat(bs.paddingRight);
      for (const w of wordsOf(n)) {
        const wide = w.rects.reduce((sum, q) => sum + q.width, 0);
        if (w.tops.length > 1 && wide <= lineWidth + 1) {
          found.push(`"${w.word}" split over ${w.tops.length} lines though ${Math.round(wide)} px of its ${Math.round(lineWidth)} px line hold it (${label(el)})`);
        }
        if (!w.tops.length) continue;
        const top = [...byTop.keys()].find((t) => Math.abs(t - w.tops[0]) < w.rects[0].height / 2) ?? w.tops[0];
        if (!byTop.has(top)) byTop.set(top, []);
        byTop.get(top).push(w.word);
      }
      // A picture and the name after it share their line.
      const before = n.previousSibling;
      if (before?.nodeType === 1 && before.matches('.game-picto, .upgrade-picto, img') && seen(before)) {
        const first = wordsOf(n)[0];
        const pic = before.getBoundingClientRect();
        if (first?.rects.length && pic.height > 0 && first.rects[0].top >= pic.bottom - 1) {
          found.push(`the picture before "${first.word}" on another line (${label(el)})`);
        }
      }
    }
    for (const [block, byTop] of lines) {
      if (byTop.size < 2) continue;
      for (const words of byTop.values()) {
        if (words.length === 1 && /^\p{L}$/u.test(words[0])) found.push(`"${words[0]}" alone on a line (${label(block)})`);
      }
    }
    // Cut with an ellipsis: only where that is the text's own design.
    for (const el of document.querySelectorAll('body *')) {
      if (!seen(el)) continue;
      const cs = getComputedStyle(el);
      if (cs.textOverflow !== 'ellipsis' || !/hidden|clip/.test(cs.overflowX)) continue;
      if (el.scrollWidth <= el.clientWidth + 1 || !el.textContent.trim()) continue;
      if (ellipsisByDesign.some((sel) => el.closest(sel))) continue;
      found.push(`"${el.textContent.trim().slice(0, 40)}" cut with an ellipsis (${label(el)})`);
    }
    return found;
  };

  // A text cut with an ellipsis runs past its box by design: the cut is checked instead.
  const cutText = [...(rules.cutByDesign ?? []), ...(rules.ellipsisByDesign ?? [])];
  // Texts: inside the window (the scroll of their scrolling boxes counted), inside their own
  // element and inside every box that clips them.
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (!n.textContent.trim()) continue;
    const el = n.parentElement;
    if (!seen(el) || el.closest('script, style, svg')) continue;
    if (cutText.some((sel) => el.closest(sel))) continue;  // its box is checked instead
    const own = el.getBoundingClientRect();
    if (own.width <= 1 || own.height <= 1) continue;  // kept for assistive technology only
    const range = document.createRange();
    range.selectNodeContents(n);
    const r = range.getBoundingClientRect();
    if (r.width < 0.5 || r.height < 0.5) continue;
    const cs = getComputedStyle(el);
    const slack = Math.max(2, parseFloat(cs.fontSize) * 0.3);  // glyph boxes overhang short line heights
    const text = n.textContent.trim().slice(0, 40);
    let up = 0;
    let down = 0;
    let left = 0;
    let right = 0;
    // Boxes that clip without scrolling cut the text; past the first box that scrolls, the
    // text is reached by scrolling, so only the window's reach (with every scroll) counts.
    let scrolled = false;
    for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      const s = getComputedStyle(a);
      const ar = a.getBoundingClientRect();
      const scrollsY = /auto|scroll/.test(s.overflowY) && a.scrollHeight > a.clientHeight;
      const scrollsX = /auto|scroll/.test(s.overflowX) && a.scrollWidth > a.clientWidth;
      if (scrollsY) {
        up += a.scrollTop;
        down += a.scrollHeight - a.clientHeight - a.scrollTop;
      }
      if (scrollsX) {
        left += a.scrollLeft;
        right += a.scrollWidth - a.clientWidth - a.scrollLeft;
      }
      if (!scrolled && !cutText.some((sel) => a.matches(sel))) {
        const clipsX = /hidden|clip/.test(s.overflowX);
        const clipsY = /hidden|clip/.test(s.overflowY);
        if (clipsX && (r.left < ar.left - 1 || r.right > ar.right + 1)) {
          problems.push(`"${text}" (${label(el)}) cut at the sides by ${label(a) || 'the page'}`);
        }
        if (clipsY && (r.top < ar.top - slack || r.bottom > ar.bottom + slack)) {
          problems.push(`"${text}" (${label(el)}) cut above or below by ${label(a) || 'the page'}`);
        }
      }
      if (scrollsX || scrollsY) scrolled = true;
    }
    if (r.left < -left - 1 || r.right > W + right + 1) problems.push(`"${text}" (${label(el)}) out of the window at the sides`);
    if (r.top < -up - slack || r.bottom > H + down + slack) problems.push(`"${text}" (${label(el)}) out of the window above or below`);
    if (cs.display !== 'inline' && !cutText.some((sel) => el.closest(sel))) {
      if (r.left < own.left - 1 || r.right > own.right + 1 || r.top < own.top - slack || r.bottom > own.bottom + slack) {
        problems.push(`"${text}" (${label(el)}) outside its own box`);
      }
    }
  }

  // What a player reads: no word split over two lines, no letter alone on a line, no picture
  // apart from the name after it, and no text cut with an ellipsis but where it is meant to be.
  for (const p of readText(rules.ellipsisByDesign ?? [])) problems.push(p);

  for (const sel of rules.cutByDesign ?? []) {
    const r = boxOf(sel);
    if (r && (r.left < -1 || r.right > W + 1 || r.top < -1 || r.bottom > H + 1)) problems.push(`${sel} out of the window`);
  }
  for (const [a, b] of rules.apart ?? []) {
    const ra = boxOf(a);
    const rb = boxOf(b);
    if (ra && rb && overlap(ra, rb)) problems.push(`${a} overlaps ${b}`);
  }
  for (const [outer, inner] of rules.contain ?? []) {
    const ro = boxOf(outer);
    const ri = boxOf(inner);
    if (ro && ri && (ri.left < ro.left - 1 || ri.right > ro.right + 1 || ri.top < ro.top - 1 || ri.bottom > ro.bottom + 1)) {
      problems.push(`${inner} spills out of ${outer}`);
    }
  }
  for (const [within, sel, others] of rules.apartWithin ?? []) {
    for (const box of document.querySelectorAll(within)) {
      const a = box.querySelector(sel);
      if (!a || !seen(a) || !seen(box)) continue;
      const ra = a.getBoundingClientRect();
      for (const o of others) {
        for (const b of box.querySelectorAll(o)) {
          if (seen(b) && overlap(ra, b.getBoundingClientRect())) {
            problems.push(`${sel} over ${o} "${b.textContent.trim().slice(0, 30)}" (${label(box)})`);
          }
        }
      }
    }
  }
  // Read as the screen opens: inside the window and inside the shown part of every box that
  // scrolls or clips it.
  const shownPart = (e) => {
    let r = e.getBoundingClientRect();
    let top = Math.max(r.top, 0);
    let bottom = Math.min(r.bottom, H);
    for (let a = e.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      if (!/auto|scroll|hidden|clip/.test(getComputedStyle(a).overflowY)) continue;
      const ar = a.getBoundingClientRect();
      top = Math.max(top, ar.top + a.clientTop);
      bottom = Math.min(bottom, ar.top + a.clientTop + a.clientHeight);
    }
    return { top, bottom, whole: bottom - top >= r.height - 1 };
  };
  for (const sel of rules.readable ?? []) {
    const all = [...document.querySelectorAll(sel)].filter(seen);
    if (!all.length) problems.push(`${sel} not shown`);
    for (const e of all) {
      if (!shownPart(e).whole) problems.push(`"${e.textContent.trim().slice(0, 40)}" (${sel}) not in view as the screen opens`);
    }
  }
  // Reached by scrolling the block alone: no box between them clips or scrolls, and the
  // block's scroll reaches it.
  for (const [sel, blockSel] of rules.inOneBlock ?? []) {
    const e = document.querySelector(sel);
    const block = document.querySelector(blockSel);
    if (!e || !block || !seen(e) || !block.contains(e)) {
      problems.push(`${sel} not shown in ${blockSel}`);
      continue;
    }
    for (let a = e.parentElement; a !== block; a = a.parentElement) {
      if (getComputedStyle(a).overflowY !== 'visible') problems.push(`${label(a)} clips or scrolls ${sel} inside ${blockSel}`);
    }
    const r = e.getBoundingClientRect();
    const b = block.getBoundingClientRect();
    const reach = b.top + block.clientTop + block.clientHeight + (block.scrollHeight - block.clientHeight - block.scrollTop);
    if (r.bottom > reach + 1) problems.push(`${sel} below the end of ${blockSel}'s scroll`);
  }
  for (const sel of rules.siblings ?? []) {
    const boxes = [...document.querySelectorAll(sel)].filter(seen).map((e) => e.getBoundingClientRect());
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) if (overlap(boxes[i], boxes[j])) problems.push(`${sel} ${i} overlaps ${j}`);
    }
  }
  const centres = (rules.centred ?? []).map(boxOf).filter(Boolean).map((r) => (r.left + r.right) / 2);
  for (const c of centres) if (Math.abs(c - centres[0]) > 1.5) problems.push(`${rules.centred.join(', ')} not in one column`);
  for (const sel of rules.oneLine ?? []) {
    const e = document.querySelector(sel);
    if (!seen(e)) continue;
    const range = document.createRange();
    range.selectNodeContents(e);
    const tops = new Set([...range.getClientRects()].map((q) => Math.round(q.top)));
    if (tops.size > 1) problems.push(`${sel} on ${tops.size} lines`);
  }
  for (const [sel, words] of rules.wordsPerLine ?? []) {
    const e = document.querySelector(sel);
    if (!seen(e)) continue;
    const lines = Math.round(e.getBoundingClientRect().height / parseFloat(getComputedStyle(e).lineHeight));
    const count = e.textContent.trim().split(/\s+/).length;
    if (lines > 1 && count / lines < words) problems.push(`${sel}: ${count} words on ${lines} lines`);
  }
  if (rules.toastWidth) {
    const r = boxOf('#toast');
    const want = Math.min(520, 0.86 * W);
    if (!r || Math.abs(r.width - want) > 1.5) {
      problems.push(`#toast ${r ? Math.round(r.width) : 0} px wide for a long text, not min(520 px, 86 vw) = ${Math.round(want)} px`);
    }
  }
  for (const sel of rules.inView ?? []) {
    const r = boxOf(sel);
    if (!r) problems.push(`${sel} not shown`);
    else if (r.bottom > H + 1 || r.right > W + 1 || r.top < -1 || r.left < -1) problems.push(`${sel} not in the window`);
  }
  for (const sel of rules.fits ?? []) {
    const r = boxOf(sel);
    if (r && (r.bottom > H + 1 || r.right > W + 1 || r.top < -1 || r.left < -1)) problems.push(`${sel} runs out of the window`);
  }
  return problems;
}

async function openScreens(size, lang = 'fr') {
  const opened = await openPage(suite.chrome.browser, {
    viewport: { width: size.width, height: size.height },
    hasTouch: !!size.touch,
  });
  await opened.page.addInitScript(seedLanguage, lang);
  await opened.page.addInitScript(installSettle);
  await opened.page.goto(`${suite.server.url}__test/screens.html`);
  await opened.page.waitForFunction(() => window.screensReady, null, { timeout: 15000 });
  return opened;
}

// A board of earlier runs, one floor apart; on a full board (more than eight), two floors
// apart, with the entry dated 1027 (the long run's own) sixth.
function boardOf(count) {
  return JSON.stringify(
    Array.from({ length: count }, (_, i) => ({
      name: `Runner ${i + 1}`,
      floor: count <= 8 ? 12 - i : i === 27 ? 31 : Math.max(1, 40 - 2 * i),
      kills: 300 - i * 20,
      eliteKills: 9 - i,
      bossKills: 3,
      time: 900 + i * 30,
      dev: false,
      date: 1000 + i,
    })),
  );
}

// `settled: false` for a caller that puts more up before it lets the page settle. One call
// into the page for all of it: on a busy machine each call waits its turn on both sides.
async function putScreen(page, which, board = 0, { settled = true } = {}) {
  await page.evaluate(([w, stored, andSettle]) => {
    if (stored) localStorage.setItem('zelmor_leaderboard_v1', stored);
    else localStorage.removeItem('zelmor_leaderboard_v1');
    window.screens.ccall('kl_screens_show', null, ['string'], [w]);
    return andSettle ? window.settleAnimations() : null;
  }, [which, board ? boardOf(board) : null, settled]);
}

// Runs in the page before it loads: window.settleAnimations() runs the animations to their
// resting frame (banners stopped where they stand in full view), then waits two frames.
function installSettle() {
  window.settleAnimations = () => {
    for (const a of document.getAnimations()) {
      a.pause();
      const d = a.effect?.getTiming().duration;
      a.currentTime = typeof d === 'number' ? (a.animationName?.includes('unlock') || a.animationName?.includes('gate') ? 700 : d) : 0;
    }
    return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  };
}

async function settle(page) {
  await page.evaluate(() => window.settleAnimations());
}

async function openMenu(size, lang = 'fr') {
  const opened = await openPage(suite.chrome.browser, {
    viewport: { width: size.width, height: size.height },
    hasTouch: !!size.touch,
  });
  await opened.page.addInitScript(seedLanguage, lang);
  await opened.page.addInitScript(installSettle);
  await opened.page.goto(suite.server.url);
  await opened.page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  // The daily popover open, the first track of the jukebox chosen.
  await opened.page.evaluate(() => {
    document.querySelector('#jukebox-track-list button')?.click();
    document.getElementById('daily-info-btn').click();  // last: a click outside the row closes it
  });
  await settle(opened.page);
  return opened;
}

test('every screen at every size in both languages: pairs apart, whole words, texts inside the window and their boxes', async () => {
  const failures = [];
  for (const lang of LANGUAGES) {
    for (const size of SIZES) {
      const at = `${size.width}x${size.height} ${lang}`;
      const screens = await openScreens(size, lang);
      for (const rules of SCREENS) {
        if (rules.sizes && !rules.sizes(size)) continue;
        let page = screens.page;
        let menu = null;
        if (rules.page === 'menu') {
          menu = await openMenu(size, lang);
          page = menu.page;
        } else {
          await putScreen(page, rules.screen, rules.board);
        }
        // The toast is one line cut with an ellipsis by its own design, and so is the floor's
        // label on narrow windows, where it never wraps.
        const cutByDesign = size.width <= 620 ? ['#toast', '#floor-label'] : ['#toast'];
        const ellipsisByDesign = [...ELLIPSIS_BY_DESIGN, ...(size.width <= 620 ? ['#floor-label'] : [])];
        // Up to 1060 px the toast at its full width lies over the power box under the status box,
        // and on narrow windows the compact buff list meets the power box's row: both as their
        // places are laid out; the overlap test reports them.
        const laidOver = (a, b) => size.width <= 1060 && a === '#toast' && b === '#power-hud'
          || size.width <= 620 && a === '#buffs' && b === '#power-hud';
        const apart = rules.apart?.filter(([a, b]) => !laidOver(a, b));
        const plain = { ...rules, sizes: undefined, apart, fits: rules.fits ? rules.fits(size) : [], cutByDesign, ellipsisByDesign };
        const problems = await page.evaluate(inspect, plain);
        await savePicture(page, path.join(shots, `layout-${size.width}x${size.height}-${lang}-${rules.name}.png`));
        for (const p of problems) failures.push(`${at} ${rules.name}: ${p}`);
        if (menu) {
          for (const e of menu.errors) failures.push(`${at} menu: ${e}`);
          await menu.context.close();
        }
      }
      for (const e of screens.errors) failures.push(`${at} screens: ${e}`);
      await screens.context.close();
    }
  }
  fs.writeFileSync(path.join(shots, 'layout-problems.txt'), failures.map((f) => `${f}\n`).join(''));
  assert.deepEqual(failures, []);
});

// The pad walks the whole title menu: every stop shows its ring on a control in view.
test('every focus stop of the title menu at 800x600 is a shown control in the window', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 800, height: 600 } });
  await page.addInitScript(tapPad);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  const stop = () => page.evaluate(() => {
    const all = [...document.querySelectorAll('.gamepad-focus')];
    if (all.length !== 1) return { count: all.length };
    const e = all[0];
    const r = e.getBoundingClientRect();
    return {
      count: 1,
      name: e.id || e.dataset.classId || e.dataset.index || e.className,
      shown: e.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && r.width > 0 && r.height > 0,
      inWindow: r.top >= -1 && r.left >= -1 && r.bottom <= innerHeight + 1 && r.right <= innerWidth + 1,
    };
  });
  // The ring comes with the pad's first move.
  await page.evaluate(() => window.__taps.push(13));
  await page.waitForFunction(() => window.__taps.length === 0 && document.querySelector('.gamepad-focus'), null, { timeout: 5000 });
  const first = await stop();
  const names = [];
  const bad = [];
  for (let i = 0; i < 60; i++) {
    const before = await stop();
    await page.evaluate(() => window.__taps.push(13));  // down
    await page.waitForFunction((was) => {
      const e = document.querySelector('.gamepad-focus');
      return window.__taps.length === 0 && e && (e.id || e.dataset.classId || e.dataset.index || e.className) !== was;
    }, before.name ?? null, { timeout: 5000 });
    // a smooth scroll ends: the ring's box holds still over three frames (a busy page's scroll
    // takes longer than its usual third of a second)
    await page.evaluate(() => new Promise((resolve) => {
      const until = performance.now() + 3000;
      let last = '', still = 0;
      const look = () => {
        const e = document.querySelector('.gamepad-focus');
        const r = e ? e.getBoundingClientRect() : null;
        const now = r ? `${r.top},${r.left}` : '';
        still = now === last ? still + 1 : 0;
        last = now;
        if (still >= 3 || performance.now() > until) resolve();
        else requestAnimationFrame(look);
      };
      setTimeout(() => requestAnimationFrame(look), 100);
    }));
    const s = await stop();
    assert.equal(s.count, 1, 'one ring');
    if (!s.shown || !s.inWindow) bad.push(`${s.name}${s.shown ? '' : ' hidden'}${s.inWindow ? '' : ' off screen'}`);
    if (s.name === first.name) break;
    names.push(s.name);
  }
  assert.deepEqual(bad, []);
  assert.ok(!names.includes('god-toggle-btn'), 'the developer toggle of the wide layout is not a stop');
  assert.ok(names.includes('start-run-btn') || first.name === 'start-run-btn');
  assert.deepEqual(errors, []);
  await context.close();
});

// The two boxes that announce above the screens and the HUD.
const OVER = ['#toast', '#synergy-unlock'];
// What they may lie over: on a screen, its title, its cards and its buttons; in a run, the
// HUD's boxes (the boss bar, the combo line and the buff list among them). The HUD lies under
// every screen, so it counts only where no screen covers it.
const SCREEN_ROOTS = '#power-select-screen, #levelup-screen, #pause-screen, #floorclear-screen, #gameover-screen, #god-panel';
const READ_ON_SCREEN = [`:is(${SCREEN_ROOTS}) :is(h2, #god-panel-title, .upgrade-card, .tag-pill, .god-obj-btn, button)`];
const READ_IN_RUN = [
  '#boss-bar-wrap', '#combo-label', '#buffs .buff', '#power-hud', '#objective-label', '#run-status', '#live-rank',
  '#contract-label', '#pause-btn',
];

// Runs in the page: every visible OVER box over a visible READ box (or another OVER box).
function overlaps({ over, read }) {
  const seen = (e) => e.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  const name = (e) => e.id ? `#${e.id}` : `${e.tagName.toLowerCase()}.${[...e.classList].join('.')}${e.textContent.trim() ? ` "${e.textContent.trim().slice(0, 24)}"` : ''}`;
  const boxes = (sels) => sels.flatMap((sel) => [...document.querySelectorAll(sel)].filter(seen).map((e) => ({ e, sel, r: e.getBoundingClientRect() })))
    .filter(({ r }) => r.width > 0 && r.height > 0);
  const hit = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;
  const found = new Set();
  for (const o of boxes(over)) {
    for (const x of boxes(read)) {
      if (x.e === o.e || o.e.contains(x.e) || x.e.contains(o.e) || !hit(o.r, x.r)) continue;
      if (o.sel === '#toast' && x.e.closest('#god-panel')) continue;  // the panel lies above the toast
      found.add(`${o.sel} over ${name(x.e)}`);
    }
  }
  return [...found];
}

// The overlaps that the layout values of the screens themselves make, each with its cause: they
// are reported, not failed. Any other overlap fails.
// The toast's top is 116 px under the safe area (154 px up to 620 px wide), its width min(520 px,
// 86 vw); the screens' own values put these under it.
const RUN = ['run', 'run-boss'];
const MADE_BY_LAYOUT = [
  // The banner stands at the window's centre above everything, over whatever screen is up.
  { over: '#synergy-unlock', why: 'the banner is centred over every screen by its design' },
  { over: '#toast', screens: RUN, upTo: 1060, target: /#power-hud/, why: "the power box under the status box reaches the toast's line" },
  { over: '#toast', screens: RUN, upTo: 1060, target: /#live-rank/, why: 'the live rank panel at 96 px (198 px narrow) beside a full-width toast' },
  { over: '#toast', screens: RUN, upTo: 1060, target: /#run-status/, why: "the status box grows with a sector's name on two lines" },
  { over: '#toast', screens: RUN, upTo: 620, target: /#boss-bar-wrap|#combo-label|span\.buff/, why: 'the boss bar, the combo line and the compact buff list under the narrow toast' },
  { over: '#toast', screens: ['levelup'], upTo: 800, why: 'the level-up column: centred at 800 x 600, from 54 px at the top when narrow' },
  { over: '#toast', screens: ['relic'], target: /h2/, why: 'the relic header\'s top margin min(12vh, 112 px)' },
  { over: '#toast', screens: ['power', 'risk'], upTo: 620, target: /h2/, why: 'the narrow choice header under the brand' },
];

function madeByLayout(size, screen, found) {
  return MADE_BY_LAYOUT.find((m) => found.startsWith(`${m.over} over`)
    && (!m.upTo || size.width <= m.upTo) && (!m.screens || m.screens.includes(screen))
    && (!m.target || m.target.test(found)));
}

test('the toast, the banner and the HUD against every screen\'s title, cards and buttons, at every size in both languages', async (t) => {
  const failures = [];
  const report = [];
  const screensToCheck = ['run', 'run-boss', 'power', 'levelup', 'relic', 'risk', 'pause', 'floorclear', 'gameover', 'godpanel'];
  for (const lang of LANGUAGES) {
    for (const size of SIZES) {
      const at = `${size.width}x${size.height} ${lang}`;
      const { page, context } = await openScreens(size, lang);
      for (const screen of screensToCheck) {
        for (const over of ['over-toast', 'over-banner']) {
          await putScreen(page, screen, screen === 'gameover' ? 8 : 0, { settled: false });
          await page.evaluate((w) => {
            window.screens.ccall('kl_screens_show', null, ['string'], [w]);
            return window.settleAnimations();
          }, over);
          const read = screen.startsWith('run') ? READ_IN_RUN : READ_ON_SCREEN;
          for (const found of await page.evaluate(overlaps, { over: OVER, read })) {
            const made = madeByLayout(size, screen, found);
            report.push(`${at} ${screen}: ${found}${made ? ` (${made.why})` : ''}`);
            if (!made) failures.push(`${at} ${screen}: ${found}`);
          }
          if (over === 'over-toast') {
            await savePicture(page, path.join(shots, `overlap-${size.width}x${size.height}-${lang}-${screen}.png`));
          }
        }
      }
      await context.close();
    }
  }
  const unique = [...new Set(report)];
  fs.writeFileSync(path.join(shots, 'overlaps.txt'), `${unique.join('\n')}\n`);
  for (const line of unique) t.diagnostic(line);
  assert.deepEqual([...new Set(failures)], []);
});

// The toast raised in the step that opens the game over (the gate's collapse) or the floor clear
// (the rare cache) lies above that screen, whole in the window, until its own time ends.
test('the gate\'s collapse and its rare cache are read over the game over and the floor clear', async () => {
  const failures = [];
  const WORDS = {
    fr: { 'gate-death': 'PORTE PERDUE — ÉLIMINATION', 'clear-after-exit': 'CACHE RARE CHARGÉ' },
    en: { 'gate-death': 'GATE LOST — ELIMINATION', 'clear-after-exit': 'RARE CACHE CHARGED' },
  };
  const read = (page) => page.evaluate(() => {
    const toast = document.getElementById('toast');
    const r = toast.getBoundingClientRect();
    // The toast takes no pointer: for the look-up of what lies on top it takes one a moment.
    const marked = [toast, ...toast.querySelectorAll('*')];
    for (const e of marked) e.style.pointerEvents = 'auto';
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    for (const e of marked) e.style.pointerEvents = '';
    return {
      shown: toast.checkVisibility({ opacityProperty: true, visibilityProperty: true }),
      text: toast.textContent,
      whole: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
      onTop: !!top && toast.contains(top),
    };
  });
  let timed = false;
  for (const lang of LANGUAGES) {
    for (const size of SIZES) {
      const at = `${size.width}x${size.height} ${lang}`;
      const opened = await openScreens(size, lang);
      const { page } = opened;
      // The floor clear gives way to the passage choice after 2.6 s, which a slow page may reach.
      const ends = [['gate-death', '#gameover-screen'], ['clear-after-exit', '#floorclear-screen, #power-select-screen']];
      for (const [screen, root] of ends) {
        await putScreen(page, screen);  // its fade-in run to its end
        const t = await read(page);
        const rootShown = await page.evaluate((sel) => [...document.querySelectorAll(sel)].some((e) => e.checkVisibility()), root);
        if (!rootShown) failures.push(`${at} ${screen}: ${root} not shown`);
        if (!t.shown) failures.push(`${at} ${screen}: the toast is not shown`);
        if (!t.text.includes(WORDS[lang][screen])) failures.push(`${at} ${screen}: the toast reads "${t.text}"`);
        if (!t.whole) failures.push(`${at} ${screen}: the toast is not whole in the window`);
        if (!t.onTop) failures.push(`${at} ${screen}: the toast is covered`);
        await savePicture(page, path.join(shots, `read-${size.width}x${size.height}-${lang}-${screen}.png`));
        if (!timed) {
          // its 2800 ms run out and its 0.25 s fade done, it goes (timers may fire late on a busy
          // machine: two seconds more before it counts as staying)
          const gone = await page.waitForFunction(
            () => !document.getElementById('toast').checkVisibility({ opacityProperty: true }),
            null, { timeout: 2800 + 250 + 2000 }).then(() => true, () => false);
          if (!gone) failures.push(`${at} ${screen}: the toast outlives its time`);
        }
      }
      timed = true;
      for (const e of opened.errors) failures.push(`${at}: ${e}`);
      await opened.context.close();
    }
  }
  assert.deepEqual(failures, []);
});
