/*
 * Checks what game code can rely on from the object tree: the order of callbacks in a frame, when
 * showing, hiding and destroying take effect, and what searches and reparenting give. The callback
 * tests read one shared log of "label.Callback" entries, which they clear before each step they
 * measure. The search tests compare answers with known objects or with a fresh walk of the tree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/scheduler.h"
#include "platform/core/registry.h"
#include "probes.h"
#include "world_fixture.h"

using namespace bz;

namespace {

class OrderProbe : public LifecycleProbe {
 public:
  Routine Waiter() {
    // Waits before it records, so the frame that starts the routine logs no "Routine"; the first
    // entry comes a frame later.
    for (;;) {
      co_await NextFrame();
      rec("Routine");
    }
  }
  void Start() override {
    // The base records "Start" first, then the routine is started before the timed call. That
    // order is what puts "Routine" ahead of "Ping" in the expected log.
    LifecycleProbe::Start();
    startCoroutine(Waiter());
    invokeRepeating("Ping", 0.0f, 1.0f / 60.0f);
  }
};

}  // namespace

BZ_COMPONENT(OrderProbe) { t.base<LifecycleProbe>(); }

TEST_F(WorldTest, FrameRunsCallbacksInDocumentedOrder) {
  probeEvents().clear();
  // A step of 1/60 s gives exactly one FixedUpdate in each of the two frames compared.
  Time::setFixedDeltaTime(1.0f / 60.0f);
  GameObject* o = World::get().createObject("Probe");
  o->addComponent<OrderProbe>();
  EXPECT_EQ(probeEvents(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));

  probeEvents().clear();
  frames(1);
  EXPECT_EQ(probeEvents(), (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));

  probeEvents().clear();
  frames(1);
  // Routines and timed calls resume after Update and before LateUpdate, in scheduling order.
  EXPECT_EQ(probeEvents(), (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.Routine", "p.Ping", "p.LateUpdate"}));
  // The step is shared by the whole process, so it is set back for the tests that follow.
  Time::setFixedDeltaTime(0.02f);
}

TEST_F(WorldTest, HiddenObjectsGetAwakeOnlyWhenFirstShownAndDisableOnHide) {
  probeEvents().clear();
  GameObject* parent = World::get().createObject("Parent");
  // Hidden before the child exists, so the child's component is added in a tree that is already
  // hidden and its Awake has to wait.
  parent->setActive(false);
  GameObject* child = World::get().createObject("Child", &parent->transform());
  child->addComponent<LifecycleProbe>()->label = "c";
  EXPECT_TRUE(probeEvents().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->setActive(true);
  EXPECT_EQ(probeEvents(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  probeEvents().clear();
  // Awake belongs to the first showing only; a second round of hiding and showing brings just the
  // disable and enable pair.
  parent->setActive(false);
  parent->setActive(true);
  EXPECT_EQ(probeEvents(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(WorldTest, DestroyIsDeferredToEndOfFrameAndHonoursDelay) {
  probeEvents().clear();
  GameObject* a = World::get().createObject("A");
  a->addComponent<LifecycleProbe>()->label = "a";
  GameObject* b = World::get().createObject("B");
  b->addComponent<LifecycleProbe>()->label = "b";
  // Gets Start and the first updates out of the way before the log is cleared.
  frames(1);
  probeEvents().clear();

  destroy(a);
  destroy(b, 0.5f);
  EXPECT_EQ(GameObject::find("A"), a);  // still there until the frame ends
  frames(1);
  EXPECT_EQ(GameObject::find("A"), nullptr);
  EXPECT_NE(GameObject::find("B"), nullptr);
  // The pointer is still read after the object has been destroyed, so its memory must outlast that
  // frame.
  EXPECT_TRUE(a->isDestroyed());
  EXPECT_NE(std::find(probeEvents().begin(), probeEvents().end(), "a.OnDestroy"), probeEvents().end());
  // With the frame above this makes 31 frames since the call, about 0.52 s at 60 frames a second,
  // just past the delay of 0.5 s.
  frames(30);
  EXPECT_EQ(GameObject::find("B"), nullptr);
}

TEST_F(WorldTest, SearchesSeeActiveObjectsInSceneOrder) {
  GameObject* r1 = World::get().createObject("R1");
  // Both items share a name and a tag, so only their place in the scene decides which is found
  // first: R1 was created before R2.
  GameObject* a = World::get().createObject("Item", &r1->transform());
  a->tag = "Pickable";
  GameObject* r2 = World::get().createObject("R2");
  GameObject* b = World::get().createObject("Item", &r2->transform());
  b->tag = "Pickable";
  a->addComponent<RefProbe>();
  b->addComponent<RefProbe>();

  EXPECT_EQ(GameObject::find("Item"), a);
  EXPECT_EQ(GameObject::find("R2/Item"), b);
  EXPECT_EQ(findObjectOfType<RefProbe>(), a->getComponent<RefProbe>());
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Pickable"), (std::vector<GameObject*>{a, b}));
  r1->setActive(false);
  EXPECT_EQ(GameObject::find("Item"), b);
  EXPECT_EQ(findObjectsOfType<RefProbe>().size(), 1u);
  EXPECT_EQ(findObjectsOfType<RefProbe>(true).size(), 2u);
  EXPECT_EQ(World::get().findByPath("R1/Item"), a);  // path lookups see hidden objects
}

TEST_F(WorldTest, ReparentingKeepsWorldPoseAndFollowsParentActivity) {
  GameObject* p = World::get().createObject("P");
  p->transform().setPosition({10, 0, 0});
  p->transform().setEulerAngles({0, 90, 0});
  GameObject* c = World::get().createObject("C");
  c->transform().setPosition({10, 0, 1});
  // The world position stays and the local one is worked out anew. The child is 1 ahead on z, and
  // the parent's turn of 90 degrees about y carries -x onto +z, so the local offset is (-1, 0, 0).
  c->transform().setParent(&p->transform());
  EXPECT_NEAR(glm::length(c->transform().position() - Vec3(10, 0, 1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(c->transform().localPosition() - Vec3(-1, 0, 0)), 0.0f, 1e-5f);
  p->setActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  // Out from under the hidden parent, the child is active again, since its own switch was never
  // turned off.
  c->transform().setParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(World::get().findByPath("C"), c);
}

namespace {

// Searches the scene as it is going away, so a search made then must not be remembered.
class SearchingProbe : public RefProbe {
 public:
  void OnDisable() override { findObjectsOfType<RefProbe>(true); }
};

// What the searches by type must answer: every object in scene order, walked afresh.
std::vector<RefProbe*> walkedAfresh(bool includeInactive) {
  std::vector<RefProbe*> out;
  // The cast accepts derived types, so a SearchingProbe counts as a RefProbe. Without
  // includeInactive, both the object and the component must be on.
  World::get().visit([&](GameObject* o) {
    for (auto& c : o->components())
      if (auto* p = dynamic_cast<RefProbe*>(c.get()); p && (includeInactive || (o->activeInHierarchy() && p->enabled())))
        out.push_back(p);
    return true;
  });
  return out;
}

}  // namespace

BZ_COMPONENT(SearchingProbe) { t.base<RefProbe>(); }

TEST_F(WorldTest, SearchesByTypeFollowEveryChangeToTheTree) {
  GameObject* r1 = World::get().createObject("R1");
  GameObject* a = World::get().createObject("A", &r1->transform());
  GameObject* r2 = World::get().createObject("R2");
  GameObject* b = World::get().createObject("B", &r2->transform());
  GameObject* c = World::get().createObject("C", &r2->transform());
  b->addComponent<RefProbe>();
  c->addComponent<SearchingProbe>();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and must keep their order. After the first the probes stand as
  // A, B, C; moving A behind its siblings gives B, C, A, and putting it first gives A, B, C again.
  // Clearing comes last, since the pointers held here are of no use after it.
  const Step steps[] = {
      {"a component on an earlier object", [&] { a->addComponent<RefProbe>(); }},
      {"that component switched off", [&] { a->getComponent<RefProbe>()->setEnabled(false); }},
      {"and on again, its object hidden", [&] { a->getComponent<RefProbe>()->setEnabled(true); r1->setActive(false); }},
      {"shown again", [&] { r1->setActive(true); }},
      {"moved behind its new siblings", [&] { a->transform().setParent(&r2->transform(), false); }},
      {"put first among them", [&] { a->transform().setSiblingIndex(0); }},
      {"a later root", [&] { World::get().createObject("R3")->addComponent<RefProbe>(); }},
      {"that root kept over scene loads: it goes first", [&] { dontDestroyOnLoad(World::get().findByPath("R3")); }},
      {"a component destroyed", [&] { destroy(b->getComponent<RefProbe>()); frames(1); }},
      {"an object destroyed while it searches", [&] { destroy(c); frames(1); }},
      {"everything cleared", [&] { World::get().clearAll(); }},
  };
  for (const Step& s : steps) {
    s.change();
    SCOPED_TRACE(s.what);
    // Both kinds of search are asked after every step, so an answer remembered for one kind or
    // from an earlier step shows up as a mismatch.
    for (bool hidden : {false, true}) {
      const std::vector<RefProbe*> want = walkedAfresh(hidden);
      EXPECT_EQ(findObjectsOfType<RefProbe>(hidden), want);
      EXPECT_EQ(findObjectOfType<RefProbe>(hidden), want.empty() ? nullptr : want.front());
    }
  }
}
