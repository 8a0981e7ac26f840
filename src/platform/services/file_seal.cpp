/*
 * Adds a BLAKE2b checksum to a file's bytes and checks it on reading. Seal and OpenSeal both
 * choose the form by the first byte: JSON text carries the hash as a leading member, anything else
 * in a 20-byte trailer. Opening strips the checksum, hashes what remains, and returns content only
 * when the seal holds or there is none. Nothing is kept between calls.
 */
#include "platform/services/file_seal.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace kelvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kHashBytes = 16;
constexpr std::string_view kTrailerMark = "KSUM";
constexpr std::size_t kTrailerBytes = kTrailerMark.size() + kHashBytes;
// The text a sealed JSON object starts with; the hex hash and `",` follow.
constexpr std::string_view kJsonMember = "{\n  \"checksum\": \"";
constexpr std::string_view kJsonMemberEnd = "\",";

// The output length is itself a BLAKE2b parameter, so another kHashBytes gives a wholly different
// hash, not a shorter one, and existing seals stop matching.
std::array<std::uint8_t, kHashBytes> Hash(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, kHashBytes> hash{};
  crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
  return hash;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text, std::size_t at = 0) {
  return bytes.size() >= at + text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin() + at);
}

bool IsJson(std::span<const std::uint8_t> bytes) {
  return !bytes.empty() && bytes[0] == '{';
}

// Finds the parts by fixed offsets, not by parsing: 17 characters of opening, 32 hex digits and 2
// closing characters put the rest at 51. A checksum member spaced otherwise counts as Unsealed.
OpenedSeal OpenJson(std::span<const std::uint8_t> bytes) {
  if (!StartsWith(bytes, kJsonMember))
    return {SealCheck::Unsealed, Bytes(bytes.begin(), bytes.end())};
  const std::size_t hexAt = kJsonMember.size();
  const std::size_t restAt = hexAt + 2 * kHashBytes + kJsonMemberEnd.size();
  if (!StartsWith(bytes, kJsonMemberEnd, restAt - kJsonMemberEnd.size()))
    return {SealCheck::Broken, {}};
  // Seal leaves out the original's brace because its member brings one; it goes back before
  // hashing, since the hash covers the original text.
  Bytes content{'{'};
  content.insert(content.end(), bytes.begin() + static_cast<std::ptrdiff_t>(restAt), bytes.end());
  const std::string expected = Hex(Hash(content));
  if (!StartsWith(bytes, expected, hexAt)) return {SealCheck::Broken, {}};
  return {SealCheck::Verified, std::move(content)};
}

}  // namespace

Bytes Seal(std::span<const std::uint8_t> content) {
  const auto hash = Hash(content);
  Bytes sealed;
  if (IsJson(content)) {
    sealed.assign(kJsonMember.begin(), kJsonMember.end());
    const std::string hex = Hex(hash);
    sealed.insert(sealed.end(), hex.begin(), hex.end());
    sealed.insert(sealed.end(), kJsonMemberEnd.begin(), kJsonMemberEnd.end());
    sealed.insert(sealed.end(), content.begin() + 1, content.end());
    return sealed;
  }
  sealed.assign(content.begin(), content.end());
  sealed.insert(sealed.end(), kTrailerMark.begin(), kTrailerMark.end());
  sealed.insert(sealed.end(), hash.begin(), hash.end());
  return sealed;
}

OpenedSeal OpenSeal(std::span<const std::uint8_t> bytes) {
  if (IsJson(bytes)) return OpenJson(bytes);
  // The size test comes first: with fewer than 20 bytes the subtraction would wrap around.
  if (bytes.size() < kTrailerBytes ||
      !StartsWith(bytes, kTrailerMark, bytes.size() - kTrailerBytes))
    return {SealCheck::Unsealed, Bytes(bytes.begin(), bytes.end())};
  const auto content = bytes.first(bytes.size() - kTrailerBytes);
  const auto hash = Hash(content);
  if (!std::equal(hash.begin(), hash.end(), bytes.end() - kHashBytes))
    return {SealCheck::Broken, {}};
  return {SealCheck::Verified, Bytes(content.begin(), content.end())};
}

}  // namespace kelvo
