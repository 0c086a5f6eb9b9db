/*
 * Fills a record straight from JSON text as the parser's events arrive. Each open record or list
 * of records has a frame on a stack; a key picks a field of the top frame, and begin_value() then
 * sends the coming value to the member, to a new frame, to a Builder whose value Field::read()
 * stores, or nowhere when the key is unknown. The answer is only yes or no: false covers bad text
 * as well as forms and repeated keys that are left to Table::read(), and the record may then be
 * partly filled.
 */
#include "base/json/text_reader.h"

#include <algorithm>
#include <optional>

#include <boost/json/basic_parser_impl.hpp>

#include "base/json/builder.h"
#include "base/json/parse.h"

namespace zuvo::json {

using detail::Builder;
using detail::error_code;
using detail::Piece;
using Shape = Codec::Shape;

// The parser's handler. Either `subtree_` is set or `skip_depth_` is above zero, or neither, but
// not both; while one is in force the frames stand still. That is why the callbacks test these two
// before they touch a frame.
class TextReader {
 public:
  // basic_parser enforces these limits; taking the builder's keeps them the same for members
  // filled in place and for values that are built.
  static constexpr std::size_t max_array_size = Builder::max_array_size;
  static constexpr std::size_t max_object_size = Builder::max_object_size;
  static constexpr std::size_t max_string_size = Builder::max_string_size;
  static constexpr std::size_t max_key_size = Builder::max_key_size;

  TextReader(const Table& table, void* record) : root_table_(table), root_(record) {}

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(Piece, error_code&) { return true; }
  bool on_comment(Piece, error_code&) { return true; }

  bool on_null(error_code& error) {
    return scalar(error, [](Builder& builder, error_code& code) { return builder.on_null(code); });
  }
  bool on_bool(bool value, error_code& error) {
    return scalar(error, [&](Builder& builder, error_code& code) { return builder.on_bool(value, code); });
  }
  bool on_number_part(Piece piece, error_code& error) {
    if (!begin_value(error, Event::Scalar)) return false;
    return !subtree_ || subtree_->on_number_part(piece, error);
  }
  bool on_int64(std::int64_t value, Piece last, error_code& error) {
    return scalar(error,
                  [&](Builder& builder, error_code& code) { return builder.on_int64(value, last, code); });
  }
  bool on_uint64(std::uint64_t value, Piece last, error_code& error) {
    return scalar(error,
                  [&](Builder& builder, error_code& code) { return builder.on_uint64(value, last, code); });
  }
  bool on_double(double value, Piece last, error_code& error) {
    return scalar(error,
                  [&](Builder& builder, error_code& code) { return builder.on_double(value, last, code); });
  }

  bool on_string_part(Piece piece, std::size_t size, error_code& error) {
    if (!begin_value(error, Event::Text)) return false;
    if (subtree_) return subtree_->on_string_part(piece, size, error);
    if (text_) text_->append(piece.data(), piece.size());
    return true;
  }
  bool on_string(Piece last, std::size_t size, error_code& error) {
    if (!begin_value(error, Event::Text)) return false;
    if (subtree_) return subtree_->on_string(last, size, error) && end_scalar(error);
    if (text_) text_->append(last.data(), last.size());
    text_ = nullptr;
    started_ = false;
    return true;
  }

  bool on_key_part(Piece piece, std::size_t size, error_code& error) {
    if (subtree_) return subtree_->on_key_part(piece, size, error);
    key_.append(piece.data(), piece.size());
    return true;
  }
  bool on_key(Piece last, std::size_t size, error_code& error) {
    if (subtree_) return subtree_->on_key(last, size, error);
    // The parts of a skipped key were gathered as well, and must not run into the next key.
    if (skip_depth_ > 0) return key_.clear(), true;
    key_.append(last.data(), last.size());
    bool known = take_key(key_);
    key_.clear();
    return known || refuse(error);
  }

  bool on_array_begin(error_code& error) { return begin_container(error, Event::Array); }
  bool on_array_end(std::size_t size, error_code& error) {
    if (subtree_) return subtree_->on_array_end(size, error) && end_container(error);
    if (skip_depth_ > 0) return --skip_depth_, true;
    frames_.pop_back();  // a list of records
    return true;
  }

  bool on_object_begin(error_code& error) { return begin_container(error, Event::Object); }
  bool on_object_end(std::size_t size, error_code& error) {
    if (subtree_) return subtree_->on_object_end(size, error) && end_container(error);
    if (skip_depth_ > 0) return --skip_depth_, true;
    const Frame& frame = frames_.back();
    for (std::size_t i = 0; i < frame.table->fields_.size(); ++i) {
      if (frame.table->fields_[i].kind_ == Field::Kind::Required && !frame.seen[i]) return refuse(error);
    }
    frames_.pop_back();
    return true;
  }

 private:
  enum class Event { Scalar, Text, Array, Object };

  // A record being filled, or a list of records when `table` is null.
  struct Frame {
    const Table* table = nullptr;
    // The record, or the vector when `table` is null. It must not move while the frame is open.
    void* target = nullptr;
    // One flag for each field of `table`, at the same index; empty for a list.
    std::vector<bool> seen;
    const Field* field = nullptr;  // whose value comes next; null for a key that no field names
    // The codec of the list member, which appends the records and knows their table.
    const Codec* list = nullptr;
  };

  static bool refuse(error_code& error) {
    error = boost::json::error::syntax;
    return false;
  }

  // A flattened or rest field is read from the whole object at once, so a table that has one
  // cannot be filled key by key.
  static bool is_streamed(const Table& table) { return std::ranges::all_of(table.fields_, &Field::is_keyed); }

  // The push may move the other frames, so a reference to a frame must not be used after this
  // call.
  bool open_record(const Table& table, void* record) {
    if (!is_streamed(table)) return false;
    frames_.push_back({.table = &table, .target = record, .seen = std::vector<bool>(table.fields_.size())});
    return true;
  }

  bool take_key(std::string_view key) {
    Frame& frame = frames_.back();
    frame.field = frame.table->find(key);
    if (!frame.field) return true;
    auto index = static_cast<std::size_t>(frame.field - frame.table->fields_.data());
    if (frame.seen[index]) return false;  // Table::read judges which one counts
    frame.seen[index] = true;
    return true;
  }

  // Decides where the value that starts now goes. Called again for each part of a text or number.
  bool begin_value(error_code& error, Event event) {
    bool is_container = event == Event::Array || event == Event::Object;
    // Containers inside a skipped value are only counted: for an unknown key with [1,[2]] the
    // depth goes 1, 2, 1, 0.
    if (skip_depth_ > 0) {
      skip_depth_ += is_container ? 1 : 0;
      return true;
    }
    // A text that comes as "ab" and then "cd" returns here the second time. Without `started_` the
    // member would be cleared again and end as "cd".
    if (subtree_ || started_) return true;
    started_ = true;
    if (frames_.empty()) {
      if (event != Event::Object || !open_record(root_table_, root_)) return refuse(error);
      return true;
    }
    Frame& frame = frames_.back();
    if (!frame.table) {
      // Appending may move the earlier records of the list. No frame points at them by now, since
      // each was popped when its object ended.
      if (event != Event::Object || !open_record(frame.list->table(), frame.list->append(frame.target)))
        return refuse(error);
      return true;
    }
    if (!frame.field) {
      skip_depth_ += is_container ? 1 : 0;
      text_ = nullptr;
      return true;
    }
    const Codec& codec = *frame.field->codec_;
    void* member = static_cast<char*>(frame.target) + frame.field->offset_;
    // A member is filled in place only when its shape and the event agree. A null or a number for
    // a string, or a record given as an array, goes to the last branch, where the field's codec
    // judges the finished value.
    if (codec.shape == Shape::Text && event == Event::Text) {
      text_ = static_cast<std::string*>(member);
      text_->clear();
    } else if (codec.shape == Shape::Record && event == Event::Object && is_streamed(codec.table())) {
      codec.reset(member);
      open_record(codec.table(), member);
    } else if (codec.shape == Shape::RecordList && event == Event::Array && is_streamed(codec.table())) {
      codec.reset(member);
      frames_.push_back({.target = member, .list = &codec});
    } else {
      subtree_.emplace();
      subtree_depth_ = 0;
      subtree_field_ = frame.field;
      subtree_record_ = frame.target;
    }
    return true;
  }

  bool begin_container(error_code& error, Event event) {
    if (!begin_value(error, event)) return false;
    // A container begins in a single event. Left set, the flag would make the first value inside
    // look like a further part of this one.
    started_ = false;
    if (!subtree_) return true;
    ++subtree_depth_;
    return event == Event::Array ? subtree_->on_array_begin(error) : subtree_->on_object_begin(error);
  }

  template <class Forward>
  bool scalar(error_code& error, Forward forward) {
    if (!begin_value(error, Event::Scalar)) return false;
    started_ = false;
    // Without a subtree the scalar belongs to an unknown key or lies inside a skipped container,
    // so it is dropped.
    if (!subtree_) return true;
    return forward(*subtree_, error) && end_scalar(error);
  }

  // The value is complete only at depth 0. For [1,[2]] the depth goes 1, 2, 1, 0, and the last
  // closing bracket finishes it; a lone scalar stays at 0 and is finished at once.
  bool end_scalar(error_code& error) {
    started_ = false;
    return subtree_depth_ > 0 || finish_subtree(error);
  }

  bool end_container(error_code& error) { return --subtree_depth_ > 0 || finish_subtree(error); }

  bool finish_subtree(error_code& error) {
    if (subtree_->saw_repeat()) return refuse(error);  // the slower reading judges whether it counts
    Value value = subtree_->take_value();
    subtree_.reset();
    return subtree_field_->read(value, subtree_record_).has_value() || refuse(error);
  }

  const Table& root_table_;
  void* root_;
  std::vector<Frame> frames_;
  std::string key_;
  std::string* text_ = nullptr;  // the member that the text being read goes to
  bool started_ = false;         // a text or number has begun in parts
  std::size_t skip_depth_ = 0;   // inside the value of a key that no field names

  std::optional<Builder> subtree_;  // a field of another shape, built as a value and read from that
  // Containers now open in `subtree_`, the outermost included.
  std::size_t subtree_depth_ = 0;
  const Field* subtree_field_ = nullptr;
  void* subtree_record_ = nullptr;
};

bool read_record_text(std::string_view text, const Table& table, void* record) {
  boost::json::parse_options options;
  // The same limit as in parse(), so that neither way of reading accepts deeper nesting than the
  // other.
  options.max_depth = max_depth;
  boost::json::basic_parser<TextReader> parser(options, table, record);
  error_code error;
  std::size_t length = parser.write_some(false, text.empty() ? "" : text.data(), text.size(), error);
  // write_some() stops after the value and the white space behind it, so a shorter length means
  // that something else follows.
  return !error && length == text.size();
}

}  // namespace zuvo::json
