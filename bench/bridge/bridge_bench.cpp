// How fast the shell writes a font's bytes as the JSON answer of the bridge, next to a plain
// memcpy of the same bytes and next to the general-purpose JSON writer of the library; and how fast
// it reads the same bytes back as command arguments, next to the library's reader.
//
//   bridge_bench OUT_DIR [FONT_FILE]
//
// For 1, 10 and 25 MB it prints one line per size and leaves the encoded answer in
// OUT_DIR/answer-<n>mb.json (and its time in encode-<n>mb.txt) for the runner, which times the
// page-side JSON.parse of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fonts/command_table.h"
#include "fonts/json_args.h"

namespace {

using Clock = std::chrono::steady_clock;

// Font-like content: a real font tiled to the size when one is given, else random bytes with the
// many zeros of font tables.
std::vector<std::uint8_t> sample_bytes(std::size_t size, const char* font_file) {
  std::vector<std::uint8_t> seed;
  if (font_file != nullptr) {
    std::ifstream in(font_file, std::ios::binary);
    seed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seed.empty()) {
    std::mt19937 random(42);
    seed.resize(1 << 20);
    for (auto& b : seed) b = (random() % 3 == 0) ? 0 : static_cast<std::uint8_t>(random());
  }
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; i += seed.size()) {
    std::memcpy(bytes.data() + i, seed.data(), std::min(seed.size(), size - i));
  }
  return bytes;
}

// Best of several runs, in seconds.
template <typename Work>
double best_time(int runs, Work work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bridge_bench OUT_DIR [FONT_FILE]\n");
    return 2;
  }
  const std::filesystem::path out_dir = argv[1];
  std::filesystem::create_directories(out_dir);
  const char* font_file = argc > 2 ? argv[2] : nullptr;

  struct Read {
    std::size_t megabytes;
    double ours_s;
    double library_s;
  };
  std::vector<Read> reads;
  std::printf("%-6s %12s %14s %14s %10s %16s\n", "size", "memcpy MB/s", "encoder MB/s", "library MB/s",
              "json/byte", "memcpy/encoder");
  for (std::size_t megabytes : {1, 10, 25}) {
    const std::size_t size = megabytes << 20;
    const std::vector<std::uint8_t> bytes = sample_bytes(size, font_file);
    const int runs = megabytes >= 10 ? 3 : 10;

    std::vector<std::uint8_t> copy(size);
    const double memcpy_s = best_time(runs * 3, [&] {
      std::memcpy(copy.data(), bytes.data(), size);
      asm volatile("" : : "r"(copy.data()) : "memory");
    });

    std::string answer;
    const typestead::Json value = typestead::bytes_value(bytes);
    const double encode_s = best_time(runs, [&] { answer = *typestead::write_json(value); });

    // The library's own writer over an ordinary array, the way a straightforward bridge would do it.
    const nlohmann::json plain = bytes;
    std::string plain_text;
    const double library_s = best_time(std::max(1, runs / 3), [&] { plain_text = plain.dump(); });
    if (plain_text != answer) {
      std::fprintf(stderr, "the encoder and the library disagree at %zu MB\n", megabytes);
      return 1;
    }

    // The other direction: the same bytes arriving as the argument of install_font_bytes.
    const std::string args = "{\"filename\":\"a.ttf\",\"bytes\":" + answer + "}";
    const double read_s = best_time(std::max(1, runs / 3), [&] {
      auto parsed = typestead::parse_arguments(args);
      if (!parsed || parsed->object["bytes"].get_binary().size() != size) std::abort();
    });
    const double library_read_s = best_time(1, [&] {
      if (nlohmann::json::parse(args)["bytes"].size() != size) std::abort();
    });
    reads.push_back({megabytes, read_s, library_read_s});

    std::ofstream(out_dir / ("answer-" + std::to_string(megabytes) + "mb.json"), std::ios::binary) << answer;
    std::ofstream(out_dir / ("encode-" + std::to_string(megabytes) + "mb.txt")) << encode_s;
    const double mb = static_cast<double>(megabytes);
    std::printf("%-6s %12.0f %14.0f %14.0f %10.2f %15.1fx\n", (std::to_string(megabytes) + "MB").c_str(),
                mb / memcpy_s, mb / encode_s, mb / library_s, static_cast<double>(answer.size()) / size,
                encode_s / memcpy_s);
  }

  std::printf("\nreading the same bytes as install_font_bytes arguments\n%-6s %14s %14s %16s\n", "size",
              "reader MB/s", "library MB/s", "library/reader");
  for (const Read& r : reads) {
    const double mb = static_cast<double>(r.megabytes);
    std::printf("%-6s %14.0f %14.0f %15.1fx\n", (std::to_string(r.megabytes) + "MB").c_str(), mb / r.ours_s,
                mb / r.library_s, r.library_s / r.ours_s);
  }

  // The whole command on a real font: read, checked and written as the answer the page receives.
  if (font_file != nullptr) {
    typestead::CommandContext ctx;
    const std::string args = typestead::Json({{"id", std::string(font_file) + "#0"}}).dump();
    typestead::BridgeAnswer answer{};
    const double command_s = best_time(5, [&] { answer = typestead::dispatch_command(ctx, "load_font_bytes", args); });
    if (!answer.ok) {
      std::fprintf(stderr, "load_font_bytes failed: %s\n", answer.json.c_str());
      return 1;
    }
    std::string raw;
    const double read_s = best_time(5, [&] {
      std::FILE* file = std::fopen(font_file, "rb");
      raw.resize(static_cast<std::size_t>(std::filesystem::file_size(font_file)));
      raw.resize(std::fread(raw.data(), 1, raw.size(), file));
      std::fclose(file);
    });
    const double mb = static_cast<double>(raw.size()) / (1 << 20);
    std::printf("\nload_font_bytes on %s (%.1f MB): %.0f MB/s; plain file read %.0f MB/s; command/read %.1fx\n",
                font_file, mb, mb / command_s, mb / read_s, command_s / read_s);
  }
  return 0;
}
