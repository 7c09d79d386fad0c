/*
 * Test components that make engine behaviour visible: one logs each lifecycle call, one offers
 * fields and operations of several kinds, one outlives scene loads. The log is a single list for
 * all probes, so it also shows the order between objects, and it keeps growing until a test clears
 * it.
 */
#pragma once
// Small components that record what the engine does to them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

std::vector<std::string>& probeEvents();

class LifecycleProbe : public bz::Component {
 public:
  std::string label = "p";
  void Awake() override { rec("Awake"); }
  void OnEnable() override { rec("OnEnable"); }
  void Start() override { rec("Start"); }
  void FixedUpdate() override { rec("FixedUpdate"); }
  void Update() override { rec("Update"); }
  void LateUpdate() override { rec("LateUpdate"); }
  void OnDisable() override { rec("OnDisable"); }
  void OnDestroy() override { rec("OnDestroy"); }
  void Ping() { rec("Ping"); }
  // Entries read as label, dot, event, such as "p.Awake", so probes need different labels to be
  // told apart.
  void rec(const char* what) { probeEvents().push_back(label + "." + what); }
};

enum class ProbeSide : int32_t { Left = 0, Right = 1 };

class RefProbe : public bz::Component {
 public:
  bz::GameObject* target = nullptr;
  ProbeSide side = ProbeSide::Right;
  int count = 0;
  float speed = 1.5f;
  std::vector<int> list;
  void Bump() { ++count; }
  void Add(int n) { count += n; }
};

class SurvivorProbe : public bz::Component {
 public:
  // Marks the object in Awake, so it is kept from the moment it comes to life.
  void Awake() override { bz::dontDestroyOnLoad(gameObject()); }
};
