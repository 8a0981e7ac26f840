/*
 * Builds one canvas on the first message, keeps it across scene loads and reuses it for later
 * messages.
 */
#include "state/toast.h"

#include "platform/ui/ui_builder.h"

namespace kelvo {

Toast* Toast::Instance = nullptr;

void Toast::Show(Engine& engine, const std::string& message) {
  if (!Instance) {
    GameObject& canvas = CreateCanvas(engine, "Toast", 2001);  // above the save notice
    GameObject& strip = CreateUi(engine, "Strip", canvas, {0.5f, 0}, {0, 460}, {640, 96});
    Image& back = AddImage(strip, Color::FromHex(0x202020, 0.9f), Sprite::Of(Shape::Pill), 48);
    back.raycastTarget = false;
    GameObject& label = CreateUi(engine, "Text", strip, {0.5f, 0.5f}, {0, 0}, {600, 96});
    auto& toast = canvas.AddComponent<Toast>();
    toast.strip = &strip;
    toast.text = &AddText(label, "", 44, {1, 1, 1, 1});
    Instance = &toast;
    engine.DontDestroyOnLoad(&canvas);
  }
  Toast& toast = *Instance;
  toast.text->text = message;
  toast.strip->SetActive(true);
  // Restarts the two seconds; otherwise the hide pending from an earlier message would cut this
  // one short.
  toast.CancelInvoke("Hide");
  toast.Invoke("Hide", kSeconds, [&toast] { toast.strip->SetActive(false); });
}

// With the pointer cleared, the next Show builds a new toast instead of using a destroyed one.
void Toast::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace kelvo
