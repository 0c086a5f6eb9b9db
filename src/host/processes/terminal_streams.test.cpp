/*
 * Checks what a viewer is sent, from the replay of old output to the live frames after it. The
 * streams write from a thread of their own into a channel, which the tests read in order with a
 * ten second limit, so a lost frame fails the test instead of hanging it.
 */
#include "host/processes/terminal_streams.h"

#include <gtest/gtest.h>

#include "base/task/channel.h"

namespace zuvo::host {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

TEST(TerminalStreams, AnAttachedViewerGetsTheScrollbackInPiecesAtTheirPositionsAndThenWhatFollows) {
  terminal::TerminalOutput output(70'000, 512 * 1024);
  std::string printed;
  for (int at = 0; at < 100'000; ++at) printed += static_cast<char>('a' + at % 26);
  output.append(printed);

  Channel<ChannelFrame> sent(16);
  TerminalStreams streams;
  terminal::PtyViewer viewer;
  auto scrollback = output.attach(viewer);
  streams.open(std::move(scrollback), std::move(viewer),
               [&](const ChannelFrame& frame) { return sent.send(frame, {}); });
  // Appended after the viewer was attached, so it has to arrive as a live frame and not as part of
  // the scrollback.
  output.append("live");
  output.finish(KilledFrame{});
  output.deliver({});

  auto limit = Cancel().with_timeout(10s);
  auto replayed = [&](std::uint64_t seq, std::size_t size) {
    return ChannelFrame(DataFrame{seq, 0, printed.substr(seq, size)});
  };
  // Of the 100,000 bytes printed the last 70,000 are kept, so the replay starts at 30,000. Two
  // full pieces of 32,768 lead to 95,536 and leave 4,464. The live frame is numbered 1 and not by
  // its byte position.
  for (const auto& expected : {replayed(30'000, 32'768), replayed(62'768, 32'768), replayed(95'536, 4'464),
                               ChannelFrame(DataFrame{1, 0, "live"}), ChannelFrame(KilledFrame{})})
    EXPECT_EQ(sent.receive(limit), expected);
}

TEST(TerminalStreams, AViewerWithAWindowIsReplayedNoFasterThanItAcknowledges) {
  terminal::TerminalOutput output(70'000, 512 * 1024);
  output.append(std::string(50'000, 'a'));
  Channel<ChannelFrame> sent(16);
  TerminalStreams streams;
  terminal::PtyViewer viewer(256, 40'000);
  auto acknowledge = viewer.acknowledger();
  auto scrollback = output.attach(viewer);
  streams.open(std::move(scrollback), std::move(viewer),
               [&](const ChannelFrame& frame) { return sent.send(frame, {}); });

  using Piece = std::pair<std::uint64_t, std::size_t>;  // the position and the size
  auto limit = Cancel().with_timeout(10s);
  auto next = [&] {
    auto data = std::get<DataFrame>(sent.receive(limit).value());
    return std::pair(data.seq, data.bytes.size());
  };
  // The window of 40,000 has room for one full piece and then for 7,232 bytes. The last 10,000
  // have to wait for the acknowledgement.
  EXPECT_EQ(next(), Piece(0, 32'768));
  EXPECT_EQ(next(), Piece(32'768, 7'232));
  acknowledge(40'000);
  EXPECT_EQ(next(), Piece(40'000, 10'000));
}

}  // namespace
}  // namespace zuvo::host
