#pragma once
// A checksum sealed into a player's file in a form the file's own readers skip, so older builds
// and .NET's BinaryFormatter read a sealed file as before:
// - a JSON file gets a first member "checksum" (readers look their members up by name);
// - any other file (the MS-NRBF saves) gets a trailer after its end record, which those readers
//   never reach: "KSUM" and the 16-byte BLAKE2b hash of everything before it.
// The JSON member's hash covers the text without that member.
#include <cstdint>
#include <span>
#include <vector>

namespace kelvo {

enum class SealCheck {
  Verified,  // the checksum matches
  Unsealed,  // no checksum: written by an older build, taken as it is
  Broken,    // a checksum that does not match: the file was damaged
};

struct OpenedSeal {
  SealCheck check = SealCheck::Unsealed;
  std::vector<std::uint8_t> content;  // the file without its checksum
};

std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> content);
OpenedSeal OpenSeal(std::span<const std::uint8_t> bytes);

}  // namespace kelvo
