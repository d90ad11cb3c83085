#pragma once
// A console reporter that also prints, at the end, how the mean times of named
// pairs of benchmarks compare ("A / B = 1.7").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Each pair: the benchmark measured, the one it is compared with.
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    explicit RatioReporter(Pairs pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
                means_[Name(run)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, baseline] : pairs_) {
            const auto a = means_.find(measured);
            const auto b = means_.find(baseline);
            if (a == means_.end() || b == means_.end() || b->second <= 0) continue;
            std::printf("%s / %s = %.2f\n", measured.c_str(), baseline.c_str(),
                        a->second / b->second);
        }
    }

  private:
    // "BM_Step/640/480": the function and its arguments, as the pairs name them.
    static std::string Name(const Run& run) {
        const auto& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    Pairs pairs_;
    std::map<std::string, double> means_;
};

}  // namespace bench
