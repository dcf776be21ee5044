// The console report of a benchmark that compares two of its runs: it keeps the
// time per iteration of every run (the mean, when runs are repeated), so that the
// ratios can be printed at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class TimeReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  TimeReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
        secondsPerIteration_[run.run_name.str()] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of an iteration of the run `name`, whatever its unit; none when it did not run.
  std::optional<double> SecondsPerIteration(const std::string& name) const {
    auto found = secondsPerIteration_.find(name);
    if (found == secondsPerIteration_.end()) return std::nullopt;
    return found->second;
  }
  // The time of the run `name` over that of `other`; none when one did not run.
  std::optional<double> Ratio(const std::string& name, const std::string& other) const {
    auto a = SecondsPerIteration(name), b = SecondsPerIteration(other);
    if (!a || !b) return std::nullopt;
    return *a / *b;
  }

 private:
  std::map<std::string, double> secondsPerIteration_;
};

}  // namespace bench
