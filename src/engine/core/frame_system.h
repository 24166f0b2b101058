#pragma once
// A service that takes part in the frame. The engine calls each phase in frame order on every
// installed system, in installation order.

namespace salon::engine {

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void scene_built() {}  // a scene's objects exist; none of its created hooks ran yet
  virtual void begin_frame() {}  // after the clock advanced; pointer sampled here
  virtual void physics_step(float /*step*/) {}  // after the step hooks: sync, simulate, contacts
  virtual void ui_events() {}
  virtual void tweens(float /*dt*/) {}
  virtual void animation(float /*dt*/) {}
  virtual void particles(float /*dt*/) {}  // simulate and collide
  virtual void paint(float /*dt*/) {
  }                                // brushes at this update's collision points; counters advance
  virtual void particle_hits() {}  // particle-hit hooks, after painting
  virtual void camera_rigs(float /*dt*/) {}
  virtual void end_of_frame() {}                     // after destructions and a scene load
  virtual void render(bool /*scene_just_built*/) {}  // a frame that built a scene draws nothing new
  virtual void audio(float /*dt*/) {}
  virtual void scene_unloading() {}  // before the objects of a scene go
};

}  // namespace salon::engine
