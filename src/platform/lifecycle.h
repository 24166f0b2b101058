#pragma once
// The app as a whole: asking it to close, and whether it is in the background (minimised,
// hidden, or a phone's other app in front), where game time and sound are paused.

namespace salon::lifecycle {

// Closes the game at the end of this frame, through the same exit as a closed window (the
// last settings are written).
void request_quit();
[[nodiscard]] bool in_background();

}  // namespace salon::lifecycle
