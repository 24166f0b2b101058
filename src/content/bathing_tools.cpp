#include "content/bathing_tools.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>

#include "content/foam_bubbles.h"
#include "content/layers.h"
#include "content/palette.h"
#include "content/sound_wiring.h"
#include "content/sounds/sound_bank.h"
#include "game/bathing/animation_controller.h"
#include "game/bathing/bubble_controller.h"
#include "game/bathing/dryer_follow.h"
#include "game/bathing/fan_controller.h"
#include "game/bathing/foam_controller.h"
#include "game/bathing/hit_fan.h"
#include "game/bathing/hit_foam.h"
#include "game/bathing/hit_water.h"
#include "game/bathing/shower_controller.h"
#include "game/bathing/soap_controller.h"
#include "game/bathing/wash_controller.h"
#include "game/bathing/water_controller.h"
#include "game/camera/ride_with_view.h"
#include "game/services/audio_manager.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

GameObject& child(GameObject& group, std::string_view name) {
  for (GameObject* c : group.transform().children())
    if (c->name() == name) return *c;
  SALON_ASSERT(false,
               "a bathing prop is missing from its station group; build it in station_props");
  return group;
}

// World rotation whose forward axis points from `from` to `to`, world up kept up.
glm::quat aim_rotation(glm::vec3 from, glm::vec3 to) {
  return glm::quatLookAtLH(glm::normalize(to - from), glm::vec3(0, 1, 0));
}

// A nozzle's burst as it is grabbed lands on top of its jet's own loop; at full volume the
// two together would stand out over every other sound.
constexpr float kBurstVolume = 0.7f;

AudioManager& sound_player(GameObject& o, std::vector<std::shared_ptr<AudioClip>> clips,
                           float gap) {
  auto& source = o.add_component<AudioSource>();
  source.clip = clips.front();
  auto& player = o.add_component<AudioManager>();
  player.clips = std::move(clips);
  player.delayBetweenClip = gap;
  return player;
}

// A jet of small particles from the tool's nozzle along its forward axis. Hits on the bubbles'
// triggers are reported (they fly through them); the dog stops them.
ParticleEmitter& jet(GameObject& o, glm::vec4 colour, float speed, float size, std::uint32_t mask) {
  auto& e = o.add_component<ParticleEmitter>();
  e.rate = 70.0f;
  e.lifetime = 0.9f;
  e.start_speed = speed;
  e.cone_degrees = 12.0f;
  e.start_size = size;
  e.gravity = {0, -1.2f, 0};
  e.color = colour;
  e.max_particles = 120;
  e.collide = true;
  e.collision_mask = mask;
  e.max_casts = 120;
  e.response = ParticleEmitter::Response::Kill;
  e.hit_triggers = true;
  e.send_hits = true;
  return e;
}

std::shared_ptr<Mesh> washer_mesh(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.cylinder(), place({0, 0, 0}, {90, 0, 0}, {0.2f, 0.05f, 0.2f}), kSteel);
  a.add(k.cylinder(), place({0, 0, 0.03f}, {90, 0, 0}, {0.16f, 0.01f, 0.16f}), kSky);
  a.add(k.capsule(), place({0, 0.1f, -0.08f}, {-35, 0, 0}, {0.04f, 0.12f, 0.04f}), kSteel);
  return a.finish();
}

void wire_soap_station(BathingTools& t, GameObject& soap_props,
                       const std::vector<Ref<GameObject>>& bubbles, glm::vec3 aim) {
  const std::uint32_t pet = layers::mask(layers::kPet);

  GameObject& bar = child(soap_props, "SoapBar");
  auto& bar_box = bar.add_component<BoxCollider>();
  bar_box.size = {0.26f, 0.14f, 0.16f};
  bar.add_component<RigidBody>().kind = BodyKind::Kinematic;  // so it meets the bubbles' triggers
  auto& soap = bar.add_component<SoapController>();
  soap.audio = &sound_player(bar, {foam_squish()}, 0.2f);
  bar.get_component<AudioSource>()->set_volume(0.5f);
  soap.modelLayer = pet;
  soap.freeShaver = layers::mask(layers::kFreeSurface);
  soap.bubbles = bubbles;
  t.soap = &soap;

  GameObject& nozzle = child(soap_props, "FoamNozzle");
  nozzle.transform().set_rotation(aim_rotation(nozzle.transform().position(), aim));
  nozzle.add_component<BoxCollider>().size = {0.24f, 0.3f, 0.42f};  // generous, for the finger
  GameObject& foam_jet = create_object("FoamJet", &nozzle);
  foam_jet.transform().set_local_position({0, 0, 0.2f});
  auto& foam = nozzle.add_component<FoamController>();
  foam.audio = &sound_player(nozzle, foam_bursts(), 0.25f);
  nozzle.get_component<AudioSource>()->set_volume(kBurstVolume);
  foam.spray = &jet(foam_jet, kWhite, 3.2f, 0.06f, pet | layers::mask(layers::kBubbles));
  add_jet_sound(foam_jet, foam_stream(), 0.5f);
  t.foam = &foam;
  auto& foam_hits = foam_jet.add_component<HitFoam>();
  foam_hits.bubbles = bubbles;
  foam_hits.particles = {foam.spray};
  t.foam_hits = &foam_hits;

  GameObject& spreader = create_object("BubbleSpreader", &soap_props);
  auto& shower = spreader.add_component<ShowerController>();
  shower.audio = &sound_player(spreader, {foam_squish()}, 0.15f);
  shower.anim = t.reaction;
  shower.modelLayer = pet;
  shower.bubbles = bubbles;
  t.spreader = &shower;
}

void wire_rinse_station(const MeshKit& kit, BathingTools& t, GameObject& wash_props,
                        const std::vector<Ref<GameObject>>& bubbles, glm::vec3 aim) {
  const std::uint32_t pet = layers::mask(layers::kPet);
  const glm::vec4 water_blue = glm::mix(kSky, kSkyDeep, 0.3f);

  GameObject& nozzle = child(wash_props, "WaterNozzle");
  nozzle.transform().set_rotation(aim_rotation(nozzle.transform().position(), aim));
  nozzle.add_component<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
  GameObject& water_jet = create_object("WaterJet", &nozzle);
  water_jet.transform().set_local_position({0, 0, 0.1f});
  auto& water = nozzle.add_component<WaterController>();
  water.audio = &sound_player(nozzle, water_bursts(), 0.25f);
  nozzle.get_component<AudioSource>()->set_volume(kBurstVolume);
  water.spray = &jet(water_jet, water_blue, 4.0f, 0.022f, pet | layers::mask(layers::kBubbles));
  add_jet_sound(water_jet, water_stream(), 0.7f);
  water.spray->stretch = 0.05f;       // streaks of water
  water.spray->cone_degrees = 14.0f;  // a wide shower head: it rinses a patch at a time
  water.spray->rate = 110.0f;
  water.spray->max_particles = 160;
  water.spray->max_casts = 160;
  t.water = &water;
  auto& water_hits = water_jet.add_component<HitWater>();
  water_hits.bubbles = bubbles;
  water_hits.particles = {water.spray};
  t.water_hits = &water_hits;

  // The washer: a shower head up to the dog's right whose left axis points at the dog.
  GameObject& washer = create_object("Washer", &wash_props);
  washer.set_layer(layers::kProps);
  const glm::vec3 head = aim + glm::vec3(0.75f, 0.75f, -0.1f);
  const glm::quat face = aim_rotation(head, aim);  // forward at the dog
  // Turn a quarter about the local up so the left axis takes the forward's place.
  washer.transform().set_position_and_rotation(
      head, face * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto& washer_look = washer.add_component<MeshRenderer>();
  washer_look.mesh = washer_mesh(kit);
  washer_look.shared_material = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
  GameObject& spout = create_object("WasherWater", &washer);
  spout.transform().set_rotation(face);
  auto& rain = spout.add_component<ParticleEmitter>();
  rain.rate = 90.0f;
  rain.lifetime = 0.7f;
  rain.start_speed = 2.2f;
  rain.cone_degrees = 14.0f;
  rain.start_size = 0.03f;
  rain.gravity = {0, -3.0f, 0};
  rain.color = water_blue;
  rain.stretch = 0.06f;
  rain.max_particles = 90;
  rain.collide = true;  // the water stops on the dog rather than passing through it
  rain.collision_mask = pet;
  rain.max_casts = 90;
  add_jet_sound(spout, water_stream(), 0.25f);  // a softer patter than the hand nozzle's

  // Loose bubbles the washer scatters: each pops on the first thing it bumps into.
  GameObject& templates = create_object("BubbleTemplates", &wash_props);
  templates.set_active(false);
  GameObject& loose = create_object("LooseBubble", &templates);
  loose.set_layer(layers::kBubbles);
  loose.transform().set_local_scale(glm::vec3(0.6f));
  auto& loose_look = loose.add_component<MeshRenderer>();
  loose_look.mesh =
      bubbles.empty() ? nullptr : bubbles.front()->get_component<MeshRenderer>()->mesh;
  loose_look.shared_material = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
  loose.add_component<SphereCollider>().radius = 0.04f;
  auto& body = loose.add_component<RigidBody>();
  body.kind = BodyKind::Dynamic;
  body.mass = 0.01f;
  loose.add_component<BubbleController>();

  auto& wash = washer.add_component<WashController>();
  wash.anim = t.reaction;
  wash.bubble = &loose;
  wash.modelLayer = pet;
  wash.bubbles = bubbles;
  wash.water = &rain;
  t.washer = &wash;
}

void wire_drying_station(BathingTools& t, GameObject& fan_props, glm::vec3 aim) {
  GameObject& fan = child(fan_props, "Fan");
  fan.transform().set_rotation(aim_rotation(fan.transform().position(), aim));
  GameObject& air = create_object("FanAir", &fan);
  air.transform().set_local_position({0, 0, 0.22f});
  auto& e = air.add_component<ParticleEmitter>();
  e.rate = 45.0f;
  e.lifetime = 0.8f;
  e.start_speed = 2.4f;
  e.cone_degrees = 12.0f;
  e.start_size = 0.05f;
  e.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.45f);  // a faint warm breath
  e.stretch = 0.05f;
  e.max_particles = 60;
  e.collide = true;
  e.collision_mask = layers::mask(layers::kPet);
  e.max_casts = 60;
  e.send_hits = true;
  add_jet_sound(air, fan_whoosh(), 0.8f);
  auto& hits = air.add_component<HitFan>();
  hits.modelLayer = e.collision_mask;
  t.fan_hits = &hits;
  auto& dryer = fan.add_component<FanController>();
  dryer.anim = t.reaction;
  dryer.modelLayer = e.collision_mask;
  dryer.water = &e;
  dryer.waterScale = 0.1f;  // the drops' own scale, so the first does not jump
  t.fan = &dryer;
  auto& follow = fan.add_component<DryerFollow>();
  follow.aim = aim;
  follow.modelLayer = e.collision_mask;
}

}  // namespace

BathingTools build_bathing_tools(const MeshKit& kit, const StationProps& props, const DogParts& dog,
                                 glm::vec3 aim, int bubble_count, int drop_count, CameraRig& view) {
  BathingTools t;
  // The dog's own reaction driver tells the stroke-driven tools when the dog is worked on.
  t.reaction = dog.dog->get_component<AnimationController>();
  SALON_ASSERT(t.reaction, "give the dog its animation drivers before the bathing tools");

  t.bubbles = build_foam_bubbles(*dog.dog, bubble_count);
  t.drops = build_water_drops(kit, *dog.dog, drop_count);
  std::vector<Ref<GameObject>> bubbles(t.bubbles.begin(), t.bubbles.end());

  wire_soap_station(t, *props.soap, bubbles, aim);
  wire_rinse_station(kit, t, *props.wash, bubbles, aim);
  wire_drying_station(t, *props.fan, aim);
  // The bath view is still blending in when the soap station opens: its tools show at once.
  for (GameObject* tool : {&child(*props.soap, "SoapBar"), &child(*props.soap, "FoamNozzle"),
                           &child(*props.wash, "WaterNozzle"), &child(*props.fan, "Fan")})
    tool->add_component<RideWithView>().view = &view;
  return t;
}

}  // namespace salon::content
