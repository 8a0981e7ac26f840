#pragma once
// The template components of the account panels and the game services' leaderboard screen.
namespace kelvo {

class ComponentRegistry;
void RegisterOnlineComponents(ComponentRegistry& registry);

}  // namespace kelvo
