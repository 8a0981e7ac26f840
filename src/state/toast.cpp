/*
 * Keeps one toast per engine, reused by each Show, which replaces the text and restarts the hiding
 * timer.
 */
#include "state/toast.h"

#include "platform/ui/ui_builder.h"

namespace kelvo {

void Toast::Show(Engine& engine, const std::string& message) {
  Toast* shown = engine.Service<Toast>();
  if (!shown) {
    GameObject& canvas = CreateCanvas(engine, "Toast", 2001);  // above the save notice
    GameObject& strip = CreateUi(engine, "Strip", canvas, {0.5f, 0}, {0, 460}, {640, 96});
    Image& back = AddImage(strip, Color::FromHex(0x202020, 0.9f), Sprite::Of(Shape::Pill), 48);
    back.raycastTarget = false;
    GameObject& label = CreateUi(engine, "Text", strip, {0.5f, 0.5f}, {0, 0}, {600, 96});
    auto& toast = canvas.AddComponent<Toast>();
    toast.strip = &strip;
    toast.text = &AddText(label, "", 44, {1, 1, 1, 1});
    engine.Provide<Toast>(&toast);
    shown = &toast;
    engine.DontDestroyOnLoad(&canvas);
  }
  Toast& toast = *shown;
  toast.text->text = message;
  toast.strip->SetActive(true);
  // Without this, a message shown 1.5 seconds after another would vanish with the first one's
  // timer, after 0.5 seconds instead of 2.
  toast.CancelInvoke("Hide");
  toast.Invoke("Hide", kSeconds, [&toast] { toast.strip->SetActive(false); });
}

std::string Toast::Showing(const Engine& engine) {
  const Toast* toast = engine.Service<Toast>();
  // Hiding leaves the old text in place, so the strip's activity decides.
  return toast && toast->strip->activeInHierarchy() ? toast->text->text : "";
}

// Once withdrawn, the engine no longer hands out this toast, and the next Show builds a new one.
void Toast::OnDestroy() {
  engine().Withdraw(this);
}

}  // namespace kelvo
