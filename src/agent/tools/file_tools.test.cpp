/*
 * Runs the file, image and search tools against a scratch project and compares their answers,
 * refusals and the files left behind with exact expectations. Calls through attempt may fail and
 * are matched as results, while use and text_of go straight to the answer. The tests steer the
 * tools through shared fixture state: project holds the files, guard can be turned read-only, and
 * cancel can be cancelled or replaced by one with a timeout. Since later calls in a test see what
 * earlier ones changed, the order of the statements within a test matters.
 */
#include <sys/resource.h>

#include "agent/tools/files/generate_image.h"
#include "agent/tools/tool_fixture.h"
#include "base/text.h"
#include "os/run.h"

namespace zuvo::tools {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using FileTools = ToolTest;

TEST_F(FileTools, ArgumentsOfAnyWrongShapeAreRefusedAndChangeNothing) {
  project.file("a.txt", "one");
  // The results are ignored on purpose. What counts is that no tool crashes on a non-object or on
  // wrongly typed members, and that a.txt, checked at the end, is neither changed nor joined by
  // another file.
  for (const auto& tool : tools.all())
    for (const auto& arguments :
         {"null"_json, "[1]"_json, R"("a.txt")"_json,
          R"({"path": 1, "command": {}, "pattern": [], "steps": "", "text": 0})"_json})
      std::ignore = tool->execute({arguments, &guard});
  // A missing content must not be taken as empty text, which would wipe the file. The same holds
  // for a null newString below.
  EXPECT_THAT(attempt("write_file", {{"path", "a.txt"}}),
              FailsWith("Validation failed: content must be a string"));
  EXPECT_THAT(attempt("edit_file", {{"path", "a.txt"}, {"oldString", "one"}, {"newString", nullptr}}),
              FailsWith("Validation failed: newString must be a string"));
  EXPECT_THAT(project.files(), ElementsAre("a.txt"));
  EXPECT_EQ(project.read("a.txt"), "one");
}

TEST_F(FileTools, PatchAppliesTheDiffOfAWrite) {
  // Each oddity strains the diff format: a carriage return inside a context line, a removed line
  // that shows up as "--- gone" and an added one that shows up as "+++ new", both looking like
  // file headers, and a last line that gains its newline.
  std::string before = "keep\r\n-- gone\n3\n4\n5\n6\n7\n8\n9\n10\nlast";
  std::string after = "keep\r\n++ new\n3\n4\n5\n6\n7\n8\n9\n10\nlast\n";
  project.file("a.txt", before).file("copy", before);
  auto diff = text_of("diff", "write_file", {{"file_path", "a.txt"}, {"content", after}});
  EXPECT_THAT(diff, StartsWith("--- a.txt\n+++ a.txt\n@@ -1,5 +1,5 @@\n"));
  // Naming copy explicitly makes patch ignore the a.txt in the header, and --binary keeps it from
  // dropping the carriage return. The result equals after only if the diff is complete and well
  // formed.
  must(os::run({.program = "patch", .args = {"--binary", "copy"}, .cwd = project.path()}, {},
               {.input = diff}));
  EXPECT_EQ(project.read("copy"), after);
  // The file already holds this text, so the write succeeds with an empty diff, without even the
  // header lines.
  EXPECT_THAT(use("write_file", {{"path", "a.txt"}, {"content", after}}),
              IsJson(R"({"success": true, "diff": ""})"));
}

// A diff is cut when it has more than 3 hunks and also more than 200 changed lines. Four hunks are
// used throughout, so the line count alone decides.
TEST_F(FileTools, OnlyADiffOfManyHunksAndLinesIsCut) {
  auto add_lines = [&](int count) {
    std::string before;
    std::string after;
    for (int hunk = 0; hunk < 4; ++hunk) {
      // Ten unchanged lines lie between two insertions, more than the three lines of context on
      // either side take up, so the hunks never merge.
      for (int line = 0; line < 10; ++line)
        before += fmt::format("{} {}\n", hunk, line), after += fmt::format("{} {}\n", hunk, line);
      // The first hunk adds count - 3 lines and the other three add one each, which makes count in
      // total: 197 + 3 = 200 stays whole, 198 + 3 = 201 is cut.
      for (int line = 0; line < (hunk == 0 ? count - 3 : 1); ++line) after += "new\n";
    }
    project.file("a", before);
    return use("write_file", {{"path", "a"}, {"content", after}});
  };
  EXPECT_FALSE(add_lines(200).as_object().contains("diffTruncated"));
  EXPECT_THAT(add_lines(201),
              HasJson(R"({"diffTruncated": true, "diffStats": {"added": 201, "removed": 0, "hunks": 4}})"));
}

TEST_F(FileTools, AnEditNeedsOnePlaceAndATrustedLiveRun) {
  // The edits below build on this one line. With x at both ends, "x" is ambiguous, and "x\n" is
  // not found because a carriage return stands between the two characters; line endings are not
  // normalised for the search.
  project.file("a", "x aaa x\r\n");
  auto edit = [&](std::string_view path, std::string_view from) {
    return attempt("edit_file", {{"path", path}, {"oldString", from}, {"newString", ""}});
  };
  EXPECT_THAT(
      edit("a", "x"),
      FailsWith("Execution failed: ZUVO_TOOL_EDIT_AMBIGUOUS: oldString found multiple times, not unique"));
  EXPECT_THAT(edit("a", "x\n"), FailsWith(HasSubstr("oldString not found in file")));
  EXPECT_THAT(edit("b", "x"),
              FailsWith("Execution failed: ZUVO_TOOL_NOT_FOUND: b does not exist, so there is "
                        "nothing to edit.                      Call write_file to create it "
                        "instead — do not retry edit_file."));
  // Occurrences are counted without overlap, so "aa" is found once in "aaa" and its removal leaves
  // "x a x". That also makes "a" unique for the edits that follow, which therefore get past the
  // search and fail for the reason under test.
  EXPECT_TRUE(edit("a", "aa"));

  guard.read_only = true;
  EXPECT_THAT(edit("a", "a"), FailsWith(HasSubstr("Write failed: Workspace is untrusted")));
  guard.read_only = false;
  // Cancelling comes last because nothing in this test undoes it. The final read shows that
  // neither the read-only nor the cancelled edit reached the disk.
  cancel.cancel();
  EXPECT_FALSE(edit("a", "a"));
  EXPECT_EQ(project.read("a"), "x a x\r\n");
}

TEST_F(FileTools, AnEmptyOldStringFillsOnlyAnEmptyFileAndOtherBytesAreNeverEdited) {
  // The byte E9 followed by a newline is é in Latin-1 but not valid UTF-8, so that file can't be
  // edited, even though "caf" occurs in it exactly once.
  project.file("empty").file("latin1", "caf\xE9\n").file("a", "one\r\ntwo\n");
  auto edit = [&](std::string_view path, std::string_view from, std::string_view to) {
    return attempt("edit_file", {{"path", path}, {"oldString", from}, {"newString", to}});
  };
  EXPECT_TRUE(edit("empty", "", "new\n"));
  // An empty oldString counts as found size + 1 times. That is once in the empty file, which can
  // so be filled, but 10 times in this one of 9 bytes.
  EXPECT_THAT(edit("a", "", "x"), FailsWith(HasSubstr("oldString found multiple times")));
  EXPECT_THAT(
      edit("latin1", "caf", "tea"),
      FailsWith(
          "Execution failed: ZUVO_TOOL_EXECUTION_FAILED: Read failed: stream did not contain valid UTF-8"));
  // The carriage return on the untouched first line has to survive the edit.
  EXPECT_TRUE(edit("a", "two", "2"));
  EXPECT_EQ(project.read("empty"), "new\n");
  EXPECT_EQ(project.read("latin1"), "caf\xE9\n");
  EXPECT_EQ(project.read("a"), "one\r\n2\n");
}

TEST_F(FileTools, ReadsWindowsOfLines) {
  // The size of 115 bytes is 5 + 4 + 101 + 5. The last line has no newline, so its carriage return
  // belongs to the text and is kept, while the one before the first newline is dropped. The
  // explicit length of 3 keeps the zero byte in the string literal.
  project.file("a", "one\r\ntwo\n" + std::string(100, 'x') + "\nlast\r")
      .file("binary", std::string("a\0b", 3))
      .folder("folder");
  EXPECT_THAT(
      use("read_file", {{"path", "a"}, {"limit", 2}, {"lineNumbers", true}}),
      IsJson(
          R"({"content": "1\tone\n2\ttwo", "startLine": 1, "endLine": 2, "totalLines": 4, "truncated": true, "sizeBytes": 115, "hint": "continue with offset=3"})"));
  EXPECT_THAT(
      use("read_file", {{"path", "a"}, {"startLine", 3}, {"endLine", 9}, {"maxLineChars", 5}}),
      HasJson(
          R"({"content": "xxxxxxxxxxxxxxxxxxxx… [+80 bytes clipped; slice with byteOffset/byteLimit]\nlast\r", "truncatedLines": [3], "truncated": false})"));
  // Starting past the end is answered with a hint and is not a failure, unlike a byteOffset past
  // the end, which is refused in the next test.
  EXPECT_EQ(text_of("hint", "read_file", {{"path", "a"}, {"offset", 6}}),
            "offset 6 is beyond the end of the file (4 lines)");
  EXPECT_THAT(attempt("read_file", {{"path", "binary"}}),
              FailsWith(HasSubstr("ZUVO_TOOL_BINARY_FILE: binary looks like")));
  EXPECT_THAT(attempt("read_file", {{"path", "folder"}}),
              FailsWith(HasSubstr("folder is a directory; use list_dir")));
  // The number is whole, but it is written as a floating-point value, and that is refused.
  EXPECT_THAT(attempt("read_file", {{"path", "a"}, {"limit", 1.0}}),
              FailsWith(HasSubstr("`limit` must be a non-negative integer")));
}

TEST_F(FileTools, ArgumentsThatCannotBeUsedAreRefusedInTheToolsOwnWords) {
  project.file("a", "one\ntwo\n");
  struct Case {
    std::string_view tool;
    json::Value arguments;
    std::string_view refusal;
  };
  // The messages are compared whole, since they tell the model how to repair its call. Some cases
  // also fix the order of the checks: an empty pattern is reported before the missing dir, and a
  // reversed line range before anyone notices that the file has just two lines.
  const Case cases[] = {
      {"read_file", R"({"path": "a", "byteOffset": 0, "limit": 10})"_json,
       "byteOffset/byteLimit cannot be combined with offset/limit/startLine/endLine"},
      {"read_file", R"({"path": "a", "byteLimit": 5, "startLine": 1})"_json,
       "byteOffset/byteLimit cannot be combined with offset/limit/startLine/endLine"},
      {"read_file", R"({"path": "a", "offset": 1, "startLine": 1})"_json,
       "pass either `offset` or its alias `startLine`, not both"},
      {"read_file", R"({"path": "a", "limit": 1, "endLine": 1})"_json,
       "pass either `limit` or `endLine` (with startLine/offset), not both"},
      {"read_file", R"({"path": "a", "startLine": 10, "endLine": 9})"_json,
       "endLine (9) must be >= start line (10)"},
      {"read_file", R"({"path": "a", "lineNumbers": "yes"})"_json, "`lineNumbers` must be a boolean"},
      {"read_file", R"({"path": "a", "byteOffset": 8})"_json,
       "byteOffset 8 is beyond the end of the file (8 bytes)"},
      {"read_file", R"({"path": ""})"_json,
       "path must be a string: pass the file as `path`, relative to the workspace"},
      {"glob", R"({"pattern": "a/**b"})"_json,
       "error parsing glob 'a/**b': invalid use of **; must be one path component"},
      {"grep", R"({"pattern": "", "dir": "missing"})"_json, "`pattern` must be a non-empty string"},
      {"grep", R"({"pattern": "a", "output_mode": "lines"})"_json,
       "`output_mode` must be content, files or count (got `lines`)"},
      {"grep", R"({"pattern": "a", "type": "txt"})"_json,
       "unknown `type` `txt`; known types: rs, ts, tsx, js, py, go, md, json, toml, yaml, css, html"},
      {"grep", R"({"pattern": "a", "glob": ["*.rs", 1]})"_json,
       "`glob` must be a string or array of strings"},
      {"grep", R"({"pattern": "a", "max_results": -1})"_json, "`max_results` must be a non-negative integer"},
  };
  for (const auto& [tool, arguments, refusal] : cases)
    EXPECT_THAT(tools.find(tool)->execute({arguments, &guard, cancel}),
                FailsWith("Validation failed: " + std::string(refusal)))
        << tool << " " << json::write(arguments);
}

TEST_F(FileTools, ByteWindowsRejoinExactly) {
  // The text mixes characters of one to four bytes, 25 bytes in all, so the windows cut at many
  // different places within a character.
  std::string whole = "aé€😀bé€😀😀c";
  project.file("a", whole);
  // The smallest limit is 4 because the longest UTF-8 character needs that many bytes. With 4, the
  // first window gives "aé", 3 bytes, since the € after it doesn't fit, and the next one starts at
  // byte 3. A window that came back empty would keep the loop below from ending.
  for (int limit = 4; limit < 9; ++limit) {
    std::string joined;
    while (joined.size() < whole.size())
      joined += text_of("content", "read_file",
                        {{"path", "a"}, {"byteOffset", joined.size()}, {"byteLimit", limit}});
    EXPECT_EQ(joined, whole) << limit;
  }
}

TEST_F(FileTools, AByteWindowEndsBeforeALeadByteThatNeedsMoreThanItHolds) {
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x80cd"
  // would be read as a single escape. The file has 10 bytes, with E0 at index 2 and F5 at index 6.
  project.file("a",
               "ab\xE0\x80"
               "cd\xF5"
               "efg");
  struct Case {
    int offset, limit, end;
  };
  // E0 announces three bytes and has two left in the window 0 to 3, so the window ends at 2. F5 is
  // treated as the start of four bytes: the window 4 to 6 ends before it, whereas the longer one
  // has room for it and its three followers and runs to 10.
  for (auto [offset, limit, end] : {Case{0, 4, 2}, Case{4, 3, 6}, Case{4, 10, 10}, Case{7, 3, 10}})
    EXPECT_THAT(use("read_file", {{"path", "a"}, {"byteOffset", offset}, {"byteLimit", limit}}),
                HasJson(fmt::format(R"({{"byteEnd": {}}})", end)))
        << offset << "+" << limit;
}

TEST_F(FileTools, AHugeFilePagesInFlatMemory) {
  // The value is the peak of the whole process and never falls, so the difference taken below
  // shows just the growth beyond what was used before. On Linux it is counted in KiB.
  auto peak_kib = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  // The 9000 x's keep the zero bytes that follow well away from the start, because a file with a
  // zero byte near its beginning is refused as binary.
  project.file("huge", "first\n" + std::string(9000, 'x'));
  // Growing the file to 1 GiB fills it with zero bytes without writing them here. They contain no
  // newline, so the second line is almost the entire file.
  std::filesystem::resize_file(project / "huge", 1 << 30);
  auto before = peak_kib();
  EXPECT_THAT(use("read_file", {{"path", "huge"}, {"limit", 1}}),
              HasJson(R"({"content": "first", "totalLines": null})"));
  EXPECT_THAT(use("read_file", {{"path", "huge"}, {"offset", 2}}),
              HasJson(R"({"lineTruncated": true, "totalLines": 2})"));
  // The bound is 128 MiB, an eighth of the file, so holding the second line in memory would break
  // it.
  EXPECT_LT(peak_kib() - before, 128 * 1024);
}

TEST_F(FileTools, AnImageIsSavedUnderANameThatFitsIt) {
  // The type comes in capitals to show that the extension is chosen without regard to case.
  tools.add(generate_image_tool([](const auto&...) { return model::GeneratedImage{"bytes", "IMAGE/WEBP"}; }));
  // The comma and the space after it become one dash, and the dash for the exclamation mark is
  // trimmed from the end.
  EXPECT_EQ(text_of("path", "generate_image", {{"prompt", " A friendly robot, waving! "}}),
            "generated/a-friendly-robot-waving.webp");
  // A leading dot doesn't start an extension, so .env gets one added. The b.png below keeps its
  // own extension even though the image is of another type.
  EXPECT_EQ(text_of("path", "generate_image", {{"prompt", "x"}, {"path", ".env"}}), ".env.webp");
  EXPECT_EQ(text_of("path", "generate_image", {{"prompt", "x"}, {"path", "a/b.png"}}), "a/b.png");
  EXPECT_THAT(attempt("generate_image", {{"prompt", "x"}, {"path", "../out"}}),
              FailsWith(HasSubstr("Could not save the image: Path escaped")));
  EXPECT_THAT(attempt("generate_image", {{"prompt", "x"}, {"size", "1024X1024"}}),
              FailsWith(HasSubstr("size must be one of")));
}

TEST_F(FileTools, AnImageIsAskedForOnlyWithADescriptionAndAKnownSize) {
  std::vector<std::pair<std::string, std::optional<std::string>>> asked;
  model::GeneratedImage image{"bytes", "image/avif"};
  // The source notes what it is asked, which later proves that refused calls never reached it. It
  // captures image by reference, so clearing the bytes at the end of the test changes what the
  // next call receives.
  tools.add(generate_image_tool([&](const std::string& prompt, const std::optional<std::string>& size,
                                    const Cancel&) -> Result<model::GeneratedImage> {
    asked.emplace_back(prompt, size);
    return image;
  }));
  auto say = [&](std::string prompt, json::Value size = nullptr) {
    return attempt("generate_image", {{"prompt", std::move(prompt)}, {"size", std::move(size)}});
  };
  // Each row breaks one rule and keeps the others, so the message shows which check refused it.
  // The prompt of a space and a newline is empty once trimmed.
  for (const auto& [refused, prompt, size] : std::vector<std::tuple<std::string, std::string, json::Value>>{
           {"prompt must be a description of the image", " \n", nullptr},
           {"prompt is longer than 4000 characters", std::string(4001, 'a'), nullptr},
           {"size must be one of 1024x1024, 1536x1024, 1024x1536, 1792x1024, 1024x1792", "x", "1x1"},
       })
    EXPECT_THAT(say(prompt, size), FailsWith("Validation failed: " + refused)) << refused;
  EXPECT_THAT(asked, IsEmpty());

  // The prompt has exactly 4000 characters but 4001 bytes, as é takes two, so the limit is shown
  // to count characters. The empty size means that none was asked for, which the check of
  // asked.front() confirms.
  EXPECT_THAT(must(say("é" + std::string(3999, 'a'), "")), HasJson(R"({"mimeType": "image/avif", "bytes": 5,
                          "note": "Saved. Reference this path from the code you write."})"));
  // No byte of this prompt is an ASCII letter or digit, so the name falls back to "image". The
  // type image/avif isn't in the table of extensions, which gives .png.
  EXPECT_EQ(text_of("path", "generate_image", {{"prompt", "日本"}, {"size", "1792x1024"}}),
            "generated/image.png");
  EXPECT_EQ(asked.back(), std::pair(std::string("日本"), std::optional<std::string>("1792x1024")));
  EXPECT_EQ(asked.front().second, std::nullopt);
  EXPECT_EQ(project.read("generated/image.png"), "bytes");

  image.bytes.clear();
  EXPECT_THAT(say("x"), FailsWith("Execution failed: the image service returned an empty image"));
}

using SearchTools = ToolTest;

TEST_F(SearchTools, ListingsLeaveOutWhatIsIgnoredHiddenOrNeverEntered) {
  // The rules differ by place: *.log holds everywhere except for keep.log, while the slash in
  // /gen.rs ties it to src itself, so src/deep/gen.rs stays visible. Here dist is a plain file and
  // is listed, whereas node_modules is a folder that is left out.
  project.file(".gitignore", "*.log\n!keep.log\n")
      .file("B.rs")
      .file("a.log")
      .file("keep.log")
      .file("dist")
      .file("node_modules/x.rs")
      .file("src/.gitignore", "/gen.rs\n")
      .file("src/gen.rs")
      .file("src/deep/gen.rs");
  // Capitals sort before small letters, as the order goes by bytes.
  EXPECT_THAT(
      use("list_dir"),
      IsJson(
          R"({"files": ["B.rs", "dist", "keep.log", "src"], "totalFound": 4, "omitted": 0, "truncated": false})"));
  // A pattern without a slash is matched against the name at any depth, which is how
  // src/deep/gen.rs is found.
  EXPECT_THAT(use("glob", {{"pattern", "*.{rs,log}"}}),
              HasJson(R"({"matches": ["B.rs", "keep.log", "src/deep/gen.rs"]})"));
  // The folder that the search starts in is a match too, and paths stay relative to the workspace,
  // not to dir.
  EXPECT_THAT(use("glob", {{"pattern", "*"}, {"dir", "src"}}),
              HasJson(R"({"matches": ["src", "src/deep", "src/deep/gen.rs"]})"));
  EXPECT_THAT(attempt("list_dir", {{"path", ".."}}),
              FailsWith("Execution failed: Path escaped workspace root"));
}

TEST_F(SearchTools, ANameThatIsNotUtf8IsSortedAndMatchedAsItIsShown) {
  // By raw bytes 80 would sort before C3. It is shown as U+FFFD, which starts with the byte EF and
  // so comes after é, and the listing must follow what the reader sees. The pattern below likewise
  // matches the shown name.
  project.file("names/\x80x").file("names/\xC3\xA9");
  EXPECT_THAT(use("list_dir", {{"path", "names"}}), HasJson(R"({"files": ["names/é", "names/\uFFFDx"]})"));
  EXPECT_THAT(use("glob", {{"pattern", "names/\uFFFD*"}}), HasJson(R"({"matches": ["names/\uFFFDx"]})"));
}

TEST_F(SearchTools, AListingCutShortIsNotPassedOffAsTheWholeFolder) {
  project.file("a").file("b");
  // A cancelled listing fails outright, whereas the timeout in the next test returns what was
  // found and marks it as partial.
  cancel.cancel();
  EXPECT_THAT(attempt("list_dir"), FailsWith("Execution failed: search task failed: cancelled"));
}

TEST_F(SearchTools, AnIncompleteGlobSaysWhatIsMissingAndWhy) {
  // The loop includes 1000, so there are 1001 files, one more than a listing shows. The padding
  // with zeros makes the sorted order numeric, so the last match shown is f0999.txt.
  for (int number = 0; number <= 1000; ++number) project.file(fmt::format("f{:04}.txt", number));
  auto found = use("glob", {{"pattern", "*.txt"}});
  EXPECT_THAT(found, HasJson(R"({"totalFound": 1001, "omitted": 1, "truncated": true,
      "hint": "1 more matches not shown; narrow with a more specific pattern or dir"})"));
  EXPECT_FALSE(json::View(found)["timedOut"].exists());
  EXPECT_EQ(json::View(found)["matches"].items().size(), 1000u);
  EXPECT_EQ(json::View(found)["matches"][999].text_or(), "f0999.txt");
  EXPECT_THAT(use("list_dir", {{"path", nullptr}}),
              HasJson(R"({"totalFound": 1001, "omitted": 1, "truncated": true,
      "hint": "1 more entries not shown; list a subdirectory or use glob/grep to narrow down"})"));

  // With no time at all the search stops early but still answers. The omitted count of 0 covers
  // matches that were found and not shown, which is why the hint has to mention the timeout.
  cancel = Cancel().with_timeout(0s);
  EXPECT_THAT(use("glob", {{"pattern", "*.txt"}}),
              HasJson(R"({"timedOut": true, "truncated": true, "omitted": 0, "hint":
      "0 more matches not shown (search timed out; results are partial); narrow with a more specific pattern or dir"})"));
  // Time that runs out once every entry has been looked at cuts nothing short.
  project.folder("empty");
  EXPECT_THAT(use("glob", {{"pattern", "*.txt"}, {"dir", "empty"}}),
              IsJson(R"({"matches": [], "totalFound": 0, "omitted": 0, "truncated": false})"));
}

TEST_F(SearchTools, APathTooLongToShowKeepsItsEndAndSortsByTheWhole) {
  // The tail is 200 + 1 + 99 = 300 characters, exactly what is kept of a long path. With the 50
  // c's and a slash in front, the first path has 351 and is cut, while the second has 299 and is
  // shown whole.
  auto tail = std::string(200, 'd') + "/" + std::string(99, 'f');
  auto other = std::string(200, 'd') + "/" + std::string(98, 'f');
  project.file(std::string(50, 'c') + "/" + tail, "hit\n").file(other, "hit\n");
  // The cut path comes first because its full form starts with c. Sorted as shown, the ellipsis
  // would put it after the d's.
  auto listed = fmt::format(R"(["…{}", "{}"])", tail, other);
  EXPECT_THAT(use("glob", {{"pattern", "**/f*"}}), HasJson(fmt::format(R"({{"matches": {}}})", listed)));
  EXPECT_THAT(use("grep", {{"pattern", "hit"}, {"output_mode", "files"}}),
              HasJson(fmt::format(R"({{"files": {}}})", listed)));
}

TEST_F(SearchTools, GrepGivesEachContextLineOnceAndTheSameOrderEveryTime) {
  // The files a.rs and b.rs give the matches. The zero byte in late-nul.rs comes after its hit and
  // still rules out the whole file. The c.md is UTF-16 with a byte order mark, so its zero bytes
  // don't make it binary; the type filter hides it until the count below.
  project.file("b.rs", "0\n  hit 1\nhit 2\r\n3\n4\n5\nhit 6")
      .file("a.rs", "hit\n")
      .file("late-nul.rs", std::string("hit\n\0", 5))
      .file("c.md", std::string("\xFF\xFEh\0i\0t\0", 8));
  for (int round = 0; round < 10; ++round)
    EXPECT_THAT(use("grep", {{"pattern", "hit( \\d)?$"}, {"context", 2}, {"type", "rs"}}),
                IsJson(R"({"filesMatched": 2, "totalMatches": 4, "truncated": false, "matches": [
      {"file": "a.rs", "line": 1, "content": "hit"},
      {"file": "b.rs", "line": 2, "content": "hit 1", "before": ["0"]},
      {"file": "b.rs", "line": 3, "content": "hit 2", "after": ["3", "4"]},
      {"file": "b.rs", "line": 7, "content": "hit 6", "before": ["5"]}]})"));
  // A glob that only excludes leaves the other files in, so b.rs counts 3 and the UTF-16 file 1.
  EXPECT_THAT(
      use("grep",
          {{"pattern", "HIT"}, {"case_insensitive", true}, {"output_mode", "count"}, {"glob", "!a.*"}}),
      IsJson(
          R"({"counts": [{"file": "b.rs", "count": 3}, {"file": "c.md", "count": 1}], "totalFiles": 2, "totalMatches": 4, "truncated": false})"));
}

TEST_F(SearchTools, GrepTakesItsLimitsAndFiltersAsTheyAreMeant) {
  project.file("a.ts", "hit\n")
      .file("a.d.ts", "hit\n")
      .file("b.tsx", "hit\n")
      .file("MAIN.RS", "hit\n")
      .file("deep/c.rs", "hit\n")
      .file("d.mdx", "hit\n")
      .file("e.markdown", "hit\n")
      .file("lines", "1\n2\n3\n4\n5\n6\n7\nhit\n9\n10\n11\n12\n13\n14\n");
  auto files = [&](Arguments arguments) {
    std::vector<std::string> found;
    for (const auto& file : *json::View(use("grep", arguments))["files"].array())
      found.push_back(json::View(file).text_or());
    return found;
  };
  // The type ts takes in a.d.ts but not b.tsx, which has a type of its own.
  EXPECT_THAT(files({{"pattern", "hit"}, {"output_mode", "files"}, {"type", "ts"}}),
              ElementsAre("a.d.ts", "a.ts"));
  // The type md also covers .mdx and .markdown. MAIN.RS is missing because the extension is
  // compared with its case.
  EXPECT_THAT(files({{"pattern", "hit"}, {"output_mode", "files"}, {"type", json::array({"rs", "md"})}}),
              ElementsAre("d.mdx", "deep/c.rs", "e.markdown"));
  EXPECT_THAT(
      files({{"pattern", "hit"}, {"output_mode", "files"}, {"glob", json::array({"*.ts", "!*.d.ts"})}}),
      ElementsAre("a.ts"));
  // A max_results of 0 is raised to 1, and the total still counts the 8 files that match.
  EXPECT_THAT(use("grep", {{"pattern", "hit"}, {"output_mode", "files"}, {"max_results", 0}}),
              IsJson(R"({"files": ["MAIN.RS"], "totalFiles": 8, "truncated": true,
      "hint": "more results exist than shown; narrow with glob/type/dir or a more specific pattern"})"));
  // Context is capped at 5 lines on each side, and an output_mode that isn't a string falls back
  // to content, although an unknown string is refused.
  EXPECT_THAT(use("grep", {{"pattern", "hit"}, {"context", 9}, {"glob", "lines"}, {"output_mode", 5}}),
              HasJson(R"({"matches": [{"file": "lines", "line": 8, "content": "hit",
      "before": ["3", "4", "5", "6", "7"], "after": ["9", "10", "11", "12", "13"]}]})"));
}

TEST_F(SearchTools, GrepIsBounded) {
  // The long line tests the excerpt, and big, at a little over 5 MiB, is skipped for its size: its
  // needle shows up in no result below.
  project
      .file("a",
            std::string(1000, ' ') + std::string(1000, 'a') + "needle" + std::string(1000, 'b') + "\nnext\n")
      .file("big", "needle" + std::string(5 << 20, 'x'));
  // The excerpt holds 300 characters, 80 + 6 + 214, and starts 80 before the match so that the
  // match stays in view.
  auto excerpt = fmt::format("…{}needle{}…", std::string(80, 'a'), std::string(214, 'b'));
  EXPECT_THAT(
      use("grep", {{"pattern", "needle"}}),
      HasJson(fmt::format(R"({{"matches": [{{"file": "a", "line": 1, "content": "{}"}}]}})", excerpt)));
  // On a run of 1000 a's that doesn't end the line, this pattern would take a backtracking matcher
  // exponential time. Here it has to finish and find nothing.
  EXPECT_THAT(use("grep", {{"pattern", "(a+)+$"}}), HasJson(R"({"totalMatches": 0})"));
  EXPECT_THAT(use("grep", {{"pattern", "a"}, {"timeoutMs", 0}}),
              HasJson(R"({"timedOut": true, "totalIsLowerBound": true, "truncated": true})"));
  project.folder("empty");
  // With no file to look at, even a time limit of 0 cuts nothing off, so the answer must not claim
  // a timeout.
  EXPECT_THAT(use("grep", {{"pattern", "a"}, {"timeoutMs", 0}, {"dir", "empty"}}),
              IsJson(R"({"matches": [], "filesMatched": 0, "totalMatches": 0, "truncated": false})"));
  EXPECT_THAT(attempt("grep", {{"pattern", "b\\nnext"}}), FailsWith(HasSubstr("\nhint: set multiline=true")));
  EXPECT_THAT(use("grep", {{"pattern", "b\\nnext"}, {"multiline", true}, {"output_mode", "files"}}),
              HasJson(R"({"files": ["a"]})"));
}

TEST_F(SearchTools, TheIndexAnswersThroughTheGuard) {
  project.file("shapes.py", "class Circle:\n    def area(self):\n        pass\n");
  EXPECT_THAT(use("symbol_search", {{"name", " area "}}), HasJson(R"({"count": 1,
    "index": {"complete": true, "parsed": 1, "total": 1},
    "results": [{"file": "shapes.py", "kind": "method", "line": 2, "name": "area", "parent": "Circle"}]})"));
  EXPECT_THAT(text_of("map", "repo_map", {}), HasSubstr("class Circle"));
}

TEST_F(SearchTools, IndexArgumentsFallBackToTheirDefaultsOrNameTheirFault) {
  std::string functions = "class F:\n    pass\n";
  for (int number = 0; number < 35; ++number) functions += fmt::format("def f{}():\n    pass\n", number);
  project.file("many.py", functions);
  auto count = [&](json::Value arguments) {
    auto answer = must(tools.find("symbol_search")->execute({arguments, &guard, cancel}));
    return json::View(answer)["count"].u64();
  };
  // The file has functions f0 to f34, more than the largest limit of 30. Limits of 0 and 100 are
  // moved into the range 1 to 30, while negative, fractional or quoted ones give the default of
  // 20. The prefix f3 finds f3 itself and f30 to f34, hence 1 + 5.
  const std::pair<std::string_view, std::uint64_t> counts[] = {
      {R"({"name": "f", "limit": 0})", 1},          {R"({"name": "f", "limit": 100})", 30},
      {R"({"name": "f", "limit": -1})", 20},        {R"({"name": "f", "limit": "10"})", 20},
      {R"({"name": "f", "limit": 2.5})", 20},       {R"({"name": " F ", "kind": "CLASS"})", 1},
      {R"({"name": "f3", "kind": "func"})", 1 + 5}, {R"({"name": "f", "kind": null, "limit": 30})", 30},
  };
  for (auto [arguments, expected] : counts) EXPECT_EQ(count(*json::parse(arguments)), expected) << arguments;

  const std::tuple<std::string_view, std::string_view, std::string_view> refusals[] = {
      {"symbol_search", R"({"name": " "})", "Validation failed: name must be a non-empty string"},
      {"symbol_search", R"({"name": 5})", "Validation failed: name must be a non-empty string"},
      {"symbol_search", R"({"name": "f", "kind": "module"})", "Validation failed: unknown kind `module`"},
      {"symbol_search", R"({"name": "f", "kind": 3})", "Validation failed: kind must be a string"},
      {"repo_map", R"({"focus": "api"})", "Validation failed: focus must be an array of strings"},
  };
  for (auto [tool, arguments, refusal] : refusals) {
    EXPECT_THAT(tools.find(tool)->execute({*json::parse(arguments), &guard, cancel}), FailsWith(refusal))
        << arguments;
    // The same faulty arguments without a guard give the workspace error, so the workspace is
    // checked before the arguments.
    EXPECT_THAT(tools.find(tool)->execute({*json::parse(arguments), nullptr, cancel}),
                FailsWith("Execution failed: Workspace required"));
  }
  // Members of focus that aren't strings are tolerated, whereas a focus that isn't an array was
  // refused above. A quoted budget does no harm either.
  EXPECT_THAT(use("repo_map", {{"focus", json::array({1, "api", true})}, {"budget_tokens", "4000"}}),
              HasJson(R"({"index": {"complete": true, "parsed": 1, "total": 1}})"));
}

}  // namespace
}  // namespace zuvo::tools
