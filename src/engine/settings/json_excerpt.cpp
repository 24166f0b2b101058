#include "platform/json_excerpt.h"

namespace salon::log {
namespace {

using Json = nlohmann::json;

std::string quoted(const std::string& text, std::size_t limit) {
  // Only the part that can show; invalid UTF-8 is replaced rather than thrown on.
  return Json(text.substr(0, limit)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends to out, stopping once out holds limit characters.
void append_excerpt(const Json& value, std::string& out, std::size_t limit) {
  if (out.size() >= limit) return;
  if (value.is_structured()) {
    const bool object = value.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() < limit; ++it) {
      if (!first) out += ',';
      first = false;
      if (object) out += quoted(it.key(), limit) + ':';
      append_excerpt(*it, out, limit);
    }
    out += object ? '}' : ']';
  } else if (value.is_string()) {
    out += quoted(value.get_ref<const std::string&>(), limit);
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string json_excerpt(const Json& value, std::size_t limit) {
  std::string text;
  append_excerpt(value, text, limit);
  if (text.size() > limit) text = text.substr(0, limit - 3) + "...";
  return text;
}

}  // namespace salon::log
