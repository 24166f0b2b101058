#pragma once
// Joining raw deflate streams compressed apart (a photo's strips, each on its own thread)
// into one: every stream but the last loses its final-block mark and ends in an empty stored
// block, which leaves it byte aligned, so the next stream's bytes follow directly.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace salon::engine {

// Rewrites the first `size` bytes of `stream` (one whole raw deflate stream) so that another
// may follow it; `size` becomes the new length. False, with `stream` unchanged, when the bytes
// are not one whole deflate stream.
[[nodiscard]] bool make_joinable(std::vector<std::uint8_t>& stream, std::size_t& size);

}  // namespace salon::engine
