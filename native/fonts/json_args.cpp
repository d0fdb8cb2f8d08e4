#include "fonts/json_args.h"

#include <optional>

namespace typestead {
namespace {

std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array:
    case Json::value_t::binary: return "an array";
    case Json::value_t::object: return "an object";
    default: return "nothing";
  }
}

// Builds the value tree as the parser reports it. An open array stays a plain byte vector for as
// long as every element is an integer 0-255.
class ArgumentBuilder : public nlohmann::json_sax<Json> {
 public:
  Json root;
  std::vector<std::string> duplicate_keys;
  std::string failure;

  bool null() override { return add(Json(nullptr)); }
  bool boolean(bool value) override { return add(Json(value)); }
  bool number_integer(number_integer_t value) override { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override {
    Frame* frame = top();
    if (frame != nullptr && frame->byte_mode && value <= 255) {
      frame->bytes.push_back(static_cast<std::uint8_t>(value));
      ++frame->count;
      return true;
    }
    return add(Json(value));
  }
  bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
  bool string(string_t& value) override { return add(Json(std::move(value))); }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return open(Json::object(), false); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array(), true); }
  bool end_array() override { return close(); }

  bool key(string_t& key) override {
    Frame& frame = *top();
    if (frame.value->contains(key)) duplicate_keys.push_back(frame.path + "/" + key);
    frame.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (failure.empty()) failure = std::string("the arguments are not valid JSON: ") + e.what();
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string path;
    bool is_array;
    bool byte_mode;
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;  // elements so far (arrays)
    std::string key;        // pending key (objects)
  };
  std::vector<Frame> stack_;
  bool have_root_ = false;

  Frame* top() { return stack_.empty() ? nullptr : &stack_.back(); }

  // A byte array that met a non-byte element becomes an ordinary array.
  static void leave_byte_mode(Frame& frame) {
    if (!frame.byte_mode) return;
    frame.byte_mode = false;
    for (std::uint8_t b : frame.bytes) frame.value->push_back(Json(static_cast<std::uint64_t>(b)));
    frame.bytes.clear();
    frame.bytes.shrink_to_fit();
  }

  // Places a value in the open container and answers where it now lives.
  Json* place(Json value, std::string* child_path) {
    Frame* frame = top();
    if (frame == nullptr) {
      root = std::move(value);
      have_root_ = true;
      if (child_path) *child_path = "";
      return &root;
    }
    if (frame->is_array) {
      leave_byte_mode(*frame);
      if (child_path) *child_path = frame->path + "/" + std::to_string(frame->count);
      ++frame->count;
      frame->value->push_back(std::move(value));
      return &frame->value->back();
    }
    if (child_path) *child_path = frame->path + "/" + frame->key;
    Json& slot = (*frame->value)[frame->key];
    slot = std::move(value);
    return &slot;
  }

  bool add(Json value) {
    place(std::move(value), nullptr);
    return true;
  }

  bool open(Json empty, bool is_array) {
    if (stack_.size() >= kMaxArgumentDepth) {
      failure = "the arguments are nested more than " + std::to_string(kMaxArgumentDepth) + " levels deep";
      return false;
    }
    std::string path;
    Json* value = place(std::move(empty), &path);
    // Pointers into the parent stay valid: nothing is added to it while this child is open.
    stack_.push_back(Frame{value, std::move(path), is_array, is_array, {}, 0, {}});
    return true;
  }

  bool close() {
    Frame& frame = stack_.back();
    if (frame.byte_mode) *frame.value = Json::binary(std::move(frame.bytes));
    stack_.pop_back();
    return true;
  }
};

std::string size_text(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::expected<ParsedArguments, std::string> parse_arguments(std::string_view text, std::size_t max_size) {
  if (text.size() > max_size) {
    return std::unexpected("the arguments are too large (" + size_text(text.size()) + "; at most " +
                           size_text(max_size) + ")");
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ParsedArguments{Json::object(), {}};

  ArgumentBuilder builder;
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    return std::unexpected(std::string("the arguments are not valid JSON: ") + e.what());
  }
  if (!ok) {
    return std::unexpected(builder.failure.empty() ? std::string("the arguments are not valid JSON")
                                                   : builder.failure);
  }
  if (!builder.root.is_object()) {
    return std::unexpected("the arguments must be a JSON object, not " + kind_of(builder.root));
  }
  return ParsedArguments{std::move(builder.root), std::move(builder.duplicate_keys)};
}

std::string json_kind(const Json& value) { return kind_of(value); }

}  // namespace typestead
