/*
 * Checks a list whose members carry their own link, which knows the list and the slot, so a member
 * can leave by itself, in the middle of a walk or by being destroyed. Leaving makes a hole. In a
 * plain list the holes are closed later and the order is kept; in a slot table they stay until a
 * new member takes them. size() counts members and capacity() counts slots, holes included, which
 * is how the tests see when holes close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/live_list.h"

using namespace bz;

namespace {

struct Member {
  explicit Member(std::string n) : name(std::move(n)) {}
  std::string name;
  LiveLink link;
};

std::string names(LiveList<Member>& list) {
  std::string out;
  for (Member* m : list.walk()) out += m->name;
  return out;
}

}  // namespace

TEST(LiveList, WalksInJoinOrderAndLeavingKeepsTheRestInOrder) {
  LiveList<Member> list;
  Member a("a"), b("b"), c("c");
  EXPECT_TRUE(list.add(&a, a.link));
  EXPECT_TRUE(list.add(&b, b.link));
  EXPECT_TRUE(list.add(&c, c.link));
  EXPECT_FALSE(list.add(&b, b.link)) << "joining twice is a no-op";
  EXPECT_EQ(names(list), "abc");
  b.link.leave();
  b.link.leave();
  EXPECT_FALSE(b.link.listed());
  EXPECT_EQ(names(list), "ac");
  EXPECT_EQ(list.size(), 2u);
  list.add(&b, b.link);
  EXPECT_EQ(names(list), "acb") << "a member that comes back joins at the end";
}

TEST(LiveList, MembersMayLeaveAndJoinDuringAWalk) {
  LiveList<Member> list;
  Member a("a"), b("b"), c("c"), d("d"), late("x");
  for (Member* m : {&a, &b, &c, &d}) list.add(m, m->link);
  std::string seen;
  for (Member* m : list.walk()) {
    seen += m->name;
    if (m == &a) {
      c.link.leave();              // not reached yet: skipped
      list.add(&late, late.link);  // joins: visited at the end of this walk
    }
    if (m == &b) a.link.leave();   // already visited
  }
  EXPECT_EQ(seen, "abdx");
  EXPECT_EQ(names(list), "bdx");
  EXPECT_EQ(list.capacity(), 3u) << "the holes close once the walk is over";
  // Closing the holes renumbers the links as well: b moves from slot 1 to 0, and the late one from
  // 4 to 2.
  EXPECT_EQ(b.link.index(), 0u);
  EXPECT_EQ(late.link.index(), 2u);
}

TEST(LiveList, NestedWalksCloseHolesOnlyAfterTheOutermost) {
  LiveList<Member> list;
  Member a("a"), b("b"), c("c");
  for (Member* m : {&a, &b, &c}) list.add(m, m->link);
  std::string seen;
  for (Member* m : list.walk()) {
    seen += m->name;
    if (m == &a) {
      // b leaves during the inner walk, so its hole is there when that walk ends. A capacity still
      // at 3 shows that the end of an inner walk closes nothing.
      for (Member* inner : list.walk())
        if (inner == &b) b.link.leave();
      EXPECT_EQ(list.capacity(), 3u) << "the outer walk still stands on its index";
    }
  }
  EXPECT_EQ(seen, "ac");
  EXPECT_EQ(list.capacity(), 2u);
}

TEST(LiveList, AMemberDestroyedLeavesAndAListDestroyedFirstLetsItsMembersGo) {
  // Declared outside the list's block so that it outlives the list, while `gone` dies before it;
  // both orders of destruction are covered.
  Member kept("k");
  {
    LiveList<Member> list;
    {
      Member gone("g");
      list.add(&gone, gone.link);
      list.add(&kept, kept.link);
    }
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(names(list), "k");
  }
  EXPECT_FALSE(kept.link.listed());
  kept.link.leave();   // nothing left to leave; must not touch the freed list
}

TEST(LiveList, JoiningAnotherListLeavesTheFirst) {
  LiveList<Member> first, second;
  Member a("a");
  first.add(&a, a.link);
  // A member has a single link and so can be in one list at a time.
  second.add(&a, a.link);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(a.link.listedIn(second));
  first.clear();
  second.clear();
  EXPECT_FALSE(a.link.listed());
}

TEST(LiveList, SlotTableKeepsIndicesAndGivesTheNewestFreedSlotFirst) {
  LiveList<Member> table(LiveList<Member>::Order::Slots);
  Member a("a"), b("b"), c("c"), d("d"), e("e");
  for (Member* m : {&a, &b, &c}) table.add(m, m->link);
  a.link.leave();
  c.link.leave();
  EXPECT_EQ(b.link.index(), 1u) << "members keep their slot while others leave";
  EXPECT_EQ(table.at(0), nullptr);
  EXPECT_EQ(table.at(1), &b);
  // An index past the end gives null, just as a free slot does.
  EXPECT_EQ(table.at(7), nullptr);
  table.add(&d, d.link);
  table.add(&e, e.link);
  EXPECT_EQ(d.link.index(), 2u) << "the slot freed last is given first";
  EXPECT_EQ(e.link.index(), 0u);
  EXPECT_EQ(names(table), "ebd") << "a slot table is walked by slot";
  EXPECT_EQ(table.capacity(), 3u);
}

TEST(LiveList, ManyLeavesWithoutAWalkDoNotGrowTheList) {
  // Renderers hidden and shown in a headless run are never walked: the holes they leave must
  // still be closed.
  LiveList<Member> list;
  // The list holds the members' addresses, so each is allocated on its own and stays put while the
  // vector grows.
  std::vector<std::unique_ptr<Member>> members;
  for (int i = 0; i < 8; ++i) members.push_back(std::make_unique<Member>(std::to_string(i)));
  list.add(members[0].get(), members[0]->link);
  // Seven members leave in each of 100 rounds. Were no hole closed or reused, the list would end
  // up with 701 slots.
  for (int round = 0; round < 100; ++round) {
    for (size_t i = 1; i < members.size(); ++i) list.add(members[i].get(), members[i]->link);
    for (size_t i = 1; i < members.size(); ++i) members[i]->link.leave();
  }
  EXPECT_EQ(list.size(), 1u);
  EXPECT_LT(list.capacity(), 64u);
  EXPECT_EQ(names(list), "0");
  EXPECT_EQ(members[0]->link.index(), 0u);
}
