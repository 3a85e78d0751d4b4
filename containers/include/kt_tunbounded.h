// Linked list and stacks: KT_TNode, the doubly linked KT_TUnbounded with a
// cached position (walking by rising or falling index costs one step per
// access), the abstract KT_TStack, KT_TUnboundedStack whose top is the list
// head, and the top-down KT_TStackActiveIterator.
#ifndef KT_TUNBOUNDED_H
#define KT_TUNBOUNDED_H

#include <cstddef>
#include <utility>

#include "kt_cunmanaged.h"
#include "kt_tsupport.h"

// Stores each item in its own heap node, owned by the list that links it, and layers a stack over
// that list by position. Stack calls map onto list calls: a push inserts at position 0, a pop
// removes position 0, and an add goes in at the far end. Indexed reads go through a remembered
// node and its index, which const calls also update, so any change that shifts positions has to
// set that pair again. Generic stack assignment and comparison see only the abstract interface:
// they lock the other stack, step an index-based iterator through it, and unlock on the way out.
template <class T, class M>
class KT_TNode {
 public:
  // The item is copied before the body touches either neighbour, so a copy that throws leaves the
  // surrounding chain as it was. The node links itself into its neighbours here; the list only has
  // to correct its own first, last, count and cache.
  KT_TNode(const T& value, KT_TNode* prev, KT_TNode* nxt) : item(value), previous(prev), next(nxt) {
    if (previous) previous->next = this;
    if (next) next->previous = this;
  }

  // Declaring operator new in the class hides the placement and nothrow forms for plain new
  // expressions, so those need ::new.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

  T item;
  KT_TNode* previous;
  KT_TNode* next;
};

// Rules between calls: first and last are both null exactly when count is 0, and a null cachedNode
// means nothing is remembered. Items never move once added, so a reference to one stays good until
// its node is removed, or the list is cleared or assigned to.
template <class T, class M>
class KT_TUnbounded {
 public:
  typedef KT_TNode<T, M> Node;

  KT_TUnbounded() : first(nullptr), last(nullptr), count(0), cachedNode(nullptr), cachedIndex(0) {}
  // Delegating first makes the object complete before the copy starts, so its destructor runs if
  // the assignment throws.
  KT_TUnbounded(const KT_TUnbounded& other) : KT_TUnbounded() { *this = other; }
  ~KT_TUnbounded() { Clear(); }

  // Copies from the other's last node to its first, each copy in front of
  // the ones made so far, into a list aside that is then taken whole (a
  // failure leaves this list as it was); the cache stays empty.
  KT_TUnbounded& operator=(const KT_TUnbounded& other) {
    if (&other == this) return *this;
    KT_TUnbounded built;
    for (const Node* n = other.last; n; n = n->previous) {
      built.first = new Node(n->item, nullptr, built.first);
      // Only the first copy made, that of the source's last node, sets the tail.
      if (!built.last) built.last = built.first;
      ++built.count;
    }
    // The old nodes leave with `built` and are freed by its destructor.
    Swap(built);
    return *this;
  }

  int operator==(const KT_TUnbounded& other) const {
    if (&other == this) return 1;
    if (count != other.count) return 0;
    // The counts are equal here, so b cannot run out before a.
    for (const Node *a = first, *b = other.first; a; a = a->next, b = b->next)
      if (!KT_TItemCompare<T>::Equal(a->item, b->item)) return 0;
    return 1;
  }
  int operator!=(const KT_TUnbounded& other) const { return !(*this == other); }

  void Clear() {
    Node* n = first;
    while (n) {
      // The link is read before the delete, since it is gone with the node.
      Node* nxt = n->next;
      delete n;
      n = nxt;
    }
    first = last = nullptr;
    count = 0;
    cachedNode = nullptr;
    cachedIndex = 0;
  }

  void Insert(const T& item) {
    Node* n = new Node(item, nullptr, first);
    first = n;
    if (!last) last = n;
    // Every older node has moved up by one, so a remembered index would now be wrong; the new node
    // at 0 replaces it.
    SetCache(n, 0);
    ++count;
  }

  void Insert(const T& item, unsigned int before) {
    if (!KT_TGUARD(count == 0 || before < count, "Range_Error", "KT_TUnbounded::Insert",
                   KT_kInvalidIndex))
      return;
    if (count == 0 || before == 0) {
      Insert(item);
      return;
    }
    // With before = 2 the new node goes between positions 1 and 2 and takes index 2 itself; the
    // old node 2 becomes 3.
    Node* at = NodeAt(before);
    Node* n = new Node(item, at->previous, at);
    if (!n->previous) first = n;
    SetCache(n, before);
    ++count;
  }

  void Append(const T& item) {
    Node* n = new Node(item, last, nullptr);
    last = n;
    if (!first) first = n;
    // The count before the increment is the new node's index: appending to 3 items puts it at 3.
    SetCache(n, count);
    ++count;
  }

  void Append(const T& item, unsigned int after) {
    // On an empty list the position is ignored.
    if (!KT_TGUARD(count == 0 || after <= count, "Range_Error", "KT_TUnbounded::Append",
                   KT_kInvalidIndex))
      return;
    // A position equal to count has no node to link after, so it becomes a plain append.
    if (count == 0 || after == count) {
      Append(item);
      return;
    }
    Node* at = NodeAt(after);
    Node* n = new Node(item, at, at->next);
    // True when `after` was the last position, for example 3 in a list of 4.
    if (!n->next) last = n;
    SetCache(n, after + 1);
    ++count;
  }

  void Remove(unsigned int at) {
    const bool inRange =
        KT_TGUARD(at < count, "Range_Error", "KT_TUnbounded::Remove", KT_kInvalidIndex);
    const bool filled = KT_TGUARD(count != 0, "Underflow", "KT_TUnbounded::Remove", KT_kEmpty);
    if (count == 1) {  // whatever the position
      Clear();
      return;
    }
    if (!inRange || !filled) return;
    Node* n = NodeAt(at);
    (n->previous ? n->previous->next : first) = n->next;
    (n->next ? n->next->previous : last) = n->previous;
    --count;
    // The cache still holds the node being removed, so it has to move before the delete. Removing
    // position 2 of 5 leaves the old node 3 at index 2; removing position 4 has no successor, so
    // the cache steps back to 3.
    if (n->next)
      SetCache(n->next, at);
    else if (n->previous)
      SetCache(n->previous, at - 1);
    else
      SetCache(nullptr, 0);
    delete n;
  }

  void Replace(unsigned int at, const T& item) {
    if (!KT_TGUARD(at < count, "Range_Error", "KT_TUnbounded::Replace", KT_kInvalidIndex)) return;
    // Only an exact hit uses the cache here; any other position, even a neighbouring one, is
    // walked to from the first node.
    if (cachedNode && at == cachedIndex) {
      cachedNode->item = item;
      return;
    }
    Node* n = Walk(at);
    n->item = item;
    SetCache(n, at);
  }

  unsigned int Length() const { return count; }

  T& First() { return const_cast<T&>(static_cast<const KT_TUnbounded&>(*this).First()); }
  const T& First() const {
    if (!KT_TGUARD(first != nullptr, "Underflow", "KT_TUnbounded<>::First()", KT_kEmpty))
      return KT_TSentinel<T>();
    return first->item;
  }
  T& Last() { return const_cast<T&>(static_cast<const KT_TUnbounded&>(*this).Last()); }
  const T& Last() const {
    if (!KT_HOLDS(last != nullptr, "KT_TUnbounded<>::Last()", KT_kEmpty)) return KT_TSentinel<T>();
    return last->item;
  }

  // A position outside the list answers the sentinel, so writing through the result does not
  // change the list.
  T& ItemAt(unsigned int i) {
    return const_cast<T&>(static_cast<const KT_TUnbounded&>(*this).ItemAt(i));
  }
  const T& ItemAt(unsigned int i) const {
    const Node* n = NodeAt(i);
    if (!KT_HOLDS(n != nullptr, "KT_TUnbounded<>::ItemAt", KT_kInvalidIndex))
      return KT_TSentinel<T>();
    return n->item;
  }
  T& operator[](unsigned int i) {
    KT_TRECORD("Range_Error", "KT_TUnbounded<>::operator[]", KT_kInvalidIndex);
    return ItemAt(i);
  }
  const T& operator[](unsigned int i) const {
    KT_TRECORD("Range_Error", "KT_TUnbounded<>::operator[]", KT_kInvalidIndex);
    return ItemAt(i);
  }

  // From 0, a cached node whose item matches answers at once, so with equal
  // items at several positions the answer need not be the first match.
  int Location(const T& item, unsigned int start) const {
    if (!KT_TGUARD(start <= count, "Range_Error", "KT_TUnbounded::Location", KT_kInvalidIndex))
      return -1;
    // A start equal to count passes the guard but leaves nothing to search.
    if (start >= count) return -1;
    Node* n;
    if (start != 0) {
      n = Walk(start);
    } else {
      // With items a, b, a and the cache at 2, a search for a from 0 answers 2. A start other than
      // 0 skips this test and finds the first match at or after it.
      if (cachedNode && KT_TItemCompare<T>::Equal(cachedNode->item, item))
        return static_cast<int>(cachedIndex);
      n = first;
    }
    for (unsigned int at = start; n; n = n->next, ++at) {
      if (KT_TItemCompare<T>::Equal(n->item, item)) {
        // Remembering the match makes a following ItemAt of the answer immediate; a miss leaves
        // the cache alone.
        SetCache(n, at);
        return static_cast<int>(at);
      }
    }
    return -1;
  }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

 private:
  template <class, class>
  friend class KT_TUnboundedInspector;
  template <class, class>
  friend class KT_TUnboundedStack;

  // Trades everything; throws nothing.
  void Swap(KT_TUnbounded& other) {
    // Nodes stay where they are and only change owner, so the cached pointers remain right once
    // they travel with them.
    std::swap(first, other.first);
    std::swap(last, other.last);
    std::swap(count, other.count);
    std::swap(cachedNode, other.cachedNode);
    std::swap(cachedIndex, other.cachedIndex);
  }

  void SetCache(Node* n, unsigned int at) const {
    cachedNode = n;
    cachedIndex = n ? at : 0;
  }

  // Node `at` steps from the first; null past the last.
  Node* Walk(unsigned int at) const {
    Node* n = first;
    for (unsigned int k = 0; n && k < at; ++k) n = n->next;
    return n;
  }

  // The node at position i, through the cache when i is at or next to it;
  // null (cache unchanged) for a position past the last.
  Node* NodeAt(unsigned int i) const {
    if (cachedNode) {
      if (i == cachedIndex) return cachedNode;
      // With the cache at 4, positions 3 and 5 cost one step, while 6 is walked to from the first
      // node.
      if (i == cachedIndex + 1 || i + 1 == cachedIndex) {
        Node* n = i > cachedIndex ? cachedNode->next : cachedNode->previous;
        SetCache(n, i);
        return n;
      }
    }
    if (count == 0) return first;
    if (i == 0) {
      SetCache(first, 0);
      return first;
    }
    if (i >= count) return nullptr;
    Node* n = Walk(i);
    SetCache(n, i);
    return n;
  }

  Node* first;
  Node* last;
  unsigned int count;
  // Mutable because const reads move it: two threads must not read one list at the same time
  // without a lock.
  mutable Node* cachedNode;
  mutable unsigned int cachedIndex;
};

template <class T>
class KT_TStackActiveIterator;

template <class T>
class KT_TStack {
 public:
  KT_TStack() {}
  KT_TStack(const KT_TStack&) {}
  virtual ~KT_TStack() {}

  // Generic assignment, top down, each item added at the bottom so the
  // order stays. The hooks run on the other stack. The abstract class has
  // no list to build aside: a failure leaves the items added until then
  // (KT_TUnboundedStack's leaves its own).
  virtual KT_TStack& operator=(const KT_TStack& other) {
    // Without this test Purge would empty the source before it is read.
    if (&other == this) return *this;
    KT_TStack& that = const_cast<KT_TStack&>(other);
    that.Lock();
    // Made after Lock returns, so Unlock runs only for a lock that was taken, including when Add
    // throws.
    KT_TScopeExit unlock([&that] { that.Unlock(); });
    Purge();
    // Add keeps the order where Push would reverse it: a source of 3, 2, 1 from the top is added
    // as 3, 2, 1 downwards.
    for (KT_TStackActiveIterator<T> it(other); !it.IsDone(); it.Next()) Add(*it.CurrentItem());
    return *this;
  }

  virtual int operator==(const KT_TStack& other) const {
    if (&other == this) return 1;
    KT_TStack& that = const_cast<KT_TStack&>(other);
    that.Lock();
    KT_TScopeExit unlock([&that] { that.Unlock(); });
    // Equal sizes let the loop test one iterator only; otherwise CurrentItem of the shorter stack
    // would be null when dereferenced.
    if (Cardinality() != other.Cardinality()) return 0;
    KT_TStackActiveIterator<T> mine(*this), theirs(other);
    for (; !mine.IsDone(); mine.Next(), theirs.Next())
      if (!KT_TItemCompare<T>::Equal(*mine.CurrentItem(), *theirs.CurrentItem())) return 0;
    return 1;
  }

  virtual void Clear() = 0;
  virtual void Push(const T& item) = 0;
  virtual void Pop() = 0;
  virtual unsigned int Depth() const = 0;
  virtual int IsEmpty() const = 0;
  virtual const T& Top() const = 0;
  virtual T& Top() = 0;
  virtual void Purge() = 0;
  virtual void Add(const T& item) = 0;
  virtual unsigned int Cardinality() const = 0;
  virtual const T& ItemAt(unsigned int index) const = 0;
  virtual void Lock() {}
  virtual void Unlock() {}

  int operator!=(const KT_TStack& other) const { return !(*this == other); }
};

template <class T, class M>
class KT_TUnboundedStack : public KT_TStack<T> {
 public:
  KT_TUnboundedStack() : list() {}
  KT_TUnboundedStack(const KT_TUnboundedStack& other) : KT_TStack<T>(other), list(other.list) {}
  ~KT_TUnboundedStack() override {}

  // The generic assignment (its hooks run on the other stack), built aside
  // and then taken whole: a failure leaves the stack as it was.
  KT_TUnboundedStack& operator=(const KT_TStack<T>& other) override {
    if (&other == this) return *this;
    KT_TStack<T>& that = const_cast<KT_TStack<T>&>(other);
    that.Lock();
    KT_TScopeExit unlock([&that] { that.Unlock(); });
    // Declared after `unlock`, so it is destroyed first: the old items it holds after the swap are
    // gone before the other stack is unlocked.
    KT_TUnbounded<T, M> built;
    for (KT_TStackActiveIterator<T> it(other); !it.IsDone(); it.Next())
      built.Append(*it.CurrentItem());
    list.Swap(built);
    return *this;
  }
  int operator==(const KT_TStack<T>& other) const override {
    // The qualified name calls the base version directly; a virtual call would come back here.
    return KT_TStack<T>::operator==(other);
  }

  void Clear() override { list.Clear(); }
  void Push(const T& item) override { list.Insert(item); }
  // On an empty stack the list refuses the removal and nothing changes.
  void Pop() override { list.Remove(0); }
  unsigned int Depth() const override { return list.Length(); }
  int IsEmpty() const override { return list.Length() == 0; }
  const T& Top() const override { return list.First(); }
  T& Top() override { return list.First(); }
  void Purge() override { list.Clear(); }
  void Add(const T& item) override { list.Append(item); }
  unsigned int Cardinality() const override { return list.Length(); }
  const T& ItemAt(unsigned int index) const override { return list.ItemAt(index); }

  // Chosen when the right side is statically a KT_TUnboundedStack. It copies the list directly, so
  // neither Lock nor Unlock runs, unlike the overload taking the abstract stack.
  virtual KT_TUnboundedStack& operator=(const KT_TUnboundedStack& other) {
    list = other.list;
    return *this;
  }
  virtual int operator==(const KT_TUnboundedStack& other) const { return list == other.list; }

  using KT_TStack<T>::operator!=;
  int operator!=(const KT_TUnboundedStack& other) const { return !(*this == other); }

  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p, std::size_t) { ::operator delete(p); }

 private:
  template <class, class>
  friend class KT_TUnboundedInspector;

  KT_TUnbounded<T, M> list;
};

// Holds an index, not a node, so changing the stack during a walk shifts what it sees: after a
// push at index 1, the item just visited is at 2 and Next reaches it again.
template <class T>
class KT_TStackActiveIterator {
 public:
  explicit KT_TStackActiveIterator(const KT_TStack<T>& walked)
      : stack(&walked), index(walked.Cardinality() != 0 ? 0 : -1) {}
  ~KT_TStackActiveIterator() {}

  void Reset() { index = stack->Cardinality() != 0 ? 0 : -1; }
  int IsDone() const {
    // The size is asked again on each call, so a stack that shrinks during the walk ends it early.
    return index < 0 || static_cast<unsigned int>(index) >= stack->Cardinality();
  }
  int Next() {
    // From the -1 of an empty stack this gives 0, which is still done while the stack holds
    // nothing.
    ++index;
    return !IsDone();
  }
  const T* CurrentItem() const {
    return IsDone() ? nullptr : &stack->ItemAt(static_cast<unsigned int>(index));
  }
  T* CurrentItem() {
    return IsDone() ? nullptr : const_cast<T*>(&stack->ItemAt(static_cast<unsigned int>(index)));
  }

 private:
  // Not owned; the stack must outlive the iterator.
  const KT_TStack<T>* stack;
  int index;
};

#endif
