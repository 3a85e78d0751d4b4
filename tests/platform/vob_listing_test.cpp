// The stand-in's nine VOB listings share one opening and end: a batch above
// the call's maximum is refused before a cursor opens, another VOB's cursor
// is refused, a planned raise comes with the cursor open (so the caller's
// cleanup must close it), and only the call that hands out nothing closes
// the cursor. A listing wired to the wrong maximum, or one that skips the
// plan, fails here.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pfm.h"
#include "sim_test.h"
#include "sim_test_attrs.h"
#include "sim_test_elements.h"
#include "sim_test_fixture.h"
#include "sim_test_hlinks.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "tbs.h"
#include "vob.h"
#include "vob_attr.h"
#include "vob_elem.h"
#include "vob_hlink.h"
#include "vob_obj.h"
#include "vob_type.h"

namespace {

// The things each listing lists, one or two of each, in one VOB.
struct World {
  // The things to list are in vob. The other VOB gets just a view, which is enough to open a
  // cursor that does not belong to vob.
  tbs_uuid_s vob, other;
  // Ids inside vob from which the calls in kListings start; they mean nothing with a handle of the
  // other VOB.
  uint32_t object, hltype, elem, version, subtype;
};

// Fills the VOB so that each listing has something to hand out. The order matters, since later
// steps use ids made by earlier ones: the attribute type comes before the attribute and the
// hyperlink type, the element before its version.
World build() {
  World w;
  w.vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  w.other = sim_test::add_vob(sim_test::VobSpec{}).replica;
  const tbs_uuid_s view{{1, 2, 3}};
  sim_test::add_vob_view(w.vob, view);
  sim_test::add_vob_view(w.other, view);
  w.object = sim_test::add_named_object(w.vob, VOB_MTYPE_LABEL_TYPE, "REL1");  // one event
  uint32_t attype = sim_test::add_type(w.vob, VOB_MTYPE_ATTRIBUTE_TYPE, "size");
  sim_test::add_attr(w.vob, w.object, {attype, VOB_VTYPE_INTEGER, "7"});
  // The attribute type in the list is what vob_type_next_attr_types later finds on this type.
  w.hltype = sim_test::add_hltype(w.vob, "design", {VOB_OCCURS_NULL, VOB_OCCURS_NULL, {attype}});
  sim_test::add_hlink({w.vob, w.hltype, {w.vob, w.object, "", false}, {}, false});
  w.elem = sim_test::add_element(w.vob, "/vobs/list/a.c");
  w.version = sim_test::latest_version(w.vob, sim_test::main_branch(w.vob, w.elem));
  // The object made first is itself a label type, so it serves here as the label put on the
  // version.
  sim_test::add_label(w.vob, w.version, w.object);
  uint32_t trtype = sim_test::add_type(w.vob, VOB_MTYPE_TRIGGER_TYPE, "check");
  sim_test::add_trigger(w.vob, w.elem, trtype, true);
  uint32_t file = sim_test::predefined_type(w.vob, VOB_MTYPE_ELEMENT_TYPE, "file");
  sim_test::TypeFacts sub;
  // The supertype link gives vob_type_next_supertypes its one entry, the predefined "file" type.
  sub.supertype = file;
  w.subtype = sim_test::add_type(w.vob, VOB_MTYPE_ELEMENT_TYPE, "c_source", sub);
  return w;
}

// One call of a listing on h with the cursor word and batch.
typedef std::function<int(const World&, vob_vob_h_t_struct*, vob_cursor_h_t_struct**, int, int*)>
    Call;

// One row of the table that the tests below loop over. The name labels failures and is also the
// key that raise_in plans by, so it must match the function called. The limit is the largest batch
// that the function accepts.
struct Listing {
  const char* name;
  int limit;
  Call call;
};

// Shared output space for all rows. With 64 places it holds even a batch one above the largest
// limit, 33, should a listing fail to refuse it. The contents are not checked, only the counts.
uint32_t g_ids[64];
vob_value_s g_values[64];

// Each lambda brings one function's own argument order to the common Call form and supplies the
// object it lists from. A new row is picked up by all three tests, but build() must give it at
// least one thing to list.
const Listing kListings[] = {
    {"vob_ob_next_views", 32,
     [](const World&, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_ob_next_views(h, c, b, g_ids, n);
     }},
    {"vob_obj_next_evenths", 32,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_obj_next_evenths(h, w.object, 0, c, b, g_ids, n);
     }},
    {"vob_obj_next_attrs", 16,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       // This listing fills two arrays in step, ids and values, so both need room for the batch.
       return vob_obj_next_attrs(h, w.object, c, b, 0, g_ids, g_values, n);
     }},
    {"vob_ob_next_objs", 32,
     [](const World&, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_ob_next_objs(h, VOB_MTYPE_LABEL_TYPE, c, b, g_ids, n);
     }},
    {"vob_type_next_attr_types", 8,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_type_next_attr_types(h, w.hltype, c, b, g_ids, n);
     }},
    {"vob_obj_next_hlinks", 32,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_obj_next_hlinks(h, w.object, 0, 0, c, b, g_ids, n);
     }},
    {"vob_type_next_supertypes", 1,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_type_next_supertypes(h, w.subtype, c, b, g_ids, n);
     }},
    {"vob_obj_next_triggers", 16,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_obj_next_triggers(h, w.elem, 1, c, b, g_ids, n);
     }},
    {"vob_ver_next_labels", 16,
     [](const World& w, vob_vob_h_t_struct* h, vob_cursor_h_t_struct** c, int b, int* n) {
       return vob_ver_next_labels(h, w.version, c, b, g_ids, n);
     }},
};

class VobListing : public sim_test::Fixture {
 protected:
  void SetUp() override {
    sim_test::Fixture::SetUp();
    w_ = build();
    h_ = sim_test::vob_handle(w_.vob);
  }
  World w_;
  vob_vob_h_t_struct* h_ = nullptr;
};

TEST_F(VobListing, BatchesUpToTheMaximumAndOnlyAnEmptyCallCloses) {
  for (const Listing& l : kListings) {
    SCOPED_TRACE(l.name);
    vob_cursor_h_t_struct* cursor = nullptr;
    int count = -1;
    // The count before the calls is the yardstick: a refused batch must leave it unchanged.
    long open = sim_test::live("vob.cursors");
    // For the views this asks for 33, for the supertypes for 2. A batch of zero is refused as
    // well.
    EXPECT_EQ(l.call(w_, h_, &cursor, l.limit + 1, &count), VOB_E_BAD_ARGUMENT);
    EXPECT_EQ(l.call(w_, h_, &cursor, 0, &count), VOB_E_BAD_ARGUMENT);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(sim_test::live("vob.cursors"), open);
    int handed = 0;
    // The bound keeps a listing that never ends from hanging the test. One supertype with a limit
    // of 1 takes two calls: one hands it out, the next hands out nothing and closes.
    for (int calls = 0; calls < 8; ++calls) {
      ASSERT_EQ(l.call(w_, h_, &cursor, l.limit, &count), 0);
      handed += count;
      if (count == 0) break;
      // A call that handed something out keeps the cursor open, even if that was the last entry.
      EXPECT_NE(cursor, nullptr);
    }
    EXPECT_GT(handed, 0);
    // Shows that the loop ended on an empty call and did not just run out of tries.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, nullptr);
  }
}

TEST_F(VobListing, RefusesACursorThatIsNotItsVobs) {
  vob_vob_h_t_struct* other = sim_test::vob_handle(w_.other);
  for (const Listing& l : kListings) {
    SCOPED_TRACE(l.name);
    vob_cursor_h_t_struct* theirs = nullptr;
    int count = -1;
    // The other VOB has a single view, yet its cursor stays open after handing it out, so there is
    // a live foreign cursor to offer.
    ASSERT_EQ(vob_ob_next_views(other, &theirs, 1, g_ids, &count), 0);
    ASSERT_NE(theirs, nullptr);
    // The listing gets a copy of the cursor word, so the check below can tell whether the refusal
    // changed it.
    vob_cursor_h_t_struct* held = theirs;
    EXPECT_EQ(l.call(w_, h_, &held, 1, &count), VOB_E_BAD_CURSOR);
    EXPECT_EQ(held, theirs);
    // The cursor is closed through the VOB that owns it; otherwise every pass of the loop would
    // leave one open.
    EXPECT_EQ(vob_ob_cursor_close(other, &theirs), 0);
  }
}

TEST_F(VobListing, PlannedRaiseComesWithTheCursorOpen) {
  for (const Listing& l : kListings) {
    SCOPED_TRACE(l.name);
    // Plans status 4242 for the second call of this listing, so the first call can open the cursor
    // normally.
    sim_test::raise_in(l.name, 2, 4242);
    vob_cursor_h_t_struct* cursor = nullptr;
    int count = -1;
    long open = sim_test::live("vob.cursors");
    ASSERT_EQ(l.call(w_, h_, &cursor, 1, &count), 0);
    ASSERT_EQ(count, 1);
    try {
      l.call(w_, h_, &cursor, 1, &count);
      // Reached only when nothing was thrown. This failure does not end the test, so the checks
      // and the close below still run.
      ADD_FAILURE() << "no raise";
    } catch (const pfm_unwind& u) {
      EXPECT_EQ(u.status, 4242);
    }
    // With a single entry, as for the supertypes, the second call would normally close the cursor.
    // The raise therefore has to come before that, leaving the one cursor from the first call for
    // the caller to close.
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(sim_test::live("vob.cursors"), open + 1);
    EXPECT_EQ(vob_ob_cursor_close(h_, &cursor), 0);
  }
}

}  // namespace
