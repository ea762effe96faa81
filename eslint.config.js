// Every JavaScript file of the tree (the page's, the browser and host tests', the benchmarks'
// and the build-time scripts): ESLint's recommended rules, with the globals each kind runs among.
import { readFileSync } from 'node:fs';
import js from '@eslint/js';
import globals from 'globals';

// The C functions the libraries call back into, as the linker names them (_kl_fire_timer).
const callbacks = Object.fromEntries(
  readFileSync(new URL('./src/platform/web/js/callbacks.txt', import.meta.url), 'utf8')
    .split('\n')
    .filter((line) => /^[a-z_]+$/.test(line))
    .map((name) => [`_${name}`, 'readonly']),
);

// What emscripten puts beside a JS library's functions when it links them into the module.
const emscriptenLibrary = {
  mergeInto: 'readonly',
  LibraryManager: 'readonly',
  Module: 'readonly',
  HEAP8: 'readonly',
  HEAPU8: 'readonly',
  HEAP32: 'readonly',
  HEAPU32: 'readonly',
  HEAPF32: 'readonly',
  HEAPF64: 'readonly',
  UTF8ToString: 'readonly',
  stringToUTF8: 'readonly',
  lengthBytesUTF8: 'readonly',
  ...callbacks,
  // pre.js's helpers and each library's own state ($KLDom in a library is KLDom in the module).
  KL: 'readonly',
  KLAudio: 'readonly',
  KLCanvas: 'readonly',
  KLDom: 'readonly',
  KLInput: 'readonly',
  KLMedia: 'readonly',
  KLTimers: 'readonly',
};

export default [
  { ignores: ['build/**', 'node_modules/**'] },
  js.configs.recommended,
  {
    files: ['src/platform/web/js/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...emscriptenLibrary },
    },
    rules: {
      // pre.js defines KL for the other libraries; a handler may ignore what it caught.
      'no-redeclare': ['error', { builtinGlobals: false }],
      'no-unused-vars': ['error', { varsIgnorePattern: '^KL$', caughtErrors: 'none' }],
    },
  },
  {
    files: ['src/main.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
  {
    files: ['tests/browser/**/*.mjs', 'src/i18n/data/*.mjs', 'scripts/*.mjs', 'eslint.config.js'],
    languageOptions: { sourceType: 'module', globals: globals.node },
  },
  {
    // page.evaluate callbacks run in the page.
    files: ['tests/browser/**/*.mjs', 'bench/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  {
    // The host tests' pages: modules that run inside the desktop window.
    files: ['tests/host/**/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
  },
];
