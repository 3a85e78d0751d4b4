// The generic class library's classes that own memory (GCL_String,
// GCL_StringList, GCL_Status, GCL_StatusBase, GCL_ImsgCollector,
// GCL_ErrMsgStack, GCL_Credentials, GCL_OSUserList, GCL_OSGroupList,
// GCL_IntegerList, GCL_Pathname): their copies, assignments, setters and
// resets with each allocation failing in turn leave the object whole, as
// it was or as the operation makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gcl_credentials.h"
#include "gcl_err_msg_stack.h"
#include "gcl_imsg_collector.h"
#include "gcl_imsg_redirect.h"
#include "gcl_integer_list.h"
#include "gcl_os_group_list.h"
#include "gcl_os_user_list.h"
#include "gcl_pathname.h"
#include "gcl_status.h"
#include "gcl_status_base.h"
#include "gcl_string_list.h"
#include "gcl_test_string.h"
#include "support/failure_sweep.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace gcl_failure_sweep {

using velo_test::sweep_failures;

GCL_String G(const char* text) { return GCL_String(text); }

// ---- strings and string lists ----

// A string and a second handle on its body, so that a writer must first
// give the string a body of its own.
struct SharedString {
  GCL_String s;
  GCL_String share;
};

// The second handle is part of the state, so a writer that changed the shared body in place would
// show up as a change in share.
std::string state_of(const SharedString& x) { return S(x.s) + " | " + S(x.share); }

std::unique_ptr<SharedString> shared_text() {
  auto x = std::make_unique<SharedString>();
  x->s = G("/vobs/project/src");
  x->share = x->s;
  return x;
}

TEST(GclFailureSweep, String) {
  // Built before the sweep, so its own allocation is not among those of the operations that use
  // it.
  const GCL_String other = G("/vobs/other/tree/with/a/longer/path");
  using X = SharedString;
  // Each case has a label, a maker of a fresh object and the operation to run on it; state_of
  // turns the object into text for comparison. The case that appends its own text passes a pointer
  // into the string's own buffer, which has to stay readable until the text is copied.
  sweep_failures<X>(
      {
          {"assign part", shared_text, [&](X& x) { x.s.assign(other, 9); }},
          {"assign a character", shared_text, [](X& x) { x.s.assign('z', 40); }},
          {"reserve", shared_text, [](X& x) { x.s.reserve(200); }},
          {"append", shared_text, [&](X& x) { x.s.append(other); }},
          {"append its own text", shared_text, [](X& x) { x.s.append(x.s.c_str() + 1); }},
          {"insert", shared_text, [&](X& x) { x.s.insert(3, other, 5); }},
          {"replace", shared_text, [&](X& x) { x.s.replace(1, 4, other); }},
          {"remove", shared_text, [](X& x) { x.s.remove(2, 3); }},
          {"put_at", shared_text, [](X& x) { x.s.put_at(0, '#'); }},
          {"pc mode", shared_text, [](X& x) { x.s.append(G("\n")).to_pc_mode(); }},
      },
      state_of);
}

// The names and the length in one text: three_names() gives "alpha,beta,gamma, (3)". A length that
// disagrees with the operation's result is therefore seen as well as a wrong name.
std::string state_of(const GCL_StringList& list) {
  std::string s;
  for (unsigned i = 0; i < list.Length(); ++i) s += S(list[i]) + ",";
  return s + " (" + std::to_string(list.Length()) + ")";
}

std::unique_ptr<GCL_StringList> three_names() {
  auto list = std::make_unique<GCL_StringList>(2);
  for (const char* name : {"alpha", "beta", "gamma"}) list->Append(G(name));
  return list;
}

TEST(GclFailureSweep, StringList) {
  // Five names against the three of the target, so an assignment that stops part of the way
  // differs from both the old list and the new one.
  GCL_StringList other(4);
  for (const char* name : {"one", "two", "three", "four", "five"}) other.Append(G(name));
  using X = GCL_StringList;
  sweep_failures<X>(
      {
          {"assignment", three_names, [&](X& x) { x = other; }},
          {"copy", three_names, [](X& x) { GCL_StringList copy(x); }},
          {"Insert in the middle", three_names, [](X& x) { x.Insert(G("new"), 1); }},
          {"Append", three_names, [](X& x) { x.Append(G("new")); }},
          {"Remove", three_names, [](X& x) { x.Remove(1); }},
      },
      state_of);
}

// ---- statuses and their messages ----

std::string state_of(const GCL_Status& st) {
  GCL_Status& self = const_cast<GCL_Status&>(st);
  // An empty message text looks the same with or without a stack, so the stack's presence is
  // added. failed_status() reads as "5: mine", a line end and " (stack)".
  return std::to_string(st.value()) + ": " + S(st.error_message()) +
         (self.get_message_stack() ? " (stack)" : "");
}

std::unique_ptr<GCL_Status> failed_status() {
  auto st = std::make_unique<GCL_Status>();
  st->add_message(G("mine\n"));
  st->set(5);
  return st;
}

TEST(GclFailureSweep, Status) {
  // Both the value and the messages differ from those of failed_status(), so a half-done
  // assignment, such as value 7 with the text "mine", matches neither the old state nor the new
  // one.
  GCL_Status theirs;
  theirs.add_message(G("theirs\n"));
  theirs.add_message(G("and more\n"));
  theirs.set(7);
  using X = GCL_Status;
  // The "first message" case starts from a status without a message stack, so it also covers
  // making the stack, which the other add_message case finds already there.
  sweep_failures<X>(
      {
          {"assignment", failed_status, [&](X& x) { x = theirs; }},
          {"copy", failed_status, [](X& x) { GCL_Status copy(x); }},
          {"add_message", failed_status, [](X& x) { x.add_message(G("next\n")); }},
          {"first message", [] { return std::make_unique<GCL_Status>(); },
           [](X& x) { x.add_message(G("first\n")); }},
          {"set", failed_status, [](X& x) { x.set(9); }},
          {"reset", failed_status, [](X& x) { x.reset(9); }},
      },
      state_of);
}

class Shown : public GCL_StatusBase {
 public:
  void show_messages() override {}
};

std::string state_of(const Shown& st) {
  GCL_String all;
  // Collected messages are read apart from those on the status's own stack, which the base part of
  // the state covers.
  st.messages(all);
  std::string kinds;
  for (int kind : {IMSG_INFO, IMSG_WARNING, IMSG_ERROR})
    kinds += const_cast<Shown&>(st).has_message(kind) ? "1" : "0";
  // The cast selects the GCL_Status overload; without it this function would call itself without
  // end. The digits stand for information, warning and error in that order, so the object from
  // collecting() ends in "010".
  return state_of(static_cast<const GCL_Status&>(st)) + "; collected " + S(all) + " " + kinds;
}

std::unique_ptr<Shown> collecting() {
  auto st = std::make_unique<Shown>();
  // Without a kind the message goes on the status's stack; with one, as two lines below, it goes
  // to the collector. The object thus has something in both places to lose.
  st->add_message(G("mine\n"));
  st->set(5);
  st->add_message(G("collected\n"), IMSG_WARNING);
  return st;
}

TEST(GclFailureSweep, StatusBase) {
  // A living collector switches capture off, so the sweep starts with it switched on.
  GCL_ImsgRedirect::enable_redirection();
  using X = Shown;
  sweep_failures<X>(
      {
          {"assignment", collecting,
           [](X& x) {
             // Made inside the operation, so its own allocations fail in turn too. Its collector
             // is younger than the one in x and is gone before x is, which the assignment must
             // allow for.
             Shown theirs;
             theirs.add_message(G("theirs\n"));
             theirs.set(7);
             x = theirs;
           }},
          {"collect", collecting, [](X& x) { x.add_message(G("more\n"), IMSG_ERROR); }},
          {"clear", collecting, [](X& x) { x.clear(); }},
      },
      state_of);
  // Switched on again for the tests that follow, whatever state the sweep left.
  GCL_ImsgRedirect::enable_redirection();
}

std::string state_of(const GCL_ErrMsgStack& stack) {
  std::string s;
  // Walks the stack with an iterator instead of popping, so that taking the state leaves the
  // messages in place.
  for (KT_TStackActiveIterator<GCL_String> it(stack); !it.IsDone(); it.Next())
    s += S(*it.CurrentItem()) + ",";
  return s;
}

TEST(GclFailureSweep, ErrMsgStack) {
  GCL_ErrMsgStack theirs;
  for (const char* text : {"a", "b", "c"}) theirs.Push(G(text));
  // One message against the three in theirs, so a partly copied stack can be told from both.
  const auto mine = [] {
    auto stack = std::make_unique<GCL_ErrMsgStack>();
    stack->Push(G("x"));
    return stack;
  };
  using X = GCL_ErrMsgStack;
  sweep_failures<X>(
      {
          {"assignment", mine, [&](X& x) { x = theirs; }},
          {"Push", mine, [](X& x) { x.Push(G("y")); }},
      },
      state_of);
}

// ---- users, groups and credentials ----

GCL_OSUser user(const char* name) {
  // The status is needed to call the constructor but is not looked at: the tests compare only the
  // names.
  GCL_Status st;
  return GCL_OSUser(st, G(name));
}
GCL_OSGroup group(const char* name) {
  GCL_Status st;
  return GCL_OSGroup(st, G(name));
}

// Gives the user, the primary group and the secondary groups, with "-" for a part that is not set.
// alice() reads as "alice - [dev,ops,]"; an empty group list would read as "[]" and so differs
// from no list at all.
std::string state_of(const GCL_Credentials& c) {
  std::string s;
  s += c.has_user() ? S(c.user().user_name()) : "-";
  s += " ";
  s += c.has_primary_group() ? S(c.primary_group().group_name()) : "-";
  s += " [";
  if (c.has_secondary_groups())
    for (unsigned i = 0; i < c.secondary_groups().Length(); ++i)
      s += S(c.secondary_groups()[i].group_name()) + ",";
  else
    s += "-";
  return s + "]";
}

GCL_OSGroupList groups(std::initializer_list<const char*> names) {
  GCL_OSGroupList list(8);
  for (const char* name : names) list.Append(group(name));
  return list;
}

// Has no primary group, so set_primary_group and the assignment from bob have to add a part as
// well as replace others.
std::unique_ptr<GCL_Credentials> alice() {
  auto c = std::make_unique<GCL_Credentials>();
  c->set_user(user("alice"));
  c->set_secondary_groups(groups({"dev", "ops"}));
  return c;
}

TEST(GclFailureSweep, Credentials) {
  // Differs from alice() in all three parts, so a mixture such as "bob - [dev,ops,]" is seen as
  // neither of the two.
  GCL_Credentials bob;
  bob.set_user(user("bob"));
  bob.set_primary_group(group("staff"));
  bob.set_secondary_groups(groups({"wheel", "audio", "video"}));
  using X = GCL_Credentials;
  sweep_failures<X>(
      {
          {"assignment", alice, [&](X& x) { x = bob; }},
          {"copy", alice, [](X& x) { GCL_Credentials copy(x); }},
          {"set_user", alice, [](X& x) { x.set_user(user("carol")); }},
          {"set_primary_group", alice, [](X& x) { x.set_primary_group(group("users")); }},
          {"set_secondary_groups", alice,
           [](X& x) {
             // The new list is built inside the operation, so failures while making the groups are
             // swept along with those in the setter.
             x.set_secondary_groups(groups({"a", "b", "c", "d"}));
           }},
          {"set_secondary_groups where none", [] { return std::make_unique<X>(); },
           [](X& x) { x.set_secondary_groups(groups({"a"})); }},
      },
      state_of);
}

template <class L>
std::string names_of(const L& list) {
  std::string s;
  for (unsigned i = 0; i < list.Length(); ++i) {
    // The choice has to be made at compile time: an int item has no user_name(), so a plain if
    // would not compile for GCL_IntegerList.
    if constexpr (std::is_same<L, GCL_OSUserList>::value)
      s += S(list[i].user_name()) + ",";
    else if constexpr (std::is_same<L, GCL_OSGroupList>::value)
      s += S(list[i].group_name()) + ",";
    else
      s += std::to_string(list[i]) + ",";
  }
  // The chunk size is included so that an assignment that changed it but not the items, or the
  // reverse, does not pass unnoticed.
  return s + " chunk " + std::to_string(list.ChunkSize());
}

// Each of the typed lists: assignment, a copy, an insertion in the middle.
template <class L, class Item>
void sweep_list(const std::vector<Item>& mine, const std::vector<Item>& theirs) {
  L other(3);
  for (const Item& item : theirs) other.Append(item);
  // Each call builds a new list from the captured copy of mine, so what one run does to its list
  // does not carry over to the next.
  const auto make = [mine] {
    auto list = std::make_unique<L>(2);
    for (const Item& item : mine) list->Append(item);
    return list;
  };
  // Needs theirs to have at least one item, and the insertion at 1 is in the middle only if mine
  // has two or more. For the integers, 3 goes between 1 and 2.
  const Item first = theirs.front();
  sweep_failures<L>(
      {
          {"assignment", make, [&](L& x) { x = other; }},
          {"copy", make, [](L& x) { L copy(x); }},
          {"Insert in the middle", make, [first](L& x) { x.Insert(first, 1); }},
      },
      names_of<L>);
}

TEST(GclFailureSweep, TypedLists) {
  // The item type is spelled out because it cannot be deduced from braced lists. Two items against
  // four make the assignment grow the list.
  sweep_list<GCL_OSUserList, GCL_OSUser>({user("a"), user("b")},
                                         {user("c"), user("d"), user("e"), user("f")});
  sweep_list<GCL_OSGroupList, GCL_OSGroup>({group("a"), group("b")},
                                           {group("c"), group("d"), group("e"), group("f")});
  sweep_list<GCL_IntegerList, int>({1, 2}, {3, 4, 5, 6});
}

// ---- pathnames ----

std::string state_of(const GCL_Pathname& p) { return S(p.path()); }

TEST(GclFailureSweep, Pathname) {
  const auto make = [] { return std::make_unique<GCL_Pathname>(G("/vobs/project")); };
  using X = GCL_Pathname;
  // When a path is appended to itself, the argument and the target are one object, so its text
  // must be read before it is replaced. The other two cases build their argument inside the
  // operation, so its allocations are swept too.
  sweep_failures<X>(
      {
          {"append_path", make, [](X& x) { x.append_path(GCL_Pathname(G("src/main.c"))); }},
          {"append_path of itself", make, [](X& x) { x.append_path(x); }},
          {"assignment", make, [](X& x) { x = GCL_Pathname(G("/elsewhere")); }},
      },
      state_of);
}

}  // namespace gcl_failure_sweep
