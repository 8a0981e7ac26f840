#include "board/home.h"

#include "state/audio_manager.h"

namespace kelvo {

void Home::HomeButton() {
  AudioManager::PlayClick();
  engine().LoadScene(0);
}

}  // namespace kelvo
