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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/output/write_all.h"
#include "tools/ans-render/batch_sources.h"
#include "tools/ans-render/font_file.h"
#include "tools/ans-render/piece.h"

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

bool WriteString(int fd, const std::string& text) {
  const uint32_t size = uint32_t(text.size());
  return platform::WriteAll(fd, &size, 4) && platform::WriteAll(fd, text.data(), text.size());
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
    if (!platform::WriteAll(results, &ok, 4) || !WriteString(results, error)) ::_exit(1);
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
    return platform::WriteAll(worker.jobs, &kind, 4) && platform::WriteAll(worker.jobs, &format, 4) &&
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

// What the command line asks of a batch.
struct BatchRequest {
  std::vector<std::string> inputs, names;  // names: their TopNames
  std::string outputDir, fontPath;
  int jobs = CoreCount(), thumbnailWidth = 0;
};

// The exit code when the command line is wrong (or asks for --help).
std::optional<int> ReadBatchRequest(int argc, char** argv, const tools::Cli& cli, BatchRequest& request) {
  bool standard = false, utf8 = false;  // --standard: what a batch draws anyway
  std::optional<std::string> output, jobs, thumbnail, font, rows, colours;
  if (const std::optional<int> exit =
          cli.ReadArguments(argc, argv, request.inputs, {{"--standard", &standard}, {"--utf8", &utf8}},
                            {{"-o", &output},
                             {"-j", &jobs},
                             {"--thumbnail", &thumbnail},
                             {"--font", &font},
                             {"--rows", &rows},
                             {"--colours", &colours}}))
    return exit;
  for (const auto& [given, name] : {std::pair{bool(rows), "--rows"}, {utf8, "--utf8"}, {bool(colours), "--colours"}})
    if (given) return cli.Usage(std::string(name) + " is for one piece at a time, not with -o");
  if (jobs && !tools::ParseWholeNumber(*jobs, 1, 1024, request.jobs))
    return cli.Usage("-j takes a number of workers from 1 to 1024, not \"" + *jobs + "\"");
  if (thumbnail && !tools::ParseWholeNumber(*thumbnail, 1, kMaxThumbnailWidth, request.thumbnailWidth))
    return cli.Usage("--thumbnail takes a width from 1 to " + std::to_string(kMaxThumbnailWidth) + " pixels, not \"" +
                     *thumbnail + "\"");
  request.outputDir = output.value_or("");
  request.fontPath = font.value_or("");
  if (request.inputs.empty()) return cli.Usage("expected the files, folders or ZIPs to draw into " + request.outputDir);
  std::string problem;
  if (!TopNames(request.inputs, request.names, problem)) return cli.Usage(problem);
  return std::nullopt;
}

// The options every worker draws with, and the output folder made; false with
// `problem` when the font or the folder fails.
bool Prepare(const BatchRequest& request, PieceOptions& options, std::string& problem) {
  options.thumbnailWidth = request.thumbnailWidth;
  options.syncEach = false;  // one sync of the disk at the end instead
  if (!request.fontPath.empty() && !ReadFontFile(request.fontPath, options.font, problem)) return false;
  struct stat st;
  if (::mkdir(request.outputDir.c_str(), 0777) != 0 && errno != EEXIST) {
    problem = request.outputDir + ": cannot make the folder: " + std::strerror(errno);
    return false;
  }
  if (::stat(request.outputDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    problem = request.outputDir + ": is there and is not a folder";
    return false;
  }
  return true;
}

// How the batch went.
struct Tally {
  size_t drawn = 0, failed = 0, passed = 0;
  std::vector<std::string> failures;  // the first kMaxListedFailures of them

  void Fail(const std::string& why) {
    ++failed;
    if (failures.size() < kMaxListedFailures) failures.push_back(why);
  }
};

// Gives every idle worker jobs until it is busy; false once the sources are done.
bool FeedIdle(Pool& pool, BatchSources& sources, const tools::Cli& cli, Progress& progress, Tally& tally) {
  BatchJob job;
  std::string message;
  for (Worker& worker : pool.workers()) {
    while (!worker.busy) {
      switch (sources.Next(job, message)) {
        case BatchSources::Step::Piece:
          if (!pool.Send(worker, job)) {
            bool ignored;
            pool.Receive(worker, ignored, message);
            tally.Fail(message);
          }
          break;
        case BatchSources::Step::Failed:
          tally.Fail(message);
          break;
        case BatchSources::Step::Skipped:
          ++tally.passed;
          if (!message.empty()) {
            progress.Clear();
            cli.Warn(message);
          }
          break;
        case BatchSources::Step::Done:
          return false;
      }
    }
  }
  return true;
}

// Waits a little for the busy workers and takes their answers; false when
// none is busy, or with `error` when waiting failed.
bool CollectAnswers(Pool& pool, Tally& tally, std::string& error) {
  std::vector<pollfd> waiting;
  std::vector<Worker*> owners;
  for (Worker& worker : pool.workers())
    if (worker.busy) {
      waiting.push_back({worker.results, POLLIN, 0});
      owners.push_back(&worker);
    }
  if (waiting.empty()) return false;
  if (::poll(waiting.data(), nfds_t(waiting.size()), 100) < 0 && errno != EINTR) {
    error = std::string("cannot wait for the workers: ") + std::strerror(errno);
    return false;
  }
  std::string message;
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (!(waiting[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    bool ok = false;
    if (pool.Receive(*owners[i], ok, message) && ok)
      ++tally.drawn;
    else
      tally.Fail(message);
  }
  return true;
}

int Summarize(const BatchRequest& request, const Tally& tally, double seconds, const tools::Cli& cli) {
  for (const std::string& why : tally.failures) std::fprintf(stderr, "ans-render: failed: %s\n", why.c_str());
  if (tally.failed > tally.failures.size())
    std::fprintf(stderr, "ans-render: and %zu more failed\n", tally.failed - tally.failures.size());
  std::printf(
      "ans-render: %zu files: %zu pieces drawn into %s, %zu failed, %zu other files passed over; %.2f s, %.1f "
      "pieces a second with %d workers\n",
      tally.drawn + tally.failed + tally.passed, tally.drawn, request.outputDir.c_str(), tally.failed, tally.passed,
      seconds, seconds > 0 ? double(tally.drawn + tally.failed) / seconds : 0.0, request.jobs);
  return cli.FlushStdout(tally.failed ? 1 : 0);
}

}  // namespace

int RunBatch(int argc, char** argv, const tools::Cli& cli) {
  BatchRequest request;
  if (const std::optional<int> exit = ReadBatchRequest(argc, argv, cli, request)) return *exit;
  PieceOptions options;
  std::string problem;
  if (!Prepare(request, options, problem)) return cli.Fail(problem);

  // A worker that dies must not take the batch along through its pipe.
  std::signal(SIGPIPE, SIG_IGN);
  Pool pool(request.jobs, options);
  if (!pool.Start(problem)) return cli.Fail(problem);

  BatchSources sources(request.inputs, request.names, request.outputDir, request.thumbnailWidth > 0);
  Progress progress;
  const auto start = Clock::now();
  auto seconds = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  Tally tally;
  bool feeding = true;
  do {
    if (feeding) feeding = FeedIdle(pool, sources, cli, progress, tally);
    progress.Show(tally.drawn, tally.failed, tally.passed, seconds());
  } while (CollectAnswers(pool, tally, problem));
  if (!problem.empty()) return cli.Fail(problem);
  progress.Show(tally.drawn, tally.failed, tally.passed, seconds(), true);
  progress.Clear();
  // The pictures reach the disk together: a sync each would make the disk, not
  // the drawing, set the pace.
  const int dir = ::open(request.outputDir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0 || ::syncfs(dir) != 0)
    tally.Fail(request.outputDir + ": cannot flush the pictures to the disk: " + std::strerror(errno));
  if (dir >= 0) ::close(dir);
  return Summarize(request, tally, seconds(), cli);
}

}  // namespace tools::ansrender
