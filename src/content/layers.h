#pragma once
// Object layers of the salon level. The pet's collider is alone on its layer so the tools'
// raised ray finds it; fur pieces and bubbles sit on layers of their own, away from the
// pet's and the free surface's, so that the ray never tilts a tool onto them.

namespace salon::content::layers {

// The coat's markings share the pet's layer without a collider, so the paint reaches them.
inline constexpr int kPet = 8;          // the tools' modelLayer
inline constexpr int kFreeSurface = 9;  // the tools' freeShaver: the table top around the pet
inline constexpr int kFurPieces = 10;
inline constexpr int kBubbles = 11;
inline constexpr int kProps = 12;
// The fur shell the shaver's brush cuts; no collider lives on it.
inline constexpr int kFurCoat = 13;

[[nodiscard]] constexpr unsigned mask(int layer) { return 1u << layer; }

}  // namespace salon::content::layers
