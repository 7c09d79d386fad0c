#pragma once
// How an engine system keeps the components it serves: a live list, owned by the system.
// A component joins when it goes live (OnEnable, or when the system takes it in) and leaves
// when it stops (OnDisable) or dies. Its LiveLink member knows where it stands, so leaving
// costs no search, a component destroyed without a last OnDisable still leaves, and a list
// that goes first (its system shut down before the objects) lets its members go.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bz {

class LiveListBase;

// A component's place in one live list; a member of the component.
class LiveLink {
 public:
  LiveLink() = default;
  LiveLink(const LiveLink&) = delete;
  LiveLink& operator=(const LiveLink&) = delete;
  ~LiveLink() { leave(); }

  bool listed() const { return list_ != nullptr; }
  bool listedIn(const LiveListBase& list) const { return list_ == &list; }
  // The member's index in its list; fixed while it stays in a slot table (see LiveList).
  uint32_t index() const { return index_; }
  // Leaves the list it is in, if any.
  inline void leave();

 private:
  friend class LiveListBase;
  LiveListBase* list_ = nullptr;
  uint32_t index_ = 0;
};

class LiveListBase {
 public:
  // Joined: members walked in the order they joined; a member that leaves leaves a hole that
  // is closed once no walk is under way. Slots: a member keeps its index while it stays (for
  // tables keyed by index), and the newest freed index is given to the next member.
  enum class Order { Joined, Slots };

  explicit LiveListBase(Order order = Order::Joined) : order_(order) {}
  LiveListBase(const LiveListBase&) = delete;
  LiveListBase& operator=(const LiveListBase&) = delete;
  ~LiveListBase() { letGo(); }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Counts joins and leaves, so a cache built from the members knows when to rebuild.
  uint64_t changes() const { return changes_; }
  // Entries, holes included: the bound of index() in a slot table.
  size_t capacity() const { return entries_.size(); }
  // Every member leaves.
  void clear() {
    letGo();
    entries_.clear();
    freeSlots_.clear();
    count_ = holes_ = 0;
    ++changes_;
  }

 protected:
  struct Entry {
    void* item;
    LiveLink* link;
  };

  bool join(void* item, LiveLink& link) {
    if (link.list_ == this) return false;
    link.leave();
    uint32_t at;
    if (order_ == Order::Slots && !freeSlots_.empty()) {
      at = freeSlots_.back();
      freeSlots_.pop_back();
      entries_[at] = {item, &link};
      --holes_;
    } else {
      if (order_ == Order::Joined && walking_ == 0 && holes_ > 32 && holes_ > count_) compact();
      at = uint32_t(entries_.size());
      entries_.push_back({item, &link});
    }
    link.list_ = this;
    link.index_ = at;
    ++count_;
    ++changes_;
    return true;
  }

  void drop(uint32_t at) {
    entries_[at] = {nullptr, nullptr};
    --count_;
    ++changes_;
    if (order_ == Order::Slots) {
      freeSlots_.push_back(at);
      ++holes_;
    } else if (walking_ == 0 && at + 1 == entries_.size()) {
      entries_.pop_back();
    } else {
      ++holes_;
    }
  }

  // Closes the holes of a joined list, keeping the order.
  void compact() {
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
      if (!entries_[r].item) continue;
      entries_[w] = entries_[r];
      entries_[w].link->index_ = uint32_t(w);
      ++w;
    }
    entries_.resize(w);
    holes_ = 0;
  }

  void beginWalk() { ++walking_; }
  void endWalk() {
    if (--walking_ == 0 && holes_ > 0 && order_ == Order::Joined) compact();
  }

  void letGo() {
    for (Entry& e : entries_)
      if (e.link) e.link->list_ = nullptr;
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  size_t count_ = 0, holes_ = 0;
  uint64_t changes_ = 0;
  int walking_ = 0;
  Order order_;

  friend class LiveLink;
};

inline void LiveLink::leave() {
  if (!list_) return;
  LiveListBase* l = list_;
  list_ = nullptr;
  l->drop(index_);
}

// The live members of one kind. Walk them with `for (T* x : list.walk())`: members that leave
// during the walk are skipped, members that join are visited at its end, so callbacks that
// show and hide objects are safe.
template <class T> class LiveList : public LiveListBase {
 public:
  using LiveListBase::LiveListBase;

  // Joins at the end (or into a freed slot); false when the link is in this list already.
  bool add(T* item, LiveLink& link) { return join(item, link); }
  // The member at `index` of a slot table, nullptr for a free slot or past the end.
  T* at(size_t index) const { return index < entries_.size() ? static_cast<T*>(entries_[index].item) : nullptr; }

  class Walk {
   public:
    explicit Walk(LiveList& l) : list_(l) { list_.beginWalk(); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { list_.endWalk(); }

    struct End {};
    // The comparison with the end finds the next member and keeps it, so a step costs what a
    // plain vector's does, with the list read afresh each time (members may come and go).
    class Iterator {
     public:
      Iterator(const LiveList& l, size_t i) : list_(l), i_(i) {}
      T* operator*() const { return item_; }
      Iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator!=(End) {
        const std::vector<Entry>& e = list_.entries_;
        for (; i_ < e.size(); ++i_)
          if ((item_ = static_cast<T*>(e[i_].item))) return true;
        return false;
      }

     private:
      const LiveList& list_;
      size_t i_;
      T* item_ = nullptr;
    };
    Iterator begin() const { return Iterator(list_, 0); }
    End end() const { return {}; }

   private:
    LiveList& list_;
  };
  Walk walk() { return Walk(*this); }
};

}  // namespace bz
