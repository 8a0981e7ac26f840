/*
 * Appends commits to a journal as self-checking records and reads them back. A record is the mark,
 * a little-endian payload size, the payload and a hash of the payload; the payload is a run of
 * name size, name, content size and content. AppendToJournal builds this layout and ReadJournal
 * walks it with the help of ReadPayload, so a change on one side needs the same change on the
 * other. EmptyJournal cuts the file to zero length but leaves it in place.
 */
#include "platform/services/save_journal.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/services/files.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 4> kMark = {'K', 'J', 'R', '1'};
constexpr std::size_t kHashBytes = 16;
constexpr std::size_t kHeadBytes = kMark.size() + 4;

void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::array<std::uint8_t, kHashBytes> Hash(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kHashBytes> hash{};
  crypto_generichash(hash.data(), hash.size(), data, size, nullptr, 0);
  return hash;
}

// Reads errno, so it must run before any other call that could change it.
std::string Reason(const char* what, const fs::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// One record's entries, or nothing when the payload does not read.
bool ReadPayload(const std::uint8_t* p, std::size_t size, std::map<std::string, Bytes>& newest) {
  // Entries gather in a map of their own, so a payload that breaks off halfway leaves newest
  // untouched.
  std::map<std::string, Bytes> entries;
  std::size_t at = 0;
  while (at < size) {
    if (size - at < 4) return false;
    const std::uint32_t nameSize = GetU32(p + at);
    at += 4;
    // The sum is made in size_t so that, where that has 64 bits, a name size near 2^32 cannot wrap
    // to a small number. The extra 4 covers the content size read after the name.
    if (size - at < nameSize + std::size_t{4}) return false;
    std::string name(reinterpret_cast<const char*>(p + at), nameSize);
    at += nameSize;
    const std::uint32_t bytesSize = GetU32(p + at);
    at += 4;
    if (size - at < bytesSize) return false;
    entries[name].assign(p + at, p + at + bytesSize);
    at += bytesSize;
  }
  for (auto& [name, bytes] : entries) newest[name] = std::move(bytes);
  return true;
}

}  // namespace

fs::path JournalOf(const fs::path& folder) {
  return folder / kJournalName;
}

Result<void> AppendToJournal(const fs::path& folder, const std::vector<JournalEntry>& entries,
                             bool sync) {
  const fs::path journal = JournalOf(folder);
  if (int fault = InjectedWriteFault(journal)) {
    // Reason takes its text from errno, so the injected fault has to be there first.
    errno = fault;
    return Failure{Reason("cannot write", journal)};
  }
  Bytes payload;
  for (const auto& e : entries) {
    PutU32(payload, static_cast<std::uint32_t>(e.name.size()));
    payload.insert(payload.end(), e.name.begin(), e.name.end());
    PutU32(payload, static_cast<std::uint32_t>(e.bytes.size()));
    payload.insert(payload.end(), e.bytes.begin(), e.bytes.end());
  }
  Bytes record(kMark.begin(), kMark.end());
  PutU32(record, static_cast<std::uint32_t>(payload.size()));
  record.insert(record.end(), payload.begin(), payload.end());
  const auto hash = Hash(payload.data(), payload.size());
  record.insert(record.end(), hash.begin(), hash.end());

  bool created = false;
  // O_EXCL makes the open fail when the journal exists, which tells a journal made here from an
  // older one; only the new one needs its folder synced below.
  int fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (fd < 0) return Failure{Reason("cannot open", journal)};
  std::string error;
  const std::uint8_t* data = record.data();
  std::size_t left = record.size();
  while (left > 0 && error.empty()) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason("cannot write", journal);
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (error.empty() && sync && SyncDescriptor(fd, folder, true) != 0)
    error = Reason("cannot flush", journal);
  // close may overwrite errno, so the cause is kept across it for a caller that looks at errno
  // after the failure.
  const int cause = errno;
  ::close(fd);
  errno = cause;
  if (!error.empty()) return Failure{std::move(error)};
  // A new journal is only found after a crash once its folder's entry is on the disk.
  if (created) return SyncToDisk(folder);
  return {};
}

std::vector<JournalEntry> ReadJournal(const fs::path& folder) {
  auto bytes = ReadWholeFile(JournalOf(folder));
  if (!bytes) return {};
  const Bytes& b = *bytes;
  std::map<std::string, Bytes> newest;
  std::size_t at = 0;
  // at never passes the end, so the subtraction cannot wrap. The smallest record, with an empty
  // payload, takes 8 + 16 = 24 bytes.
  while (b.size() - at >= kHeadBytes + kHashBytes) {
    if (!std::equal(kMark.begin(), kMark.end(), b.begin() + static_cast<std::ptrdiff_t>(at))) break;
    const std::size_t size = GetU32(b.data() + at + kMark.size());
    // The loop condition keeps the left side from going below zero: with 100 bytes left, a size of
    // up to 76 is accepted. This must come before the hash, which reads size bytes.
    if (b.size() - at - kHeadBytes - kHashBytes < size) break;
    const std::uint8_t* payload = b.data() + at + kHeadBytes;
    const auto hash = Hash(payload, size);
    if (!std::equal(hash.begin(), hash.end(), payload + size)) break;
    if (!ReadPayload(payload, size, newest)) break;
    at += kHeadBytes + size + kHashBytes;
  }
  std::vector<JournalEntry> entries;
  for (auto& [name, content] : newest) entries.push_back({name, std::move(content)});
  return entries;
}

Result<void> EmptyJournal(const fs::path& folder) {
  const fs::path journal = JournalOf(folder);
  int fd = ::open(journal.c_str(), O_WRONLY | O_CLOEXEC);
  // A journal that does not exist holds nothing to replay, so ENOENT counts as success.
  if (fd < 0)
    return errno == ENOENT ? Result<void>{} : Result<void>(Failure{Reason("cannot open", journal)});
  std::string error;
  if (::ftruncate(fd, 0) != 0) {
    error = Reason("cannot empty", journal);
  } else if (SyncDescriptor(fd, folder, true) != 0) {
    error = Reason("cannot flush", journal);
  }
  ::close(fd);
  if (!error.empty()) return Failure{std::move(error)};
  return {};
}

}  // namespace kelvo
