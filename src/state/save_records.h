#pragma once
// The records of the save files and of the cloud progress record, as MS-NRBF objects of the
// game's library. Members keep their .NET names and order; lists are written as List<T> filled by
// Add, exactly as the game's .NET build wrote them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace kelvo {

// "sd.save": the best score per level, entry i for level i + 1.
struct ScoresData {
  std::vector<std::int32_t> data;

  static Result<ScoresData> FromNrbf(const NrbfObject& object);
  static Result<ScoresData> Decode(std::span<const std::uint8_t> bytes);
  NrbfObject ToNrbf() const;
  std::vector<std::uint8_t> Encode() const;
  bool operator==(const ScoresData&) const = default;
};

// "tud2.save": unlocked per icon number.
struct TileUnlockData {
  std::vector<bool> data;

  static Result<TileUnlockData> FromNrbf(const NrbfObject& object);
  static Result<TileUnlockData> Decode(std::span<const std::uint8_t> bytes);
  NrbfObject ToNrbf() const;
  std::vector<std::uint8_t> Encode() const;
  bool operator==(const TileUnlockData&) const = default;
};

// "gamesave.save", the legacy progress file: read once for the migration, never written.
struct Save {
  std::vector<std::int32_t> stars;
  std::vector<std::int32_t> time;
  std::vector<std::int32_t> undo;
  std::vector<std::int32_t> hint;
  std::vector<std::int32_t> shuffle;

  static Result<Save> FromNrbf(const NrbfObject& object);
  static Result<Save> Decode(std::span<const std::uint8_t> bytes);
  bool operator==(const Save&) const = default;
};

// The cloud progress record.
struct CloudData2 {
  std::int32_t levelCompleted = 0;
  std::int32_t coins = 0;
  std::vector<bool> unlockedIcons;
  std::vector<std::int32_t> scores;

  static Result<CloudData2> FromNrbf(const NrbfObject& object);
  static Result<CloudData2> Decode(std::span<const std::uint8_t> bytes);
  NrbfObject ToNrbf() const;
  std::vector<std::uint8_t> Encode() const;
  bool operator==(const CloudData2&) const = default;
};

// The older cloud progress record, read only.
struct CloudData {
  std::int32_t levelCompleted = 0;
  std::int32_t iconsUnlocked = 0;
  std::int32_t totalScore = 0;
  std::vector<bool> unlockedIcons;
  std::vector<std::int32_t> scores;

  static Result<CloudData> FromNrbf(const NrbfObject& object);
  static Result<CloudData> Decode(std::span<const std::uint8_t> bytes);
  bool operator==(const CloudData&) const = default;
};

}  // namespace kelvo
