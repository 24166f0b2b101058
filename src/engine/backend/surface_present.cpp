/*
 * Reads the finished frame back from GL, turns it the right way up and writes it into SDL's window
 * surface, which SDL then puts on screen. A driver without BGRA reads, or a window without a
 * surface, sets given_up_ and ends the attempts for good; other failures return false for this
 * frame and are tried again on the next call. The acceleration hint has to be set before the
 * surface is first asked for.
 */
#include "engine/backend/surface_present.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/log.h"

namespace salon::engine {
namespace {
constexpr GLenum kBgra = 0x80E1;  // GL_EXT_read_format_bgra's GL_BGRA_EXT
}  // namespace

void copy_rows_flipped(std::span<const std::uint8_t> bottom_up, int row_bytes, int rows,
                       std::uint8_t* into, int pitch) {
  const auto row = static_cast<std::size_t>(row_bytes);
  // Of 3 rows, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < rows; ++y)
    std::memcpy(into + static_cast<std::size_t>(rows - 1 - y) * static_cast<std::size_t>(pitch),
                bottom_up.data() + static_cast<std::size_t>(y) * row, row);
}

bool SurfacePresent::show(SDL_Window* window, glm::ivec2 size) {
  if (given_up_ || size.x <= 0 || size.y <= 0) return false;
  if (!checked_) {
    checked_ = true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || std::strstr(extensions, "GL_EXT_read_format_bgra") == nullptr) {
      given_up_ = true;
      return false;
    }
    // The window's own image, never one drawn by another GL context of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    log::warn(std::string("graphics: frames are swapped, the window has no image of its own: ") +
              SDL_GetError());
    given_up_ = true;
    return false;
  }
  // Little-endian 32-bit pixels with blue in the lowest byte: what GL reads as BGRA.
  const Uint32 format = surface->format->format;
  // given_up_ stays unset here, so a surface that matches on a later call is used again.
  if (surface->w != size.x || surface->h != size.y ||
      (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  // Four bytes a pixel: a 1080x1920 frame has rows of 4320 bytes and takes 8,294,400 in all.
  const int row_bytes = size.x * 4;
  rows_.resize(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows are multiples of 4 bytes, so GL adds no padding between them, as copy_rows_flipped
  // expects of its source.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size.x, size.y, kBgra, GL_UNSIGNED_BYTE, rows_.data());
  if (glGetError() != GL_NO_ERROR) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  copy_rows_flipped(rows_, row_bytes, size.y, static_cast<std::uint8_t*>(surface->pixels),
                    surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace salon::engine
