/*
 * Tells the player through a strip of text that saving fails or that a damaged save was recovered.
 * Create builds the strip hidden and registers the component; Update then polls SaveHealth and
 * touches the strip just when something changed there or the recovery message runs out. Message
 * words the failure from its errno.
 */
#include "state/save_notice.h"

#include <cerrno>

#include "platform/services/save_health.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {

namespace {
constexpr int kSortingOrder = 2000;  // above the panels (50 and up) and the ads (1000)
}  // namespace

void SaveNotice::Create(Engine& engine) {
  if (engine.Service<SaveNotice>()) return;
  GameObject& canvas = CreateCanvas(engine, "SaveNotice", kSortingOrder);
  // Just above the level's bottom bar, clear of the header, the tray and the board.
  GameObject& strip = CreateUi(engine, "Strip", canvas, {0.5f, 0}, {0, 340}, {1000, 84});
  Image& back = AddImage(strip, Color::FromHex(0x3A1010, 0.92f), Sprite::Of(Shape::Pill), 42);
  back.raycastTarget = false;
  GameObject& label = CreateUi(engine, "Text", strip, {0.5f, 0.5f}, {0, 0}, {960, 84});
  // The component sits on the canvas, not on the strip, so hiding the strip leaves the object that
  // must show it again active.
  auto& notice = canvas.AddComponent<SaveNotice>();
  notice.strip = &strip;
  notice.text = &AddText(label, "", 40, {1, 1, 1, 1});
  strip.SetActive(false);
  engine.Provide<SaveNotice>(&notice);
  engine.DontDestroyOnLoad(&canvas);
}

std::string SaveNotice::Message(int errorNumber) {
  std::string cause;
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      cause = "disk full";
      break;
    case EROFS:
      cause = "folder is read-only";
      break;
    case EACCES:
    case EPERM:
      cause = "no permission to write";
      break;
    case ENOTDIR:
      cause = "data folder is a file";
      break;
    case ENOENT:
      cause = "data folder is missing";
      break;
    case EIO:
      cause = "disk error";
      break;
    default:
      cause = "write error";
      break;
  }
  return "Progress can't be saved: " + cause;
}

void SaveNotice::Update() {
  const SaveHealth& health = SaveHealth::Instance();
  // Counted before the early return, so time runs on in steps without news. Crossing from above 0
  // is true for one step, which gets past that return to hide the strip.
  const bool recoveryEnds = recoveryLeft_ > 0 && (recoveryLeft_ -= Engine::kStep) <= 0;
  const bool recovered = health.Recoveries() != shownRecoveries_;
  if (health.Version() == shownVersion_ && !recovered && !recoveryEnds) return;
  shownVersion_ = health.Version();
  if (recovered) {
    shownRecoveries_ = health.Recoveries();
    // Another recovery during the countdown starts the six seconds again.
    recoveryLeft_ = kRecoveryShownSeconds;
  }
  // A failing save is the more urgent news.
  if (health.Failing()) {
    text->text = Message(health.Cause());
  } else if (recoveryLeft_ > 0) {
    text->text = health.LastRecoveryReset() ? kReset : kRestored;
  }
  strip->SetActive(health.Failing() || recoveryLeft_ > 0);
}

void SaveNotice::OnDestroy() {
  // Undoes the Provide in Create, which handed the engine a pointer to this component.
  engine().Withdraw(this);
}

}  // namespace kelvo
