/*
 * Registers the probe components by name, with the fields and operations that tests reach through
 * text, and holds the event list they share.
 */
#include "probes.h"

#include "platform/core/registry.h"

// A local static is built on first use, whatever the order of static initialisation.
std::vector<std::string>& probeEvents() {
  static std::vector<std::string> e;
  return e;
}

BZ_COMPONENT(LifecycleProbe) {
  t.field("label", &LifecycleProbe::label);
  t.op("Ping", &LifecycleProbe::Ping);
}
BZ_ENUM(ProbeSide, {{"Left", ProbeSide::Left}, {"Right", ProbeSide::Right}});
BZ_COMPONENT(RefProbe) {
  t.field("target", &RefProbe::target);
  t.field("side", &RefProbe::side);
  t.field("count", &RefProbe::count);
  t.field("speed", &RefProbe::speed);
  t.field("list", &RefProbe::list);
  t.op("Bump", &RefProbe::Bump);
  t.op("Add", &RefProbe::Add);
}
BZ_COMPONENT(SurvivorProbe) {}
