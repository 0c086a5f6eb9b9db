// A reply in which each "data: " line is one JSON chunk, as OpenAI and Gemini send it.
#pragma once

#include "base/json.h"
#include "model/reply_decoder.h"
#include "net/line_reader.h"

namespace zuvo::model {

class DataLineDecoder : public ReplyDecoder {
 public:
  void begin(StreamEvents& events) final { events.emplace_back(MessageStart{}); }
  void feed(std::string_view bytes, StreamEvents& events) final;

 protected:
  virtual void apply_chunk(json::View chunk, StreamEvents& events) = 0;

  // A payload that is not JSON.
  virtual void apply_mark(std::string_view, StreamEvents&) {}

 private:
  net::LineReader lines_;
  json::Parser parser_;
};

}  // namespace zuvo::model
