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
  output.append("live");
  output.finish(KilledFrame{});
  output.deliver({});

  auto limit = Cancel().with_timeout(10s);
  auto replayed = [&](std::uint64_t seq, std::size_t size) {
    return ChannelFrame(DataFrame{seq, 0, printed.substr(seq, size)});
  };
  for (const auto& expected : {replayed(30'000, 32'768), replayed(62'768, 32'768), replayed(95'536, 4'464),
                               ChannelFrame(DataFrame{1, 0, "live"}), ChannelFrame(KilledFrame{})})
    EXPECT_EQ(sent.receive(limit), expected);
}

}  // namespace
}  // namespace zuvo::host
