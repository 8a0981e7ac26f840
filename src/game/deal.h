#pragma once
// Dealing kinds to a level's tiles, in triples, from the game's shared generator: the same
// seed deals the same board only while the draws stay in this order.
#include <vector>

namespace kelvo::game {

// `pack` lists the kinds of the icon pack; it is shuffled in place and keeps that order for
// the next deal. The first `kinds` of it (all when 0 or more than it holds) go round in
// triples; tiles past the last whole triple get kind 0.
std::vector<int> DealKinds(std::vector<int>& pack, int tiles, int kinds);

}  // namespace kelvo::game
