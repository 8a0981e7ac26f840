#pragma once
// Whether the player's files can be saved: the outcome of the latest write of each file, so that
// the game can say so on screen while a save fails and stop saying it once saves work again.
#include <filesystem>
#include <utility>
#include <vector>

namespace kelvo {

class SaveHealth {
 public:
  static SaveHealth& Instance();

  // The outcome of a write of `file`: 0 when it was saved, else the errno of the failure.
  void Record(const std::filesystem::path& file, int errorNumber);

  // Some file's latest write failed.
  bool Failing() const { return !failures_.empty(); }
  bool FailingFor(const std::filesystem::path& file) const;
  // The errno of the most recent failure still standing; 0 when none.
  int Cause() const { return Failing() ? failures_.back().second : 0; }
  // Grows with every change of Failing() or Cause(), so a display can tell when to redraw.
  unsigned Version() const { return version_; }

  // A file found damaged at a load: read from its last good copy, or (no good copy) started
  // afresh. Grows Recoveries(), which the game shows once.
  void RecordRecovery(const std::filesystem::path& file, bool fromCopy);
  unsigned Recoveries() const { return recoveries_; }
  // Whether the latest one had no good copy to go back to.
  bool LastRecoveryReset() const { return lastRecoveryReset_; }

  void Reset();  // tests

 private:
  std::vector<std::pair<std::filesystem::path, int>> failures_;  // oldest first
  unsigned version_ = 0;
  unsigned recoveries_ = 0;
  bool lastRecoveryReset_ = false;
};

}  // namespace kelvo
