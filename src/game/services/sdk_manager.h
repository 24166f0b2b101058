#pragma once
// The game's one road to the analytics service: each call builds one event and hands it to the
// shared reporter. Level events carry one entry {key: level number}.

#include <string>

namespace salon {

class SdkManager {
 public:
  SdkManager() = delete;

  static void SendLevelEvent(const std::string& eventName, int level);     // "Level_Start"
  static void SendLevelEndEvent(const std::string& eventName, int level);  // "Level_Finish"
  static void SendShopEvents(const std::string& eventName, int level);     // "Shop_Open"
  static void SendGalleryEvents(const std::string& eventName, int level);  // "Gallery_Open"
  static void SendLevelStart();                                            // "Level_Start", no map
  static void SendEvent(const std::string& eventName);
  static void SendEventsBuffer();
};

}  // namespace salon
