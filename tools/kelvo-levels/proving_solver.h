#pragma once
// An exact search over one deal by the game's rules alone, without helps: tiles free by the
// cover relation, the tray's capacity, triples that vanish. It proves a deal winnable (with
// the taps that win it) or lost, or gives up at its cap of states.
#include <vector>

#include "game/board.h"

namespace kelvo::levels {

enum class Proof { Winnable, Lost, Unknown };

struct ProofResult {
  Proof proof = Proof::Unknown;
  std::vector<int> taps;  // tile numbers, when winnable
  long states = 0;
};

// kinds by tile number; at most `maxStates` states are expanded.
ProofResult ProveDeal(const game::Board& board, const std::vector<int>& kinds, int capacity,
                      long maxStates);

// Whether these taps win the deal through the game's own rules, from the start.
bool WinsInPlay(const game::Board& board, const std::vector<int>& kinds, int capacity,
                const std::vector<int>& taps);

const char* ProofName(Proof p);

}  // namespace kelvo::levels
