#pragma once
// Shows a frame drawn by a software GPU through the window system's own image of the window
// (on X11 a shared-memory one) rather than through the GL swap. Mesa's EGL swap on X11 sends a
// software frame's every pixel down the display's socket, some 8 MB at 1080x1920, which costs
// a frame more than reading the pixels back and handing them over in shared memory does.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

struct SDL_Window;

namespace salon::engine {

// Rows read bottom-up (as GL reads them), `row_bytes` each, written top-down into `into`
// whose rows lie `pitch` bytes apart; the bytes past each row's end are left alone.
void copy_rows_flipped(std::span<const std::uint8_t> bottom_up, int row_bytes, int rows,
                       std::uint8_t* into, int pitch);

class SurfacePresent {
 public:
  // Copies the window's GL back buffer, of `size` pixels, into the window's own image and
  // shows it. False, showing nothing, where the window has no such image of 32-bit pixels of
  // that size or the GL driver cannot read them in its order; the caller then swaps. The GL
  // back buffer keeps its pixels, since nothing swaps it.
  [[nodiscard]] bool show(SDL_Window* window, glm::ivec2 size);

 private:
  std::vector<std::uint8_t> rows_;
  bool checked_ = false;   // whether the driver was asked if it reads in the window's order
  bool given_up_ = false;  // no image at all for this window, or no BGRA reads: swap
};

}  // namespace salon::engine
