#pragma once
// The player's own files (preferences, scores, icons, account). Each keeps its last good copy
// beside it, FILE.bak, written after every good save and good load, so that a file damaged
// later is replaced by that copy; every write reports to SaveHealth.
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

// Writes the file atomically and then its last good copy. False, with a warning in the log and
// the cause in SaveHealth, when the file could not be written; what was on disk stays.
bool WriteKeptFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
bool WriteKeptFile(const std::filesystem::path& file, std::string_view text);

enum class KeptFileRead {
  Absent,     // neither the file nor a copy: the caller starts from its defaults
  Loaded,     // the file itself
  Recovered,  // the file was missing or damaged (and moved aside): its last good copy was read
  Lost,       // the file was damaged and no good copy exists
};

// Decodes the bytes and keeps what they hold; fails with the reason when they do not decode.
using KeptFileDecoder = std::function<Result<void>(std::span<const std::uint8_t>)>;

// Removes the temporary files an interrupted write left, then reads the file. A file that cannot
// be read, is larger than kMaxKeptFileBytes or does not decode is moved aside and the last good
// copy is decoded in its place.
KeptFileRead ReadKeptFile(const std::filesystem::path& file, const KeptFileDecoder& decode);

// Moves the file and its last good copy to `to`, keeping their modes, unless `to` or its copy
// already exists (then nothing moves). False when something was to move and could not be.
bool MoveKeptFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes what a write killed half-way leaves beside `file`: ".NAME.tmp-XXXXXX".
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace kelvo
