#pragma once
// Reading a file from disk, whole. Every loader of the game reads through here, so none of them
// waits on a named pipe or reads a device without end: only a regular file is read (a link is
// followed to one), and only when it is no larger than the cap its kind of file gives.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

// Far above any design-data file the game ships (panels, palette, tables, settings).
inline constexpr std::size_t kMaxDesignFileBytes = std::size_t{1} << 20;

// The file's bytes, or why there are none: it cannot be opened, is no regular file, or is
// larger than `maxBytes` (then nothing of it is read).
Result<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file,
                                                  std::size_t maxBytes);
// The same, as text.
Result<std::string> ReadRegularTextFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace kelvo
