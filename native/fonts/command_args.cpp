// The argument readers of the bridge and the texts they fail with.
#include <algorithm>
#include <limits>

#include "fonts/command_table.h"
#include "fonts/json_args.h"

namespace typestead {
namespace {

// Stands in for an absent key, so the readers treat a missing argument and an explicit null alike.
// It has static lifetime because value() hands out references to it.
const Json kNull = nullptr;

// Numbers are quoted with their value, as in "found the number 300"; other values are named only
// by kind, which keeps long strings and arrays out of the error text.
std::string found(const Json& value) {
  if (value.is_number_integer()) return "found the number " + value.dump();
  if (value.is_number_float()) return "found the real number " + value.dump();
  return "found " + json_kind(value);
}

// A binary value (an array of small integers) read element by element like any array.
std::size_t array_size(const Json& value) {
  return value.is_binary() ? value.get_binary().size() : value.size();
}
// Returns by value because a byte inside a binary value has no Json element of its own to refer
// to.
Json array_element(const Json& value, std::size_t index) {
  if (value.is_binary()) return Json(static_cast<std::uint64_t>(value.get_binary()[index]));
  return value[index];
}

}  // namespace

// Throws and does not return, so callers use the value after the check without an else branch.
// dispatch turns the ArgumentError into the failure answer.
void CommandArgs::fail_missing(std::string_view key) const {
  throw ArgumentError{"command " + std::string(command_) + " is missing its argument \"" + std::string(key) + "\""};
}

void CommandArgs::fail_invalid(std::string_view key, std::string_view reason) const {
  throw ArgumentError{"command " + std::string(command_) + " got an invalid argument \"" + std::string(key) +
                      "\": " + std::string(reason)};
}

// The reference points into the argument object or at kNull, so it must not be kept longer than
// the arguments themselves.
const Json& CommandArgs::value(std::string_view key) const {
  auto it = object_.find(std::string(key));
  return it == object_.end() ? kNull : *it;
}

std::string CommandArgs::text(std::string_view key) const {
  const Json& v = value(key);
  if (v.is_null()) fail_missing(key);
  if (!v.is_string()) fail_invalid(key, "expected a string, " + found(v));
  return v.get<std::string>();
}

std::optional<std::string> CommandArgs::optional_text(std::string_view key) const {
  const Json& v = value(key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) fail_invalid(key, "expected a string or null, " + found(v));
  return v.get<std::string>();
}

std::optional<bool> CommandArgs::optional_flag(std::string_view key) const {
  const Json& v = value(key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_boolean()) fail_invalid(key, "expected a boolean or null, " + found(v));
  return v.get<bool>();
}

std::optional<std::uint32_t> CommandArgs::optional_u32(std::string_view key) const {
  const Json& v = value(key);
  if (v.is_null()) return std::nullopt;
  // The 64-bit value is compared before it is narrowed, so 4294967296 is refused instead of
  // wrapping to 0. Negative numbers and reals such as 1.0 fail the unsigned test.
  const bool whole_in_range =
      v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  if (!whole_in_range) fail_invalid(key, "expected a whole number from 0 to 4294967295, " + found(v));
  return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}

std::vector<std::uint8_t> CommandArgs::bytes(std::string_view key) const {
  const Json& v = value(key);
  if (v.is_null()) fail_missing(key);
  // Binary elements are bytes already, so they need no range check.
  if (v.is_binary()) return v.get_binary();
  if (!v.is_array()) fail_invalid(key, "expected an array of byte values 0-255, " + found(v));
  // The parser keeps arrays of small integers as binary, so this array holds something else.
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Json& element = v[i];
    // An unsigned value too large for int64 turns negative in the conversion, so the test below
    // zero refuses it as well.
    if (!element.is_number_integer() || element.get<std::int64_t>() < 0 || element.get<std::int64_t>() > 255) {
      fail_invalid(key, "expected byte values 0-255, " + found(element) + " at index " + std::to_string(i));
    }
  }
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  // Every element has passed the check by now, so the cast loses nothing; an empty array gives an
  // empty vector.
  for (const Json& element : v) out.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  return out;
}

// The request record of the instance export, in the words of a strict record reader: a repeated
// or missing field, or an array of the wrong length, is named as such.
VfExportRequest read_export_request(const CommandArgs& args, std::string_view key) {
  const Json& v = args.value(key);
  if (v.is_null()) args.fail_missing(key);
  // Throws through fail_invalid, so the code after each failed check is not reached and the three
  // field pointers are set before they are read.
  auto invalid = [&](const std::string& reason) { args.fail_invalid(key, reason); };

  const Json* font_id = nullptr;
  const Json* axes = nullptr;
  const Json* suffix = nullptr;
  Json array_values[3];
  if (v.is_object()) {
    // Repeated keys are recorded by their path, so for the key "request" the lookup is
    // "/request/font_id". They need this separate list because the parsed object holds a single
    // value per key.
    const std::string pointer = "/" + std::string(key) + "/";
    for (const char* field : {"font_id", "axes", "family_suffix"}) {
      const auto& dups = args.duplicate_keys();
      if (std::find(dups.begin(), dups.end(), pointer + field) != dups.end()) {
        invalid(std::string("duplicate field `") + field + "`");
      }
    }
    if (!v.contains("font_id")) invalid("missing field `font_id`");
    if (!v.contains("axes")) invalid("missing field `axes`");
    font_id = &v["font_id"];
    axes = &v["axes"];
    // Only the suffix may be left out; pointing at kNull makes that the same as sending null.
    suffix = v.contains("family_suffix") ? &v["family_suffix"] : &kNull;
  } else if (v.is_array() || v.is_binary()) {
    const std::size_t n = array_size(v);
    if (n < 3) invalid("invalid length " + std::to_string(n) + ", expected struct VfExportRequest with 3 elements");
    if (n > 3) invalid("invalid length " + std::to_string(n) + ", expected fewer elements in array");
    // The elements are copied into locals that live until the function returns, so the pointers
    // set below stay valid for binary input too.
    for (std::size_t i = 0; i < 3; ++i) array_values[i] = array_element(v, i);
    font_id = &array_values[0];
    axes = &array_values[1];
    suffix = &array_values[2];
  } else {
    invalid("expected struct VfExportRequest (an object or an array of three elements), " + found(v));
  }

  VfExportRequest request;
  // Fields are checked in a fixed order, so with several bad ones the error names the first.
  if (!font_id->is_string()) invalid("font_id: expected a string, " + found(*font_id));
  request.font_id = font_id->get<std::string>();

  if (!axes->is_object()) invalid("axes: expected an object of axis tags and numbers, " + found(*axes));
  // An empty object is accepted and leaves the axis list empty. Integers and reals both pass and
  // are stored as float.
  for (const auto& [tag, number] : axes->items()) {
    if (!number.is_number()) invalid("axes: expected a number for \"" + tag + "\", " + found(number));
    request.axes.emplace_back(tag, number.get<float>());
  }

  if (!suffix->is_null()) {
    if (!suffix->is_string()) invalid("family_suffix: expected a string or null, " + found(*suffix));
    request.family_suffix = suffix->get<std::string>();
  }
  return request;
}

}  // namespace typestead
