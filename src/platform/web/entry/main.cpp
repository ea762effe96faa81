// The game module's entry: binds the browser platform and creates the one game object on the
// page's canvas "game". The game object lives as long as the page.
#include "frame/GameManager.hpp"
#include "platform/web/WebPlatform.hpp"

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p.dom.getElementById("game"));
  return 0;
}
