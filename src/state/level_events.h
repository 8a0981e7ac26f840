#pragma once
// What happens in a level, told by the board to those above it that react (analytics, ads,
// the leaderboard, the backend): the board knows none of them. Each carries the level's
// number; every event is raised at the moment of the play it names.
#include "platform/core/event.h"
#include "state/game_types.h"

namespace kelvo {

struct LevelEvents {
  // The end panels are asked for; a win on the rating request's level asks for it instead.
  struct Ended {
    int level = 0;
    bool rateAsked = false;
  };

  Event<int> started;
  Event<int> won;   // decided, before the score is recorded
  Event<int> lost;  // the tray is full
  Event<Ended> ended;
  Event<int> skipped;
  // Left while playing: home, restart, a skip during play.
  Event<int> quit;
  Event<int> restarted;
  // Undo, shuffle, hint (each round), and the extra chance (TryAgain).
  Event<int, AbilityType> helpUsed;
  // A level's new best score: the total of the best scores.
  Event<int> bestScore;
};

}  // namespace kelvo
