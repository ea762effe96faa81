// Shared set-up of the browser tests: the loopback server on the built page, and headless
// Chromium (Debian's) driven by playwright-core, with every console error collected.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = path.join(root, 'build');

// Servers still running when the test file's process ends, however it ends: a failed hook or an
// uncaught error leaves none behind (the browser is Playwright's to end).
const running = new Set();
process.on('exit', () => {
  for (const proc of running) proc.kill('SIGKILL');
});

// Ends a server and waits until it has gone, killed when it does not end on SIGTERM.
function stopProcess(proc) {
  if (proc.exitCode !== null || proc.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const hard = setTimeout(() => proc.kill('SIGKILL'), 5000);
    proc.once('exit', () => {
      clearTimeout(hard);
      resolve();
    });
    proc.kill('SIGTERM');
  });
}

export async function startServer({ root = path.join(buildDir, 'web/page'), testRoot = path.join(buildDir, 'web/test-pages') } = {}) {
  const bin = path.join(buildDir, 'native/server/kestralume-server');
  const proc = spawn(bin, [
    '--root', root,
    '--test-root', testRoot,
    '--port', '0',
    '--scores-db', ':memory:',  // a fresh, empty global board for each server
  ], { stdio: ['ignore', 'pipe', 'inherit'] });
  running.add(proc);
  proc.once('exit', () => running.delete(proc));
  const stop = () => stopProcess(proc);
  try {
    const url = await new Promise((resolve, reject) => {
      let out = '';
      const timer = setTimeout(() => reject(new Error('server did not start')), 10000);
      proc.stdout.on('data', (chunk) => {
        out += chunk;
        const m = out.match(/http:\/\/[\d.]+:\d+\//);
        if (m) {
          clearTimeout(timer);
          resolve(m[0]);
        }
      });
      proc.on('error', reject);
      proc.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
    });
    return { url, stop };
  } catch (err) {
    await stop();
    throw err;
  }
}

// Playwright gives each launch a fresh, empty profile of its own.
export async function launchBrowser(extraArgs = []) {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...extraArgs,
    ],
  });
  const close = () => browser.close();
  return { browser, close };
}

// A page that records console errors and uncaught exceptions.
export async function openPage(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (msg) => {
    // The browser's own favicon probe is not the page's request.
    if (msg.type() === 'error' && !msg.location().url.endsWith('/favicon.ico')) {
      errors.push(`${msg.text()} (${msg.location().url})`);
    }
  });
  page.on('pageerror', (err) => errors.push(String(err)));
  page.on('response', (r) => {
    if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`);
  });
  return { page, context, errors };
}

// A picture of the window as it stands, written to `file`: the browser's own capture, without
// the font wait and the caret style that Playwright's screenshot puts around it, which take
// twice the capture's time. For pictures kept to look at; the caller lets the page settle.
const captures = new WeakMap();
export async function savePicture(page, file) {
  if (!captures.has(page)) captures.set(page, await page.context().newCDPSession(page));
  const { data } = await captures.get(page).send('Page.captureScreenshot', { format: 'png' });
  await fs.promises.writeFile(file, Buffer.from(data, 'base64'));
}

// One server and one browser for a test file: started before its tests, stopped after them.
export function useBrowser({ args = [] } = {}) {
  const suite = { server: null, chrome: null };
  before(async () => {
    suite.server = await startServer();
    suite.chrome = await launchBrowser(args);
  });
  // The server is stopped even when the browser does not close.
  after(async () => {
    try {
      await suite.chrome?.close();
    } finally {
      await suite.server?.stop();
    }
  });
  return suite;
}

// Runs in the page before it loads: a connected pad whose buttons read as pressed by exactly one
// read each, pushed as button numbers onto window.__taps.
export function tapPad() {
  window.__taps = [];
  const pads = () => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    for (const b of window.__taps) buttons[b] = { pressed: true, value: 1 };
    window.__taps = [];
    return [{ index: 0, connected: true, id: 'test pad', mapping: 'standard', buttons, axes: [0, 0, 0, 0] }];
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { value: pads, configurable: true });
}
