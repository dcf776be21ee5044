#include "platform/output/output_file.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The mode a plain create gives a new file under the umask (mkstemps makes it 0600).
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The mode of the final file: that of the file it replaces, else a new file's.
mode_t FinalMode(const std::string& path) {
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  return NewFileMode();
}

// The temporary files being written, so that an interrupted run (Ctrl+C, a kill)
// takes them along: a signal handler may only unlink names already in memory.
constexpr int kSlots = 16;
char slotPaths[kSlots][PATH_MAX];
std::atomic<bool> slotUsed[kSlots];
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporariesAndDie(int signal) {
  for (int i = 0; i < kSlots; ++i)
    if (slotUsed[i]) ::unlink(slotPaths[i]);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : kCleanupSignals) {
    struct sigaction old;
    // A signal that the caller ignores stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
      std::signal(signal, RemoveTemporariesAndDie);
  }
}

int Register(const std::string& temporary) {
  if (temporary.size() >= PATH_MAX) return -1;
  InstallCleanup();
  for (int i = 0; i < kSlots; ++i) {
    if (slotUsed[i]) continue;
    std::memcpy(slotPaths[i], temporary.c_str(), temporary.size() + 1);
    slotUsed[i] = true;
    return i;
  }
  return -1;
}

// Holds the cleanup signals back while a temporary file exists that is not yet
// registered, so that an interruption just then cannot leave it behind.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kCleanupSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// A new file made from `pattern` as mkstemps makes it (six X before the last
// `suffixLength` bytes), registered in `slot` for an interruption to remove.
// Its descriptor, or -1 with errno set.
int CreateTemporaryFile(std::string& pattern, int suffixLength, int& slot) {
  const CleanupSignalsHeld held;
  const int fd = ::mkstemps(pattern.data(), suffixLength);
  slot = fd >= 0 ? Register(pattern) : -1;
  return fd;
}

// After the file was renamed or removed.
void ForgetTemporaryFile(int slot) {
  if (slot >= 0) slotUsed[slot] = false;
}

constexpr const char kPartSuffix[] = ".part";

// The pattern of the temporary file beside `path`, and its suffix's length.
std::string TemporaryPattern(const std::string& path, TemporaryName naming, int& suffixLength) {
  suffixLength = naming == TemporaryName::kPart ? int(sizeof kPartSuffix) - 1 : 0;
  if (naming == TemporaryName::kPart) return path + ".XXXXXX" + kPartSuffix;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // A hidden name of at most 200 bytes of the final one plus the random part.
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
  return dir + "." + base + ".XXXXXX";
}

}  // namespace

std::string CheckOutputPath(const std::string& path) {
  if (path.empty()) return "an empty output file name";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return "";
    return path + ": " + std::strerror(errno);
  }
  if (S_ISLNK(st.st_mode)) return path + ": is a symbolic link; not replaced (name the file itself)";
  if (!S_ISREG(st.st_mode)) return path + ": exists and is " + FileKind(st.st_mode) + "; not replaced";
  return "";
}

bool OutputFile::Open(const std::string& path, std::string& error, TemporaryName naming) {
  Discard();
  if (std::string problem = CheckOutputPath(path); !problem.empty()) {
    error = problem;
    return false;
  }
  path_ = path;
  int suffixLength = 0;
  std::string name = TemporaryPattern(path, naming, suffixLength);
  const int fd = CreateTemporaryFile(name, suffixLength, slot_);
  if (fd < 0) {
    error = path + ": cannot create a temporary file beside it: " + std::strerror(errno);
    return false;
  }
  temporary_ = name;
  failedErrno_ = 0;
  if (::fchmod(fd, FinalMode(path)) != 0 || !(file_ = ::fdopen(fd, "wb"))) {
    error = path + ": cannot create: " + std::strerror(errno);
    ::close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Fail() {
  if (!failedErrno_) failedErrno_ = errno ? errno : EIO;
  return false;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!file_ || failedErrno_) return false;
  if (size == 0) return true;  // an empty entry's data may be null
  errno = 0;
  if (std::fwrite(data, 1, size, file_) != size) return Fail();
  return true;
}

bool OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (!file_ || failedErrno_) return false;
  errno = 0;
  const long end = std::ftell(file_);
  if (end < 0 || std::fseek(file_, long(offset), SEEK_SET) != 0 || std::fwrite(data, 1, size, file_) != size ||
      std::fseek(file_, end, SEEK_SET) != 0)
    return Fail();
  return true;
}

std::string OutputFile::ErrorText() const { return path_ + ": cannot write: " + std::strerror(failedErrno_); }

bool OutputFile::Commit(std::string& error) {
  if (!file_) {
    error = path_ + ": not open";
    return false;
  }
  errno = 0;
  if (!failedErrno_ && (std::fflush(file_) != 0 || (syncEach_ && ::fsync(fileno(file_)) != 0))) Fail();
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) Fail();
  if (!failedErrno_ && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = path_ + ": cannot replace: " + std::strerror(errno);
    Discard();
    return false;
  }
  if (failedErrno_) {
    error = ErrorText();
    Discard();
    return false;
  }
  ForgetTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void OutputFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
}

bool WriteOutputFile(const std::string& path, const void* data, size_t size, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  file.Write(data, size);
  return file.Commit(error);
}

}  // namespace platform
