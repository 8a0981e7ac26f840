#pragma once
// Whole-file reads, crash-safe whole-file writes, and the app's private data folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

// The app's private data folder, without a trailing separator: the save files are named by
// appending "/" and the file name. On Linux $XDG_DATA_HOME/NAME or ~/.local/share/NAME
// (SetDataFolderName). Created when missing.
const std::string& DataFolderPath();

// Replaces the data folder (tests, the bot's --data DIR) and creates it when missing. An empty
// path goes back to the default.
void SetDataFolder(const std::filesystem::path& folder);

// A data folder that lives in memory only (the bot's default): the save files and every file
// named after the folder are kept in a map, never written, and lost with the process.
void SetDataFolderInMemory(const std::string& name);
// Whether this file lives in the in-memory data folder (no folder need be made for it).
bool KeptInMemory(const std::filesystem::path& file);

// The data folder's name under the user's data home (the game's settings give it); until
// then, the program's name. A folder already in use stays where it is.
void SetDataFolderName(const std::string& name);

// Where the data folder is unless SetDataFolder says otherwise (nothing is created).
std::string DefaultDataFolderPath();

bool FileExists(const std::filesystem::path& file);

inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

// The whole file, or the reason there is none: a file of the in-memory data folder, else what
// ReadRegularFile reads (a regular file no larger than `maxBytes`).
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                std::size_t maxBytes = kMaxReadBytes);

// Replaces the file so that a crash at any moment leaves either the old or the new content:
// a temporary file ".NAME.tmp-XXXXXX" in the same folder is written and flushed, renamed over
// the file, and the folder is flushed. The file is private to the user. Every file the game and
// its tools write goes through here; a failure says what failed and why (the errno text), and
// leaves errno holding the cause.
Result<void> WriteFileAtomic(const std::filesystem::path& file,
                             std::span<const std::uint8_t> bytes);
Result<void> WriteFileAtomic(const std::filesystem::path& file, std::string_view text);
// The same replacement without waiting for the disk, for a caller whose journal already holds
// the bytes durably: a crash may leave the old content, never a mix. No injected fault applies.
Result<void> ReplaceFileUnsynced(const std::filesystem::path& file,
                                 std::span<const std::uint8_t> bytes);
// Waits until the file (or folder) is on the disk; a file that is not there is done.
Result<void> SyncToDisk(const std::filesystem::path& fileOrFolder);
// Disk syncs (fsync, fdatasync) the process has asked for through this layer: in all, and of
// the files in one folder (and of the folder itself).
long SyncCount();
long SyncCountIn(const std::filesystem::path& folder);
// A sync of an open descriptor of a file in `folder`, counted and timed as every sync here.
int SyncDescriptor(int fd, const std::filesystem::path& folder, bool dataOnly = false);
// Nanoseconds the calling thread has waited, in all, for its writes to reach the disk: a frame's
// own time leaves them out where it is measured against the network.
std::int64_t FlushWaitNs();

// Tests make writes fail as a full disk or a broken device would: while `fault` is set, a write
// of a file for which it returns an errno fails with that errno before anything is written.
void SetWriteFault(std::function<int(const std::filesystem::path&)> fault);
// The errno the injected fault gives for a write of this file; 0 when it may be written.
int InjectedWriteFault(const std::filesystem::path& file);

// Where written files live in memory until the host copies them to lasting storage (the
// browser's), the host is told of each file written and records its outcome in SaveHealth once
// the copy is made or has failed, so that a save is reported only once it is kept.
void SetWritePersistence(std::function<void(const std::filesystem::path&)> persist);
// Whether such a host is installed: writers then leave the recording to it.
bool WritesPersistLater();

// Moves a file that does not decode out of the way, to FILE.corrupt or, when that is taken,
// FILE.corrupt.1, .2, ..., and logs a warning with the reason. Returns where it went.
std::optional<std::filesystem::path> MoveAsideCorrupt(const std::filesystem::path& file,
                                                      std::string_view reason);

}  // namespace kelvo
