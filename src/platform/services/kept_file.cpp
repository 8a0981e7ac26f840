#include "platform/services/kept_file.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/save_health.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

bool Write(const fs::path& file, std::span<const std::uint8_t> bytes) {
  errno = 0;
  auto written = WriteFileAtomic(file, bytes);
  SaveHealth::Instance().Record(file, written ? 0 : (errno != 0 ? errno : EIO));
  if (!written) LogWarning("Cannot save: " + written.Error());
  return written.IsOk();
}

// The file's bytes when they decode; otherwise the reason.
Result<std::vector<std::uint8_t>> ReadGood(const fs::path& file, const KeptFileDecoder& decode) {
  auto bytes = ReadWholeFile(file, kMaxKeptFileBytes);
  if (!bytes) return bytes;
  if (auto decoded = decode(*bytes); !decoded) return Failure{decoded.Error()};
  return bytes;
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
  constexpr std::size_t kRandomPart = 6;  // mkostemp's XXXXXX
  return name.size() == prefix.size() + kRandomPart && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

fs::path LastGoodCopyOf(const fs::path& file) {
  fs::path copy = file;
  copy += ".bak";
  return copy;
}

bool WriteKeptFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
  if (!Write(file, bytes)) return false;
  Write(LastGoodCopyOf(file), bytes);
  return true;
}

bool WriteKeptFile(const fs::path& file, std::string_view text) {
  return WriteKeptFile(file,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

KeptFileRead ReadKeptFile(const fs::path& file, const KeptFileDecoder& decode) {
  const fs::path copy = LastGoodCopyOf(file);
  RemoveStaleTemporaries(file);
  RemoveStaleTemporaries(copy);
  const bool hadFile = FileExists(file);
  if (hadFile) {
    auto bytes = ReadGood(file, decode);
    if (bytes) {
      auto kept = ReadWholeFile(copy, kMaxKeptFileBytes);
      if (!kept || *kept != *bytes) Write(copy, *bytes);
      return KeptFileRead::Loaded;
    }
    MoveAsideCorrupt(file, bytes.Error());
  }
  if (!FileExists(copy)) return hadFile ? KeptFileRead::Lost : KeptFileRead::Absent;
  if (auto good = ReadGood(copy, decode); !good) {
    LogWarning("The last good copy " + copy.string() + " does not load either: " + good.Error());
    return KeptFileRead::Lost;
  }
  LogWarning("Read " + file.string() + " from its last good copy");
  return KeptFileRead::Recovered;
}

bool MoveKeptFile(const fs::path& from, const fs::path& to) {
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
    std::error_code removed;
    if (fs::remove(it->path(), removed)) Log("Removed " + name + ", left by an interrupted save");
  }
}

}  // namespace kelvo
