// A frame handed to the window's own image: GL's rows come bottom-up, the window's top-down,
// and the window's rows may be longer than the frame's.

#include "engine/backend/surface_present.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace salon {
namespace {

TEST(SurfacePresent, RowsArriveTopDownAndThePaddingIsLeftAlone) {
  struct Case {
    int row_bytes, rows, pitch;
  };
  for (const Case c : {Case{8, 3, 8}, Case{8, 4, 12}, Case{4, 1, 4}}) {
    std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(c.row_bytes * c.rows));
    for (std::size_t i = 0; i < bottom_up.size(); ++i) bottom_up[i] = static_cast<std::uint8_t>(i);
    constexpr std::uint8_t kUntouched = 0xEE;
    std::vector<std::uint8_t> window(static_cast<std::size_t>(c.pitch * c.rows), kUntouched);
    engine::copy_rows_flipped(bottom_up, c.row_bytes, c.rows, window.data(), c.pitch);
    for (int y = 0; y < c.rows; ++y) {
      const int from = c.rows - 1 - y;  // the window's top row is GL's last
      for (int x = 0; x < c.pitch; ++x) {
        const std::uint8_t got = window[static_cast<std::size_t>(y * c.pitch + x)];
        if (x < c.row_bytes)
          EXPECT_EQ(got, bottom_up[static_cast<std::size_t>(from * c.row_bytes + x)])
              << "row " << y << " byte " << x << " of " << c.rows << " rows";
        else
          EXPECT_EQ(got, kUntouched) << "padding of row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace salon
