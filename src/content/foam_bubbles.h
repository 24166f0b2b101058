#pragma once
// The foam coat of the bathing stations: many small bubbles spread over the shorn dog's
// surface, each its own object tagged "Bubble" with a trigger collider on the bubbles' layer,
// starting too small to draw (the tools grow them); and the water drops the rinse leaves on
// the coat, each a dripping emitter with a glossy droplet the fan shrinks.

#include <vector>

#include "content/mesh_kit.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace salon::content {

// The scale bubbles start at: small but not zero, so their triggers can be touched.
inline constexpr float kBubbleStartScale = 0.06f;
// Bubbles no bigger than this are not drawn: at the start scale one is a white speck.
inline constexpr float kBubbleShownAbove = 1.25f * kBubbleStartScale;

// `count` bubbles under `dog` (which stands at its origin, in its own units), listed from
// the tail to the head, so the spreader and the washer seem to work along the dog.
[[nodiscard]] std::vector<GameObject*> build_foam_bubbles(GameObject& dog, int count);

// `count` drops under `dog` on the top of its coat, switched off until the rinse.
[[nodiscard]] std::vector<ParticleEmitter*> build_water_drops(const MeshKit& kit, GameObject& dog,
                                                              int count);

}  // namespace salon::content
