#include "board/level_actions.h"

#include <stdexcept>
#include <string>

#include "board/level_script.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/progress.h"

namespace kelvo {

namespace {
// The helps wait, silent, while a tile taken back by undo is still flying home; otherwise the
// press is heard before the help acts.
LevelScript* IdleLevel(Engine& e) {
  LevelScript* level = e.Service<LevelScript>();
  if (!level || level->isAnimating) return nullptr;
  AudioManager::PlayClick();
  return level;
}

void Home(Engine& e) {
  e.LoadScene(0);
}

// The next scene, or the main menu after the last level.
void Next(Engine& e) {
  const Progress* progress = e.Service<Progress>();
  const int levels = progress ? progress->totalLevels : 0;

  const int here = e.activeSceneIndex();
  e.LoadScene(here < levels ? here + 1 : 0);
}

void Restart(Engine& e) {
  if (LevelScript* level = e.Service<LevelScript>()) level->RestartGame();
}

// The end panel's extra chance.
void TryAgain(Engine& e) {
  if (LevelScript* level = e.Service<LevelScript>()) level->TryAgain();
}

// Paid or free.
void SkipLevel(Engine& e) {
  if (LevelScript* level = e.Service<LevelScript>()) level->SkipLevel();
}

void Undo(Engine& e) {
  if (LevelScript* level = IdleLevel(e)) level->UndoChange();
}

void Hint(Engine& e) {
  if (LevelScript* level = IdleLevel(e)) level->GiveHint();
}

void Shuffle(Engine& e) {
  if (LevelScript* level = IdleLevel(e)) level->ShuffleItems();
}

// Offered at the very end of a level.
void QuickErase(Engine& e) {
  if (LevelScript* level = IdleLevel(e)) level->QuickDeactivate();
}

constexpr ButtonAction kActions[] = {
    {"home", Home},
    {"next", Next},
    {"restart", Restart},
    {"tryAgain", TryAgain},
    {"skipLevel", SkipLevel},
    {"undo", Undo, false},
    {"hint", Hint, false},
    {"shuffle", Shuffle, false},
    {"quickErase", QuickErase, false},
};
}  // namespace

std::span<const ButtonAction> LevelActions() {
  return kActions;
}

const ButtonAction& LevelAction(std::string_view name) {
  const ButtonAction* a = FindAction(kActions, name);
  if (!a) throw std::logic_error("no level action " + std::string(name));
  return *a;
}

}  // namespace kelvo
