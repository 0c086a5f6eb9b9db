#include "net/sse.h"

namespace zuvo::net {
namespace {

TEST(SseReader, GivesTheSameEventsWhereverTheStreamIsSplit) {
  const std::string_view stream =
      ": comment\r\n\r\nevent: first\r\ndata: héllo 🙂\r\ndata:two\r\n\r\nevent: lost\n\nid: 1\ndata: "
      "\xff\n\ndata: last";
  const std::vector<SseEvent> expected = {{"first", {"héllo 🙂", "two"}}, {"", {"\uFFFD"}}, {"", {"last"}}};
  for (size_t split = 0; split <= stream.size(); ++split) {
    SseReader reader;
    std::vector<SseEvent> events;
    for (auto piece : {stream.substr(0, split), stream.substr(split)}) {
      reader.push(piece);
      while (auto event = reader.next()) events.push_back(*event);
    }
    EXPECT_EQ(reader.pending(), std::string_view("data: last").size());
    reader.finish();
    while (auto event = reader.next()) events.push_back(*event);
    EXPECT_EQ(events, expected) << split;
  }
}

TEST(SseReader, TakesOnlyLinesThatBeginWithDataAndKeepsTheirTrailingSpace) {
  SseReader reader;
  reader.push("data:\ndata:  kept  \n data: indented\nData: capital\n\n data: alone\n\n");
  auto event = reader.next();
  ASSERT_TRUE(event);
  EXPECT_EQ(*event, (SseEvent{"", {"", "kept  "}}));
  EXPECT_EQ(event->data(), "\nkept  ");
  EXPECT_FALSE(reader.next()) << "an event without a data line is passed over";
}

}  // namespace
}  // namespace zuvo::net
