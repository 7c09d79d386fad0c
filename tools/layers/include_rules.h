#pragma once
// Which folder of the code base may include which: the layers of ARCHITECTURE.md as a table,
// and a scan of the tree that reports every include outside it. The build runs the scan
// (check_includes) and stops on the first upward edge.
#include <string>
#include <string_view>
#include <vector>

namespace layers {

// The unit a source path belongs to: "platform/core", "state", ...; "" for files the rules do
// not cover (tests, tools, benchmarks, third-party includes).
std::string unitOf(std::string_view path);

// Whether a source in unit `from` may include a header of unit `to`.
bool allowed(const std::string& from, const std::string& to);

// Whether a source in unit `from` may include the system or library header <header>. The game
// reaches the libraries the engine wraps only through platform/.
bool allowedSystem(const std::string& from, std::string_view header);

struct Violation {
  std::string file;   // relative to the root
  int line = 0;
  std::string include;
  std::string message;
};

// The violations in one file's text (`file` is its path relative to the root).
std::vector<Violation> checkText(const std::string& file, std::string_view text);
// Every source and header under the root's engine and game folders.
std::vector<Violation> checkTree(const std::string& root);

}  // namespace layers
