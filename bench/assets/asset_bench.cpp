// Answering the embedded web UI's files: restoring every file from its compressed form on each
// request against the store that restores a file once and shares its bytes afterwards. One "page
// load" asks for every embedded file once; the figures are per page load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/embedded_assets.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  using typestead::AssetStore;
  const auto table = typestead::embedded_web_assets();
  std::size_t total = 0;
  for (const auto& asset : table) total += asset.size;
  std::printf("assets: %zu embedded files, %.1f MB restored\n", table.size(), total / 1048576.0);

  constexpr int kLoads = 9;
  std::vector<double> every_time;
  std::size_t sink = 0;
  for (int load = 0; load < kLoads; ++load) {
    const auto start = Clock::now();
    for (const auto& asset : table) sink += typestead::inflate_asset(asset).value_or("").size();
    every_time.push_back(ms_since(start));
  }

  AssetStore store(table);
  double first_load = 0;
  std::vector<double> later;
  for (int load = 0; load < kLoads; ++load) {
    const auto start = Clock::now();
    for (const auto& asset : table) {
      auto bytes = store.bytes(asset);
      sink += bytes ? (*bytes)->size() : 0;
    }
    (load == 0 ? first_load : later.emplace_back()) = ms_since(start);
  }
  const double decode = median(every_time), cached = median(later);
  std::printf("%-40s %12s\n", "per page load", "ms");
  std::printf("%-40s %12.3f\n", "decoded on every request (reference)", decode);
  std::printf("%-40s %12.3f\n", "store, first load (decodes once)", first_load);
  std::printf("%-40s %12.3f   %.4f of the reference\n", "store, every later load", cached, cached / decode);
  return sink == 0 ? 1 : 0;
}
