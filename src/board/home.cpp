/*
 * Leaves the level by loading scene 0 when HomeButton is called.
 */
#include "board/home.h"

namespace kelvo {

void Home::HomeButton() {
  engine().LoadScene(0);
}

}  // namespace kelvo
