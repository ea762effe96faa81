// The page's module entry: loads the compiled game, which starts itself on canvas "game".
import createGame from './game.js';

const module = await createGame();

// On the developer's own machine the game object is reachable from the console.
if (module._kl_dev_available()) {
  window.game = Object.freeze({
    get state() {
      return module.UTF8ToString(module._kl_game_state());
    },
    get floor() {
      return module._kl_game_floor();
    },
    get kills() {
      return module._kl_game_kills();
    },
    get music() {
      const text = module.UTF8ToString(module._kl_game_music());
      return text ? JSON.parse(text) : null;
    },
    get scene() {
      const text = module.UTF8ToString(module._kl_game_scene());
      return text ? JSON.parse(text) : null;
    },
    get playerX() {
      return module._kl_game_player_x();
    },
    gainXP(amount) {
      module._kl_game_gain_xp(amount);
    },
    startRun(classId, name, powerId) {
      module.ccall('kl_game_start_run', null, ['string', 'string', 'string'], [classId, name, powerId]);
    },
  });
}
window.kestralume = { ready: true };
