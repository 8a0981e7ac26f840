#include "state/game_constants.h"
