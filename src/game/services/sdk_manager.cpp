/*
 * Passes events to the shared analytics reporter. The calls that take a level go through
 * report_with_level, the other events carry no parameters, and SendEventsBuffer flushes the
 * reporter.
 */
#include "game/services/sdk_manager.h"

#include "platform/analytics.h"

namespace salon {
namespace {

// `event` is the name reported and `key` labels its one parameter: SendLevelEvent("Dog", 3)
// reports "Level_Start" with {Dog: 3}.
void report_with_level(const char* event, const std::string& key, int level) {
  // A fresh map per call: no two reports share parameters.
  analytics::Params params;
  params[key] = static_cast<std::int32_t>(level);
  analytics::reporter().report(event, params);
}

}  // namespace

void SdkManager::SendLevelEvent(const std::string& eventName, int level) {
  report_with_level("Level_Start", eventName, level);
}
void SdkManager::SendLevelEndEvent(const std::string& eventName, int level) {
  report_with_level("Level_Finish", eventName, level);
}
void SdkManager::SendShopEvents(const std::string& eventName, int level) {
  report_with_level("Shop_Open", eventName, level);
}
void SdkManager::SendGalleryEvents(const std::string& eventName, int level) {
  report_with_level("Gallery_Open", eventName, level);
}
// Shares its event name with SendLevelEvent; only the absent parameter tells the two apart.
void SdkManager::SendLevelStart() { analytics::reporter().report("Level_Start"); }
void SdkManager::SendEvent(const std::string& eventName) {
  analytics::reporter().report(eventName);
}
void SdkManager::SendEventsBuffer() { analytics::reporter().flush(); }

}  // namespace salon
