/*
 * Keeps delayed callbacks in one list and runs the due ones on each Update. Running and dismissing
 * an entry both just mark it; sweep() does the erasing. While Update walks the list the sweep
 * waits until the end, because erasing midway would shift entries under the index.
 */
#include "game/services/main_timer.h"

#include <algorithm>

#include "platform/time.h"

namespace salon {

void MainTimer::Add(Callback method, float inSeconds, std::string tag) {
  // The deadline is absolute: added at 10 s with a delay of 0.5, the entry runs on the first
  // Update at or past 10.5 s.
  events.push_back(TimedEvent{std::move(tag), time::now() + inSeconds, std::move(method)});
}

void MainTimer::Dismiss(const Callback& method) {
  auto it = std::find_if(events.begin(), events.end(),
                         [&](const TimedEvent& e) { return !e.dismissed && e.Method == method; });
  if (it == events.end()) return;
  it->dismissed = true;
  if (!walking_) sweep();
}

void MainTimer::Dismiss(std::string_view tag) {
  if (tag.empty()) return;
  auto it = std::find_if(events.begin(), events.end(),
                         [&](const TimedEvent& e) { return !e.dismissed && e.Tag == tag; });
  if (it == events.end()) return;
  it->dismissed = true;
  if (!walking_) sweep();
}

void MainTimer::Update() {
  if (events.empty()) return;
  walking_ = true;
  // The end is read afresh each step: entries added by a callback join this walk.
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].dismissed || events[i].TimeToExecute > time::now()) continue;
    // Copied: the callback may add entries and move the list.
    const Callback method = events[i].Method;
    method();
    // Looked up by index again, since the callback may have moved the storage. Until this mark the
    // running entry still counts as pending.
    events[i].dismissed = true;
  }
  walking_ = false;
  sweep();
}

void MainTimer::sweep() {
  std::erase_if(events, [](const TimedEvent& e) { return e.dismissed; });
}

std::size_t MainTimer::pending_count() const {
  return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                [](const TimedEvent& e) { return !e.dismissed; }));
}

}  // namespace salon
