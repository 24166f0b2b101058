#pragma once
// The colouring station's spray can. A press on the can takes it; once the finger has stayed
// down for holdTime frames the jet starts and the colour panel drops out of the way. The can
// follows the finger, and a release stops the jet and tweens the can back where it started.
// Every colour has an emitter of its own whose particles carry a sphere brush: the colour and
// size buttons choose which emitter is live and how big the brushes are.

#include <memory>
#include <vector>

#include "game/services/audio_manager.h"
#include "platform/painting.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace salon {

class SprayController : public ComponentOf<SprayController> {
 public:
  static inline Ref<SprayController> instance;

  Ref<AudioManager> audio;  // clip 0 when spraying starts, clip 1 on each choice
  glm::vec3 mOffset{0.0f};
  float mZCoord = 0.0f;
  std::vector<Ref<ParticleEmitter>> sprayList;  // one per colour, by colour index
  std::vector<Ref<PaintableMesh>> bodyParts;    // kept for the scene; not read
  std::vector<glm::vec4> sprayColors;
  glm::vec4 selectedColor{1.0f};
  Ref<ParticleEmitter> spray;  // the live emitter
  std::shared_ptr<Material> sprayMat;
  Ref<Slider> slider;
  std::uint32_t layerMask = 0;  // not read: the grab ray uses the default layers
  Ref<MeshRenderer> selected;
  Ref<Image> brushSize;
  std::shared_ptr<Picture> big, small;
  glm::vec3 colorSelectorStartPos{0.0f};
  glm::vec3 firstPos{0.0f};
  bool isSecond = false;
  glm::vec3 Pos{0.0f};
  bool SpraySize = false;  // the size the next ChangeSpraySize picks: true big, false small
  float startTime = 0.0f;  // frames of 1/60 s held on the can
  float holdTime = 5.0f;   // those frames before spraying starts
  bool isInMatch = false;  // spraying
  bool isStateFinish = false;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;

  void ChangeSprayColor(int index);
  void ChangeSpraySize();

  bool invoke(std::string_view operation, const OperationArg& arg) override;

 private:
  void on_grab();
  void on_hold();
  void on_release();

  // Before the first press on the can there is no depth or offset to drag it with: a finger
  // that slides onto it from beside would throw it to the lens.
  bool grabbed_once_ = false;
};

}  // namespace salon
