// Links: index tree_sitter
#include <random>

#include "base/task/task_group.h"
#include "os/folder.h"
#include "os/walk.h"
#include "project/index/code_index.h"
#include "project/index/grammars.h"
#include "project/index/repo_map.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Compares the code index with the least work that could do its job: a cold build with bare
// tree-sitter parsing, and a repeated build and map with a walk of the folder. Both run on a
// Project, which writes generated TypeScript files from this template to a temporary folder. In
// the template {0} is the number of the class and {1} that of the class it calls; the doubled
// braces come out of fmt as single ones.
constexpr std::string_view service_template = R"(
// Looks the records up and keeps the ones that are still current.
export class Service{0} {{
  private readonly records = new Map<string, Entry>();

  async load{0}(request: Request, options: Options = {{}}): Promise<Entry[]> {{
    const response = await new Service{1}().load{1}(request, {{ ...options, retry: true }});
    for (const entry of response) {{
      if (entry.expires > Date.now() && !this.records.has(entry.key)) this.records.set(entry.key, entry);
    }}
    return [...this.records.values()].filter((entry) => entry.label !== "hidden");
  }}
}}
)";

// TypeScript files whose classes call classes of other files.
struct Project {
  Project(size_t files, size_t classes_per_file) {
    // A fixed seed gives the same calls, and so the same project, every time.
    std::mt19937 random(1);
    for (size_t file = 0; file < files; ++file) {
      std::string source;
      for (size_t each = 0; each < classes_per_file; ++each) {
        // Numbers run on across files: with 8 classes in each, file 3 holds Service24 to
        // Service31. The class called may be any in the project, even the caller itself.
        source += fmt::format(service_template, file * classes_per_file + each,
                              random() % (files * classes_per_file));
      }
      // Puts 50 files in a folder, so file 120 becomes src/area2/service120.ts.
      paths.push_back(fmt::format("src/area{}/service{}.ts", file / 50, file));
      os::create_folders((root() / paths.back()).parent_path()).value();
      os::write_file(root() / paths.back(), source).value();
    }
  }

  const Path& root() const { return folder.path(); }

  index::BuildProgress build(index::CodeIndex& index) const {
    return index.build(
        1h, [&](const std::string& path, size_t limit) { return os::read_bytes(root() / path, limit); });
  }

  // Created by its initializer, before the constructor's body writes into it.
  os::TemporaryFolder folder = os::TemporaryFolder::create("zuvo-bench-").value();
  std::vector<std::string> paths;
};

void parse_only(const Project& project) {
  // Hands out the files: each worker takes the next index, so no file is parsed twice and a slow
  // one holds up only its own worker.
  std::atomic<size_t> next = 0;
  run_in_parallel(std::min<size_t>(processor_count(), 4), [&] {
    // A tree-sitter parser can't be used by two threads at once, so each worker has its own.
    TSParser* parser = ts_parser_new();
    ts_parser_set_language(parser, index::Grammar::of(index::Lang::TypeScript).language());
    for (size_t file = next++; file < project.paths.size(); file = next++) {
      auto source = os::read_bytes(project.root() / project.paths[file]).value();
      ts_tree_delete(
          ts_parser_parse_string(parser, nullptr, source.data(), static_cast<uint32_t>(source.size())));
    }
    ts_parser_delete(parser);
  });
}

void cold_index() {
  Project project(5'000, 8);
  auto index_from_nothing = [&] {
    // A new cache folder for each round, so that no round finds the results of an earlier one.
    auto cache = os::TemporaryFolder::create("zuvo-bench-").value();
    index::CodeIndex index(project.root(), cache.path());
    bench::keep(project.build(index));
  };
  bench::compare("cold index of 5,000 files / bare parsing", 1.1, index_from_nothing,
                 [&] { parse_only(project); });
}

void warm_map() {
  Project project(50'000, 2);
  auto cache = os::TemporaryFolder::create("zuvo-bench-").value();
  index::CodeIndex index(project.root(), cache.path());
  // Fills the index outside the timing; the build inside map then meets files that haven't
  // changed.
  project.build(index);

  auto map = [&] {
    auto progress = project.build(index);
    bench::keep(index::render_repo_map(index.rank(unix_millis()), {}, 3000, progress));
  };
  // The yardstick visits the same files and asks for the link information of each, without reading
  // any.
  auto walk_and_stat = [&] {
    os::walk(project.root(), {}, {}, [](const os::WalkEntry& entry) {
      bench::keep(os::link_info(entry.path));
      return os::Walk::Continue;
    });
  };
  bench::compare("warm map of 50,000 files / walk with a stat of each", 3, map, walk_and_stat);
}

}  // namespace

int main() {
  cold_index();
  warm_map();
}
