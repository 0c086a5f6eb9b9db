#include "net/url.h"

namespace zuvo::net {
namespace {

std::string written(const Result<Url>& url) {
  return url ? url->text() : "error: " + url.error().message;
}

TEST(Url, SeesTheHostThatABrowserSees) {
  const std::pair<const char*, const char*> cases[] = {
      {" HTTP://LOCALHOST:80/a b\n ", "http://localhost/a%20b"},
      {"http://127.1", "http://127.0.0.1/"},
      {"http://0x7f.0.0.01.", "http://127.0.0.1/"},
      {"http://2130706433:0443", "http://127.0.0.1:443/"},
      {"http://evil.test\\@localhost/", "http://evil.test/@localhost/"},
      {"http://localhost:pw@a@evil.test/", "http://localhost:pw%40a@evil.test/"},
      {"http://evil.test#@localhost", "http://evil.test/#@localhost"},
      {"https:\\/\\exa\tmple.com", "https://example.com/"},
      {"http:example.com", "http://example.com/"},
      {"http://%6cocalhost", "http://localhost/"},
      {"http://Bücher.example/ü?ü='#ü", "http://xn--bcher-kva.example/%C3%BC?%C3%BC=%27#%C3%BC"},
      {"http://①②⑦。０.0.1", "http://127.0.0.1/"},
      {"http://[0:0:0:0:0:0:0:1]:8080", "http://[::1]:8080/"},
      {"http://[::FFFF:127.0.0.1]", "http://[::ffff:7f00:1]/"},
      {"http://[1:0:0:2:0:0:0:3]", "http://[1:0:0:2::3]/"},
      {"http://a/b/../../%2E%2e/c/./{d}/..", "http://a/c/"},
      {"localhost:11434", "localhost:11434"},
      {"about:blank", "about:blank"},
      {"file://localhost/a/../b", "file:///b"},
      {"zuvo://Open/x?y", "zuvo://Open/x?y"},
      {"example.com/x", "error: relative URL without a base"},
      {"http://", "error: empty host"},
      {"http://a:65536", "error: invalid port number"},
      {"http://1.2.3.256", "error: invalid IPv4 address"},
      {"http://a.09", "error: invalid IPv4 address"},
      {"http://a%2fb", "error: invalid domain character"},
      {"http://[::1", "error: invalid IPv6 address"},
      {"http://%ff", "error: invalid international domain name"},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(written(Url::parse(text)), expected) << text;
}

TEST(Url, ResolvesReferences) {
  auto base = *Url::parse("http://a/b/c?q#f");
  const std::pair<const char*, const char*> cases[] = {
      {"", "http://a/b/c?q"},    {"#g", "http://a/b/c?q#g"}, {"?r", "http://a/b/c?r"},
      {"d", "http://a/b/d"},     {"../../d", "http://a/d"},  {"/d?r", "http://a/d?r"},
      {"\\\\e/d", "http://e/d"}, {"http:d", "http://a/b/d"}, {"https:d", "https://d/"},
  };
  for (auto [reference, expected] : cases) EXPECT_EQ(written(base.resolve(reference)), expected) << reference;
}

TEST(Url, NamesTheOriginThatABrowserWouldCompare) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://a.example:443/x?y", "https://a.example"},
      {"http://a.example:8080/", "http://a.example:8080"},
      {"blob:https://a.example/0d4c", "https://a.example"},
      {"blob:about:blank", "null"},
      {"about:blank", "null"},
      {"chrome://newtab/", "null"},
      {"file:///tmp/a.html", "null"},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(Url::parse(text)->origin(), expected) << text;
}

TEST(Url, TellsThisMachineFromLookAlikes) {
  for (auto text : {"http://localhost", "http://127.9.9.9", "http://[::1]"}) {
    EXPECT_TRUE(Url::parse(text)->is_loopback()) << text;
  }
  for (auto text : {"http://127.0.0.1.evil.test", "http://localhost@evil.test", "http://notlocalhost"}) {
    EXPECT_FALSE(Url::parse(text)->is_loopback()) << text;
  }
}

TEST(Url, QueryPairsSurviveTheRoundTrip) {
  auto url = *Url::parse("https://a/?x");
  url.append_query_pair("k&", "a b+ü~*-._");
  EXPECT_EQ(url.text(), "https://a/?x&k%26=a+b%2B%C3%BC%7E*-._");
  EXPECT_EQ(url.query_pairs(), (FormPairs{{"x", ""}, {"k&", "a b+ü~*-._"}}));
}

}  // namespace
}  // namespace zuvo::net
