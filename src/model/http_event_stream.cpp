#include "model/http_event_stream.h"

#include "base/utf8.h"

namespace zuvo::model {
namespace {

constexpr std::size_t max_error_body_bytes = 1024 * 1024;

// Far beyond any real reply. It bounds what the decoders can be made to hold.
constexpr std::size_t max_body_bytes = 512 * 1024 * 1024;

// A connection can be used again only once its body has been read to the end, which normally follows the
// reply's last event at once.
constexpr auto body_end_wait = 100ms;
constexpr std::size_t max_trailing_bytes = 4096;

class HttpEventStream final : public EventStream {
 public:
  HttpEventStream(net::HttpClient client, net::HttpRequest request, std::unique_ptr<ReplyDecoder> decoder)
      : client_(std::move(client)), request_(std::move(request)), decoder_(std::move(decoder)) {}

  std::optional<StreamEvent> next(const Cancel& cancel) override {
    if (over_) return std::nullopt;
    while (delivered_ == events_.size()) {
      events_.clear();
      delivered_ = 0;
      response_ ? read(cancel) : send(cancel);
    }
    auto event = std::move(events_[delivered_++]);
    bool complete = std::holds_alternative<MessageStop>(event);
    if (complete && response_)
      std::ignore = response_->read_all(max_trailing_bytes, cancel.with_timeout(body_end_wait));
    over_ = complete || std::holds_alternative<StreamError>(event);
    if (over_) response_.reset();
    return event;
  }

 private:
  void send(const Cancel& cancel) {
    auto response = client_.send(request_, cancel);
    if (!response) return report(decoder_->describe_send_failure(response.error()));
    if (!response->ok()) {
      auto body = response->read_all(max_error_body_bytes, cancel).value_or("");
      return report(http_failure_text(response->status(), utf8::lossy(body)),
                    static_cast<std::uint16_t>(response->status()));
    }
    response_ = *std::move(response);
    decoder_->begin(events_);
  }

  void read(const Cancel& cancel) {
    auto piece = response_->read(cancel);
    if (!piece) return report(decoder_->describe_read_failure(piece.error()));
    if (!*piece) {
      response_.reset();
      if (decoder_->end(events_) == ReplyDecoder::Ending::Final) report("the model's response ended early");
      return;
    }
    body_bytes_ += (*piece)->size();
    if (body_bytes_ > max_body_bytes) return report("the model's response is too large");
    decoder_->feed(**piece, events_);
  }

  void report(std::string message, std::uint16_t status = 0) {
    events_.emplace_back(StreamError{std::move(message), status});
  }

  net::HttpClient client_;
  net::HttpRequest request_;
  std::unique_ptr<ReplyDecoder> decoder_;
  std::optional<net::HttpResponse> response_;
  std::size_t body_bytes_ = 0;
  StreamEvents events_;
  std::size_t delivered_ = 0;
  bool over_ = false;
};

}  // namespace

std::unique_ptr<EventStream> http_event_stream(net::HttpClient client, net::HttpRequest request,
                                               std::unique_ptr<ReplyDecoder> decoder) {
  return std::make_unique<HttpEventStream>(std::move(client), std::move(request), std::move(decoder));
}

}  // namespace zuvo::model
