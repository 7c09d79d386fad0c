/*
 * Checks the timing and lifetime of coroutines and timed calls. Each test adds a RoutineProbe to
 * an object, starts routines or invokes on it, advances simulated frames of a sixtieth of a second
 * and reads the counters the routines raise. Hiding the object must end both kinds of work for
 * good.
 */
#include <gtest/gtest.h>

#include "platform/core/scheduler.h"
#include "platform/core/registry.h"
#include "probes.h"
#include "world_fixture.h"

using namespace bz;

namespace {

class RoutineProbe : public LifecycleProbe {
 public:
  int scaled = 0, real = 0, child = 0, cond = 0;
  bool flag = false;
  Routine Scaled() { co_await WaitForSeconds(1.0f); ++scaled; }
  Routine Real() { co_await WaitForSecondsRealtime(1.0f); ++real; }
  Routine Child() { co_await WaitForSeconds(0.5f); ++child; }
  Routine Parent() {
    co_await Child();
    co_await Child();
    ++child;
  }
  Routine Instant() { co_return; }
  Routine ParentOfInstant() {
    co_await Instant();
    ++child;
  }
  Routine Cond() {
    // The condition reads the member through this, so it sees the flag change after the wait has
    // begun.
    co_await WaitUntil([this] { return flag; });
    ++cond;
  }
  Routine HideSelf() {
    co_await NextFrame();
    gameObject()->setActive(false);
    co_await NextFrame();
    ++scaled;  // never reached: hiding ended us
  }
  void Tick() { ++scaled; }
};

}  // namespace

BZ_COMPONENT(RoutineProbe) {
  // Brings in what LifecycleProbe registers, which is how "Ping" can be invoked by name on this
  // probe.
  t.base<LifecycleProbe>();
  t.op("Tick", &RoutineProbe::Tick);
  t.op("Scaled", &RoutineProbe::Scaled);
}

class RoutineTest : public WorldTest {
 protected:
  RoutineProbe* probe() {
    GameObject* o = World::get().createObject("R");
    return o->addComponent<RoutineProbe>();
  }
};

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsAndTimedCallsButNotRealWaits) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->Scaled());
  p->startCoroutine(p->Real());
  p->invoke("Tick", 0.5f);
  Time::setTimeScale(0.0f);
  // 120 frames are two seconds, enough for the real wait of one second, while scaled time stands
  // still.
  frames(120);
  EXPECT_EQ(p->scaled, 0);
  EXPECT_EQ(p->real, 1);
  Time::setTimeScale(1.0f);
  // One second of scaled time and one spare frame, enough for both the call due after 0.5 s and
  // the wait of 1 s.
  frames(61);
  EXPECT_EQ(p->scaled, 2);  // the timed call and the scaled wait
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheFrameItsTimeIsReached) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->Scaled());
  // One second is 60 frames, so the wait must still hold after 59 and end on the next.
  frames(59);
  EXPECT_EQ(p->scaled, 0);
  frames(1);
  EXPECT_EQ(p->scaled, 1);
}

TEST_F(RoutineTest, HidingEndsRoutinesAndTimedCalls) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->Scaled());
  p->invokeRepeating("Tick", 0.1f, 0.1f);
  p->startCoroutine(p->Parent());
  EXPECT_GT(Scheduler::get().routineCount(), 0u);
  p->gameObject()->setActive(false);
  EXPECT_EQ(Scheduler::get().routineCount(), 0u);
  EXPECT_FALSE(p->isInvoking());
  // Showing the object again must not revive what hiding ended, even after two more seconds.
  p->gameObject()->setActive(true);
  frames(120);
  EXPECT_EQ(p->scaled, 0);
  EXPECT_EQ(p->child, 0);
}

TEST_F(RoutineTest, ARoutineThatHidesItsObjectEndsAtOnce) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->HideSelf());
  // The routine hides its object after one frame. Its second wait must never resume, so the
  // counter stays at 0.
  frames(5);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->scaled, 0);
  EXPECT_EQ(Scheduler::get().routineCount(), 0u);
}

TEST_F(RoutineTest, AwaitedChildRoutinesRunInSequence) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->Parent());
  frames(30);
  EXPECT_EQ(p->child, 1);
  // The second child ends at one second and the parent goes on in the same frame, adding its own
  // count: 1 + 1 + 1 = 3.
  frames(30);
  EXPECT_EQ(p->child, 3);
  p->startCoroutine(p->ParentOfInstant());  // a child that never waits
  // No frame has run since the start, so a routine must go straight through a child that finishes
  // without waiting.
  EXPECT_EQ(p->child, 4);
}

TEST_F(RoutineTest, ConditionWaitsAndRoutinesByName) {
  RoutineProbe* p = probe();
  p->startCoroutine(p->Cond());
  frames(3);
  EXPECT_EQ(p->cond, 0);
  p->flag = true;
  frames(1);
  EXPECT_EQ(p->cond, 1);
  // Calling an operation that returns a Routine also starts it, which the 60 frames after this
  // confirm.
  EXPECT_TRUE(p->call("Scaled"));
  frames(60);
  EXPECT_EQ(p->scaled, 1);
  EXPECT_FALSE(p->call("Nope"));
  EXPECT_TRUE(Log::contains("no operation \"Nope\""));
}

TEST_F(RoutineTest, CancelInvokeByName) {
  RoutineProbe* p = probe();
  p->invoke("Tick", 0.1f);
  p->invoke("Ping", 0.1f);
  EXPECT_TRUE(p->isInvoking("Tick"));
  p->cancelInvoke("Tick");
  EXPECT_FALSE(p->isInvoking("Tick"));
  EXPECT_TRUE(p->isInvoking("Ping"));
  // Ten frames are past the 0.1 s delay, so the cancelled Tick would have shown by now.
  frames(10);
  EXPECT_EQ(p->scaled, 0);
}
