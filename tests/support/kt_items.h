// Tracked item types for container tests, one per kind of item the
// libraries store: a counted handle, a string, a 16-byte id and a pointer,
// plus items that count their comparisons or throw on a chosen copy.
// Every tracked object carries a magic word checked on each use, so a slot
// used after destruction or never constructed fails at once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kt_items {

constexpr std::uint32_t kAlive = 0xA11CE5u;
constexpr std::uint32_t kDead = 0xDEADu;

inline void CheckAlive(std::uint32_t magic) {
  if (magic != kAlive) std::abort();  // used after destruction or never built
}

// Process-wide counters of the tracked types.
struct Counters {
  long liveObjects = 0;  // Handle, Str and Throwing objects in existence
  long liveBodies = 0;   // Handle bodies in existence
  long assignments = 0;  // copy assignments of Handle and Str
};
inline Counters& Count() {
  static Counters c;
  return c;
}

// A counted handle: default is bodiless, copies share the body, the last
// reference frees it. Equal when both are bodiless or both hold equal text.
class Handle {
 public:
  Handle() : magic(kAlive), body(nullptr) { ++Count().liveObjects; }
  explicit Handle(const std::string& text) : magic(kAlive), body(new Body{1, text}) {
    ++Count().liveObjects;
    ++Count().liveBodies;
  }
  Handle(const Handle& other) : magic(kAlive), body(other.body) {
    CheckAlive(other.magic);
    if (body) ++body->refs;
    ++Count().liveObjects;
  }
  Handle& operator=(const Handle& other) {
    CheckAlive(magic);
    CheckAlive(other.magic);
    ++Count().assignments;
    if (other.body) ++other.body->refs;  // first, so self-assignment is safe
    Release();
    body = other.body;
    return *this;
  }
  ~Handle() {
    CheckAlive(magic);
    Release();
    magic = kDead;
    --Count().liveObjects;
  }

  bool operator==(const Handle& other) const {
    CheckAlive(magic);
    CheckAlive(other.magic);
    if (!body || !other.body) return !body && !other.body;
    return body->text == other.body->text;
  }
  bool operator!=(const Handle& other) const { return !(*this == other); }

  std::string Text() const { return body ? body->text : std::string("<none>"); }
  int Refs() const { return body ? body->refs : 0; }

 private:
  struct Body {
    int refs;
    std::string text;
  };
  void Release() {
    if (body && --body->refs == 0) {
      delete body;
      --Count().liveBodies;
    }
    body = nullptr;
  }

  std::uint32_t magic;
  Body* body;
};

// A string item: default is the empty text; byte comparison. Declares
// only ==, so the containers must negate it where they need inequality.
class Str {
 public:
  Str() : magic(kAlive), text() { ++Count().liveObjects; }
  Str(const char* t) : magic(kAlive), text(t) { ++Count().liveObjects; }
  Str(const std::string& t) : magic(kAlive), text(t) { ++Count().liveObjects; }
  Str(const Str& other) : magic(kAlive), text(other.text) {
    CheckAlive(other.magic);
    ++Count().liveObjects;
  }
  Str& operator=(const Str& other) {
    CheckAlive(magic);
    CheckAlive(other.magic);
    ++Count().assignments;
    text = other.text;
    return *this;
  }
  ~Str() {
    CheckAlive(magic);
    magic = kDead;
    --Count().liveObjects;
  }
  bool operator==(const Str& other) const {
    CheckAlive(magic);
    CheckAlive(other.magic);
    return text == other.text;
  }
  const std::string& Text() const { return text; }

 private:
  std::uint32_t magic;
  std::string text;
};

// The empty text hashes to 0, so it lives in bucket 0.
inline unsigned int StrHash(const Str& s) {
  std::uint32_t h = 0;
  for (unsigned char c : s.Text()) h = h * 31u + c;
  return h;
}

// A 16-byte id; the default is the null id.
struct Uuid {
  unsigned char bytes[16];
  Uuid() { std::memset(bytes, 0, sizeof bytes); }
  static Uuid From(std::uint64_t n) {
    Uuid u;
    for (int i = 0; i < 8; ++i) u.bytes[i] = static_cast<unsigned char>(n >> (8 * i));
    u.bytes[15] = 0x5A;
    return u;
  }
  bool operator==(const Uuid& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
  bool operator!=(const Uuid& o) const { return !(*this == o); }
};

// FNV-1a over all 16 bytes, so the low bits depend on every byte.
inline unsigned int UuidHash(const Uuid& u) {
  std::uint32_t h = 2166136261u;
  for (unsigned char b : u.bytes) h = (h ^ b) * 16777619u;
  return h;
}

// An observer-style pointer item.
struct Observer {
  int id;
};
typedef const Observer* ObserverPtr;

// Counts == and != separately and answers each from its own table, so a
// test sees which operator a container calls.
struct EqNe {
  int value = 0;
  static int& EqCalls() {
    static int n = 0;
    return n;
  }
  static int& NeCalls() {
    static int n = 0;
    return n;
  }
  bool operator==(const EqNe& o) const {
    ++EqCalls();
    return value == o.value;
  }
  bool operator!=(const EqNe& o) const {
    ++NeCalls();
    return value != o.value;
  }
};

// Assignment and copy construction throw once the copy countdown reaches
// zero; a negative countdown never throws, and a countdown that fired is
// left at -1, so a caller sees that it was reached (allocations fail
// through support/alloc_fault.h). Counted live, so that a block or a copy
// a failed operation leaves behind fails its test in every build, not only
// under a leak check.
struct Throwing {
  int value = 0;
  static int& Countdown() {
    static int n = -1;
    return n;
  }
  Throwing() { ++Count().liveObjects; }
  explicit Throwing(int v) : value(v) { ++Count().liveObjects; }
  Throwing(const Throwing& o) : value(o.value) {
    Tick("copy failed");
    ++Count().liveObjects;
  }
  ~Throwing() { --Count().liveObjects; }
  Throwing& operator=(const Throwing& o) {
    Tick("assignment failed");
    value = o.value;
    return *this;
  }
  bool operator==(const Throwing& o) const { return value == o.value; }

 private:
  static void Tick(const char* what) {
    int& n = Countdown();
    if (n == 0) {
      n = -1;
      throw std::runtime_error(what);
    }
    if (n > 0) --n;
  }
};

// A Throwing whose move cannot throw, as a text that owns its bytes: the
// arrays shift it in place by moves. A moved-from item holds -1.
struct Sliding : Throwing {
  Sliding() = default;
  explicit Sliding(int v) : Throwing(v) {}
  Sliding(const Sliding&) = default;
  Sliding(Sliding&& o) noexcept {
    value = o.value;
    o.value = -1;
  }
  Sliding& operator=(const Sliding&) = default;
  Sliding& operator=(Sliding&& o) noexcept {
    value = o.value;
    o.value = -1;
    return *this;
  }
};

}  // namespace kt_items
