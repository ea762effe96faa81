#include "audio/AudioManager.hpp"

namespace audio {

// The cues subscribe here, before the game object's listeners, once the synthesiser exists.
AudioManager::AudioManager() = default;

}  // namespace audio
