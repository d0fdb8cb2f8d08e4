// typestead-invoke COMMAND [JSON-ARGS|-]: runs one command of the bridge in this process, without
// a window, and prints its JSON answer (exit 0) or its error text (exit 1). "-" reads the
// arguments from standard input, for font bytes that outgrow a command line. A long answer (the
// library scan) is printed as it is written, never held whole; should it fail part way, what was
// printed is cut short and the exit status (1) says so.
#include <csignal>
#include <cstdio>
#include <string>

#include "fonts/command_table.h"

namespace {

int usage() {
  std::fputs("usage: typestead-invoke COMMAND [JSON-ARGS|-]\n", stderr);
  return 2;
}

bool write_line(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fputc('\n', stream) != EOF &&
         std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  if (argc < 2 || argc > 3) return usage();

  std::string args = argc == 3 ? argv[2] : "";
  if (args == "-") {
    args.clear();
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) args.append(buffer, n);
  }

  typestead::CommandContext ctx;
  // No window: shell events are reported on standard error.
  ctx.emit = [](std::string_view event, std::string_view payload) {
    std::fprintf(stderr, "event %.*s %.*s\n", static_cast<int>(event.size()), event.data(),
                 static_cast<int>(payload.size()), payload.data());
  };

  bool printed = true;
  const typestead::BridgeAnswer answer =
      typestead::dispatch_command_to(ctx, argv[1], args, [&](std::string_view piece) {
        printed = printed && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
      });
  if (answer.ok) return printed && write_line(stdout, "") ? 0 : 1;
  std::fflush(stdout);
  const auto error = typestead::Json::parse(answer.json).get<std::string>();
  write_line(stderr, error);
  return 1;
}
