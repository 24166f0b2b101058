#pragma once
// The salon's colours (sRGB, as picked for the look). Everything the level draws
// takes its colours from here, so the room, the props and the UI read as one piece.

#include <glm/glm.hpp>

namespace salon::content::palette {

// #RRGGBB with full alpha.
[[nodiscard]] constexpr glm::vec4 hex(unsigned rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f, static_cast<float>(rgb & 0xFFu) / 255.0f,
          alpha};
}

inline constexpr glm::vec4 kMint = hex(0xBFE8DC);   // walls
inline constexpr glm::vec4 kBlush = hex(0xF6C9D0);  // tiles
inline constexpr glm::vec4 kWood = hex(0xD9A86C);   // floor
inline constexpr glm::vec4 kCream = hex(0xFFF3E0);  // furniture
inline constexpr glm::vec4 kCoral = hex(0xFF7A6B);  // accent
inline constexpr glm::vec4 kSky = hex(0x6EC6FF);    // accent
inline constexpr glm::vec4 kGold = hex(0xFFC83D);   // money

// Shades derived from the palette for trims, shadows and outlines (never black).
inline constexpr glm::vec4 kMintDeep = hex(0x8FCFBE);
inline constexpr glm::vec4 kBlushDeep = hex(0xE9A3AF);
inline constexpr glm::vec4 kWoodDeep = hex(0xB98550);
inline constexpr glm::vec4 kCreamDeep = hex(0xEADCC4);
inline constexpr glm::vec4 kCoralDeep = hex(0xD85A4C);
inline constexpr glm::vec4 kSkyDeep = hex(0x3E9FDB);
inline constexpr glm::vec4 kGoldDeep = hex(0xD99A12);
inline constexpr glm::vec4 kLeaf = hex(0x7CC98A);
inline constexpr glm::vec4 kLeafDeep = hex(0x4FA063);
inline constexpr glm::vec4 kSteel = hex(0xC9D3DA);
inline constexpr glm::vec4 kInk = hex(0x4A3B42);  // text and outlines: a warm plum, not black
inline constexpr glm::vec4 kWhite = hex(0xFFFFFF);
inline constexpr glm::vec4 kGreen = hex(0x5CCB6B);  // the done tick
inline constexpr glm::vec4 kGreenDeep = hex(0x3C9E4B);

}  // namespace salon::content::palette
