/*
 * Checks the code index end to end, on real files in temporary folders, from the walk through
 * parsing, the cache file and ranking to the text of a map or a search. Most tests share a fixture
 * that holds a project, a cache folder and an index over both; its map and search helpers run a
 * pass first, so they see the files as they are now. Replacing the index stands for a new process,
 * which knows nothing but what the cache file tells it. Other tests call the cache functions, the
 * ranking graph or the project summary directly.
 */
#include "project/index/code_index.h"

#include <sys/resource.h>
#include <unistd.h>

#include "base/text.h"
#include "os/process_table.h"
#include "project/index/cache_file.h"
#include "project/index/project_summary.h"
#include "project/index/repo_map.h"
#include "project/index/symbol_search.h"
#include "support/result.h"
#include "support/scoped_env.h"

namespace zuvo::index {
namespace {

using namespace ::testing;
using namespace zuvo::testing;

// The order of the fields matters: both folders exist before the index is made in the
// constructor's body, and they outlive it, since members are destroyed in reverse.
class Index : public Test {
 protected:
  Index() { restart(); }

  // Destroys the old index and loads a new one from the cache file, so whatever a pass did not
  // save is lost. The index sits in an optional because its constant paths rule out assigning a
  // new one over it.
  void restart() { index.emplace(project.path(), cache.path()); }
  // An hour by default, so that a slow machine does not cut a pass short. Tests of a cut pass give
  // a budget of their own or a token.
  BuildProgress build(Duration budget = 1h) { return index->build(budget, reader); }
  Path cache_file() { return cache_file_path(cache.path(), project.path()); }

  std::vector<std::string> paths() {
    std::vector<std::string> paths;
    for (const FileEntry& entry : index->files()) paths.push_back(entry.path);
    return paths;
  }

  // The pass comes before the ranking, because a pass that changes entries drops the graph that a
  // ranking is made from. Its progress becomes the line about completeness at the end of the map.
  std::string map(std::vector<std::string> focus = {}, size_t budget = 3000) {
    auto progress = build();
    return render_repo_map(index->rank(unix_millis()), focus, budget, progress);
  }

  // Ranks at the fixed time 0, so that the order of the hits does not hang on the moment the test
  // runs.
  std::vector<std::string> search(std::string_view query, std::optional<SymbolKind> kind = {},
                                  size_t limit = 100) {
    build();
    std::vector<std::string> hits;
    for (const SymbolHit& hit : search_symbols(index->rank(0), query, kind, limit))
      hits.push_back(hit.path + " " + hit.name);
    return hits;
  }

  TempProject project;
  TempDir cache;
  // Takes paths relative to the root, as the index stores them. Several workers call it at once,
  // which holds because it reads the fixture and changes nothing in it.
  SourceReader reader = [this](const std::string& path, size_t limit) {
    return os::read_bytes(project / path, limit);
  };
  std::optional<CodeIndex> index;
};

TEST_F(Index, RecordsOnlyWhatIsWorthReading) {
  constexpr size_t mebibyte = 1024 * 1024;
  // The folder filter looks at the exact name and at folders alone: node_modules is passed over
  // but Node_Modules is read, and the folder src/target is passed over while the plain file
  // target, made below, is recorded.
  project.file(".gitignore", "out/")
      .file("out/a.rs")
      .file("node_modules/a.js")
      .file("bower_components/a.js")
      .file("src/target/a.rs")
      .file("Node_Modules/a.txt")
      .file(".hidden.rs");
  // The extension of logo.PNG is matched without regard to case. The link is left out because the
  // walk records plain files and does not follow link.rs to README.
  project.file("logo.PNG")
      .file("README")
      .file("target")
      .file("back\\slash.py", "def odd(): pass")
      .link("link.rs", "README");
  // A file of exactly 1048576 bytes is still recorded; one byte more and it is left out
  // altogether, not cut to size.
  project.file("fits.txt", std::string(mebibyte, 'x')).file("huge.txt", std::string(mebibyte + 1, 'x'));
  // The zero byte lies within the first 8192 bytes, which is as far as the parser looks for one.
  project.file("binary.py", std::string("def hidden(): pass\n") + '\0');

  // The two code files are the ones ending in .py. The binary one counts as parsed, with no
  // symbols, so it does not keep the index incomplete.
  EXPECT_EQ(build(),
            (BuildProgress{.parsed = 2, .code_files = 2, .parsed_now = 2, .total = 6, .complete = true}));
  EXPECT_THAT(paths(), ElementsAre("Node_Modules/a.txt", "README", "back\\slash.py", "binary.py", "fits.txt",
                                   "target"));
  // The name hidden holds a d as well, so its absence shows that nothing was extracted from the
  // binary file.
  EXPECT_THAT(search("d"), ElementsAre("back\\slash.py odd"));
}

TEST_F(Index, ParsesOnlyWhatChangedEvenAfterARestart) {
  project.file("a.rs", "fn one() {}").file("b.rs", "fn two() {}").file("c.rs", "fn three() {}");
  EXPECT_EQ(build().parsed_now, 3);
  auto first = index->files();
  restart();
  EXPECT_EQ(index->files(), first);

  // Without its cache file the index in memory still matches the walk. Nothing changed and nothing
  // was parsed, so the pass does not commit and the folder stays empty.
  must(os::remove_file(cache_file()));
  EXPECT_EQ(build().parsed_now, 0);
  EXPECT_THAT(cache.files(), IsEmpty());
  EXPECT_THAT(search("two"), SizeIs(1));

  project.file("b.rs", "fn six() {}");
  // Both versions of b.rs are 11 bytes long, so the time alone tells them apart. It is set an hour
  // ahead because two quick writes could fall into the same millisecond.
  must(os::set_modified(project / "b.rs", std::chrono::system_clock::now() + 1h));
  EXPECT_EQ(build().parsed_now, 1);
  EXPECT_THAT(search("two"), IsEmpty());

  project.remove("a.rs");
  // With no time at all the walk sees no files and is incomplete. Such a walk cannot prove that a
  // file is gone, so a.rs stays among the three until the full pass below drops it.
  EXPECT_EQ(build(0s), (BuildProgress{.parsed = 3, .code_files = 3, .total = 3}));
  // Nothing is parsed here, yet the list has changed, and that alone is enough to save it. The
  // restart then shows that a.rs is gone from the cache too.
  EXPECT_EQ(build().parsed_now, 0);
  restart();
  EXPECT_THAT(paths(), ElementsAre("b.rs", "c.rs"));
}

TEST_F(Index, RebuildsACacheThatCannotBeTrusted) {
  project.file("a.ts", "type Point = Point;");
  // A fixed time makes the whole text of the cache file predictable, apart from the root.
  must(os::set_modified(project / "a.ts", std::chrono::system_clock::time_point(5ms)));
  build();
  auto sound = must(os::read_text(cache_file()));
  // The size 19 is the length of the source line. Point is counted twice in the references, so the
  // name in the definition counts as well as the one it refers to.
  EXPECT_EQ(sound,
            R"({"version":1,"root":")" + project.path().native() +
                R"(","files":[{"path":"a.ts","mtime_ms":5,"size":19,"lang":"type_script","parsed":true,)"
                R"("symbols":[{"name":"Point","kind":"type","signature":"type Point = Point;","line":1,)"
                R"("end_line":1,"parent":null}],"refs":[["Point",2]]}]})");

  constexpr std::string_view symbol =
      R"({"name":"Point","kind":"type","signature":"type Point = Point;","line":1,"end_line":1,"parent":null})";
  // The array form of a record holds all of its fields.
  constexpr std::string_view short_symbol = R"(["Point","type","type Point = Point;",1,1])";
  // Covers text that ends early or runs on, another version or root, an unknown language, numbers
  // outside their type, and fields that are repeated or absent. 4294967296 is 2 to the power of
  // 32, one more than an unsigned 32-bit number can hold.
  const std::pair<std::string_view, std::string_view> damages[] = {{"]]}]}", "]]"},
                                                                   {"]]}]}", "]]}]}x"},
                                                                   {"version\":1", "version\":2"},
                                                                   {"/project", "/other"},
                                                                   {"type_script", "typescript"},
                                                                   {"\"line\":1", "\"line\":4294967296"},
                                                                   {",2]", "]"},
                                                                   {"\"end_line\":1", "\"end_line\":-1"},
                                                                   {"\"end_line\":1", "\"end_line\":1.0"},
                                                                   {"\"size\":19", "\"size\":19,\"size\":19"},
                                                                   {",\"refs\":[[\"Point\",2]]", ""},
                                                                   {symbol, short_symbol}};
  for (auto [from, to] : damages) {
    must(os::write_file(cache_file(), text::replace_all(sound, from, to)));
    restart();
    // One flaw discards the whole cache, so the file looks new and is parsed again. A damage whose
    // pattern matched nothing would leave the cache sound and fail here with 0.
    EXPECT_EQ(build().parsed_now, 1) << to;
    // The pass must also replace the damaged file, and with the very same bytes as before.
    EXPECT_EQ(must(os::read_text(cache_file())), sound);
  }

  // What a reader still takes from a cache that another writer may have written.
  const std::pair<std::string_view, std::string_view> tolerated[] = {
      {symbol, R"(["Point","type","type Point = Point;",1,1,null])"},
      {R"("kind":"type")", R"("kind":{"type":null})"},
      {R"("parsed":true)", R"("score":[1,{"a":2}],"parsed":true)"},
      {R"({"version":1,)", R"( { "version" : 1 ,)"},
      {R"(,"parent":null)", ""}};
  for (auto [from, to] : tolerated) {
    must(os::write_file(cache_file(), text::replace_all(sound, from, to)));
    restart();
    // Nothing parsed means that the altered cache was accepted and its entry still matches the
    // file on disk.
    EXPECT_EQ(build().parsed_now, 0) << to;
  }
}

TEST_F(Index, CacheOfAnyLengthReadsBackAsWritten) {
  for (size_t count : {0, 1, 999, 1000, 2001, 4003}) {
    FileEntries files;
    for (size_t file = 0; file < count; ++file) {
      // The zeros in front keep the list in the order of its paths, which the index searches by:
      // as text, 10 would come before 2.
      files.push_back({.path = fmt::format("{:05}.rs", file),
                       .mtime_ms = file,
                       .lang = Lang::Rust,
                       .parsed = true,
                       .symbols = {{.name = "main", .signature = "fn main() {}", .line = 1, .end_line = 1}},
                       .refs = {{"main", 1}}});
    }
    ASSERT_TRUE(cache_save(cache_file(), project.path(), files));
    EXPECT_EQ(cache_load(cache_file(), project.path()), files) << count;
  }
}

TEST_F(Index, CacheSaveThatFailsLeavesNothingBehindAndALoadTakesTheLastOfARepeatedPath) {
  ASSERT_TRUE(cache_save(cache_file(), project.path(), {}));
  EXPECT_EQ(must(os::read_text(cache_file())),
            R"({"version":1,"root":")" + project.path().native() + R"(","files":[]})");
  // Both entries are written as they stand; it is the load that keeps one for each path, here the
  // one of size 2.
  ASSERT_TRUE(
      cache_save(cache_file(), project.path(), {{.path = "a.rs", .size = 1}, {.path = "a.rs", .size = 2}}));
  EXPECT_EQ(cache_load(cache_file(), project.path()), (FileEntries{{.path = "a.rs", .size = 2}}));

  // A plain file stands where the cache folder would have to be, so there is no place to write to.
  cache.file("plain");
  EXPECT_FALSE(cache_save(cache / "plain/index.json", project.path(), {}));
  must(os::remove_file(cache_file()));
  // A folder now has the cache file's own name, and a file cannot be renamed over a folder. The
  // new text must then be removed again, which the list of files below confirms.
  cache.folder(cache_file().filename());
  EXPECT_FALSE(cache_save(cache_file(), project.path(), {}));
  EXPECT_THAT(cache.files(), ElementsAre("plain"));
}

TEST_F(Index, CacheSaveTakesOverTheTemporaryFileThatACrashOfThisProcessLeft) {
  auto name = cache_file().stem().native();
  // A temporary file is named after the cache file and the process. The save may therefore
  // overwrite one with its own number, but must leave one with another number, whose owner may be
  // about to rename it.
  cache.file(fmt::format("{}.tmp{}", name, os::current_pid()), "left by a crash before its rename");
  cache.file(fmt::format("{}.tmp{}", name, os::current_pid() + 1), "another process's, being written");
  ASSERT_TRUE(cache_save(cache_file(), project.path(), {}));
  EXPECT_THAT(cache.files(),
              UnorderedElementsAre(name + ".json", fmt::format("{}.tmp{}", name, os::current_pid() + 1)));
}

TEST_F(Index, CacheWriterTakesEntriesAsTheyAreWhenSettledAndWritesNothingUntilItsCommit) {
  FileEntries files;
  for (auto path : {"a.rs", "b.rs", "c.rs"}) files.push_back({.path = path, .lang = Lang::Rust});
  ASSERT_TRUE(cache_save(cache_file(), project.path(), files));
  auto before = must(os::read_text(cache_file()));
  // Makes the entries differ from the saved file, so that a write by the dropped writer would
  // show.
  files[0].parsed = true;
  {
    CacheWriter dropped(cache_file(), project.path(), files);
    // The third entry stays unsettled, so the writer is dropped while its thread may still be
    // waiting for more. The end of the block must not hang on that.
    dropped.settle(2);
  }
  EXPECT_EQ(must(os::read_text(cache_file())), before);
  EXPECT_THAT(cache.files(), SizeIs(1));

  CacheWriter writer(cache_file(), project.path(), files);
  // Settles the first entry alone. The second may still change until the next call, and its late
  // symbol has to reach the file.
  writer.settle(1);
  files[1].parsed = true;
  files[1].symbols = {{.name = "late", .signature = "fn late() {}", .line = 1, .end_line = 1}};
  writer.settle(2);
  // Changed without being settled: the commit settles the rest itself, so this must be in the file
  // too.
  files[2].parsed = true;
  EXPECT_EQ(must(os::read_text(cache_file())), before);
  EXPECT_THAT(cache.files(), SizeIs(1));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(cache_load(cache_file(), project.path()), files);
  EXPECT_THAT(cache.files(), SizeIs(1));

  // Made in parts, the text is the same as that of the whole list made at once.
  auto in_parts = must(os::read_text(cache_file()));
  // The saved text must not depend on how the work was divided, so a plain save of the same
  // entries has to give identical bytes.
  ASSERT_TRUE(cache_save(cache_file(), project.path(), files));
  EXPECT_EQ(must(os::read_text(cache_file())), in_parts);
}

TEST_F(Index, PassesThatRunOutOfTimeAddUpToAWholeIndex) {
  constexpr uint64_t files = 40;
  for (uint64_t file = 0; file < files; ++file)
    project.file(fmt::format("{}.go", file), "package p\nfunc Run() {}");
  // Ends the token inside the first read. A file once taken is still finished, and a worker looks
  // at the token before it takes another, so a pass parses at least one file and at most one for
  // each of its workers, of which there are at most 4.
  auto short_pass = [&] {
    Cancel time_up;
    auto read_and_end = [&](const std::string& path, size_t limit) {
      time_up.cancel();
      return reader(path, limit);
    };
    return index->build(1h, read_and_end, time_up);
  };

  auto progress = short_pass();
  EXPECT_THAT(render_repo_map(index->rank(0), {}, 300, progress),
              HasSubstr(fmt::format("[index: partial {}/40 files (still indexing; call again for more)]",
                                    progress.parsed)));
  uint64_t parsed_in_all = progress.parsed_now;
  while (!progress.complete) {
    // The next pass starts from the cache file alone, so progress that was not saved would have to
    // be made again.
    restart();
    progress = short_pass();
    // Also keeps the loop from running for ever if a pass gets nowhere.
    ASSERT_GT(progress.parsed_now, 0);
    parsed_in_all += progress.parsed_now;
  }
  // A sum of exactly 40 shows that no file was parsed twice. A lost entry would push it higher.
  EXPECT_EQ(parsed_in_all, files);
  // All 40 files define Run and the helper asks for 100 hits, so it is the search's own cap that
  // sets the number.
  EXPECT_THAT(search("Run"), SizeIs(max_symbol_hits));
}

// GoogleTest runs suites whose names end in DeathTest before the others.
class IndexDeathTest : public Index {};

TEST_F(IndexDeathTest, APassThatCannotStartItsThreadsParsesNothingAndKeepsWhatItFound) {
  // A fork of this many-threaded program could inherit a lock that another thread held; a fresh one cannot.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  project.file("a.rs", "fn one() {}").file("b.rs", "fn two() { one() }");
  // Runs in the child process. A failed expectation there would not reach the parent, so the
  // outcomes are gathered in flags and returned as the exit code.
  auto build_without_threads = [&] {
    build();
    // Makes the graph now, so that the ranking after the next pass would show stale files if that
    // pass did not drop it.
    index->rank(0);
    // Root may start threads past any limit, so the child becomes someone else, in folders it may use.
    for (const Path& folder : {project.path(), cache.path()}) {
      must(os::set_mode(folder, 0777));
      must(os::set_mode(folder.parent_path(), 0777));
    }
    // The group goes first, because a process that has given up root may no longer change it. Code
    // 2 tells this failure apart from a failed check, which gives 1.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
    project.remove("a.rs").file("c.rs", "fn three() {}").file("d.rs", "fn four() {}");
    rlimit usual{};
    ::getrlimit(RLIMIT_NPROC, &usual);
    // Lowers the soft limit alone. This process already uses up the one place, so no thread can
    // start, and the untouched hard limit lets the usual value be put back below.
    rlimit none{1, usual.rlim_max};
    ::setrlimit(RLIMIT_NPROC, &none);

    // The walk needs no threads, so the pass still drops a.rs and finds c.rs and d.rs. Only b.rs
    // counts as parsed, from before; nothing is parsed now and the pass is not complete.
    bool kept = build() == BuildProgress{.parsed = 1, .code_files = 3, .total = 3};
    bool ranked = index->rank(0).files.size() == 3;
    auto saved = cache_load(cache_file(), project.path());
    // The changed list is saved even so, with the commit making the text because the writer has no
    // thread either. In path order the entries are b.rs, c.rs and d.rs, and the last two still
    // wait.
    bool saved_unparsed = saved.size() == 3 && !saved[1].parsed && !saved[2].parsed;
    ::setrlimit(RLIMIT_NPROC, &usual);
    // The two files left waiting are parsed as soon as threads can start again.
    bool parsed_later = build().parsed_now == 2;
    std::_Exit(kept && ranked && saved_unparsed && parsed_later ? 0 : 1);
  };
  // The child makes its own folders and, once it is someone else, cannot remove them: it makes them inside
  // one that this test removes.
  TempDir scratch;
  for (const Path& folder : {scratch.path(), scratch.path().parent_path()}) must(os::set_mode(folder, 0777));
  // Must be set before the child starts: in the threadsafe style it runs the program afresh up to
  // the statement below, so its fixture makes its folders under the TMPDIR that it inherits.
  ScopedEnv in_scratch("TMPDIR", scratch.path().string());
  EXPECT_EXIT(build_without_threads(), ExitedWithCode(0), "");
}

TEST_F(Index, IsSharedByEverySpellingOfItsRootAndCachedInPrivate) {
  // Has to come before the first call for the cache folder, which is looked up in the user's home.
  TempHome home;
  project.file("a.rs").link("self", ".");
  IndexRegistry registry;
  // The link leads back to the project itself, so both spellings resolve to one canonical root and
  // one entry of the registry.
  auto shared = must(registry.index_for_root(project / "self/", index_cache_dir()));
  // Another cache folder is named here, but the index exists already and keeps the one it was made
  // with.
  EXPECT_EQ(must(registry.index_for_root(project.path(), cache.path())), shared);
  EXPECT_THAT(registry.index_for_root(project / "gone", cache.path()), FailsWith(EndsWith("(os error 2)")));

  shared->build(1h, reader);
  EXPECT_THAT(home.files(), ElementsAre(MatchesRegex(R"(\.cache/zuvo/index/[0-9a-f]{16}\.json)")));
  EXPECT_EQ(must(os::file_info(index_cache_dir())).mode, 0700);
  ScopedEnv chosen("ZUVO_INDEX_CACHE_DIR", "/chosen");
  EXPECT_EQ(index_cache_dir(), "/chosen");
  // A variable that is set but empty counts as not set and does not turn the cache off.
  ScopedEnv empty("ZUVO_INDEX_CACHE_DIR", "");
  EXPECT_EQ(index_cache_dir(), home / ".cache/zuvo/index");
}

TEST_F(Index, MapPutsWhatIsReferredToFirstUnlessFocusSaysOtherwise) {
  project.file("README.md").file("src/db/engine.py", "class Engine:\n  def start(self): pass");
  project.file("src/billing.py", "def invoice(): Engine().start()")
      .file("tests/test_all.py", "def check(): Engine()");
  // engine.py comes first because both other files refer to it. README.md has no symbols, so it is
  // counted in the layout but gets no section.
  EXPECT_EQ(map(), R"(Repo map (files ranked by importance; symbols shown as signatures)
Layout:
  ./ (1 files at the top level)
  src/ (2 files): db/ 1
  tests/ (1 files)

src/db/engine.py:
  1: class Engine:
    2: def start(self): pass
src/billing.py:
  1: def invoice(): Engine().start()
tests/test_all.py:
  1: def check(): Engine()
[index: complete files]
Use grep to find usages and read_file to open a file; line numbers are 1-based.
)");
  // A focus of blanks is the same as none. The checks below look for an empty line before the
  // path, which stands before the first file alone, and show that a focus may match a path or a
  // symbol, with outer blanks and case ignored.
  EXPECT_EQ(map({" "}), map());
  EXPECT_THAT(map({" BILLING "}), HasSubstr("\n\nsrc/billing.py:"));
  EXPECT_THAT(map({"invoice"}), HasSubstr("\n\nsrc/billing.py:"));
  // Even a budget of 0 leaves the heading and the last lines, with the layout cut down to an
  // ellipsis.
  EXPECT_THAT(map({}, 0), HasSubstr("top level)\n  ...\n\n[index: "));
}

TEST_F(Index, MapOfNothingHasAnEmptyLayoutAndAFolderNamesItsFourLargestSubFolders) {
  EXPECT_EQ(map(),
            "Repo map (files ranked by importance; symbols shown as signatures)\nLayout:\n\n"
            "[index: complete files]\n"
            "Use grep to find usages and read_file to open a file; line numbers are 1-based.\n");
  for (auto path : {"a/b1/x", "a/b2/x", "a/b3/x", "a/b4/x", "a/b5/x", "a/b5/y", "a/z"}) project.file(path);
  // The total of 7 includes a/z, which lies in no subfolder. b5 leads with 2 files, the ties
  // follow by name, and b4 is the fifth and left out.
  EXPECT_THAT(map(), HasSubstr("Layout:\n  a/ (7 files): b5/ 2, b1/ 1, b2/ 1, b3/ 1\n\n"));
}

TEST_F(Index, MapKeepsItsBudgetAndShowsTheMostMentionedSymbols) {
  std::string source;
  for (int number = 1; number <= 30; ++number) source += fmt::format("def étape{}(): pass\n", number);
  for (int file = 0; file < 40; ++file)
    project.file(fmt::format("part{}/steps.py", file), source + "étape29()");

  for (size_t budget : {300, 301, 1000}) {
    // A budget counts as 4 characters a token, so 300 allows 1200, and the map must use more than
    // 1078 of them. Characters are counted, not bytes, since é takes two bytes in UTF-8.
    EXPECT_THAT(text::count_chars(map({}, budget)), AllOf(Le(budget * 4), Gt(budget * 4 - 122)));
  }
  EXPECT_THAT(map(), HasSubstr("  11: def étape11(): pass\n  29: def étape29(): pass\npart"));
  EXPECT_THAT(map({"part7/"}), HasSubstr("  23: def étape23(): pass\n  29: def étape29(): pass\npart"));
}

TEST_F(Index, SearchOrdersByQualityOfMatchThenByImportance) {
  project.file("tests/a.rs", "fn parse() {}")
      .file("src/z.rs", "fn reparse() {}\nfn parser() {}\nstruct Parse;\nfn parse() {}");
  // The same name comes first, then one that differs in case, then a longer one that starts with
  // the query, then one that holds it further in. The two equal matches are ordered by the rank of
  // their files.
  EXPECT_THAT(search(" parse "), ElementsAre("src/z.rs parse", "tests/a.rs parse", "src/z.rs Parse",
                                             "src/z.rs parser", "src/z.rs reparse"));
  EXPECT_THAT(search("parse", SymbolKind::Struct), ElementsAre("src/z.rs Parse"));
  // A limit of 0 is raised to 1.
  EXPECT_THAT(search("parse", {}, 0), SizeIs(1));
  EXPECT_THAT(search(" "), IsEmpty());
}

TEST(Ranking, WeighsRecencySymbolsAndEdges) {
  constexpr uint64_t now = 2'000'000'000'000;
  auto scores = [](const FileEntries& files) {
    // The graph points into the given entries, so the paths are copied out before either goes
    // away.
    ReferenceGraph graph(files);
    std::vector<std::pair<std::string, double>> ranked;
    for (auto [entry, score] : graph.rank(now).files) ranked.emplace_back(entry->path, score);
    return ranked;
  };
  auto is = [](std::string path, double score) { return Pair(std::move(path), DoubleNear(score, 1e-6)); };
  const std::vector<Symbol> run = {{.name = "run"}};

  EXPECT_THAT(scores({}), IsEmpty());
  // A lone file holds the whole rank of 1 whatever its weight, so the 1.15 is a factor for its
  // path that comes on top.
  EXPECT_THAT(scores({{.path = "src/main.rs"}}), ElementsAre(is("src/main.rs", 1.15)));
  // No file refers to another, so the scores are the bare weights over their sum: 1.5 + 1 + 1 +
  // 0.05 = 3.55. The 1.5 is for a recent file, even one dated after now, and the 0.05 for one
  // without symbols. The tie goes to B, since capitals sort before small letters.
  EXPECT_THAT(
      scores({{.path = "B", .symbols = run},
              {.path = "a", .symbols = run},
              {.path = "bare"},
              {.path = "new", .mtime_ms = now + 1, .symbols = run}}),
      ElementsAre(is("new", 1.5 / 3.55), is("B", 1 / 3.55), is("a", 1 / 3.55), is("bare", 0.05 / 3.55)));
  // At the fixed point the caller holds 0.075 + 0.425 of the callee's rank, and the two add up to 1.
  EXPECT_THAT(scores({{.path = "callee", .symbols = run},
                      {.path = "caller", .symbols = {{.name = "main"}}, .refs = {{"run", 1}}}}),
              ElementsAre(is("callee", 0.925 / 1.425), is("caller", 0.5 / 1.425)));
}

TEST(ProjectSummary, CountsWhatAPersonWouldSee) {
  auto project = TempProject()
                     .file("Makefile")
                     .file("readme.md")
                     .file("go.mod")
                     .file("web/README.md")
                     .file("bower_components/a.CPP");
  project.file("web/.hidden.rs").file("node_modules/a.js").file(".gitignore", "*.log").file("a.log");
  // The shares are of the files that have a language: two of three are Markdown. Unlike the index,
  // the summary counts bower_components.
  EXPECT_EQ(summarize_project(project.path(), 1h),
            "5 files; languages: Markdown 67%, C++ 33%\n"
            "Top-level folders: bower_components/ (1), web/ (1)\n"
            "Key files: Makefile, go.mod\n");
  EXPECT_EQ(summarize_project(TempDir().file("notes").path(), 1h), "1 files\n");
  EXPECT_EQ(summarize_project(project / "gone", 1h), "");

  // Six languages and twelve folders at most, ties in the order of their names.
  TempDir many;
  constexpr std::string_view extensions[] = {"rs", "ts", "py", "go", "rb", "c", "sh"};
  std::string folders;
  // Thirteen files over seven extensions give the first six two files each, 2 of 13 being 15%, and
  // sh just one, so the shell is the language left out. The folder d12 is the thirteenth and left
  // out too.
  for (size_t folder = 0; folder < 13; ++folder) {
    many.file(fmt::format("d{:02}/x.{}", folder, extensions[folder % 7]));
    if (folder < 12) folders += fmt::format("{}d{:02}/ (1)", folder ? ", " : "", folder);
  }
  EXPECT_EQ(summarize_project(many.path(), 1h),
            "13 files; languages: C 15%, Go 15%, Python 15%, Ruby 15%, Rust 15%, TypeScript 15%\n"
            "Top-level folders: " +
                folders + "\n");
}

TEST(ProjectSummary, IsKeptForTenMinutes) {
  TempProject project;
  SummaryCache summaries;
  auto start = Clock::now();
  EXPECT_EQ(summaries.project_summary(project.path(), start), "");
  project.file("notes");
  // The empty answer is kept like any other, and still stands a second before its ten minutes are
  // over, although a file has appeared since.
  EXPECT_EQ(summaries.project_summary(project.path(), start + 599s), "");
  // A walk on a busy machine can run out of time, so each try is an expiry later than the one before.
  std::string renewed;
  for (int tries = 1; renewed.empty() && tries < 100; ++tries)
    renewed = summaries.project_summary(project.path(), start + tries * 600s);
  EXPECT_THAT(renewed, EndsWith("1 files\n"));
}

}  // namespace
}  // namespace zuvo::index
