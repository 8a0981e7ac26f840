#pragma once
// The clipboard a text field pastes from and a share writes to. Each engine has its own, so one
// game never sees what another put there; the window build links it to the system's as well.
#include <functional>
#include <string>

namespace kelvo {

class Clipboard {
 public:
  struct System {
    std::function<void(const std::string&)> write;
    std::function<std::string()> read;
  };

  void SetText(std::string text);
  // What a paste gets: the system's clipboard when linked, else the last text set.
  std::string Text() const;
  // The last text this game put there.
  const std::string& lastSet() const { return text_; }
  void UseSystem(System system) { system_ = std::move(system); }

 private:
  std::string text_;
  System system_;
};

}  // namespace kelvo
