/*
 * Pins down how JSON text, values and C++ records turn into one another. The first tests cover
 * parsing, writing, literals and views. The later ones declare small records, whose describe()
 * methods tell the reader and the writer which key belongs to which member, and check written
 * text, round trips and error messages.
 */
#include "base/json.h"

#include <cmath>

#include "base/record.h"
#include "support/json.h"
#include "support/result.h"

namespace zuvo::json {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using zuvo::testing::FailsWith;
using zuvo::testing::HasJson;
using zuvo::testing::IsJson;

TEST(JsonParse, RefusesBadInputWithAnError) {
  // Among these are 100,000 open brackets, which must end in an error and not in a stack overflow,
  // a raw surrogate (`\xed\xa0\x80` encodes U+D800), escaped surrogates without their partner, and
  // exponents past the range of a double.
  for (const std::string& text : std::vector<std::string>{
           "", " ", std::string(100'000, '['), "\"\xff\"", "\"\xed\xa0\x80\"", R"("\ud800")", R"("\udc00x")",
           "1e999", "-1e99999999999", "[1,]", "{} {}", "01", "NaN", "\"a\nb\"", "// no\n1", R"({"a":)"}) {
    EXPECT_THAT(parse(text), FailsWith(HasSubstr(" at line "))) << text.substr(0, 20);
  }
  EXPECT_THAT(parse("{}\n x"), FailsWith("trailing characters at line 2 column 2"));
}

// The texts are already in the form that the writer gives, so they must come back unchanged.
// 18446744073709551615, the largest unsigned 64-bit integer, would lose digits if it passed
// through a double.
TEST(JsonParse, NumbersSurviveATripThroughText) {
  for (std::string_view text :
       {"0", "0.0", "-0.0", "5.0", "0.7", "0.00001", "1e-6", "1e16", "1000000000000000.0", "1.2345e25",
        "0.30000000000000004", "2.2250738585072014e-308", "5e-324", "1.7976931348623157e308",
        "18446744073709551615", "-9223372036854775808"}) {
    EXPECT_EQ(write(parse(text).value()), text);
  }
  // 1e-999 is too small to hold and becomes 0.0, where 1e999 above is an error; `1E2` comes back
  // as 100.0.
  EXPECT_EQ(write(parse("[1e-999,1E2]").value()), "[0.0,100.0]");
  EXPECT_EQ(write(array({0.7f, 1.0f, NAN, HUGE_VAL})), "[0.7,1.0,null,null]");
}

TEST(JsonParse, FirstValueStopsBeforeWhatFollows) {
  auto first = parse_first(R"( {"a":"}"} and more)").value();
  EXPECT_THAT(first.value, IsJson(R"({"a":"}"})"));
  // 11 is the leading space, the nine bytes of the object and the space after it; the `}` inside
  // the string must not end the value.
  EXPECT_EQ(first.length, 11u);
}

// Whatever a text leaves behind, half-built values after a failure above all, must not reach the next.
TEST(JsonParser, ReadsEachTextOfASeriesAsAFreshParseDoes) {
  Parser parser;
  for (const std::string& text :
       std::vector<std::string>{R"({"a":[1,{"b":"c"}],"d":{"e":null}})", R"({"a":[1,{"b":)", R"({"x":1})",
                                "[[[[[[", "7", R"({"k":1,"k":2})", "{} {}", R"(["\u00e9",-0.5,true])",
                                std::string(200, '[') + std::string(200, ']'), R"({"last":"one"})"}) {
    auto fresh = parse(text);
    auto reused = parser.parse(text);
    // An ASSERT, as the lines below take the value or the error of both results, which must agree
    // on which one they hold.
    ASSERT_EQ(reused.has_value(), fresh.has_value()) << text.substr(0, 20);
    if (fresh) {
      EXPECT_EQ(write(*reused), write(*fresh)) << text;
    } else {
      EXPECT_EQ(reused.error().message, fresh.error().message) << text.substr(0, 20);
    }
  }
}

// `B` (0x42) sorts before `b` (0x62), and `é` (0xC3 0xA9) comes last. The second `b` replaces the
// first. Control characters below 0x20 stay escaped, while `/`, 0x7F and characters beyond ASCII
// are written as they are.
TEST(JsonWrite, SortsKeysByByteAndEscapesOnlyWhatItMust) {
  auto value =
      R"({"é":"\u00e9\ud83d\ude00/\u007f", "b":1, "b":{"z":[],"a":{}}, "B":"\"\\\n\u0000\u001f"})"_json;
  EXPECT_EQ(write(value), R"({"B":"\"\\\n\u0000\u001f","b":{"a":{},"z":[]},"é":"é😀/)"
                          "\x7f\"}");
  EXPECT_EQ(write_pretty(R"({"b":[1,{}],"a":[]})"_json),
            "{\n  \"a\": [],\n  \"b\": [\n    1,\n    {}\n  ]\n}");
}

// The three calls share one Form, which reports the bad byte and still writes; write() ignores the
// report, the try_ functions return it as their error.
TEST(JsonWrite, NeverEmitsInvalidUtf8) {
  std::filesystem::path path = "/a\xff";
  EXPECT_EQ(write(path), "\"/a\uFFFD\"");
  EXPECT_THAT(try_write(path), FailsWith("path contains invalid UTF-8 characters"));
  EXPECT_THAT(try_to_value(path), FailsWith("path contains invalid UTF-8 characters"));
}

TEST(JsonBuild, LiteralsNeverGuessTheirKind) {
  std::string name = "n";
  const char* pointer = "p";
  Value inner = array({"a", "b"});
  EXPECT_THAT(object({{"a", "b"}}), IsJson(R"({"a":"b"})"));
  EXPECT_THAT(array({inner}), IsJson(R"([["a","b"]])"));
  EXPECT_THAT(
      object({{name, name},
              {"p", pointer},
              {"none", std::optional<int>()},
              {"null", nullptr},
              {"list", std::vector<std::string>{"x"}},
              {"view", View(inner)[1]},
              {"nested", object({{"ok", true}})}}),
      IsJson(R"({"n":"n","p":"p","none":null,"null":null,"list":["x"],"view":"b","nested":{"ok":true}})"));
}

// 5.0 and -1 give nothing through u64(), while f64() also takes the integer 5. A key asked of an
// array gives an absent view, from which later steps can still go on.
TEST(JsonView, AnyPathIsSafeAndKindsAreExact) {
  auto value = R"({"list":[{"n":5,"f":5.0,"minus":-1},"x"],"nothing":null})"_json;
  View view = value;
  EXPECT_EQ(view["list"][0]["n"].u32(), 5u);
  EXPECT_EQ(view["list"][0]["f"].u64(), std::nullopt);
  EXPECT_EQ(view["list"][0]["minus"].u64(), std::nullopt);
  EXPECT_EQ(view["list"][0]["n"].f64(), 5.0);
  EXPECT_EQ(view["list"]["n"][7]["deeper"].text_or("fallback"), "fallback");
  EXPECT_TRUE(view["nothing"].exists());
  EXPECT_THAT(view["nothing"].or_else(view["list"]).strings(), ElementsAre("x"));

  // pick() answers in the order of the names asked for; a null member exists but has no value, a
  // missing one does not exist.
  auto [nothing, absent, list] = view.pick({"nothing", "absent", "list"});
  EXPECT_TRUE(nothing.exists() && !nothing.has_value());
  EXPECT_FALSE(absent.exists());
  EXPECT_EQ(list.array(), view["list"].array());
  EXPECT_FALSE(view["list"].pick({"n"})[0].exists());
}

enum class Speed { Normal, Fast };
// Two names share Normal. Reading accepts both, but name_of() returns the first entry that
// matches, so `default` is written as `normal`. Keep the preferred name first.
JSON_ENUM(Speed, {Normal, "normal"}, {Fast, "fast"}, {Normal, "default"});

struct Node {
  std::string name;
  Speed speed = Speed::Fast;
  std::optional<std::uint8_t> max_steps;
  std::vector<Node> children;
  std::int32_t offset = 0;
  JSON_RECORD(Node);
};

// The order of these calls is the order of the written keys, and of the elements when a record
// comes as an array: `["b",{"fast":null}]` gives name and speed.
void Node::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.optional("speed", &Self::speed);
  fields.optional("maxSteps", &Self::max_steps).alias("max_steps");
  fields.optional("children", &Self::children).omit_empty();
  fields.optional("offset", &Self::offset).omit_empty();
}

TEST(JsonRecord, ReadsDefaultsAliasesAndArraysAndWritesInDeclaredOrder) {
  auto node = read<Node>(R"({"x":1,"x":2,"children":[["b",{"fast":null}]],"max_steps":255,"speed":"default",
                             "name":"a","offset":-2147483648})")
                  .value();
  // The child's empty optional is written as null, but its `children` and `offset` are left out,
  // because they are empty and 0 and have omit_empty().
  EXPECT_EQ(write(node), R"({"name":"a","speed":"normal","maxSteps":255,)"
                         R"("children":[{"name":"b","speed":"fast","maxSteps":null}],"offset":-2147483648})");
  EXPECT_EQ(from_value<Node>(to_value(node)), node);
  EXPECT_THAT(node, HasJson(R"({"children":[{"name":"b"}]})"));
}

TEST(JsonRecord, ShapesGiveEachKeyWithTheFormThatItIsWrittenIn) {
  using Kind = WireType::Kind;
  auto shapes = table_of<Node>().shapes();
  std::vector<std::tuple<std::string_view, Kind, std::vector<std::string_view>, bool, bool>> described;
  for (const auto& [key, type, left_out] : shapes)
    described.emplace_back(key, type.kind, type.names, type.nullable, left_out);
  // The last two columns are nullable and left out when empty. `default` is not among the names,
  // as it is read but not written.
  EXPECT_THAT(
      described,
      ::testing::ElementsAre(
          std::tuple("name", Kind::Text, std::vector<std::string_view>(), false, false),
          std::tuple("speed", Kind::Names, std::vector<std::string_view>{"normal", "fast"}, false, false),
          std::tuple("maxSteps", Kind::Number, std::vector<std::string_view>(), true, false),
          std::tuple("children", Kind::List, std::vector<std::string_view>(), false, true),
          std::tuple("offset", Kind::Number, std::vector<std::string_view>(), false, true)));
}

TEST(JsonRecord, SaysWhatIsWrong) {
  // A wrong kind is an invalid type, an integer out of range an invalid value: for a u8, 5.0 is
  // the first and 256 the second. A key that clashes with its alias is reported under the main
  // name.
  std::pair<std::string_view, std::string_view> cases[] = {
      {"{}", "missing field `name`"},
      {"7", "invalid type: integer `7`, expected struct Node"},
      {"[]", "invalid length 0, expected struct Node with 5 elements"},
      {R"(["a","fast",1,[],0,0])", "invalid length 6, expected struct Node with 5 elements"},
      {R"({"name":"a","name":"a"})", "duplicate field `name`"},
      {R"({"max_steps":1,"maxSteps":1})", "duplicate field `maxSteps`"},
      {R"({"maxSteps":256})", "invalid value: integer `256`, expected u8"},
      {R"({"maxSteps":5.0})", "invalid type: floating point `5.0`, expected u8"},
      {R"({"offset":2147483648})", "invalid value: integer `2147483648`, expected i32"},
      {R"({"children":null})", "invalid type: null, expected a sequence"},
      {R"({"speed":"Fast"})", "unknown variant `Fast`, expected one of `normal`, `fast`, `default`"},
      {R"({"speed":3})", "invalid type: integer `3`, expected string or map"},
      {R"({"speed":{}})", "invalid value: map, expected map with a single key"},
      {R"({"speed":{"fast":1}})", "invalid type: integer `1`, expected unit"},
  };
  for (auto [text, error] : cases) EXPECT_THAT(read<Node>(text), FailsWith(error));
}

struct Part {
  std::string id;
  std::string body = "unset";
  std::vector<std::uint32_t> sizes;
  JSON_RECORD(Part);
};

void Part::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.optional("body", &Self::body);
  fields.optional("sizes", &Self::sizes);
}

// `main` and `parts` start out filled, so the two ways of reading must also agree on what a partly
// given `main` or a new list does to these defaults.
struct Parcel {
  std::string label;
  Part main{.id = "default", .body = "kept?"};
  std::vector<Part> parts{Part{.id = "default"}};
  std::optional<Part> spare;
  Value extra;
  JSON_RECORD(Parcel);
};

void Parcel::describe(Fields& fields) {
  fields.required("label", &Self::label);
  fields.optional("main", &Self::main);
  fields.optional("parts", &Self::parts);
  fields.optional("spare", &Self::spare);
  fields.optional("extra", &Self::extra);
}

// Text is read straight into a record; that must give what reading the parsed value gives.
TEST(JsonRecord, ReadsTextAsItReadsItsValue) {
  // Long runs on both sides of escapes, so that the parser can hand the string over in parts that
  // the reader has to join.
  std::string long_text = std::string(9000, 'a') + "\\n\\u00e9" + std::string(9000, 'b');
  // Repeats are allowed outside record fields: the unknown `u` comes twice, and `extra` and `u`
  // hold objects with a repeated key.
  std::string texts[] = {
      R"({"label":"a\"b\u00e9\ud83d\ude00","main":{"id":"m"},"parts":[{"id":"p1","body":"x\ny","sizes":[1,2]},
          {"id":"p2"}],"spare":null,"extra":{"k":[1,2.5e-3,"s"]},"unknown":{"deep":[{"x":[]}],"s":"t"}})",
      R"( {"u":1,"label":"z","u":[{},[null]],"parts":[],"spare":{"id":"s","body":""}} )",
      R"({"label":"n","main":{"id":"x"},"parts":[{"id":"q","sizes":[]}],"extra":{"k":1,"k":2},"u":{"id":1,"id":2}})",
      fmt::format(R"({{"label":"{0}","parts":[{{"id":"{0}","body":"{0}"}}],"k\u0065y":"{0}"}})", long_text),
  };
  for (const auto& text : texts) {
    EXPECT_EQ(read<Parcel>(text).value(), from_value<Parcel>(parse(text).value()).value()) << text;
  }

  // The last three repeat a field inside a nested record. A parsed Value keeps only the last of
  // two equal keys, so such a repeat must be caught while the text is read.
  std::pair<std::string_view, std::string_view> failures[] = {
      {R"({"label":1})", "invalid type: integer `1`, expected a string"},
      {R"({"label":"a","parts":[{}]})", "missing field `id`"},
      {R"({"label":"a","main":{"id":"m","sizes":[-1]}})", "invalid value: integer `-1`, expected u32"},
      {R"({"label":"a","parts":{}})", "invalid type: map, expected a sequence"},
      {R"({"label":"a"} x)", "trailing characters at line 1"},
      {R"({"label":"a")", "unexpected end of input at line 1"},
      {R"({"label":"n","main":{"id":"x","id":"y"}})", "duplicate field `id`"},
      {R"({"label":"n","parts":[{"id":"q"},{"id":"q","body":"","body":""}]})", "duplicate field `body`"},
      {R"({"label":"n","spare":{"id":"x","sizes":[],"sizes":[]}})", "duplicate field `sizes`"},
  };
  for (auto [text, error] : failures) EXPECT_THAT(read<Parcel>(text), FailsWith(HasSubstr(error)));
}

// Has no fields and no payload key, so the tag alone stands for it in the text.
struct Idle {
  static constexpr Tag tag{"type", "idle"};
  bool operator==(const Idle&) const = default;
};

// The third part of the tag puts the fields into an object under `payload` instead of beside
// `type`.
struct Busy {
  static constexpr Tag tag{"type", "busy", "payload"};
  std::map<std::string, double> load;
  Object others;
  JSON_RECORD(Busy);
};

// `load` is taken by name; the other keys, `a` and `b` in the test, go to `others` and are written
// back after it.
void Busy::describe(Fields& fields) {
  fields.required("load", &Self::load);
  fields.rest(&Self::others);
}

struct Worker {
  std::filesystem::path folder;
  std::variant<Idle, Busy> state;
  JSON_RECORD(Worker);
};

// flatten() puts the variant's keys, `type` and `payload`, next to `folder`; no `state` key
// appears.
void Worker::describe(Fields& fields) {
  fields.required("folder", &Self::folder);
  fields.flatten(&Self::state);
}

TEST(JsonRecord, TaggedFlattenedAndKeptKeysReadBackAsWritten) {
  for (std::string_view text :
       {R"({"folder":"/a","type":"idle"})",
        R"({"folder":"/a","type":"busy","payload":{"load":{"x":1.0},"a":[1],"b":2}})"}) {
    EXPECT_EQ(write(read<Worker>(text).value()), text);
  }
  EXPECT_THAT(read<Worker>(R"({"folder":"","type":"x"})"),
              FailsWith("unknown variant `x`, expected `idle` or `busy`"));
  // A known tag is not enough: busy needs its payload, which idle does without.
  EXPECT_THAT(read<Worker>(R"({"folder":"","type":"busy"})"), FailsWith("missing field `payload`"));
}

}  // namespace
}  // namespace zuvo::json
