/*
 * Builds gzip-compressed tar archives in memory with libarchive and unpacks them into temporary
 * folders. One test mixes ordinary, awkward and outward-pointing paths and compares the files on
 * disk with an exact list; the other goes to the edge of the limits and provokes each kind of
 * failure.
 */
#include "project/plugins/tar_unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::plugins {
namespace {

using ::testing::ElementsAre;
using Kind = TarUnpackError::Kind;

struct Member {
  std::string path;
  size_t size = 1;
  std::string link_target;
};

std::string archive_of(const std::vector<Member>& members) {
  // Room for the compressed result only. The contents are zeros and shrink so far that even 102
  // MiB of them fit.
  std::string bytes(4 << 20, '\0');
  size_t used = 0;
  auto* writer = archive_write_new();
  archive_write_add_filter_gzip(writer);
  archive_write_set_format_pax_restricted(writer);
  archive_write_open_memory(writer, bytes.data(), bytes.size(), &used);
  for (const auto& [path, size, link_target] : members) {
    auto* entry = archive_entry_new();
    archive_entry_set_pathname(entry, path.c_str());
    archive_entry_set_filetype(entry, link_target.empty() ? AE_IFREG : AE_IFLNK);
    archive_entry_set_symlink(entry, link_target.empty() ? nullptr : link_target.c_str());
    archive_entry_set_size(entry, size);
    archive_write_header(writer, entry);  // the content is filled with zeros
    archive_entry_free(entry);
  }
  // Freeing also closes the writer, which flushes the last compressed bytes, so `used` is final
  // only after this.
  archive_write_free(writer);
  return bytes.substr(0, used);
}

TEST(TarUnpack, WritesOnlySafeFilesAndOnlyInsideTheTarget) {
  testing::TempDir folder;
  std::string long_name(200, 'n');
  // The link itself is skipped, so "top/link/through" lands in an ordinary folder called link and
  // not in the place the link points to. The 200-character name is too long for a plain tar header
  // and needs a pax one.
  auto archive = archive_of({{"top/./a.txt"},
                             {"top/../../evil"},
                             {"top/a/../b"},
                             {"top\\..\\x"},
                             {"C:\\evil"},
                             {"/etc/passwd"},
                             {"top/link", 0, folder.path()},
                             {"top/link/through"},
                             {"top/" + long_name},
                             {"top/huge", 3 << 20},
                             {"top/largest", 2 << 20}});
  // "huge" is over the limit for one file, while "largest" meets it exactly and is written.
  EXPECT_EQ(testing::must(tar_unpack(archive, folder / "x/out")), 5u);
  EXPECT_THAT(folder.files(), ElementsAre("x/out/a.txt", "x/out/etc/passwd", "x/out/largest",
                                          "x/out/link/through", "x/out/" + long_name));
}

TEST(TarUnpack, StopsAtItsLimitsAndTellsFailuresApart) {
  testing::TempDir folder;
  auto failure = [&](const std::string& archive) -> std::optional<Kind> {
    auto unpacked = tar_unpack(archive, folder.path());
    return unpacked ? std::nullopt : std::optional(unpacked.error().kind);
  };
  // "top" has no part below the top folder, so nothing is written, yet each entry counts towards
  // the limit.
  EXPECT_EQ(failure(archive_of(std::vector(20'000, Member{"top", 0}))), std::nullopt);
  EXPECT_EQ(failure(archive_of(std::vector(20'001, Member{"top", 0}))), Kind::TooLarge);
  // 51 times 2 MiB is 102 MiB, over the total of 100 MiB.
  EXPECT_EQ(failure(archive_of(std::vector(51, Member{"top/a", 2 << 20}))), Kind::TooLarge);
  // The first member makes b a folder, so b cannot then be written as a file.
  EXPECT_EQ(failure(archive_of({{"top/b/c"}, {"top/b"}})), Kind::WriteFailure);
  EXPECT_EQ(failure("<html>"), Kind::Unreadable);
}

}  // namespace
}  // namespace zuvo::plugins
