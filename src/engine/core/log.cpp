/*
 * Passes each message to one replaceable sink shared by the whole program, or to standard error
 * while none is set.
 */
#include "platform/log.h"

#include <cstdio>

namespace salon::log {
namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void message(Level level, std::string_view text) {
  if (sink()) {
    sink()(level, text);
    return;
  }
  const char* prefix = level == Level::Error     ? "error: "
                       : level == Level::Warning ? "warning: "
                                                 : "";
  // The precision limits the print, as a string_view need not be null-terminated.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void set_sink(Sink s) { sink() = std::move(s); }

}  // namespace salon::log
