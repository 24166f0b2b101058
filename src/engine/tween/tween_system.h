#pragma once
// The tween pool and the tween pass (step 8 of the frame). Slots live in fixed-size chunks
// that never move, so a slot stays put while its own callbacks start more tweens; ended slots
// go back to a free list, so a steady stream of tweens allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/frame_system.h"
#include "platform/handle.h"
#include "platform/tween.h"

namespace salon::engine {

enum class TweenKind : std::uint8_t {
  Move,    // world position
  MoveX,   // world x
  MoveY,   // world y
  Jump,    // local position plus a hop
  Rotate,  // world rotation
  Scale,   // local scale
  Float,
  Int,
  Vec3,
  Vec4,
};

class TweenSystem final : public FrameSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The installed system the platform's tween functions use.
  [[nodiscard]] static TweenSystem& current();
  [[nodiscard]] static TweenSystem* current_or_null();

  // Object tweens (every kind but Rotate and the value kinds). `to` holds the end value in its
  // first components (x alone for MoveX and MoveY); height is the Jump's hop.
  [[nodiscard]] tween::TweenId add(TweenKind kind, const GameObject& target, glm::vec4 to,
                                   float duration, float height = 0.0f);
  [[nodiscard]] tween::TweenId add_rotation(const GameObject& target, glm::quat to, float duration);
  [[nodiscard]] tween::TweenId add_value(const Handled& owner, std::function<float()> get,
                                         std::function<void(float)> set, float to, float duration);
  [[nodiscard]] tween::TweenId add_value(const Handled& owner, std::function<int()> get,
                                         std::function<void(int)> set, int to, float duration);
  [[nodiscard]] tween::TweenId add_value(const Handled& owner, std::function<glm::vec3()> get,
                                         std::function<void(glm::vec3)> set, glm::vec3 to,
                                         float duration);
  [[nodiscard]] tween::TweenId add_value(const Handled& owner, std::function<glm::vec4()> get,
                                         std::function<void(glm::vec4)> set, glm::vec4 to,
                                         float duration);

  // Each does nothing once the tween has ended.
  void set_ease(tween::TweenId id, tween::Ease ease);
  void set_delay(tween::TweenId id, float seconds);
  void set_loops(tween::TweenId id, int loops);
  void set_id(tween::TweenId id, std::string name);
  void set_on_start(tween::TweenId id, std::function<void()> f);
  void set_on_complete(tween::TweenId id, std::function<void()> f);

  [[nodiscard]] bool alive(tween::TweenId id) const;
  // The id given with set_id, or null once the tween has ended.
  [[nodiscard]] const std::string* name_of(tween::TweenId id) const;

  // Ends every tween on that target or owner without callbacks. O(pool capacity).
  void kill(HandleId target);
  // O(pool capacity): a tween whose target died is left out at once, before the next pass
  // drops it.
  [[nodiscard]] std::size_t live_count() const;
  // Slots made so far: the pool's high-water mark.
  [[nodiscard]] std::size_t capacity() const { return next_; }

  void tweens(float dt) override;

 private:
  static constexpr std::uint32_t kChunkSize = 1024;

  enum class Phase : std::uint8_t { Free, Live, Ended };

  template <class T>
  struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
  };

  // What the pass reads for every tween.
  struct Slot {
    HandleId target;               // the object, or a value tween's owner
    std::uint32_t generation = 1;  // bumped when the tween ends, so old handles read dead
    Phase phase = Phase::Free;
    TweenKind kind = TweenKind::Move;
    tween::Ease ease = tween::Ease::Default;
    bool joined = false;   // the joining pass does not age the tween
    bool started = false;  // start value captured, start callback run
    int loops = 1;
    float delay = 0.0f;     // seconds
    float duration = 0.0f;  // seconds of one run
    float height = 0.0f;    // Jump only
    double age = 0.0;       // seconds since joining; double so long yoyos keep their phase
    glm::vec4 from{0.0f};   // captured at start; a quaternion as (x, y, z, w)
    glm::vec4 to{0.0f};
  };

  // What only some tweens carry, kept apart so the pass walks less memory.
  struct Extras {
    std::string name;
    std::function<void()> on_start;
    std::function<void()> on_complete;
    std::variant<std::monostate, Access<float>, Access<int>, Access<glm::vec3>, Access<glm::vec4>>
        access;
    int int_from = 0;
    int int_to = 0;
  };

  struct Chunk {
    std::array<Slot, kChunkSize> slots;
    std::array<Extras, kChunkSize> extras;
  };

  struct Progress {
    float p;
    bool finished;
  };

  [[nodiscard]] Slot& slot(std::uint32_t index) const {
    return chunks_[index / kChunkSize]->slots[index % kChunkSize];
  }
  [[nodiscard]] Extras& extras(std::uint32_t index) const {
    return chunks_[index / kChunkSize]->extras[index % kChunkSize];
  }
  [[nodiscard]] Slot* find(tween::TweenId id) const;

  tween::TweenId create(TweenKind kind, const Handled& target, float duration);
  template <class T>
  tween::TweenId create_value(TweenKind kind, const Handled& owner, std::function<T()> get,
                              std::function<void(T)> set, float duration);
  static void end(Slot& s);
  void release(std::uint32_t index);

  // One tween's share of the pass; false once it is over.
  bool advance(std::uint32_t index, float dt);
  static Progress progress(const Slot& s);
  static void capture_start(Slot& s, Extras& x, Handled& target);
  static void write(Slot& s, Extras& x, Handled& target, float p);

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::uint32_t next_ = 0;            // slots handed out so far
  std::vector<std::uint32_t> free_;   // released slots, reused first
  std::vector<std::uint32_t> order_;  // live slots in creation order
  TweenSystem* previous_ = nullptr;
};

}  // namespace salon::engine
