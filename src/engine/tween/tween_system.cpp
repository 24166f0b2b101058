/*
 * Runs tweens from a pool of slots. create takes a slot, tweens() advances the listed slots in
 * creation order, and ids reach them through find. advance waits out the delay, captures the start
 * value, then turns age into progress and writes the eased value to the object or the setter.
 * Callbacks may start, change or kill tweens on the way, so a kill only marks the slot as ended
 * and raises its generation; the pass alone releases it, and it tests the phase again after
 * callbacks.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace salon::engine {
namespace {

TweenSystem* g_current = nullptr;

// Frame steps are float approximations (1/60 s is not exact), so n steps can fall a few ulps
// short of n·dt. A start or an end this close counts as reached.
constexpr double kTimeSlack = 1e-5;

glm::vec4 pack(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat unpack(glm::vec4 v) {
  // Filled by name, because glm's constructor takes w first while pack stores it last.
  glm::quat q;
  q.x = v.x;
  q.y = v.y;
  q.z = v.z;
  q.w = v.w;
  return q;
}

float checked_seconds(float seconds, const char* what) {
  if (seconds >= 0.0f) return seconds;  // also false for NaN
  log::warn(std::string("tween ") + what + " must be 0 or more seconds, got " +
            std::to_string(seconds) + "; using 0");
  return 0.0f;
}

// The clamp matters when an easing overshoots: OutBack from 0 to INT_MAX passes the end by about
// 10 %, which an int cannot hold.
int rounded(double v) {
  return static_cast<int>(std::clamp(std::llround(v), static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

}  // namespace

// Systems stack up through previous_: the newest is current, and its destruction brings back the
// one before. They must therefore be destroyed newest first.
TweenSystem::TweenSystem() : previous_(g_current) { g_current = this; }

TweenSystem::~TweenSystem() {
  if (g_current == this) g_current = previous_;
}

TweenSystem& TweenSystem::current() {
  SALON_ASSERT(g_current,
               "no tween system is installed; call engine.add_system<engine::TweenSystem>() "
               "before starting tweens");
  return *g_current;
}

TweenSystem* TweenSystem::current_or_null() { return g_current; }

// ---- Creation ----------------------------------------------------------------------------

tween::TweenId TweenSystem::create(TweenKind kind, const Handled& target, float duration) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = next_++;
    // Indices grow by one, so a chunk is due exactly when the quotient reaches the chunk count:
    // index 1024 with one chunk gives 1 == 1.
    if (index / kChunkSize == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
  }
  Slot& s = slot(index);
  // The generation must survive the reset. Back at 1, the slot could match ids left over from its
  // earlier tweens.
  const std::uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.phase = Phase::Live;
  s.kind = kind;
  s.target = target.handle_id();
  s.duration = checked_seconds(duration, "duration");
  order_.push_back(index);
  return {index, generation};
}

tween::TweenId TweenSystem::add(TweenKind kind, const GameObject& target, glm::vec4 to,
                                float duration, float height) {
  // Leans on the enum's order, with Scale as the last object kind; a kind inserted before it would
  // be accepted here.
  SALON_ASSERT(kind <= TweenKind::Scale && kind != TweenKind::Rotate,
               "add() takes the position, jump and scale kinds; use add_rotation or add_value");
  const tween::TweenId id = create(kind, target, duration);
  Slot& s = slot(id.index);
  s.to = to;
  s.height = height;
  return id;
}

tween::TweenId TweenSystem::add_rotation(const GameObject& target, glm::quat to, float duration) {
  const tween::TweenId id = create(TweenKind::Rotate, target, duration);
  // Normalized here because write() hands the end value over as stored.
  slot(id.index).to = pack(glm::normalize(to));
  return id;
}

template <class T>
tween::TweenId TweenSystem::create_value(TweenKind kind, const Handled& owner,
                                         std::function<T()> get, std::function<void(T)> set,
                                         float duration) {
  SALON_ASSERT(get && set, "a value tween needs both a getter and a setter");
  const tween::TweenId id = create(kind, owner, duration);
  // capture_start and write fetch this pair with std::get, choosing the type by kind, so kind and
  // T have to agree or std::get throws.
  extras(id.index).access = Access<T>{std::move(get), std::move(set)};
  return id;
}

tween::TweenId TweenSystem::add_value(const Handled& owner, std::function<float()> get,
                                      std::function<void(float)> set, float to, float duration) {
  const tween::TweenId id =
      create_value<float>(TweenKind::Float, owner, std::move(get), std::move(set), duration);
  slot(id.index).to.x = to;
  return id;
}

tween::TweenId TweenSystem::add_value(const Handled& owner, std::function<int()> get,
                                      std::function<void(int)> set, int to, float duration) {
  const tween::TweenId id =
      create_value<int>(TweenKind::Int, owner, std::move(get), std::move(set), duration);
  // Kept as an int outside the slot's vector, since a float holds every whole number only up to
  // 16,777,216.
  extras(id.index).int_to = to;
  return id;
}

tween::TweenId TweenSystem::add_value(const Handled& owner, std::function<glm::vec3()> get,
                                      std::function<void(glm::vec3)> set, glm::vec3 to,
                                      float duration) {
  const tween::TweenId id =
      create_value<glm::vec3>(TweenKind::Vec3, owner, std::move(get), std::move(set), duration);
  slot(id.index).to = glm::vec4(to, 0.0f);
  return id;
}

tween::TweenId TweenSystem::add_value(const Handled& owner, std::function<glm::vec4()> get,
                                      std::function<void(glm::vec4)> set, glm::vec4 to,
                                      float duration) {
  const tween::TweenId id =
      create_value<glm::vec4>(TweenKind::Vec4, owner, std::move(get), std::move(set), duration);
  slot(id.index).to = to;
  return id;
}

// ---- Handles -----------------------------------------------------------------------------

TweenSystem::Slot* TweenSystem::find(tween::TweenId id) const {
  // Slots start at generation 1 and skip 0 when it wraps, so 0 matches none. The index is checked
  // before slot() uses it to reach into the chunks.
  if (id.generation == 0 || id.index >= next_) return nullptr;
  Slot& s = slot(id.index);
  return s.generation == id.generation && s.phase == Phase::Live ? &s : nullptr;
}

void TweenSystem::set_ease(tween::TweenId id, tween::Ease ease) {
  if (Slot* s = find(id)) s->ease = ease;
}

void TweenSystem::set_delay(tween::TweenId id, float seconds) {
  // progress() subtracts the delay from the age, so a change after the start shifts the value
  // along its run.
  if (Slot* s = find(id)) s->delay = checked_seconds(seconds, "delay");
}

void TweenSystem::set_loops(tween::TweenId id, int loops) {
  SALON_ASSERT(loops >= -1,
               "set_loops takes -1 (back and forth for ever) or a run count of 1 or more");
  // 0 gets past the assertion and counts as a single run.
  if (Slot* s = find(id)) s->loops = loops == 0 ? 1 : loops;
}

void TweenSystem::set_id(tween::TweenId id, std::string name) {
  // extras() checks nothing itself. Without find(), a stale id would rename whichever tween uses
  // the slot now.
  if (find(id)) extras(id.index).name = std::move(name);
}

void TweenSystem::set_on_start(tween::TweenId id, std::function<void()> f) {
  if (find(id)) extras(id.index).on_start = std::move(f);
}

void TweenSystem::set_on_complete(tween::TweenId id, std::function<void()> f) {
  if (find(id)) extras(id.index).on_complete = std::move(f);
}

bool TweenSystem::alive(tween::TweenId id) const {
  const Slot* s = find(id);
  // A tween whose target died stays Live until the pass reaches it, so the target is looked up
  // too.
  return s && resolve(s->target) != nullptr;
}

const std::string* TweenSystem::name_of(tween::TweenId id) const {
  // Points into the pool: the text is cleared when the slot is released and later replaced by
  // another tween's name, so copy it to keep it.
  return find(id) ? &extras(id.index).name : nullptr;
}

// Both walk the slots rather than the creation order: during a pass the order list holds
// stale entries between the survivors and the unvisited part.
void TweenSystem::kill(HandleId target) {
  if (target.empty()) return;
  for (std::uint32_t index = 0; index < next_; ++index) {
    Slot& s = slot(index);
    if (s.phase == Phase::Live && s.target == target) end(s);
  }
}

std::size_t TweenSystem::live_count() const {
  std::size_t n = 0;
  for (std::uint32_t index = 0; index < next_; ++index) {
    const Slot& s = slot(index);
    n += s.phase == Phase::Live && resolve(s.target) != nullptr;
  }
  return n;
}

// The slot stays off the free list here because order_ still holds its index; reusing it at once
// would list the index twice.
void TweenSystem::end(Slot& s) {
  s.phase = Phase::Ended;
  if (++s.generation == 0) s.generation = 1;  // 0 never names a tween
}

void TweenSystem::release(std::uint32_t index) {
  Extras& x = extras(index);
  x.name.clear();  // keeps its buffer for the next tween
  // create() resets the slot but not the extras, so a callback left here would fire for the next
  // tween. Clearing also lets go of whatever the callbacks captured.
  x.on_start = nullptr;
  x.on_complete = nullptr;
  x.access = std::monostate{};
  slot(index).phase = Phase::Free;
  free_.push_back(index);
}

// ---- The pass ----------------------------------------------------------------------------

void TweenSystem::tweens(float dt) {
  // Tweens made while the pass runs are appended past `joined`: they join the next pass.
  const std::size_t joined = order_.size();
  // Compacts order_ in place. kept does not pass i, so writes land on visited entries: if the
  // second of four tweens ends, kept runs 1, 1, 2, 3.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < joined; ++i) {
    // Copied, not referenced: callbacks inside advance() may append to order_ and move its
    // storage.
    const std::uint32_t index = order_[i];
    if (advance(index, dt)) {
      order_[kept++] = index;
    } else {
      release(index);
    }
  }
  // Tweens added by callbacks slide down behind the survivors, which keeps creation order.
  for (std::size_t i = joined; i < order_.size(); ++i) order_[kept++] = order_[i];
  order_.resize(kept);
}

bool TweenSystem::advance(std::uint32_t index, float dt) {
  // Chunks never move and a slot is only released here, so these stay valid through
  // callbacks that start, kill or destroy.
  Slot& s = slot(index);
  Extras& x = extras(index);
  if (s.phase != Phase::Live) return false;
  Handled* target = resolve(s.target);
  if (!target) {  // the target or owner died: silently, no callbacks
    end(s);
    return false;
  }

  // The first pass adds no dt, so a tween with a duration and no delay writes its start value
  // first, then moves from the second pass on.
  if (s.joined) {
    s.age += dt;
  } else {
    s.joined = true;
  }

  if (!s.started) {
    if (s.age + kTimeSlack < s.delay) return true;
    // Read now and not at creation, so a delayed tween sets out from wherever the target has got
    // to by then.
    capture_start(s, x, *target);
    if (s.phase != Phase::Live) return false;  // the getter killed it
    s.started = true;
    if (x.on_start) {
      // Moved out first: the callback may replace it through its own handle.
      auto on_start = std::exchange(x.on_start, nullptr);
      on_start();
      if (s.phase != Phase::Live) return false;
      // The callback may have destroyed the target without ending this tween, so the old pointer
      // cannot be trusted.
      target = resolve(s.target);
      if (!target) {
        end(s);
        return false;
      }
    }
  }

  const Progress progress_now = progress(s);
  write(s, x, *target, progress_now.p);
  if (s.phase != Phase::Live) return false;  // its own setter killed it: no completion
  if (!progress_now.finished) return true;

  auto on_complete = std::exchange(x.on_complete, nullptr);
  // Ended before the callback runs, so alive() is already false inside it. The slot is not yet
  // released either, so a follow-up tween gets a different one.
  end(s);
  if (on_complete) on_complete();
  return false;
}

// Runs alternate in direction. With three runs of 2 s, t = 2.5 gives phase 1.25: run 1 goes
// backwards, 0.25 of the way in, so p is 0.75. From t = 6 it is finished at 1; two runs would
// finish at 0.
TweenSystem::Progress TweenSystem::progress(const Slot& s) {
  const bool endless = s.loops == -1;
  const int runs = endless ? 1 : s.loops;
  // A run that ends on its way back lands on the start value.
  const float last_p = runs % 2 == 1 ? 1.0f : 0.0f;
  // Keeps the division below away from zero. An endless tween without duration sits at its end
  // value and does not finish.
  if (s.duration <= 0.0f) return {last_p, !endless};
  // The slack can start a tween a hair before its delay is over, which would make this negative.
  const double t = std::max(0.0, s.age - s.delay);
  if (!endless && t + kTimeSlack >= double{s.duration} * runs) return {last_p, true};
  const double phase = t / s.duration;
  if (runs == 1 && !endless) return {static_cast<float>(phase), false};
  const double run = std::floor(phase);
  const double within = phase - run;
  const bool backwards = (static_cast<std::int64_t>(run) & 1) != 0;
  return {static_cast<float>(backwards ? 1.0 - within : within), false};
}

void TweenSystem::capture_start(Slot& s, Extras& x, Handled& target) {
  switch (s.kind) {
    case TweenKind::Move:
      // The downcast holds because add() and add_rotation() accept only a GameObject for the
      // object kinds.
      s.from = glm::vec4(static_cast<GameObject&>(target).transform().position(), 0.0f);
      break;
    case TweenKind::MoveX:
      s.from.x = static_cast<GameObject&>(target).transform().position().x;
      break;
    case TweenKind::MoveY:
      // The y coordinate is stored in x, the one component write() reads for both single-axis
      // kinds.
      s.from.x = static_cast<GameObject&>(target).transform().position().y;
      break;
    case TweenKind::Jump:
      s.from = glm::vec4(static_cast<GameObject&>(target).transform().local_position(), 0.0f);
      break;
    case TweenKind::Rotate:
      s.from = pack(static_cast<GameObject&>(target).transform().rotation());
      break;
    case TweenKind::Scale:
      s.from = glm::vec4(static_cast<GameObject&>(target).transform().local_scale(), 0.0f);
      break;
    case TweenKind::Float:
      s.from.x = std::get<Access<float>>(x.access).get();
      break;
    case TweenKind::Int:
      x.int_from = std::get<Access<int>>(x.access).get();
      break;
    case TweenKind::Vec3:
      s.from = glm::vec4(std::get<Access<glm::vec3>>(x.access).get(), 0.0f);
      break;
    case TweenKind::Vec4:
      s.from = std::get<Access<glm::vec4>>(x.access).get();
      break;
  }
}

void TweenSystem::write(Slot& s, Extras& x, Handled& target, float p) {
  // The ends are written as captured and as given, never through the easing arithmetic.
  const bool at_start = p <= 0.0f;
  const bool at_end = p >= 1.0f;
  const float e = tween::ease(s.ease, p);
  const glm::vec4 v = at_end ? s.to : at_start ? s.from : glm::mix(s.from, s.to, e);
  switch (s.kind) {
    case TweenKind::Move:
      static_cast<GameObject&>(target).transform().set_position(glm::vec3(v));
      break;
    case TweenKind::MoveX:
    case TweenKind::MoveY: {
      Transform& t = static_cast<GameObject&>(target).transform();
      // Read afresh on each pass with one coordinate replaced, so a MoveX and a MoveY can run on
      // the same object together.
      glm::vec3 position = t.position();
      (s.kind == TweenKind::MoveX ? position.x : position.y) = v.x;
      t.set_position(position);
      break;
    }
    case TweenKind::Jump: {
      glm::vec3 local(v);
      // The hop follows p, not the easing: the factor is 0.75 at p = 0.25 and peaks at 1, the full
      // height, at p = 0.5.
      if (!at_start && !at_end) local.y += 4.0f * s.height * p * (1.0f - p);
      static_cast<GameObject&>(target).transform().set_local_position(local);
      break;
    }
    case TweenKind::Rotate: {
      const glm::quat q = at_end     ? unpack(s.to)
                          : at_start ? unpack(s.from)
                                     : math::slerp(unpack(s.from), unpack(s.to), e);
      static_cast<GameObject&>(target).transform().set_rotation(q);
      break;
    }
    case TweenKind::Scale:
      static_cast<GameObject&>(target).transform().set_local_scale(glm::vec3(v));
      break;
    case TweenKind::Float:
      std::get<Access<float>>(x.access).set(v.x);
      break;
    case TweenKind::Int: {
      // The difference is taken in double because it may not fit an int: from -2,000,000,000 to
      // 2,000,000,000 it is 4,000,000,000.
      const int value =
          at_end     ? x.int_to
          : at_start ? x.int_from
                     : rounded(x.int_from + (static_cast<double>(x.int_to) - x.int_from) * e);
      std::get<Access<int>>(x.access).set(value);
      break;
    }
    case TweenKind::Vec3:
      std::get<Access<glm::vec3>>(x.access).set(glm::vec3(v));
      break;
    case TweenKind::Vec4:
      std::get<Access<glm::vec4>>(x.access).set(v);
      break;
  }
}

}  // namespace salon::engine
