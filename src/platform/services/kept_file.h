#pragma once
// The player's own files (preferences, scores, icons, account): the game's file layer for them.
// Each file carries a checksum (file_seal.h) and keeps its last good copy beside it, FILE.bak,
// written after every save and after a load that verified, so that a file damaged later is
// replaced by that copy; every write reports to SaveHealth.
//
// Writes are committed together: while commits are held (during a frame) they wait, and one
// commit makes every file written since the last one durable with a single disk sync through
// the folder's journal (save_journal.h). Outside a hold a write commits at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "platform/core/result.h"

namespace kelvo {

// Far above any real save file: a larger one is taken as damaged.
inline constexpr std::size_t kMaxKeptFileBytes = std::size_t{1} << 20;

std::filesystem::path LastGoodCopyOf(const std::filesystem::path& file);  // FILE.bak

// How far a commit goes before it returns.
enum class KeptCommit {
  Synced,   // on the disk: survives a power loss (the journal's one sync)
  Written,  // in the journal and the file, not yet synced: survives the app being killed; the
            // next synced commit or checkpoint puts it on the disk
};

// Writes the file, sealed, and then its last good copy. False, with a warning in the log and
// the cause in SaveHealth, when the file could not be written; what was on disk stays. While
// commits are held the write waits for the next commit and reports true; that commit syncs when
// any write waiting for it asked for KeptCommit::Synced.
bool WriteKeptFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                   KeptCommit commit = KeptCommit::Synced);
bool WriteKeptFile(const std::filesystem::path& file, std::string_view text,
                   KeptCommit commit = KeptCommit::Synced);

// While `held` says so, writes wait for CommitKeptFiles (the game holds them during a frame and
// commits at its end); an empty function holds nothing.
void HoldKeptFileCommits(std::function<bool()> held);
// Commits every waiting write: one journal record, with one disk sync when any of them asked
// for it. False when any failed.
bool CommitKeptFiles();
// Commits, then puts every file written since the last checkpoint on the disk and empties the
// journal (when the app quits or goes to the background).
void CheckpointKeptFiles();
// Tests: forgets what this run wrote without a checkpoint, as a crash would, so that the next
// read replays the journal.
void ForgetUncheckpointedKeptFiles();

enum class KeptFileRead {
  Absent,     // neither the file nor a copy: the caller starts from its defaults
  Loaded,     // the file itself
  Recovered,  // the file was missing or damaged (and moved aside): its last good copy was read
  Lost,       // the file was damaged and no good copy exists
};

// Decodes the bytes and keeps what they hold; fails with the reason when they do not decode.
using KeptFileDecoder = std::function<Result<void>(std::span<const std::uint8_t>)>;

// Replays the folder's journal when an earlier run left one, removes the temporary files an
// interrupted write left, then reads the file. A file that cannot be read, is larger than
// kMaxKeptFileBytes, fails its checksum or does not decode is moved aside and the last good copy
// is decoded in its place (SaveHealth hears of it). A file without checksum (from an older
// build) is read as it is. The decoder sees the file without its checksum.
KeptFileRead ReadKeptFile(const std::filesystem::path& file, const KeptFileDecoder& decode);

// Moves the file and its last good copy to `to`, keeping their modes, unless `to` or its copy
// already exists (then nothing moves). False when something was to move and could not be.
bool MoveKeptFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes what a write killed half-way leaves beside `file`: ".NAME.tmp-XXXXXX".
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace kelvo
