#include "os/archive.h"

#include <gmock/gmock.h>

#include "base/crypto.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::os {
namespace {

using testing::must;

void run_in(const testing::TempDir& folder, std::string_view command) {
  ASSERT_EQ(std::system(fmt::format("cd '{}' && {}", folder.path().string(), command).c_str()), 0);
}

Result<std::map<std::string, std::string>> contents(Result<TarReader> opened) {
  auto reader = TRY(std::move(opened));
  std::map<std::string, std::string> found;
  while (true) {
    auto entry = TRY(reader.next());
    if (!entry) return found;
    auto& content = found[entry->path];
    content = entry->kind == TarEntry::Kind::Folder ? "<folder>" : "<other>";
    if (entry->kind == TarEntry::Kind::File) content = TRY(reader.read_all());
  }
}

TEST(TarReader, ReadsLongNamesAndTellsLinksFromFiles) {
  auto long_name = "top/" + std::string(150, 'n') + "é";
  auto folder = testing::TempDir().file("top/a", "one").file(long_name, "two").link("top/soft", "/etc");
  run_in(folder, "ln top/a top/hard");
  std::map<std::string, std::string> expected{{"top/", "<folder>"},
                                              {"top/a", "one"},
                                              {"top/hard", "<other>"},
                                              {long_name, "two"},
                                              {"top/soft", "<other>"}};
  for (auto format : {"pax", "gnu"}) {
    run_in(folder, fmt::format("tar --format={} --sort=name -czf x.tgz top", format));
    auto bytes = folder.read("x.tgz");
    EXPECT_EQ(must(contents(TarReader::from_memory(bytes))), expected);
    EXPECT_EQ(must(contents(TarReader::from_file(folder / "x.tgz"))), expected);
  }
}

TEST(TarReader, RefusesWhatIsNotAWholeCompressedArchive) {
  auto folder = testing::TempDir().file("a", random_bytes(400'000));
  run_in(folder, "tar -cf plain.tar a && tar -czf x.tgz a && gzip a");
  for (const std::string& bytes : {std::string(), std::string("hello"), folder.read("plain.tar"),
                                   folder.read("a.gz"), folder.read("x.tgz").substr(0, 300'000)}) {
    EXPECT_FALSE(contents(TarReader::from_memory(bytes))) << bytes.size();
  }
}

}  // namespace
}  // namespace zuvo::os
