/*
 * Checks the scrollback ring, the stripping of escape sequences and the delivery of terminal
 * output to viewers. The delivery tests attach viewers, append output and compare the exact
 * frames, whose fields are a sequence number, the count of bytes dropped before the frame and the
 * bytes themselves. Where a viewer stalls or has a window, deliver() runs on a thread of its own.
 * That thread is declared after the output and the viewers, so it is joined before they are
 * destroyed, and the join returns only once finish() or a cancelled token has ended deliver().
 */
#include "project/terminal/terminal_output.h"

#include <malloc.h>
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif

#include "project/terminal/strip_ansi.h"

namespace zuvo::terminal {
namespace {

using namespace protocol;
using Frames = std::vector<ChannelFrame>;

// Returns only after the last frame, because the empty token never ends the wait: the output must
// be finished, or this blocks.
Frames drain(PtyViewer& viewer) {
  Frames frames;
  while (auto frame = viewer.next({})) frames.push_back(*frame);
  return frames;
}

// Ten bytes in a ring of eight leave positions 2 to 9. A read from beyond the end is moved back to
// the end, 10. The block of 28 bytes moves the end to 38, so the ring then starts at 30.
TEST(ScrollbackRing, KeepsTheNewestBytesAtTheirPositions) {
  ScrollbackRing ring(8);
  ring.push("abc");
  ring.push("defghij");
  ring.push("");
  EXPECT_EQ(ring.read_since(0), (OutputSlice{2, "cdefghij"}));
  EXPECT_EQ(ring.read_since(3, 0), (OutputSlice{3, ""}));
  EXPECT_EQ(ring.read_since(6, 3), (OutputSlice{6, "ghi"}));
  EXPECT_EQ(ring.read_since(99), (OutputSlice{10, ""}));
  ring.push("a block longer than the ring");
  EXPECT_EQ(ring.read_newest(), (OutputSlice{30, "the ring"}));
}

std::size_t allocated_bytes() {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return __sanitizer_get_current_allocated_bytes();
#else
  // Large blocks that malloc maps directly are counted in hblkhd and not in uordblks, so the sum
  // is needed.
  auto figures = ::mallinfo2();
  return figures.uordblks + figures.hblkhd;
#endif
}

TEST(ScrollbackRing, AFullRingTakesNoMoreMemoryThanItsCapacity) {
  constexpr std::size_t capacity = 4 << 20;
  const std::string chunk(1000, 'x');
  // Measured after the chunk is built, so that only the ring's own memory counts.
  auto before = allocated_bytes();
  ScrollbackRing ring(capacity);
  for (std::size_t pushed = 0; pushed < 3 * capacity; pushed += chunk.size()) ring.push(chunk);
  EXPECT_EQ(allocated_bytes() - before, capacity);
  EXPECT_EQ(ring.start(), ring.end() - capacity);
}

// A final newline closes the last line and does not open an empty one after it, so one line of
// "a\nb\n" is "b\n".
TEST(ScrollbackRing, GivesItsLastLines) {
  std::tuple<const char*, std::size_t, const char*> cases[] = {
      {"a\nb\n", 1, "b\n"}, {"a\nb", 1, "b"}, {"a\r\nb", 5, "a\r\nb"}, {"a\n\n", 1, "\n"},
      {"\n", 1, "\n"},      {"", 1, ""},      {"a\n", 0, ""},
  };
  for (const auto& [content, count, tail] : cases) {
    ScrollbackRing ring(8);
    ring.push(content);
    EXPECT_EQ(ring.tail_lines(count), tail) << content;
  }
}

// Among the edge cases: a title ends at a bell or at ESC with a backslash, but not at ESC y; a
// line break, tab or carriage return inside a short sequence breaks it off and is kept; a second
// ESC starts afresh; an unfinished sequence at the end is dropped.
TEST(StripAnsi, LeavesOnlyText) {
  std::pair<const char*, const char*> cases[] = {
      {"\033[31mred\033[0m", "red"},
      {"\033]0;title\007a\033]0;x\033y\033\033\\b", "ab"},
      {"a\033(Bb\033=c", "abc"},
      {"\033(\nY\033 \tZ\033#\r8", "\nY\tZ\r8"},
      {"\033\033[31mX", "X"},
      {"a\t\b\007\177\r\n", "a\t\r\n"},
      {"é\033é", "éé"},
      {"a\033[12", "a"},
  };
  for (const auto& [output, text] : cases) EXPECT_EQ(strip_ansi(output), text);
}

// With ten bytes printed and four to a frame, `first` misses six and gets "ghij". `middle` was
// given eight bytes on attaching and lacks only "ij". Both frames have number 1 as they are cut in
// one batch. A viewer that attaches after the end still gets the last frame.
TEST(TerminalOutput, EachViewerGetsWhatItLacksOrLearnsThatItWasDropped) {
  TerminalOutput output(64, 4);
  PtyViewer first, middle, last, late;
  output.attach(first);
  output.append("abcdefgh");
  EXPECT_EQ(output.attach(middle), (OutputSlice{0, "abcdefgh"}));
  output.append("ij");
  output.attach(last);
  output.finish(ExitedFrame{0});
  output.deliver({});
  output.attach(late);

  EXPECT_EQ(drain(first), (Frames{DataFrame{1, 6, "ghij"}, ExitedFrame{0}}));
  EXPECT_EQ(drain(middle), (Frames{DataFrame{1, 0, "ij"}, ExitedFrame{0}}));
  EXPECT_EQ(drain(last), Frames{ExitedFrame{0}});
  EXPECT_EQ(drain(late), Frames{ExitedFrame{0}});
}

TEST(TerminalOutput, AStalledViewerMakesNothingGrowAndItsLeavingFreesTheOthers) {
  TerminalOutput output(64, 4);
  PtyViewer reading;
  // Room for a single frame: the undrained "a" fills the queue and holds up delivery to both
  // viewers until reset() detaches this one.
  std::optional<PtyViewer> stalled(std::in_place, 1);
  output.attach(reading);
  output.attach(*stalled);
  std::jthread delivery([&] { output.deliver({}); });
  output.append("a");
  EXPECT_EQ(reading.next({}), ChannelFrame(DataFrame{1, 0, "a"}));

  for (int round = 0; round < 1000; ++round) output.append("0123456789");
  output.finish(KilledFrame{});
  stalled.reset();
  // Of the 10,000 bytes after "a", the newest four are sent and 9,996 are reported as dropped.
  EXPECT_EQ(drain(reading), (Frames{DataFrame{2, 9996, "6789"}, KilledFrame{}}));
}

TEST(TerminalOutput, AFullViewerIsSentTheNewestBytesOnceItHasRoomNotABatchCutWhileItWasFull) {
  TerminalOutput output(64, 4);
  PtyViewer reading, full(1);
  output.attach(reading);
  output.attach(full);
  std::jthread delivery([&] { output.deliver({}); });
  output.append("a");
  EXPECT_EQ(reading.next({}), ChannelFrame(DataFrame{1, 0, "a"}));

  for (int round = 0; round < 1000; ++round) output.append("0123456789");
  output.finish(KilledFrame{});
  Frames rest{DataFrame{2, 9996, "6789"}, KilledFrame{}};
  // `full` must be drained first: no further batch is cut while its queue holds "a", so draining
  // `reading` first would wait forever.
  EXPECT_EQ(drain(full), (Frames{DataFrame{1, 0, "a"}, rest[0], rest[1]}));
  EXPECT_EQ(drain(reading), rest);
}

TEST(TerminalOutput, AViewerWithAWindowGetsNoMoreThanItAcknowledgesInOrder) {
  TerminalOutput output(64, 16);
  PtyViewer paced(256, 4);
  auto acknowledge = paced.acknowledger();
  output.attach(paced);
  std::jthread delivery([&] { output.deliver({}); });
  Frames frames;
  // Acknowledges first, since the next frame may need the room that this frees in the window.
  auto take = [&](std::uint64_t acknowledged) {
    acknowledge(acknowledged);
    frames.push_back(paced.next({}).value());
  };

  output.append("abcdefghij");
  take(0);
  // Two of the four bytes on their way are acknowledged, so just two more fit: "ef".
  take(2);
  take(4);
  // The window is full when these 20 bytes arrive. Only the newest 16 stay pending, so the next
  // frame reports four dropped and starts at "4".
  output.append("0123456789ABCDEFGHIJ");
  take(4);
  take(4);
  take(4);
  // Finishing while "GHIJ" still waits for room does not cut it off: the last frame comes after
  // it.
  output.finish(KilledFrame{});
  take(4);
  take(0);
  EXPECT_EQ(frames, (Frames{DataFrame{1, 0, "abcd"}, DataFrame{2, 0, "ef"}, DataFrame{3, 0, "ghij"},
                            DataFrame{4, 4, "4567"}, DataFrame{5, 0, "89AB"}, DataFrame{6, 0, "CDEF"},
                            DataFrame{7, 0, "GHIJ"}, KilledFrame{}}));
}

// The frames that follow the interrupt hold just what was printed after it, the first of them at once and
// marked, however much of the window the output before it took.
TEST(TerminalOutput, AnInterruptSendsOnlyWhatFollowsItAndMarksTheFirstFrameAfterIt) {
  TerminalOutput output(64, 16);
  PtyViewer paced(256, 4);
  output.attach(paced);
  std::jthread delivery([&] { output.deliver({}); });
  output.append("abcdefghij");
  EXPECT_EQ(paced.next({}), ChannelFrame(DataFrame{1, 0, "abcd"}));

  output.interrupt();
  // Taken before anything more is printed and with "abcd" unacknowledged, so this frame arrives
  // without new output and without room made by the viewer. The six bytes it reports as dropped
  // are "efghij".
  auto mark = std::get<DataFrame>(paced.next({}).value());
  output.append("^C$ ");
  output.finish(KilledFrame{});
  // The viewer acknowledges each frame as it draws it, as the page does: the window holds only four bytes.
  auto acknowledge = paced.acknowledger();
  acknowledge(mark.bytes.size());
  Frames rest;
  while (auto frame = paced.next({})) {
    if (const auto* data = std::get_if<DataFrame>(&*frame)) acknowledge(data->bytes.size());
    rest.push_back(*frame);
  }

  EXPECT_TRUE(mark.interrupted);
  EXPECT_EQ(mark.dropped_before, 6);
  std::string after = mark.bytes;
  // The final frame is left out because it is no DataFrame, and std::get would throw on it.
  for (const auto& frame : rest | std::views::take(rest.size() - 1)) {
    EXPECT_FALSE(std::get<DataFrame>(frame).interrupted);
    after += std::get<DataFrame>(frame).bytes;
  }
  EXPECT_EQ(after, "^C$ ");
  EXPECT_EQ(rest.back(), ChannelFrame(KilledFrame{}));
}

TEST(TerminalOutput, AViewerThatAcknowledgesLittleAtATimeIsSentOnlyAFewTimesThat) {
  TerminalOutput output(1 << 20, 512 * 1024);
  PtyViewer paced(256, 64 * 1024);
  auto acknowledge = paced.acknowledger();
  output.attach(paced);
  Cancel closing;
  std::jthread delivery([&] { output.deliver(closing); });
  output.append(std::string(200'000, 'x'));
  auto next_size = [&] { return std::get<DataFrame>(paced.next({}).value()).bytes.size(); };

  EXPECT_EQ(next_size(), 64 * 1024);
  // A few times a thousand bytes is less than the least window, which is then the limit.
  for (int frame = 0; frame < 58; ++frame) acknowledge(1000);
  EXPECT_EQ(next_size(), 8 * 1024 - (64 * 1024 - 58'000));
  // This output is never finished, so only the token can end deliver() and let the thread be
  // joined.
  closing.cancel();
}

}  // namespace
}  // namespace zuvo::terminal
