// Soak: plays a scene headless with seeded random input (the joystick, look drags, taps on the
// buttons shown, teleports to the patrol points, drops, and through the buttons retries, next
// levels and pauses) for a span of game time, checking after every frame that
//   - every health bar's fill is within [0, 1],
//   - at most six traps lie in the house,
//   - the hand holds at most one item,
//   - no object has a position or rotation that is not finite,
//   - memory has not grown past a bound over what it was after the warm-up.
// The first breach ends the run with exit code 1 and one line naming the seed and the frame, so
// the run can be played again exactly. scripts/soak.sh runs it under ASan and UBSan.
//
//   soak [--seconds S] [--seed N] [--data-dir DIR] [--scene NAME] [--memory-mb M]
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "interaction/DetectObjectThroughRayCast.h"
#include "interaction/InteractiveObject.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer, while Clang answers through
// __has_feature, so both are asked.
#define SOAK_SANITIZER_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question is nested, not joined to the #elif with &&, because a preprocessor without
// __has_feature could not parse the call.
#define SOAK_SANITIZER_CALLBACK 1
#endif
#endif
#ifdef SOAK_SANITIZER_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

using namespace bz;

namespace {

// Seed and frame are globals because the sanitizer's death callback takes no arguments and still
// has to name them.
uint64_t gSeed = 1;
int64_t gFrame = 0;

// Ends the process on the spot: _Exit runs no destructors or exit handlers and need not flush
// streams, so the message is flushed by hand first. Callers rely on it not returning.
[[noreturn]] void breach(const std::string& what) {
  std::fprintf(stderr, "soak: seed %llu frame %lld: %s\n", static_cast<unsigned long long>(gSeed),
               static_cast<long long>(gFrame), what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Resident memory from the second number of statm, which counts pages: 25600 pages of 4096 bytes
// give 100 MiB. Gives 0 when the file cannot be opened or parsed, and check() takes a base of 0 as
// no memory test.
double residentMiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Pointer id of taps; look drags use the next one up, so the two kinds of touch never share an id.
constexpr int kPointer = 2000;

// Counts the scenes the run went through, so its summary shows it left the first level.
int64_t gSceneLoads = 0;
// Holds each name once, in sorted order: three retries of one level add 3 to gSceneLoads but a
// single name here.
std::set<std::string> gScenesSeen;
class SceneLoadCounter : public EngineSystem {
 public:
  const char* systemName() const override { return "soak scene counter"; }
  SystemOrder order() const override { return SystemOrder::Audio; }
  void sceneLoaded(Scene& s) override {
    ++gSceneLoads;
    gScenesSeen.insert(s.name);
  }
};
BZ_SYSTEM(SceneLoadCounter);

// The random player. One action runs at a time: start() draws it and presses, step() carries it on
// while left_ counts down, finish() lets go. The draws come from its own generator, but what a tap
// or teleport picks also depends on what the world holds at that moment.
class Player {
 public:
  explicit Player(uint64_t seed) : rng_(seed) {}

  // Called before each frame: goes on with the current action or starts the next.
  void act() {
    // The starting frame takes no step, so left_ = 20 means 20 steps after it and a new action on
    // the 21st call. A tap has left_ = 1: down, held for one frame, then up.
    if (left_ > 0) {
      --left_;
      step();
      return;
    }
    // Let go before choosing anew, or the old touch or axis value would run on into the next
    // action.
    finish();
    start();
  }

  std::string lastAction() const { return what_; }
  int64_t taps() const { return taps_; }
  int64_t teleports() const { return teleports_; }

 private:
  enum class Kind { Idle, Walk, Look, Tap, Teleport };

  // Both ends are included, and lo must not exceed hi.
  int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float unit() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_); }

  void start() {
    // The bounds are cumulative: 30 in 100 walk, 20 look, 35 tap, 7 teleport and 8 idle.
    const int roll = range(0, 99);
    if (roll < 30) {
      kind_ = Kind::Walk;
      axes_ = Vec2(unit(), unit());
      left_ = range(20, 180);
      what_ = "joystick";
    } else if (roll < 50) {
      kind_ = Kind::Look;
      left_ = range(5, 40);
      // Spreads one drag over its frames, so left_ has to be set first. A draw of 0.5 over 20
      // frames moves 15 a frame, 300 in all; sideways a drag covers at most 600, up or down at
      // most 300.
      look_ = Vec2(unit(), unit() * 0.5f) * 600.0f / float(left_);
      // Used when no look field is shown: the middle of the screen's right half.
      pos_ = Vec2(App::screenWidth() * 0.75f, App::screenHeight() * 0.5f);
      if (RectTransform* rt = lookField()) pos_ = rt->screenCenter();
      Input::touchDown(kPointer + 1, pos_);
      what_ = "look drag";
    } else if (roll < 85) {
      kind_ = Kind::Tap;
      left_ = 1;
      tapSomething();
    } else if (roll < 92) {
      kind_ = Kind::Teleport;
      left_ = range(10, 60);
      teleport();
    } else {
      kind_ = Kind::Idle;
      left_ = range(10, 120);
      what_ = "idle";
    }
  }

  void step() {
    if (kind_ == Kind::Walk) {
      Input::setAxis("Horizontal", Input::Source::Driver, axes_.x);
      Input::setAxis("Vertical", Input::Source::Driver, axes_.y);
    } else if (kind_ == Kind::Look) {
      pos_ += look_;
      Input::touchMove(kPointer + 1, pos_);
    }
  }

  void finish() {
    if (kind_ == Kind::Walk) {
      // Nothing else in this class sets the axes back, so without this the walk would go on under
      // the next action.
      Input::setAxis("Horizontal", Input::Source::Driver, 0);
      Input::setAxis("Vertical", Input::Source::Driver, 0);
    } else if (kind_ == Kind::Look) {
      Input::touchUp(kPointer + 1, pos_);
    } else if (kind_ == Kind::Tap && tapped_) {
      // Lifted where it went down, even if the button has moved or closed since. When no button
      // was shown, tapped_ is false and there is no touch to lift.
      Input::touchUp(kPointer, tapAt_);
    }
    tapped_ = false;
    kind_ = Kind::Idle;
  }

  // The rectangle of an enabled LookField on an active object, or null when there is none.
  static RectTransform* lookField() {
    RectTransform* found = nullptr;
    World::get().visit([&](GameObject* o) {
      if (!o->activeInHierarchy()) return true;
      for (auto& c : o->components())
        if (dynamic_cast<LookField*>(c.get()) && c->enabled()) found = o->getComponent<RectTransform>();
      return found == nullptr;
    });
    return found;
  }

  // A button a finger could tap now; the drop, retry, next-level and pause buttons more often,
  // so that a long run goes through every level and every panel.
  void tapSomething() {
    UiSystem* ui = World::get().system<UiSystem>();
    what_ = "tap (nothing shown)";
    if (!ui) return;
    // Lay out before asking what blocks a button and where its centre is, so the answers fit the
    // panels as they are now.
    ui->layout();
    std::vector<GameObject*> shown;
    World::get().visit([&](GameObject* o) {
      if (!o->activeInHierarchy()) return true;
      auto* b = o->getComponent<Button>();
      if (!b || !b->enabled() || !b->interactable || !ui->tapBlocker(o).empty()) return true;
      shown.push_back(o);
      // Each word found in the name adds two more entries, so such a button weighs three against
      // one: beside a single plain button it is drawn three times in four. A name holding two of
      // the words weighs five.
      for (const char* often : {"Drop", "Retry", "Next", "Pause", "Resume", "Restart", "Play"})
        if (o->name.find(often) != std::string::npos) shown.push_back(o), shown.push_back(o);
      return true;
    });
    if (shown.empty()) return;
    // The empty list has returned above; range(0, -1) would break the distribution's precondition.
    GameObject* o = shown[size_t(range(0, int(shown.size()) - 1))];
    tapAt_ = o->getComponent<RectTransform>()->screenCenter();
    Input::touchDown(kPointer, tapAt_);
    tapped_ = true;
    ++taps_;
    what_ = "tap " + o->path();
  }

  void teleport() {
    // Set before the early return, so the progress line tells when a teleport found no point or no
    // player.
    what_ = "teleport (no patrol point)";
    std::vector<GameObject*> points = World::get().findAllWithTag("WayPoint");
    CharacterController* player = nullptr;
    // The tag alone is not enough: an object counts only with an active CharacterController, and
    // the last such one wins.
    for (GameObject* o : World::get().findAllWithTag("Player"))
      if (auto* cc = o->getComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) player = cc;
    if (points.empty() || !player) return;
    GameObject* p = points[size_t(range(0, int(points.size()) - 1))];
    player->teleport(p->transform().position());
    ++teleports_;
    what_ = "teleport to " + p->path();
  }

  std::mt19937_64 rng_;
  Kind kind_ = Kind::Idle;
  int left_ = 0;
  Vec2 axes_{0, 0}, look_{0, 0}, pos_{0, 0}, tapAt_{0, 0};
  bool tapped_ = false;
  int64_t taps_ = 0, teleports_ = 0;
  std::string what_ = "start";
};

// The hand's items: objects carried under the interaction's pick-up point.
int itemsInHand() {
  DetectObjectThroughRayCast* d = DetectObjectThroughRayCast::instance;
  // No interaction object, a destroyed one or a missing pick-up point counts as an empty hand.
  if (!d || !d->gameObject() || d->gameObject()->isDestroyed() || !d->PickObjectLocation) return 0;
  int n = 0;
  // Only direct children count, and only active ones with an InteractiveObject, so other things
  // parented there do not trip the limit.
  for (Transform* c : d->PickObjectLocation->transform().children())
    if (c->gameObject()->activeInHierarchy() && c->gameObject()->getComponent<InteractiveObject>()) ++n;
  return n;
}

// The rules tested after each frame; the first one broken ends the process through breach().
void check(double memoryBase, double memoryBound) {
  for (PlayerHealthScript* h : findObjectsOfType<PlayerHealthScript>()) {
    if (!h->HealthBarImage) continue;
    const float f = h->HealthBarImage->fillAmount();
    // Written as a negated range so that NaN fails too: both comparisons are false for it, whereas
    // f < 0 || f > 1 would let it pass.
    if (!(f >= 0.0f && f <= 1.0f)) breach("health fill " + std::to_string(f) + " on " + h->gameObject()->path());
  }
  const size_t traps = World::get().findAllWithTag("TrapHurt").size();
  if (traps > 6) breach(std::to_string(traps) + " traps lie in the house");
  if (const int items = itemsInHand(); items > 1) breach(std::to_string(items) + " items in the hand");
  World::get().visit([](GameObject* o) {
    const Transform& t = o->transform();
    if (!finite(t.position()) || !finite(t.rotation())) breach("transform of " + o->path() + " is not finite");
    return true;
  });
  // The base stays 0 until the warm-up frame, which keeps this test off while scenes and caches
  // first fill. With a base of 400 and a bound of 256, anything over 656 MiB is a breach.
  if (memoryBase > 0) {
    const double now = residentMiB();
    if (now > memoryBase + memoryBound)
      breach("memory grew to " + std::to_string(int(now)) + " MiB from " + std::to_string(int(memoryBase)) + " MiB after the warm-up");
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3600;
  std::string dataDir, scene = "GamePlay";
  double memoryBound = 256;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // Stays null for the options that take text, so the number test below applies only to those
    // parsed by strtod or strtoull.
    char* end = nullptr;
    if (!v) {
      std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
      return 2;
    }
    ++i;
    if (a == "--seconds") seconds = std::strtod(v, &end);
    else if (a == "--seed") gSeed = std::strtoull(v, &end, 10);
    else if (a == "--memory-mb") memoryBound = std::strtod(v, &end);
    else if (a == "--data-dir") dataDir = v;
    else if (a == "--scene") scene = v;
    else {
      std::fprintf(stderr, "soak: unknown option %s\n", a.c_str());
      return 2;
    }
    // Text left over after the number, as in "12x", is refused.
    if (end && *end) {
      std::fprintf(stderr, "soak: %s needs a number\n", a.c_str());
      return 2;
    }
  }
  // The negated form also turns away NaN, which strtod accepts. Usage and loading errors exit with
  // 2, leaving 1 for a breach.
  if (!(seconds > 0 && seconds <= 1e6) || !(memoryBound > 0)) {
    std::fprintf(stderr, "soak: --seconds and --memory-mb need positive numbers\n");
    return 2;
  }
#ifdef SOAK_SANITIZER_CALLBACK
  // A sanitizer report ends the run too: say which run and frame it came from.
  __sanitizer_set_death_callback([] {
    std::fprintf(stderr, "soak: seed %llu frame %lld: the sanitizer report above\n", static_cast<unsigned long long>(gSeed),
                 static_cast<long long>(gFrame));
  });
#endif
  // The final 0 keeps a value the caller has already set; otherwise no sound device is needed.
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::setEcho(false);
  App::setHeadless(true);
  if (dataDir.empty()) {
    // An array, not a pointer to a literal, because mkdtemp writes the finished name over the X's.
    // A fresh folder means no earlier progress is found there.
    char tmpl[] = "/tmp/belzora-soak-XXXXXX";
    dataDir = mkdtemp(tmpl);
  }
  App::setPersistentDataPath(dataDir);
  Prefs::open(dataDir);
  // Seeded before the world starts, so that draws made during start-up follow the seed as well.
  Random::seed(gSeed);
  World& world = World::get();
  world.start(true);
  runStartupHooks();
  std::string err;
  if (!SceneManager::loadBuildList(&err) || !SceneManager::loadSceneImmediate(scene)) {
    std::fprintf(stderr, "soak: cannot load scene %s %s\n", scene.c_str(), err.c_str());
    return 2;
  }

  Player player(gSeed);
  const int64_t frames = int64_t(seconds * 60.0);
  // One minute of game time, or half of a shorter run: 3600 frames for an hour, 1800 for a minute.
  const int64_t warmUp = std::min<int64_t>(frames / 2, 60 * 60);
  double memoryBase = 0, peak = 0;
  size_t errorsSeen = 0;
  std::printf("soak: %s for %.0f s of game time (%lld frames), seed %llu, data in %s\n", scene.c_str(), seconds,
              static_cast<long long>(frames), static_cast<unsigned long long>(gSeed), dataDir.c_str());
  std::fflush(stdout);
  for (gFrame = 0; gFrame < frames; ++gFrame) {
    // The order matters: open the input frame, let the player press, run the world on that input,
    // then check the result.
    Input::beginFrame();
    player.act();
    // A fixed step instead of the clock: game time does not depend on the machine's speed, and the
    // run may go faster than real time.
    world.frame(1.0f / 60.0f);
    // A tap can land on a quit button; the request is dropped so that the span is played out.
    if (App::quitRequested()) App::clearQuit();
    if (gFrame == warmUp) memoryBase = residentMiB();
    check(memoryBase, memoryBound);
    // The log keeps its lines; count the errors as they come and let it start over.
    if (Log::lines().size() > 5000) {
      // rfind with position 0 matches only at the start of the line, so the word inside a message
      // is not counted.
      for (const std::string& l : Log::lines()) errorsSeen += l.rfind("[error]", 0) == 0;
      Log::clear();
    }
    // Sampled every 600 frames, ten seconds of game time, so a shorter spike can go unseen.
    if (gFrame % 600 == 0 || gFrame + 1 == frames) peak = std::max(peak, residentMiB());
    // A progress line every 36000 frames, ten minutes of game time, and one on the last frame.
    if (gFrame % (60 * 600) == 0 || gFrame + 1 == frames) {
      std::printf("soak: %.0f s, frame %lld, scene %s, %lld taps, %lld scene loads, %.0f MiB resident, last action %s\n",
                  double(gFrame) / 60.0, static_cast<long long>(gFrame), SceneManager::activeSceneName().c_str(),
                  static_cast<long long>(player.taps()), static_cast<long long>(gSceneLoads), residentMiB(),
                  player.lastAction().c_str());
      std::fflush(stdout);
    }
  }
  // The lines logged since the last clear have not been counted yet.
  for (const std::string& l : Log::lines()) errorsSeen += l.rfind("[error]", 0) == 0;
  std::string seen;
  for (const std::string& n : gScenesSeen) seen += (seen.empty() ? "" : ", ") + n;
  std::printf("soak: clean after %lld frames; %lld taps, %lld teleports, %lld scene loads (%s); memory %.0f MiB after the "
              "warm-up, %.0f MiB at most; %zu error lines logged\n",
              static_cast<long long>(frames), static_cast<long long>(player.taps()), static_cast<long long>(player.teleports()),
              static_cast<long long>(gSceneLoads), seen.c_str(), memoryBase, peak, errorsSeen);
  Prefs::save();
  world.shutdown();
  return 0;
}
