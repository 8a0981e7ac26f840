/*
 * Holds one errno for each file whose latest write failed, plus counters that let a display notice
 * a change.
 */
#include "platform/services/save_health.h"

#include <algorithm>

namespace kelvo {

SaveHealth& SaveHealth::Instance() {
  static SaveHealth health;
  return health;
}

void SaveHealth::Record(const std::filesystem::path& file, int errorNumber) {
  const bool wasFailing = Failing();
  const int oldCause = Cause();
  // Removing the old entry first keeps one per file and puts a repeated failure last: with A=28,
  // B=5, then A=28 again, Cause() goes from 5 to 28.
  std::erase_if(failures_, [&file](const auto& failure) { return failure.first == file; });
  if (errorNumber != 0) failures_.emplace_back(file, errorNumber);
  if (Failing() != wasFailing || Cause() != oldCause) ++version_;
}

bool SaveHealth::FailingFor(const std::filesystem::path& file) const {
  return std::any_of(failures_.begin(), failures_.end(),
                     [&file](const auto& failure) { return failure.first == file; });
}

void SaveHealth::RecordRecovery(const std::filesystem::path&, bool fromCopy) {
  ++recoveries_;
  lastRecoveryReset_ = !fromCopy;
}

void SaveHealth::Reset() {
  failures_.clear();
  recoveries_ = 0;
  lastRecoveryReset_ = false;
  ++version_;
}

}  // namespace kelvo
