/*
 * Reads, replaces and syncs whole files, on disk or in a map that stands in for the data folder.
 * One process-wide DataFolder record decides which: a path that begins with an in-memory folder's
 * path goes to the map. Disk writes run through ReplaceFile: temporary file, optional flush,
 * rename, optional folder flush, then the persistence hook. Syncs made here pass through Flush,
 * which keeps the counts and each thread's waiting time. Failures carry the errno text, so errno
 * is saved around cleanup calls.
 */
#include "platform/services/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/file_read.h"
#include "platform/core/log.h"

#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace kelvo {
namespace {

// Per thread, so a thread reads only the waits it made itself; the counts below are shared by all
// threads.
thread_local std::int64_t flushWaitNs = 0;
std::atomic<long> syncCount{0};
std::mutex syncsMutex;
std::map<std::string, long> syncsByFolder;

// `folder` is the folder the synced file lies in (a synced folder counts as its own).
int Flush(int fd, const std::filesystem::path& folder, bool dataOnly = false) {
  const auto start = std::chrono::steady_clock::now();
  ++syncCount;
  {
    std::lock_guard lock(syncsMutex);
    // Keys are normalised as text, so "a/./b" and "a/b" share a count; SyncCountIn must normalise
    // the same way.
    ++syncsByFolder[folder.lexically_normal().string()];
  }
  const int r = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
  flushWaitNs +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  return r;
}

struct DataFolder {
  std::string path;
  bool created = false;
  // In memory: the files of the folder (and those named after it) live in this map only.
  bool inMemory = false;
  std::map<std::string, std::vector<std::uint8_t>> files;
};

DataFolder& Folder() {
  static DataFolder folder;
  return folder;
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void CreateFolder(DataFolder& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.path, ec);
  // On failure created stays false, so the next DataFolderPath call tries again.
  if (ec) {
    LogWarning("Cannot create the data folder " + folder.path + ": " + ec.message());
    return;
  }
  folder.created = true;
}

// Reads errno, so it has to run before another call can change it.
std::string Reason(const char* what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

// Gives null for a file that belongs on disk and, without create, for one missing from the map;
// IsInMemory tells the two apart. The pointer stays valid while other files are added, as map
// nodes do not move.
std::vector<std::uint8_t>* MemoryFile(const std::filesystem::path& file, bool create) {
  DataFolder& folder = Folder();
  const std::string name = file.string();
  if (!folder.inMemory || !name.starts_with(folder.path)) return nullptr;
  auto it = folder.files.find(name);
  if (it != folder.files.end()) return &it->second;
  return create ? &folder.files[name] : nullptr;
}

bool IsInMemory(const std::filesystem::path& file) {
  const DataFolder& folder = Folder();
  return folder.inMemory && file.string().starts_with(folder.path);
}

// write may take only part of the bytes or be interrupted by a signal (EINTR), so the loop goes on
// from where it stopped. Zero bytes succeed at once, which lets empty files be written.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::function<int(const std::filesystem::path&)>& WriteFault() {
  static std::function<int(const std::filesystem::path&)> fault;
  return fault;
}

std::function<void(const std::filesystem::path&)>& Persistence() {
  static std::function<void(const std::filesystem::path&)> persist;
  return persist;
}

}  // namespace

void SetWritePersistence(std::function<void(const std::filesystem::path&)> persist) {
  Persistence() = std::move(persist);
}

bool WritesPersistLater() {
  return static_cast<bool>(Persistence());
}

void SetWriteFault(std::function<int(const std::filesystem::path&)> fault) {
  WriteFault() = std::move(fault);
}

int InjectedWriteFault(const std::filesystem::path& file) {
  return WriteFault() ? WriteFault()(file) : 0;
}

std::string& DataFolderName() {
  // Until the game names it: the program's own name.
  static std::string name = program_invocation_short_name;
  return name;
}

void SetDataFolderName(const std::string& name) {
  if (!name.empty()) DataFolderName() = name;
}

std::string DefaultDataFolderPath() {
#ifdef __ANDROID__
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
#endif
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is used instead. With
  // "/d/" and the name "app" the result is "/d/app".
  if (xdg && xdg[0] == '/') return WithoutTrailingSeparator(xdg) + "/" + DataFolderName();
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : "/tmp";
  }
  return WithoutTrailingSeparator(home) + "/.local/share/" + DataFolderName();
}

const std::string& DataFolderPath() {
  DataFolder& folder = Folder();
  if (folder.path.empty()) folder.path = DefaultDataFolderPath();
  if (!folder.created) CreateFolder(folder);
  return folder.path;
}

void SetDataFolder(const std::filesystem::path& path) {
  DataFolder& folder = Folder();
  folder.path = path.empty() ? DefaultDataFolderPath() : WithoutTrailingSeparator(path.string());
  folder.created = false;
  folder.inMemory = false;
  folder.files.clear();
  CreateFolder(folder);
}

void SetDataFolderInMemory(const std::string& name) {
  DataFolder& folder = Folder();
  folder.path = WithoutTrailingSeparator(name);
  // Marked as created so that DataFolderPath makes no folder on disk.
  folder.created = true;
  folder.inMemory = true;
  folder.files.clear();
}

bool KeptInMemory(const std::filesystem::path& file) {
  return IsInMemory(file);
}

bool FileExists(const std::filesystem::path& file) {
  if (IsInMemory(file)) return MemoryFile(file, false) != nullptr;
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                std::size_t maxBytes) {
  if (IsInMemory(file)) {
    const auto* bytes = MemoryFile(file, false);
    if (!bytes) return Failure{std::string("cannot open ") + file.string() + ": no such file"};
    if (bytes->size() > maxBytes)
      return Failure{file.string() + " is larger than " + std::to_string(maxBytes) + " bytes"};
    return *bytes;
  }
  return ReadRegularFile(file, maxBytes);
}

namespace {

Result<void> ReplaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                         bool sync) {
  // In-memory files need no temporary file and return before the persistence hook, which hears
  // only of files replaced on disk.
  if (auto* stored = MemoryFile(file, true)) {
    stored->assign(bytes.begin(), bytes.end());
    return {};
  }
  std::filesystem::path folder = file.parent_path();
  // A bare name such as "save.dat" has no parent, and an empty path could not be opened for the
  // folder flush.
  if (folder.empty()) folder = ".";
  std::string name = ".";
  name += file.filename().string();
  name += ".tmp-XXXXXX";
  std::string temporary = (folder / name).string();
  // mkostemp writes the real name over the Xs in temporary, which the error texts, rename and
  // unlink then use. The file lies beside the target because rename is atomic only within one file
  // system, and it is created readable and writable by the user alone.
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Failure{Reason("cannot create a temporary file beside", file)};
  std::string error;
  // With sync set, the flush comes before the rename: the name must not point at content the disk
  // does not yet hold.
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    error = Reason("cannot write", temporary);
  } else if (sync && Flush(fd, folder) != 0) {
    error = Reason("cannot flush", temporary);
  }
  // Closes on the failure path too and keeps the first error; close itself can report a write that
  // failed late.
  if (::close(fd) != 0 && error.empty()) error = Reason("cannot close", temporary);
  if (error.empty() && ::rename(temporary.c_str(), file.c_str()) != 0)
    error = Reason("cannot replace", file);
  if (!error.empty()) {
    // unlink may overwrite errno, which callers are promised as the cause.
    const int cause = errno;
    ::unlink(temporary.c_str());
    errno = cause;
    return Failure{std::move(error)};
  }
  // The rename itself is only durable once the folder is flushed.
  if (sync) (void)SyncToDisk(folder);
  if (Persistence()) Persistence()(file);
  return {};
}

}  // namespace

Result<void> WriteFileAtomic(const std::filesystem::path& file,
                             std::span<const std::uint8_t> bytes) {
  // Setting errno by hand makes the injected fault look like a real one to Reason and to the
  // caller.
  if (int fault = InjectedWriteFault(file)) {
    errno = fault;
    return Failure{Reason("cannot write", file)};
  }
  return ReplaceFile(file, bytes, true);
}

Result<void> ReplaceFileUnsynced(const std::filesystem::path& file,
                                 std::span<const std::uint8_t> bytes) {
  return ReplaceFile(file, bytes, false);
}

Result<void> SyncToDisk(const std::filesystem::path& fileOrFolder) {
  if (IsInMemory(fileOrFolder)) return {};
  int fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return Failure{Reason("cannot open", fileOrFolder)};
  }
  std::error_code ec;
  const bool isFolder = std::filesystem::is_directory(fileOrFolder, ec);
  const bool synced = Flush(fd, isFolder ? fileOrFolder : fileOrFolder.parent_path()) == 0;
  const int cause = errno;
  ::close(fd);
  errno = cause;
  if (!synced) return Failure{Reason("cannot flush", fileOrFolder)};
  return {};
}

long SyncCount() {
  return syncCount;
}

long SyncCountIn(const std::filesystem::path& folder) {
  std::lock_guard lock(syncsMutex);
  auto found = syncsByFolder.find(folder.lexically_normal().string());
  return found == syncsByFolder.end() ? 0 : found->second;
}

int SyncDescriptor(int fd, const std::filesystem::path& folder, bool dataOnly) {
  return Flush(fd, folder, dataOnly);
}

std::int64_t FlushWaitNs() {
  return flushWaitNs;
}

Result<void> WriteFileAtomic(const std::filesystem::path& file, std::string_view text) {
  return WriteFileAtomic(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<std::filesystem::path> MoveAsideCorrupt(const std::filesystem::path& file,
                                                      std::string_view reason) {
  constexpr int kMaxKept = 100;  // past that, the newest replaces the last one
  std::filesystem::path target;
  if (IsInMemory(file)) {
    auto* bytes = MemoryFile(file, false);
    if (!bytes) return std::nullopt;
    // The bytes pointer stays usable while the target entry is added, and the target begins with
    // the same folder path, so the creating lookup cannot return null.
    target = file;
    target += ".corrupt";
    *MemoryFile(target, true) = std::move(*bytes);
    Folder().files.erase(file.string());
    LogWarning("Moved the broken file " + file.string() + " aside to " + target.string() + ": " +
               std::string(reason));
    return target;
  }
  // Names run from .corrupt over .corrupt.1 to .corrupt.100; with the first two taken, the loop
  // stops at .corrupt.2. If all 101 are taken it ends with the last name still in target, and
  // rename replaces that file.
  for (int i = 0; i <= kMaxKept; ++i) {
    target = file;
    target += i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a taken name; exists()
    // would call it free.
    if (std::filesystem::symlink_status(target, ec).type() ==
        std::filesystem::file_type::not_found) {
      break;
    }
  }
  if (::rename(file.c_str(), target.c_str()) != 0) {
    LogWarning("Cannot move the broken file " + file.string() + " aside (" + std::string(reason) +
               "): " + std::strerror(errno));
    return std::nullopt;
  }
  LogWarning("Moved the broken file " + file.string() + " aside to " + target.string() + ": " +
             std::string(reason));
  return target;
}

}  // namespace kelvo
