// Fuzzes the script parser with every verb the game has: any text parses or gives one short
// message naming its line.

#include "app/script/script.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script/app_verbs.h"
#include "app/script/core_verbs.h"
#include "app/script/state_verbs.h"
#include "app/script/ui_verbs.h"
#include "fuzz_targets.h"

namespace salon::fuzz {

bool fuzz_script(const std::uint8_t* data, std::size_t size) {
  static const salon::app::VerbTable verbs = [] {
    salon::app::VerbTable table;
    salon::app::add_core_verbs(table);
    salon::app::add_ui_verbs(table);
    salon::app::add_state_verbs(table);
    salon::app::add_app_verbs(table);
    return table;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = salon::app::parse_script(text, verbs);
  if (auto* error = std::get_if<salon::app::ParseError>(&parsed)) {
    if (error->message.size() > 400 || error->message.rfind("script line ", 0) != 0) return false;
  }
  return true;
}

}  // namespace salon::fuzz
