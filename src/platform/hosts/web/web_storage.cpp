#include "platform/hosts/web/web_storage.h"

#include <emscripten.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/save_health.h"

namespace kelvo {
namespace {

// Outcomes of a copy, as the page's script reports them.
enum CopyOutcome { kCopied = 0, kStorageFull = 1, kStorageFailed = 2, kNoStorage = 3 };

std::vector<std::filesystem::path> waiting;  // written since the running copy started
std::vector<std::filesystem::path> copying;  // what the running copy carries
bool running = false;

// IDBFS copies the whole mount; writes made while it runs wait for the next copy.
// clang-format off
EM_JS(void, StartIndexedDbCopy, (), {
  const done = function(outcome) { Module["_kelvo_web_storage_copied"](outcome); };
  if (Module["kelvoStorageBroken"]) {
    setTimeout(function() { done(3); }, 0);
    return;
  }
  FS.syncfs(false, function(error) {
    if (!error) done(0);
    else done(error.name === "QuotaExceededError" ? 1 : 2);
  });
});
// clang-format on

void StartCopy() {
  if (running || waiting.empty()) return;
  copying.swap(waiting);
  waiting.clear();
  running = true;
  StartIndexedDbCopy();
}

int ErrnoOf(int outcome) {
  switch (outcome) {
    case kCopied:
      return 0;
    case kStorageFull:
      return ENOSPC;
    case kNoStorage:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace

// Called by the page's script on the main thread, which is the game's thread.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvo_web_storage_copied(int outcome) {
  const int error = ErrnoOf(outcome);
  if (error != 0)
    LogWarning("Cannot keep the saves in the browser's storage (outcome " +
               std::to_string(outcome) + ")");
  for (const auto& file : copying) SaveHealth::Instance().Record(file, error);
  copying.clear();
  running = false;
  StartCopy();
}

void WebStorage::Install() {
  SetWritePersistence([](const std::filesystem::path& file) {
    waiting.push_back(file);
    StartCopy();
  });
}

void WebStorage::PersistNow() {
  StartCopy();
}

int WebStorage::Waiting() {
  return static_cast<int>(waiting.size() + copying.size());
}

}  // namespace kelvo
