/*
 * Models the grooming tools from simple coloured shapes and sets them out around the table. Each
 * mesh function joins its shapes in the tool's own space, around its origin, and knows nothing of
 * where the tool will rest. build_station_props then makes one group per station state and hangs
 * the finished meshes under it, with positions from the caller and angles fixed here. The tools
 * share a single toon material, so a change to it shows on them all; only the guide line has its
 * own.
 */
#include "content/station_props.h"

#include <memory>

#include "content/layers.h"
#include "content/palette.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

// Makes a new material on each call; the builder calls it once and passes the result around. The
// base is white because the parts' colours are given to the mesh assembly instead.
std::shared_ptr<Material> prop_material() {
  auto m = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
  m->set_float(material_property::kRampThreshold, 0.5f);
  m->set_float(material_property::kRampSmooth, 0.06f);
  return m;
}

// A bare parent with no mesh and no placement of its own, so that a station's props can be shown
// or hidden together.
GameObject& group(const char* name) { return create_object(name); }

// The mesh and material are taken by value and moved into the renderer. Passing the same material
// to several props makes them share one object, not copies of it.
GameObject& prop(const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, glm::vec3 at,
                 glm::vec3 euler = glm::vec3(0.0f)) {
  GameObject& o = create_object(name, &parent);
  o.set_layer(layers::kProps);
  o.transform().set_position(at);
  o.transform().set_euler_angles(euler);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.shared_material = std::move(material);
  return o;
}

// Pet clippers: a chunky rounded body, a cream grip band and a wide steel blade at +y.
std::shared_ptr<Mesh> shaver_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.capsule(), place({0, 0, 0}, {}, {0.1f, 0.09f, 0.075f}), kSky);
  a.add(k.cylinder(), place({0, -0.02f, 0}, {}, {0.105f, 0.05f, 0.08f}), kCream);
  a.add(k.box(), place({0, 0.1f, 0}, {}, {0.1f, 0.04f, 0.06f}), kSkyDeep);
  a.add(k.box(), place({0, 0.13f, 0}, {}, {0.12f, 0.025f, 0.05f}), kSteel);
  // Six teeth, centred from x = -0.05 to 0.05 in steps of 0.02 and set just above the blade. The
  // trimming tools centre the blade's collider at y = 0.12 on this object, so moving the blade or
  // teeth means moving that collider too.
  for (int i = 0; i < 6; ++i)
    a.add(k.box(),
          place({-0.05f + 0.02f * static_cast<float>(i), 0.15f, 0.012f}, {}, {0.01f, 0.02f, 0.02f}),
          kSteel);
  a.add(k.sphere(), place({0, 0.02f, 0.038f}, {}, {0.03f, 0.03f, 0.012f}), kCoral);  // the switch
  a.add(k.cylinder(), place({0, -0.1f, 0}, {}, {0.03f, 0.04f, 0.03f}), kInk);        // the cord
  return a.finish();
}

// A dashed coral line along the dog's back: where to shave first.
std::shared_ptr<Mesh> guide_mesh(const MeshKit& k) {
  MeshAssembly a;
  // Seven dashes centred from z = -0.42 to 0.42, evenly about the origin. The trimming tools
  // replace this mesh with one fitted to the coat when the dog's rig has a "Spine" bone, so this
  // straight line stays only without one.
  for (int i = 0; i < 7; ++i) {
    const float z = -0.42f + 0.14f * static_cast<float>(i);
    a.add(k.box(), place({0, 0, z}, {}, {0.05f, 0.02f, 0.08f}), kCoral);
  }
  return a.finish();
}

// A steel grooming arch over the table, with a loop for the lead.
std::shared_ptr<Mesh> cage_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.cylinder(), place({0.62f, 0.55f, -0.7f}, {}, {0.05f, 1.1f, 0.05f}), kSteel);
  a.add(k.cylinder(), place({-0.62f, 0.55f, -0.7f}, {}, {0.05f, 1.1f, 0.05f}), kSteel);
  // The quarter turn about z lays the cylinder along x. Its length, 1.24, is twice the posts'
  // offset of 0.62, and its height is the posts' 1.1, so these numbers must change together.
  a.add(k.cylinder(), place({0, 1.1f, -0.7f}, {0, 0, 90}, {0.05f, 1.24f, 0.05f}), kSteel);
  a.add(k.cylinder(), place({0, 1.1f, -0.7f}, {0, 0, 0}, {0.09f, 0.06f, 0.09f}), kCoral);
  return a.finish();
}

// Stacked upwards along y: body, domed shoulder, cap, and a small dark nozzle pushed towards +z to
// mark the front. The label band is slightly wider than the body, 0.094 against 0.09, so that it
// shows outside it.
std::shared_ptr<Mesh> spray_can_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.cylinder(), place({0, 0, 0}, {}, {0.09f, 0.18f, 0.09f}), kCoral);
  a.add(k.cylinder(), place({0, 0.03f, 0}, {}, {0.094f, 0.06f, 0.094f}), kCream);
  a.add(k.sphere(), place({0, 0.09f, 0}, {}, {0.09f, 0.045f, 0.09f}), kSteel);
  a.add(k.cylinder(), place({0, 0.12f, 0}, {}, {0.04f, 0.04f, 0.04f}), kCoralDeep);
  a.add(k.box(), place({0, 0.13f, 0.025f}, {}, {0.015f, 0.015f, 0.03f}), kInk);
  return a.finish();
}

// Both slabs have the same 0.2 by 0.12 footprint, so they read as one two-coloured block.
std::shared_ptr<Mesh> eraser_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.box(), place({0, 0, 0}, {}, {0.2f, 0.09f, 0.12f}), kSky);
  a.add(k.box(), place({0, 0.06f, 0}, {}, {0.2f, 0.04f, 0.12f}), kCream);
  return a.finish();
}

// A shallow tray with a row of paint pots along x.
std::shared_ptr<Mesh> paint_tray_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.box(), place({0, 0, 0}, {}, {0.5f, 0.04f, 0.22f}), kCream);
  const glm::vec4 paints[] = {kCoral, kSky, kGold, kLeaf};
  // The pots stand at x = -0.18, -0.06, 0.06 and 0.18. The count must match the paints array,
  // which is indexed by i.
  for (int i = 0; i < 4; ++i) {
    const float x = -0.18f + 0.12f * static_cast<float>(i);
    a.add(k.cylinder(), place({x, 0.05f, 0}, {}, {0.09f, 0.07f, 0.09f}), kWhite);
    // Narrower than the pot, 0.075 against 0.09, so a white rim stays visible around the paint.
    a.add(k.cylinder(), place({x, 0.085f, 0}, {}, {0.075f, 0.01f, 0.075f}), paints[i]);
  }
  return a.finish();
}

// The capsule is turned about z to lie on its side along x; two white balls of different sizes sit
// on top as suds.
std::shared_ptr<Mesh> soap_bar_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.capsule(), place({0, 0, 0}, {0, 0, 90}, {0.09f, 0.08f, 0.12f}), kBlush);
  a.add(k.sphere(), place({0.02f, 0.05f, 0.02f}, {}, glm::vec3(0.05f)), kWhite);
  a.add(k.sphere(), place({-0.05f, 0.05f, -0.02f}, {}, glm::vec3(0.035f)), kWhite);
  return a.finish();
}

// A foam gun: body, grip and a wide nozzle along +z.
std::shared_ptr<Mesh> foam_nozzle_mesh(const MeshKit& k) {
  MeshAssembly a;
  // Compact, so that resting near the lens it does not fill the corner of the view.
  a.add(k.capsule(), place({0, 0, 0}, {90, 0, 0}, {0.07f, 0.1f, 0.07f}), kMintDeep);
  // Tilted about x, so the grip slants instead of hanging straight down from the body.
  a.add(k.box(), place({0, -0.05f, -0.04f}, {-35, 0, 0}, {0.04f, 0.045f, 0.045f}), kCream);
  a.add(k.cone(), place({0, 0, 0.13f}, {90, 0, 0}, {0.08f, 0.08f, 0.08f}), kSteel);
  a.add(k.low_sphere(), place({0, 0.055f, 0.02f}, {}, glm::vec3(0.055f)), kWhite);
  return a.finish();
}

// A hand shower spraying along +z: a sky handle, a white head with a deep-blue rim and a blue
// face. From behind, as the camera mostly sees it, it still reads as a shower head.
std::shared_ptr<Mesh> water_nozzle_mesh(const MeshKit& k) {
  MeshAssembly a;
  // A short grip: resting near the lens, a long one would reach across the view.
  a.add(k.capsule(), place({0, -0.05f, -0.01f}, {-10, 0, 0}, {0.028f, 0.045f, 0.028f}), kSky);
  a.add(k.cylinder(), place({0, 0, 0.02f}, {90, 0, 0}, {0.1f, 0.03f, 0.1f}), kWhite);
  // The rim is a little wider than the white head and sits at its back, so it shows from behind
  // and around the edge.
  a.add(k.cylinder(), place({0, 0, 0.004f}, {90, 0, 0}, {0.104f, 0.008f, 0.104f}), kSkyDeep);
  // The face sits at the front and is narrower than the head, which leaves a white ring around it.
  a.add(k.cylinder(), place({0, 0, 0.036f}, {90, 0, 0}, {0.084f, 0.006f, 0.084f}), kSky);
  a.add(k.low_sphere(), place({0, 0, -0.004f}, {}, glm::vec3(0.03f)), kCoral);
  return a.finish();
}

// A hair dryer blowing along +z.
std::shared_ptr<Mesh> fan_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.sphere(), place({0, 0, -0.02f}, {}, {0.16f, 0.16f, 0.2f}), kCoral);
  a.add(k.cylinder(), place({0, 0, 0.12f}, {90, 0, 0}, {0.1f, 0.14f, 0.1f}), kCoral);
  // A dark ring, wider than the barrel, marks the end the air leaves by; the pale disc at negative
  // z closes the back.
  a.add(k.cylinder(), place({0, 0, 0.19f}, {90, 0, 0}, {0.11f, 0.02f, 0.11f}), kInk);
  a.add(k.capsule(), place({0, -0.13f, -0.03f}, {-12, 0, 0}, {0.055f, 0.11f, 0.055f}), kCream);
  a.add(k.cylinder(), place({0, 0, -0.13f}, {90, 0, 0}, {0.12f, 0.02f, 0.12f}), kCreamDeep);
  return a.finish();
}

}  // namespace

// Each call creates a fresh set of objects. Every pointer in the result is set on return, and they
// are plain pointers that own nothing.
StationProps build_station_props(const MeshKit& kit, const PropPlaces& at) {
  StationProps p;
  const auto material = prop_material();
  const glm::vec3 feet = at.pet_feet;
  p.cutting = &group("CuttingProps");
  p.shaver = &prop("Shaver", *p.cutting, shaver_mesh(kit), material, at.shaver, {0, 180, -20});
  // The tag goes on the tool and not on its group, because the blade's collider is later added to
  // this same object.
  p.shaver->set_tag("Shaver");
  // A separate, slightly see-through material, so that changing the guide's look leaves the tools
  // alone.
  auto guide_material =
      std::make_shared<Material>(ShaderKind::Transparent, glm::vec4(1, 1, 1, 0.9f));
  p.guide_line = &prop("GuideLine", *p.cutting, guide_mesh(kit), guide_material,
                       feet + glm::vec3(0, 0.93f, 0));
  // The arch is modelled upwards from y = 0, so it stands at the feet with no offset, unlike the
  // guide, which is raised 0.93 to the back.
  p.cage = &prop("Cage", *p.cutting, cage_mesh(kit), material, feet);

  p.colour_tools = &group("ColourTools");
  p.spray_can =
      &prop("SprayCan", *p.colour_tools, spray_can_mesh(kit), material, at.spray_can, {0, 200, 0});
  p.eraser = &prop("Eraser", *p.colour_tools, eraser_mesh(kit), material, at.eraser, {0, 160, 0});

  // The soap, rinsing, drying and tray props are not returned one by one; callers reach them
  // through their groups.
  p.soap = &group("SoapProps");
  prop("SoapBar", *p.soap, soap_bar_mesh(kit), material, at.soap_bar, {0, 25, 0});
  prop("FoamNozzle", *p.soap, foam_nozzle_mesh(kit), material, at.foam_nozzle, {0, 215, 0});

  p.wash = &group("WashProps");
  prop("WaterNozzle", *p.wash, water_nozzle_mesh(kit), material, at.water_nozzle, {10, 220, 0});

  p.fan = &group("FanProps");
  prop("Fan", *p.fan, fan_mesh(kit), material, at.fan, {5, 135, 0});

  // The tray has its own group, apart from the can and eraser, so the two can be shown at
  // different times.
  p.colour_extras = &group("ColourExtras");
  prop("PaintTray", *p.colour_extras, paint_tray_mesh(kit), material, at.paint_tray, {0, -10, 0});
  return p;
}

}  // namespace salon::content
