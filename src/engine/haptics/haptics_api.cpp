// The platform's haptics entry over the running engine's haptics.

#include "engine/core/services.h"
#include "engine/haptics/haptics.h"
#include "engine/settings/settings_store.h"
#include "platform/assert.h"
#include "platform/haptics.h"

namespace salon::haptics {

void light_impact() {
  engine::Haptics* h = engine::services().haptics;
  SALON_ASSERT(h, "no engine is running; create an Engine first");
  // Haptics built alone (without stored settings) keep the default: on.
  if (const auto* stored = engine::services().settings;
      stored && stored->get_int(kEnabledSetting, 1) == 0)
    return;
  h->light_impact();
}

}  // namespace salon::haptics
