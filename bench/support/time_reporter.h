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
        nsPerIteration_[run.run_name.str()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the run `name` over that of `other`; none when one did not run.
  std::optional<double> Ratio(const std::string& name, const std::string& other) const {
    auto a = nsPerIteration_.find(name), b = nsPerIteration_.find(other);
    if (a == nsPerIteration_.end() || b == nsPerIteration_.end()) return std::nullopt;
    return a->second / b->second;
  }

 private:
  std::map<std::string, double> nsPerIteration_;
};

}  // namespace bench
