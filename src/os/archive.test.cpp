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

// One member of a ustar archive, with its header written by hand.
std::string member(std::string_view name, char type, std::string_view data) {
  std::string header(512, '\0');
  auto put = [&](size_t offset, std::string_view field) { header.replace(offset, field.size(), field); };
  put(0, name);
  put(100, "0000644");
  put(124, fmt::format("{:011o}", data.size()));
  put(148, "        ");
  header[156] = type;
  put(257, std::string_view("ustar\0"
                            "00",
                            8));
  unsigned sum = 0;
  for (unsigned char byte : header) sum += byte;
  put(148, fmt::format("{:06o}", sum).append(1, '\0'));
  return header + std::string(data) + std::string((512 - data.size() % 512) % 512, '\0');
}

std::string pax(std::string_view key, std::string_view value) {
  auto rest = fmt::format(" {}={}\n", key, value);
  auto length = rest.size() + 1;
  while (fmt::format("{}", length).size() + rest.size() != length) ++length;
  return fmt::format("{}{}", length, rest);
}

TEST(TarReader, TakesOnlyTheTypesOfFilesAndFoldersForThem) {
  auto long_name = "top/" + std::string(120, 'p');
  // Larger than the blocks in which the archive is read, so that each later header is found past it.
  auto random_text = random_hex(1 << 20);
  auto archive = member("pax_global_header", 'g', pax("comment", "from git")) + member("top/", '5', "") +
                 member("top/a", '0', "one") + member("top/big", '0', random_text) +
                 member("top/contiguous", '7', "seven") + member("top/unknown", 'Z', std::string(700, 'z')) +
                 member("top/x", 'x', pax("path", long_name) + pax("size", "3")) +
                 member("top/y", '7', "two") + member("top/b", '\0', "three") + member("top/dump", 'D', "") +
                 std::string(1024, '\0');
  testing::TempDir folder;
  folder.file("x.tar", archive);
  run_in(folder, "gzip x.tar");
  std::map<std::string, std::string> expected{{"top/", "<folder>"},       {"top/a", "one"},
                                              {"top/big", random_text},   {"top/contiguous", "<other>"},
                                              {"top/unknown", "<other>"}, {long_name, "<other>"},
                                              {"top/b", "three"},         {"top/dump", "<other>"}};
  auto bytes = folder.read("x.tar.gz");
  EXPECT_EQ(must(contents(TarReader::from_memory(bytes))), expected);
  EXPECT_EQ(must(contents(TarReader::from_file(folder / "x.tar.gz"))), expected);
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
