/*
 * Runs short sources through the extractor and compares the symbols and identifier counts that
 * come out with hand-written lists. `extract` picks the language from the file name, and `outline`
 * flattens the symbols to strings, so that one matcher checks lines, kinds, parents, names and
 * order together. The names in the sources tell what should happen to them, so a wrongly taken
 * `in_string` or `hidden` shows up by name. The last test parses nothing and checks the helpers
 * for paths and kind words.
 */
#include "project/index/extraction.h"

#include "project/index/file_names.h"

namespace zuvo::index {
namespace {

using namespace ::testing;

// Each `value()` throws on an empty optional, so a file name without a language fails the test
// instead of passing as an empty result. The Extractor may die here because the Extraction owns
// its strings.
Extraction extract(std::string_view file, std::string_view source) {
  return Extractor().extract_file(lang_for_path(file).value(), source).value();
}

// Each symbol as "first line-last line kind parent.name".
std::vector<std::string> outline(std::string_view file, std::string_view source) {
  std::vector<std::string> lines;
  // The loop binds to a member of the temporary, which keeps the whole Extraction alive until the
  // loop ends.
  for (const Symbol& symbol : extract(file, source).symbols) {
    lines.push_back(fmt::format("{}-{} {} {}{}", symbol.line, symbol.end_line, json::name_of(symbol.kind),
                                symbol.parent ? *symbol.parent + "." : "", symbol.name));
  }
  return lines;
}

// `inner` and `hidden` are missing because functions and constants turn symbols off for what is
// inside them. The `impl` is no symbol itself and only lends the name `Wrapper` to `fmt`. A module
// hides its contents only when it is called `tests`, so `kept` is listed, without a parent.
TEST(Extraction, Rust) {
  constexpr std::string_view source = R"(fn main() {
    fn inner() {} let text = "fn in_string() {}";
}
// fn in_comment() {}
struct Wrapper<T>(T); union Bits { a: u8 } enum Colour { Red } type Id = u8;
impl<T> Display for Wrapper<T> { fn fmt(&self) {} }
trait Shape { fn area(&self); }
const MAX: u8 = { fn hidden() {} 1 }; static NAME: u8 = 1;
mod tests { fn skipped() {} }
mod test { fn kept() {} })";
  EXPECT_THAT(outline("MAIN.RS", source),
              ElementsAre("1-3 function main", "5-5 struct Wrapper", "5-5 struct Bits", "5-5 enum Colour",
                          "5-5 type Id", "6-6 method Wrapper.fmt", "7-7 trait Shape", "7-7 method Shape.area",
                          "8-8 const MAX", "8-8 const NAME", "10-10 function kept"));
}

// `ignored` has no rule for its declaration, and neither has `Run` inside the interface. Both
// receivers give their first type name: `*Server` gives `Server`, and `List[T]` gives `List`, not
// `T`.
TEST(Extraction, Go) {
  constexpr std::string_view source = R"(package main
type Server struct{}
type Runner interface{ Run() }
type Count int
type Alias = int
const (
	First = iota
	Second
)
var ignored = "func inString() {}"
func (s *Server) Start() { type inner struct{} }
func (l List[T]) Push() {}
func main() {} // func inComment() {})";
  EXPECT_THAT(outline("main.go", source),
              ElementsAre("2-2 struct Server", "3-3 interface Runner", "4-4 type Count", "5-5 type Alias",
                          "7-7 const First", "8-8 const Second", "11-11 method Server.Start",
                          "12-12 method List.Push", "13-13 function main"));
}

TEST(Extraction, Python) {
  constexpr std::string_view source = R"(MAX_SIZE = 1
max_size = _ = "def in_string(): pass"
_ = 1
A, B = 1, 2
if MAX_SIZE:
    NESTED = 1
class Outer:
    FIELD = 1
    class Inner:
        pass
    @staticmethod
    async def run():
        def inner(): pass
def main(): pass  # def in_comment(): pass)";
  EXPECT_THAT(outline("setup.pyi", source),
              ElementsAre("1-1 const MAX_SIZE", "7-13 class Outer", "9-10 class Outer.Inner",
                          "12-13 method Outer.run", "14-14 function main"));
}

// `handler` is listed although it is a `let`, since a function value is enough. `fs` is left out
// as a `require` call, `count` as a `let` and `inBlock` for its depth. `done` has no parent
// because a type alias, unlike an interface, does not become one.
TEST(Extraction, TypeScript) {
  constexpr std::string_view source = R"(export const API_URL = "function inString() {}";
const fs = require("fs"), { a } = fs; let count = 1; { const inBlock = 1; }
let handler = () => { const inner = () => 1; };
abstract class Foo { constructor() {} abstract bar(): void; }
interface Shape { area(): number }
type Options = { done(): void }; enum Colour { Red }
declare function outside(): void;
function* walk() {} // function inComment() {})";
  EXPECT_THAT(
      outline("index.d.ts", source),
      ElementsAre("1-1 const API_URL", "3-3 function handler", "4-4 class Foo", "4-4 method Foo.constructor",
                  "4-4 method Foo.bar", "5-5 interface Shape", "5-5 method Shape.area", "6-6 type Options",
                  "6-6 method done", "6-6 enum Colour", "7-7 function outside", "8-8 function walk"));
}

// The three extensions share one grammar, in which the words between the `<b>` tags are content of
// the element and define nothing.
TEST(Extraction, TsxAndJavaScript) {
  constexpr std::string_view source =
      "const App = () => <b>function text() {}</b>;\nvar old = function () {};";
  for (auto file : {"App.tsx", "App.JSX", "app.mjs"}) {
    EXPECT_THAT(outline(file, source), ElementsAre("1-1 function App", "2-2 function old")) << file;
  }
}

// Comments may stand between any two children, and hidden rules wrap many nodes: neither may shift the
// lines of a definition or hide a name that a rule renames, such as a property.
TEST(Extraction, ReadsPastCommentsAndHiddenRules) {
  constexpr std::string_view source = R"(/* one
two */ const API_KEYS = 1;
class Store /* a
comment */ extends /* b */ Base {
  /* c */ load(/* d */ first: number) { return this. /* e */ records[first]; }
}
)";
  EXPECT_THAT(outline("a.ts", source),
              ElementsAre("2-2 const API_KEYS", "3-6 class Store", "5-5 method Store.load"));
  // `first` counts twice, as parameter and as index. Capitals sort before small letters because
  // names are compared by bytes.
  EXPECT_THAT(extract("a.ts", source).refs,
              ElementsAre(Reference{"API_KEYS", 1}, Reference{"Base", 1}, Reference{"Store", 1},
                          Reference{"first", 2}, Reference{"load", 1}, Reference{"records", 1}));
}

TEST(Extraction, SignatureIsTheFirstLineTrimmedRepairedAndCut) {
  // This line has 266 characters, so its signature is the first 200 with "..." after them. In the
  // other one the indent and the `\r` are trimmed, and the stray byte becomes U+FFFD.
  auto long_line = "fn long() {} // " + std::string(250, 'x');
  auto symbols = extract("a.rs", "  fn split( // \xff\r\n a: u8) {}\r\n" + long_line).symbols;
  EXPECT_THAT(symbols, ElementsAre(Field(&Symbol::signature, "fn split( // \uFFFD"),
                                   Field(&Symbol::signature, long_line.substr(0, 200) + "...")));
}

TEST(Extraction, CountsIdentifiersOfThreeToSixtyFourBytes) {
  // `run` counts three times: defined, called and passed. `ab` is one byte too short and the last
  // argument one byte too long, while the string and the comment are not identifiers.
  auto source = fmt::format("def run(ab):\n  run(abc, run, 'text', {})  # comment", std::string(65, 'x'));
  EXPECT_THAT(extract("a.py", source).refs, ElementsAre(Reference{"abc", 1}, Reference{"run", 3}));
  // An empty source has a root without children, which the walk handles apart from its usual
  // visit.
  EXPECT_THAT(extract("a.py", "").refs, IsEmpty());
}

TEST(Extraction, KeepsTheMostFrequentIdentifiers) {
  // There are 3001 distinct names, one over the limit, and `n3000` occurs twice. It therefore
  // stays, and among the names that occur once the last in order, `n2999`, is dropped. That puts
  // `n3000` right after `n2998`.
  std::string source = "n3000\n";
  for (int number = 0; number <= 3000; ++number) source += fmt::format("n{:04}\n", number);
  auto refs = extract("a.py", source).refs;
  ASSERT_THAT(refs, SizeIs(3000));
  EXPECT_EQ(refs[2998], (Reference{"n2998", 1}));
  EXPECT_EQ(refs[2999], (Reference{"n3000", 2}));
}

TEST(Extraction, SurvivesAnyDepthOfNesting) {
  // The 200,000 stars nest as many pointer types. The receiver's type is still found, because that
  // search uses a cursor instead of recursion, but the walk stops at its depth limit before it
  // reaches `Server`, which is why only `Start` is counted.
  auto source = fmt::format("package p\nfunc (s {}Server) Start() {{}}", std::string(200'000, '*'));
  EXPECT_THAT(outline("a.go", source), ElementsAre("2-2 method Server.Start"));
  EXPECT_THAT(extract("a.go", source).refs, ElementsAre(Reference{"Start", 1}));
}

TEST(FileNames, TellLanguageKindAndWeight) {
  // A leading dot starts no extension, only the last dot and the last segment count, and `a.` has
  // an empty extension that matches no language.
  for (auto path : {".rs", "a/.rs", "Makefile", "x.rs.bak", "a.rs/b", "a."})
    EXPECT_EQ(lang_for_path(path), std::nullopt) << path;
  EXPECT_EQ(symbol_kind_parse("FN"), SymbolKind::Function);
  EXPECT_EQ(symbol_kind_parse("Trait"), SymbolKind::Trait);
  // The word is not trimmed, so the leading space makes it unknown.
  EXPECT_EQ(symbol_kind_parse(" const"), std::nullopt);

  // `xtest_x.py` keeps 1 because `test_` counts only at the start of a name. `a.test.tsx` under
  // `__tests__` shows two signs of a test but is lowered once.
  const std::pair<std::string_view, double> factors[] = {{"src/main.rs", 1.15},
                                                         {"xtest_x.py", 1},
                                                         {"test_x.py", 0.3},
                                                         {"Tests/A.rs", 0.3},
                                                         {"pkg_test.go", 0.3},
                                                         {"src/__tests__/a.test.tsx", 0.3 * 1.15},
                                                         {"app/vendor/a.min.js", 0.2 * 1.15}};
  // Comparing doubles exactly works because the expected products multiply in the same order as
  // the function does.
  for (auto [path, factor] : factors) EXPECT_EQ(file_name_factor(path), factor) << path;
}

}  // namespace
}  // namespace zuvo::index
