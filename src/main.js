// The page's module entry: loads the compiled game, which starts itself on canvas "game".
import createGame from './game.js';

const module = await createGame();
window.kestralume = { module, ready: true };
