#pragma once
// What the game and the page tell each other. The salon_page_* functions are the page's
// (salon_library.js); the rest is the C++ side's.

#include <glm/glm.hpp>
#include <string>

namespace salon::engine {
class GlContext;
}

extern "C" {
// The query argument's value into buffer (cut to size - 1 bytes); its length, -1 when absent.
int salon_page_query(const char* name, char* buffer, int size);
void salon_page_first_frame();
// After each frame: the game state's name. The page answers state() from it, as the demo
// program cannot be called into while a frame waits for the browser.
void salon_page_frame_done(const char* state);
// The frame summary (JSON), handed over when the game stops.
void salon_page_frames(const char* json);
void salon_page_stopped(int status);
// Only in the demo program: returns at the browser's next frame (the program's stack is
// saved and restored around the wait).
void salon_page_next_frame();
// A file of the data directory was written: the page flushes the browser's storage.
void salon_page_storage_changed();
// Offers the data directory's file to the player, as window.salon.download does.
void salon_page_download(const char* file_name);
}

namespace salon::web {

// The page's data directory (kept in the browser's storage) and the built-in demo script.
inline constexpr const char* kDataDir = "/data";
inline constexpr const char* kDemoScript = "/salon/demo.txt";

// A point in the game's screen pixels (origin bottom left) in CSS pixels of the canvas
// (origin top left): the inverse of what the window input does to a touch.
[[nodiscard]] glm::vec2 screen_to_css(const engine::GlContext& context, glm::vec2 screen);

void set_error(std::string why);
[[nodiscard]] const std::string& last_error();

}  // namespace salon::web
