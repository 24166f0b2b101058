#pragma once
// Every analytics event the game sends goes through here, so names and payloads stay in one
// place: a call makes a single event and passes it to the shared reporter. Level events carry a
// single entry, {key: level number}.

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
