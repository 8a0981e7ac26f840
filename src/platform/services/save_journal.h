#pragma once
// The journal of a folder's kept files ("saves.journal"): every commit appends one record of the
// new contents of the files it changes, and one sync of the journal makes all of them (and every
// record before) durable at once; the files themselves are then replaced without waiting for the
// disk. A record replays into the file and its last good copy. A run that ends
// cleanly syncs its files and empties the journal (a checkpoint); after a crash the next start
// writes the journal's contents back into the files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

struct JournalEntry {
  std::string name;  // the file's name inside the folder
  std::vector<std::uint8_t> bytes;
};

inline constexpr const char* kJournalName = "saves.journal";
// Past this size a commit is followed by a checkpoint.
inline constexpr std::uintmax_t kJournalCheckpointBytes = std::uintmax_t{1} << 20;

std::filesystem::path JournalOf(const std::filesystem::path& folder);

// Appends one record and, when asked, syncs the journal (one disk sync; a journal made anew
// also syncs its folder).
Result<void> AppendToJournal(const std::filesystem::path& folder,
                             const std::vector<JournalEntry>& entries, bool sync);

// The newest content of each file the journal holds, from its intact records in order (a record
// cut short by a crash, and whatever follows it, is ignored).
std::vector<JournalEntry> ReadJournal(const std::filesystem::path& folder);

// Empties the journal and syncs it; its files must be on the disk already.
Result<void> EmptyJournal(const std::filesystem::path& folder);

}  // namespace kelvo
