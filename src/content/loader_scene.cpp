/*
 * The whole scene is one object that carries a Loader component.
 */
#include "content/loader_scene.h"

#include "game/flow/loader.h"
#include "platform/scene.h"

namespace salon::content {

void build_loader_scene() { create_object("Loader").add_component<Loader>(); }

}  // namespace salon::content
