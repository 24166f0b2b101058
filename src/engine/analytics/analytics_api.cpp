// The platform's analytics entry over the running engine's client.

#include "engine/analytics/analytics_client.h"
#include "engine/core/services.h"
#include "platform/analytics.h"
#include "platform/assert.h"

namespace salon::analytics {

Reporter& reporter() {
  engine::AnalyticsClient* client = engine::services().analytics;
  SALON_ASSERT(client, "no engine is running; create an Engine first");
  return *client;
}

}  // namespace salon::analytics
