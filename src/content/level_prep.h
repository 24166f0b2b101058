#pragma once
// What a level's build can have made ahead while the splash shows: the sound effects, the
// room's and the shop items' meshes, the dog's meshes and texture for the level's look, and the
// atlases its paintable meshes need. Queued as preparation steps (platform/preparation.h); the
// level's build finds them made.

namespace salon::content {

// `level` is 0 for the first level of the build.
void prepare_level(int level);

}  // namespace salon::content
