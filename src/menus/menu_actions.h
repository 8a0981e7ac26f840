#pragma once
// What the menus' one-action buttons do, by the names their templates give: "play" (the level
// the player plays next), "quit", "rate" (the game's page in the store), "share",
// "skipTutorial" (closes the tutorial at any page) and "screenshot" (a development aid).
#include <span>
#include <string>

#include "platform/ui/action_button.h"

namespace kelvo {

std::span<const ButtonAction> MenuActions();

// "rate": the game's page in the store; "share": the game's link on the clipboard, with the
// toast that says so.
void RateGame(Engine& engine);
void ShareGame(Engine& engine);

// Where "screenshot" writes: named after the scene, the screen's width and the theme.
std::string ScreenshotFileName(const Engine& engine);

}  // namespace kelvo
