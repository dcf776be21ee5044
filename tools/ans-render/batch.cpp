#include "tools/ans-render/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/vga.h"
#include "tools/ans-render/batch_sources.h"
#include "tools/ans-render/piece.h"
#include "tools/common/files.h"

namespace tools::ansrender {

namespace {

constexpr size_t kMaxListedFailures = 1000;
constexpr int kMaxThumbnailWidth = 9000;  // the widest piece a reader takes: 1000 cells of 9 dots

using Clock = std::chrono::steady_clock;

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool WriteString(int fd, const std::string& text) {
  const uint32_t size = uint32_t(text.size());
  return WriteAll(fd, &size, 4) && WriteAll(fd, text.data(), text.size());
}

bool ReadString(int fd, std::string& text) {
  uint32_t size = 0;
  if (!ReadAll(fd, &size, 4)) return false;
  text.resize(size);
  return ReadAll(fd, text.data(), size);
}

// A worker: a process of its own, so that a piece that brings the drawing down
// takes only itself along. It gets one job at a time and answers each.
struct Worker {
  pid_t pid = -1;
  int jobs = -1, results = -1;  // the parent's ends of the two pipes
  bool busy = false;
  std::string source;  // what it is drawing
};

[[noreturn]] void WorkerLoop(int jobs, int results, const PieceOptions& shared) {
  PieceOptions options = shared;
  for (;;) {
    uint32_t kind = 0, format = 0;
    std::string output, thumbnail, bytes;
    if (!ReadAll(jobs, &kind, 4) || !ReadAll(jobs, &format, 4) || !ReadString(jobs, output) ||
        !ReadString(jobs, thumbnail) || !ReadString(jobs, bytes))
      ::_exit(0);
    options.kind = PieceKind(kind);
    options.format = textscreen::ArtFormat(format);
    std::string error;
    const bool drawn = RenderPiece(std::vector<uint8_t>(bytes.begin(), bytes.end()), options, output, thumbnail, error);
    const uint32_t ok = drawn ? 1 : 0;
    if (!WriteAll(results, &ok, 4) || !WriteString(results, error)) ::_exit(1);
  }
}

class Pool {
 public:
  Pool(int count, const PieceOptions& options) : options_(options), workers_(size_t(count)) {}
  ~Pool() {
    for (Worker& worker : workers_) Stop(worker);
  }

  bool Start(std::string& error) {
    for (Worker& worker : workers_)
      if (!Spawn(worker, error)) return false;
    return true;
  }

  std::vector<Worker>& workers() { return workers_; }

  bool Send(Worker& worker, const BatchJob& job) {
    const uint32_t kind = uint32_t(job.kind), format = uint32_t(job.format);
    worker.busy = true;
    worker.source = job.source;
    return WriteAll(worker.jobs, &kind, 4) && WriteAll(worker.jobs, &format, 4) &&
           WriteString(worker.jobs, job.output) && WriteString(worker.jobs, job.thumbnail) &&
           WriteString(worker.jobs, std::string(job.bytes.begin(), job.bytes.end()));
  }

  // The answer of a busy worker: true with `drawn` and `error`; false when the
  // worker died on the piece, with `error` saying how (it is started again).
  bool Receive(Worker& worker, bool& drawn, std::string& error) {
    uint32_t ok = 0;
    worker.busy = false;
    if (ReadAll(worker.results, &ok, 4) && ReadString(worker.results, error)) {
      drawn = ok == 1;
      return true;
    }
    int status = 0;
    ::close(worker.jobs);
    ::close(worker.results);
    worker.jobs = worker.results = -1;
    ::waitpid(worker.pid, &status, 0);
    worker.pid = -1;
    error = worker.source + ": the drawing stopped (" +
            (WIFSIGNALED(status) ? std::string("signal ") + std::to_string(WTERMSIG(status))
                                 : "exit code " + std::to_string(WEXITSTATUS(status))) +
            ")";
    std::string restart;
    if (!Spawn(worker, restart)) error += "; " + restart;
    return false;
  }

 private:
  bool Spawn(Worker& worker, std::string& error) {
    int jobs[2], results[2];
    if (::pipe(jobs) != 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      return false;
    }
    if (::pipe(results) != 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      ::close(jobs[0]);
      ::close(jobs[1]);
      return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      for (int fd : {jobs[0], jobs[1], results[0], results[1]}) ::close(fd);
      return false;
    }
    if (pid == 0) {
      // The other workers' pipes stay theirs: a worker's end of file must come
      // from that worker alone.
      for (const Worker& other : workers_)
        for (int fd : {other.jobs, other.results})
          if (fd >= 0) ::close(fd);
      ::close(jobs[1]);
      ::close(results[0]);
      WorkerLoop(jobs[0], results[1], options_);
    }
    ::close(jobs[0]);
    ::close(results[1]);
    worker.pid = pid;
    worker.jobs = jobs[1];
    worker.results = results[0];
    worker.busy = false;
    return true;
  }

  static void Stop(Worker& worker) {
    if (worker.jobs >= 0) ::close(worker.jobs);
    if (worker.results >= 0) ::close(worker.results);
    if (worker.pid > 0) ::waitpid(worker.pid, nullptr, 0);
    worker = Worker{};
  }

  PieceOptions options_;
  std::vector<Worker> workers_;
};

int CoreCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// The line that says how far the batch has come, redrawn in place on a terminal.
class Progress {
 public:
  Progress() : shown_(::isatty(STDERR_FILENO)) {}

  void Show(size_t drawn, size_t failed, size_t passed, double seconds, bool now = false) {
    if (!shown_) return;
    const auto at = Clock::now();
    if (!now && at - last_ < std::chrono::milliseconds(100)) return;
    last_ = at;
    std::fprintf(stderr, "\r\x1b[K%zu pieces drawn, %zu failed, %zu other files; %.0f pieces a second", drawn, failed,
                 passed, seconds > 0 ? double(drawn + failed) / seconds : 0.0);
    std::fflush(stderr);
  }
  // Before a line of its own.
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r\x1b[K");
  }

 private:
  bool shown_;
  Clock::time_point last_{};
};

}  // namespace

int RunBatch(int argc, char** argv, const tools::Cli& cli) {
  std::vector<std::string> inputs;
  std::string outputDir, fontPath;
  int jobs = CoreCount(), thumbnailWidth = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return cli.Help();
    if (arg == "--standard") continue;  // what a batch draws anyway
    if (arg == "-o" || arg == "-j" || arg == "--thumbnail" || arg == "--font") {
      if (i + 1 >= argc) return cli.Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "-o") {
        outputDir = value;
      } else if (arg == "--font") {
        fontPath = value;
      } else if (arg == "-j" && !ParseNumber(value, 1, 1024, jobs)) {
        return cli.Usage("-j takes a number of workers from 1 to 1024, not \"" + value + "\"");
      } else if (arg == "--thumbnail" && !ParseNumber(value, 1, kMaxThumbnailWidth, thumbnailWidth)) {
        return cli.Usage("--thumbnail takes a width from 1 to " + std::to_string(kMaxThumbnailWidth) +
                         " pixels, not \"" + value + "\"");
      }
    } else if (arg == "--rows" || arg == "--utf8" || arg == "--colours") {
      return cli.Usage(arg + " is for one piece at a time, not with -o");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return cli.Usage("unknown option " + arg);
    } else {
      inputs.push_back(arg);
    }
  }
  if (inputs.empty()) return cli.Usage("expected the files, folders or ZIPs to draw into " + outputDir);
  std::vector<std::string> names;
  std::string problem;
  if (!TopNames(inputs, names, problem)) return cli.Usage(problem);

  PieceOptions options;
  options.thumbnailWidth = thumbnailWidth;
  options.syncEach = false;  // one sync of the disk at the end instead
  if (!fontPath.empty()) {
    if (!tools::ReadFileBytes(fontPath, tools::kEntryLimit, options.font, problem)) return cli.Fail(problem);
    if (options.font.size() < size_t(platform::kFontSize))
      return cli.Fail(fontPath + ": " + std::to_string(options.font.size()) +
                      " bytes; a font holds 256 glyphs of 16 rows, 4096 bytes");
    options.font.resize(size_t(platform::kFontSize));
  }
  struct stat st;
  if (::mkdir(outputDir.c_str(), 0777) != 0 && errno != EEXIST)
    return cli.Fail(outputDir + ": cannot make the folder: " + std::strerror(errno));
  if (::stat(outputDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return cli.Fail(outputDir + ": is there and is not a folder");

  // A worker that dies must not take the batch along through its pipe.
  std::signal(SIGPIPE, SIG_IGN);
  Pool pool(jobs, options);
  if (!pool.Start(problem)) return cli.Fail(problem);

  BatchSources sources(inputs, names, outputDir, thumbnailWidth > 0);
  Progress progress;
  const auto start = Clock::now();
  auto seconds = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  size_t drawn = 0, failed = 0, passed = 0;
  std::vector<std::string> failures;
  auto fail = [&](const std::string& why) {
    ++failed;
    if (failures.size() < kMaxListedFailures) failures.push_back(why);
  };

  bool exhausted = false;
  BatchJob job;
  std::string message;
  for (;;) {
    for (Worker& worker : pool.workers()) {
      while (!worker.busy && !exhausted) {
        switch (sources.Next(job, message)) {
          case BatchSources::Step::Piece:
            if (!pool.Send(worker, job)) {
              bool ignored;
              pool.Receive(worker, ignored, message);
              fail(message);
            }
            break;
          case BatchSources::Step::Failed:
            fail(message);
            break;
          case BatchSources::Step::Skipped:
            ++passed;
            if (!message.empty()) {
              progress.Clear();
              cli.Warn(message);
            }
            break;
          case BatchSources::Step::Done:
            exhausted = true;
            break;
        }
      }
    }
    std::vector<pollfd> waiting;
    std::vector<Worker*> owners;
    for (Worker& worker : pool.workers())
      if (worker.busy) {
        waiting.push_back({worker.results, POLLIN, 0});
        owners.push_back(&worker);
      }
    if (waiting.empty()) break;
    if (::poll(waiting.data(), nfds_t(waiting.size()), 100) < 0 && errno != EINTR)
      return cli.Fail(std::string("cannot wait for the workers: ") + std::strerror(errno));
    for (size_t i = 0; i < waiting.size(); ++i) {
      if (!(waiting[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      bool ok = false;
      if (pool.Receive(*owners[i], ok, message) && ok)
        ++drawn;
      else
        fail(message);
    }
    progress.Show(drawn, failed, passed, seconds());
  }
  progress.Show(drawn, failed, passed, seconds(), true);
  progress.Clear();
  // The pictures reach the disk together: a sync each would make the disk, not
  // the drawing, set the pace.
  const int dir = ::open(outputDir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0 || ::syncfs(dir) != 0)
    fail(outputDir + ": cannot flush the pictures to the disk: " + std::strerror(errno));
  if (dir >= 0) ::close(dir);

  const double total = seconds();
  for (const std::string& why : failures) std::fprintf(stderr, "ans-render: failed: %s\n", why.c_str());
  if (failed > failures.size()) std::fprintf(stderr, "ans-render: and %zu more failed\n", failed - failures.size());
  std::printf(
      "ans-render: %zu files: %zu pieces drawn into %s, %zu failed, %zu other files passed over; %.2f s, %.1f "
      "pieces a second with %d workers\n",
      drawn + failed + passed, drawn, outputDir.c_str(), failed, passed, total,
      total > 0 ? double(drawn + failed) / total : 0.0, jobs);
  return cli.FlushStdout(failed ? 1 : 0);
}

}  // namespace tools::ansrender
