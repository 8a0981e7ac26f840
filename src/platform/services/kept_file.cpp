/*
 * Saves files so that an interrupted save or a damaged file can be recovered from. WriteKeptFile
 * seals the bytes with a checksum and queues them; CommitKeptFiles appends a folder's queue to its
 * journal and only then replaces each file and its last good copy; CheckpointKeptFiles syncs those
 * and empties the journal. ReadKeptFile replays a journal left behind, tries the file and falls
 * back to the copy. The queue, the unsynced files and the hold live in one process-wide State()
 * without a lock.
 */
#include "platform/services/kept_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/file_seal.h"
#include "platform/services/files.h"
#include "platform/services/save_health.h"
#include "platform/services/save_journal.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Waiting {
  fs::path file;
  Bytes sealed;
  bool sync = true;
};

struct KeptFiles {
  std::vector<Waiting> waiting;  // in the order written; a later write of a file replaces
  // Written since the last checkpoint without waiting for the disk (the journal holds them).
  std::map<fs::path, std::set<fs::path>> unsynced;  // by folder
  std::function<bool()> held;
};

KeptFiles& State() {
  static KeptFiles state;
  return state;
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

void Report(const fs::path& file, const Result<void>& written) {
  // A good write that still has to reach lasting storage is recorded when it does.
  if (written && WritesPersistLater()) return;
  // Callers clear or set errno beforehand, so that an old error is not taken for this one; EIO
  // stands in for a failure that left none.
  SaveHealth::Instance().Record(file, written ? 0 : (errno != 0 ? errno : EIO));
  if (!written) LogWarning("Cannot save: " + written.Error());
}

bool Write(const fs::path& file, std::span<const std::uint8_t> bytes) {
  errno = 0;
  auto written = WriteFileAtomic(file, bytes);
  Report(file, written);
  return written.IsOk();
}

// The files of one folder, in one journal record and one sync; the failures are added.
void CommitFolder(const fs::path& folder, std::vector<Waiting> files, std::set<fs::path>& failed) {
  std::erase_if(files, [&failed](const Waiting& w) {
    const int fault = InjectedWriteFault(w.file);
    if (fault == 0) return false;
    errno = fault;
    Report(w.file, Failure{"cannot write " + w.file.string() + ": " + std::strerror(fault)});
    failed.insert(w.file);
    return true;
  });
  if (files.empty()) return;
  std::vector<JournalEntry> entries;
  bool sync = false;
  for (const auto& w : files) {
    entries.push_back({w.file.filename().string(), w.sealed});
    // One file that wants its write synced makes the whole record synced, as the folder's files
    // share it.
    sync = sync || w.sync;
  }
  errno = 0;
  // The journal comes first. If it cannot be written, no file is touched; once it is, a crash
  // between the replacements below can be made good by ReplayJournal.
  if (auto logged = AppendToJournal(folder, entries, sync); !logged) {
    for (const auto& w : files) {
      Report(w.file, logged);
      failed.insert(w.file);
    }
    return;
  }
  auto& unsynced = State().unsynced[folder];
  for (const auto& w : files) {
    for (const fs::path& target : {w.file, LastGoodCopyOf(w.file)}) {
      errno = 0;
      auto replaced = ReplaceFileUnsynced(target, w.sealed);
      Report(target, replaced);
      if (!replaced && target == w.file) failed.insert(w.file);
      unsynced.insert(target);
    }
  }
  std::error_code ec;
  if (fs::file_size(JournalOf(folder), ec) > kJournalCheckpointBytes) CheckpointKeptFiles();
}

// Puts the folder's files on the disk; then the journal's records are no longer needed.
void CheckpointFolder(const fs::path& folder, std::set<fs::path>& files) {
  bool synced = true;
  for (const auto& file : files) {
    if (auto done = SyncToDisk(file); !done) {
      LogWarning("Cannot save: " + done.Error());
      synced = false;
    }
  }
  // The order matters: files, then their folder, then the journal. If a sync fails, the journal
  // and the set are kept for the next checkpoint.
  if (synced && SyncToDisk(folder) && EmptyJournal(folder)) files.clear();
}

// An earlier run's journal, written back into the files it holds and emptied.
void ReplayJournal(const fs::path& folder) {
  if (KeptInMemory(folder / kJournalName)) return;
  // A checkpoint clears the folder's set but leaves its key, so this holds for the rest of the run
  // unless ForgetUncheckpointedKeptFiles drops it.
  if (State().unsynced.contains(folder)) return;  // this run's own journal
  std::error_code ec;
  if (fs::file_size(JournalOf(folder), ec) == 0 || ec) return;
  bool restored = true;
  for (const auto& entry : ReadJournal(folder)) {
    const fs::path file = folder / entry.name;
    auto onDisk = ReadWholeFile(file, kMaxKeptFileBytes);
    if (onDisk && *onDisk == entry.bytes) continue;
    Log("Wrote " + entry.name + " back from the save journal");
    // restored stands last, so an earlier failure does not stop this entry from being written. One
    // failure is enough to keep the journal.
    restored = Write(file, entry.bytes) && Write(LastGoodCopyOf(file), entry.bytes) && restored;
  }
  if (restored && !EmptyJournal(folder))
    LogWarning("Cannot empty the save journal of " + folder.string());
}

// The file's content without its checksum when it verifies (or has none) and decodes.
Result<OpenedSeal> ReadGood(const fs::path& file, const KeptFileDecoder& decode) {
  auto bytes = ReadWholeFile(file, kMaxKeptFileBytes);
  if (!bytes) return Failure{bytes.Error()};
  OpenedSeal opened = OpenSeal(*bytes);
  if (opened.check == SealCheck::Broken) return Failure{"its checksum does not match"};
  if (auto decoded = decode(opened.content); !decoded) return Failure{decoded.Error()};
  return opened;
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
  constexpr std::size_t kRandomPart = 6;  // mkostemp's XXXXXX
  // For "save.json" the prefix is ".save.json.tmp-" with 15 characters, so a name of 21 that
  // begins with it matches.
  return name.size() == prefix.size() + kRandomPart && name.compare(0, prefix.size(), prefix) == 0;
}

// Whether the last good copy is one that verified: an unsealed file may not replace it.
bool CopyVerified(const fs::path& copy) {
  auto bytes = ReadWholeFile(copy, kMaxKeptFileBytes);
  return bytes && OpenSeal(*bytes).check == SealCheck::Verified;
}

}  // namespace

fs::path LastGoodCopyOf(const fs::path& file) {
  fs::path copy = file;
  copy += ".bak";
  return copy;
}

bool WriteKeptFile(const fs::path& file, std::span<const std::uint8_t> bytes, KeptCommit commit) {
  Bytes sealed = Seal(bytes);
  if (KeptInMemory(file)) {
    if (!Write(file, sealed)) return false;
    Write(LastGoodCopyOf(file), sealed);
    return true;
  }
  KeptFiles& state = State();
  auto same = std::find_if(state.waiting.begin(), state.waiting.end(),
                           [&file](const Waiting& w) { return w.file == file; });
  bool sync = commit == KeptCommit::Synced;
  if (same != state.waiting.end()) {
    // A wish to sync survives the replacement: a Synced write followed by an unsynced one of the
    // same file still goes out synced.
    sync = sync || same->sync;
    state.waiting.erase(same);
  }
  state.waiting.push_back({file, std::move(sealed), sync});
  // True here means queued, not written: the bytes wait for CommitKeptFiles or for the next write
  // that is not held.
  if (state.held && state.held()) return true;
  CommitKeptFiles();
  // The commit may have carried other files too, so the answer is looked up for this file alone.
  return !SaveHealth::Instance().FailingFor(file);
}

bool WriteKeptFile(const fs::path& file, std::string_view text, KeptCommit commit) {
  return WriteKeptFile(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), commit);
}

void HoldKeptFileCommits(std::function<bool()> held) {
  State().held = std::move(held);
}

bool CommitKeptFiles() {
  KeptFiles& state = State();
  if (state.waiting.empty()) return true;
  std::map<fs::path, std::vector<Waiting>> byFolder;
  for (auto& w : state.waiting) byFolder[FolderOf(w.file)].push_back(std::move(w));
  // Emptied before the folders are committed: CommitFolder can start a checkpoint, which calls
  // this function again and must find nothing queued.
  state.waiting.clear();
  std::set<fs::path> failed;
  for (auto& [folder, files] : byFolder) CommitFolder(folder, std::move(files), failed);
  return failed.empty();
}

void CheckpointKeptFiles() {
  CommitKeptFiles();
  for (auto& [folder, files] : State().unsynced) CheckpointFolder(folder, files);
}

// Only memory is forgotten. The journal stays on the disk, and the next ReadKeptFile in its folder
// replays it as if an earlier run had left it.
void ForgetUncheckpointedKeptFiles() {
  State().waiting.clear();
  State().unsynced.clear();
}

// The content reaches the caller through decode, which may run twice, on the file and then on the
// copy.
KeptFileRead ReadKeptFile(const fs::path& file, const KeptFileDecoder& decode) {
  const fs::path copy = LastGoodCopyOf(file);
  // The replay comes first, so the file is judged with the journalled content in place.
  ReplayJournal(FolderOf(file));
  RemoveStaleTemporaries(file);
  RemoveStaleTemporaries(copy);
  const bool hadFile = FileExists(file);
  if (hadFile) {
    auto good = ReadGood(file, decode);
    if (good) {
      const bool verified = good->check == SealCheck::Verified;
      // A verified file refreshes the copy. One without a checksum does so only when the copy is
      // missing or unverified, so that it cannot push out a proven one.
      if (verified || !CopyVerified(copy)) {
        auto bytes = ReadWholeFile(file, kMaxKeptFileBytes);
        auto kept = ReadWholeFile(copy, kMaxKeptFileBytes);
        // An older build's file gets its checksum in the copy.
        const Bytes wanted = verified ? *bytes : Seal(good->content);
        if (!kept || *kept != wanted) Write(copy, wanted);
      }
      return KeptFileRead::Loaded;
    }
    MoveAsideCorrupt(file, good.Error());
  }
  if (!FileExists(copy)) {
    if (hadFile) SaveHealth::Instance().RecordRecovery(file, false);
    return hadFile ? KeptFileRead::Lost : KeptFileRead::Absent;
  }
  if (auto good = ReadGood(copy, decode); !good) {
    LogWarning("The last good copy " + copy.string() + " does not load either: " + good.Error());
    SaveHealth::Instance().RecordRecovery(file, false);
    return KeptFileRead::Lost;
  }
  // The file is not written back here; that is left to the next WriteKeptFile.
  LogWarning("Read " + file.string() + " from its last good copy");
  SaveHealth::Instance().RecordRecovery(file, true);
  return KeptFileRead::Recovered;
}
bool MoveKeptFile(const fs::path& from, const fs::path& to) {
  // An existing target wins, even if only its copy is there: nothing is moved, and that counts as
  // done.
  if (KeptInMemory(from) || FileExists(to) || FileExists(LastGoodCopyOf(to))) return true;
  bool moved = true;
  for (const auto& [source, target] :
       {std::pair{from, to}, {LastGoodCopyOf(from), LastGoodCopyOf(to)}}) {
    std::error_code ec;
    if (fs::symlink_status(source, ec).type() != fs::file_type::regular) continue;
    fs::rename(source, target, ec);
    if (ec) {
      // Another file system: the copy is written private to the user, as the file was.
      auto bytes = ReadWholeFile(source, kMaxKeptFileBytes);
      // The source is removed only after the target has been written, so a failed write leaves the
      // original in place.
      if (!bytes || !WriteFileAtomic(target, *bytes) || !fs::remove(source, ec)) {
        LogWarning("Cannot move " + source.string() + " to " + target.string());
        moved = false;
        continue;
      }
    }
    Log("Moved " + source.string() + " to " + target.string());
  }
  return moved;
}

void RemoveStaleTemporaries(const fs::path& file) {
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = std::string(".").append(file.filename().string()).append(".tmp-");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryOf(name, prefix)) continue;
    // A second error code: ec steers the loop, and a file that cannot be removed must not end the
    // scan.
    std::error_code removed;
    if (fs::remove(it->path(), removed)) Log("Removed " + name + ", left by an interrupted save");
  }
}

}  // namespace kelvo
