/*
 * Creates, lists and deletes hyperlinks and hyperlink types through direct VOB library calls.
 * Creation takes the new dbid from the library and wraps it in a handle; the typed hyperlink forms
 * share one helper. Listings walk a library cursor in batches of up to 32 through RPO_VobListing,
 * and the cursor status decides the result once the loop ends. The hyperlink listings by
 * predefined kind and without a type both end in the one that takes a type handle. Deletions go to
 * the VOB of the object being deleted, not the manager's own.
 */
#include "rpo_hyperlink_manager.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_dbid_array.h"
#include "rpo_event_info.h"
#include "rpo_list_room.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_listing.h"
#include "vob_attr.h"
#include "vob_hlink.h"

namespace {

// Both typed create forms: the library call, then the handle in the from
// object's VOB.
void create(GCL_Status& st, const RPO_VobObject& from, unsigned int from_type,
            const GCL_String& s1, const GCL_String& s2, const RPO_VobObject& to,
            unsigned int to_type, const GCL_String& s3, bool f1, bool f2,
            const GCL_String& comment, const GCL_String& s4, RPO_Hyperlink& out) {
  GCL_ImsgRedirect redirect(st);
  // A status that has already failed stops the creation, so a caller's earlier error does not lead
  // to a new hyperlink.
  if (!st.is_ok()) return;
  RPO_EventInfo event(comment);
  uint32_t dbid = 0;
  int rc = vob_hlink_create(from.vob().handle(), from.dbid(), from_type, s1.c_str(), s2.c_str(),
                            to.vob().handle(), to.dbid(), to_type, s3.c_str(), f1, f2, 0,
                            s4.c_str(), s4.c_str(), event.info(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The hyperlink exists by now. If opening the handle fails, st reports it but the hyperlink
  // stays in the VOB.
  out = RPO_Hyperlink(st, from.vob(), dbid, nullptr);
}

}  // namespace

// The body pointer is tested first, because a handle without a body has nothing to ask is_null()
// of. The local keeps both tests on the same VOB handle.
bool RPO_HyperlinkManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

// The two ends may have different types here, each passed on by its dbid.
void RPO_HyperlinkManager::create_hyperlink(GCL_Status& st, const RPO_VobObject& from,
                                            const RPO_HyperlinkType& from_type,
                                            const GCL_String& s1, const GCL_String& s2,
                                            const RPO_VobObject& to,
                                            const RPO_HyperlinkType& to_type,
                                            const GCL_String& s3, bool f1, bool f2,
                                            const GCL_String& comment, const GCL_String& s4,
                                            RPO_Hyperlink& out) {
  create(st, from, from_type.dbid(), s1, s2, to, to_type.dbid(), s3, f1, f2, comment, s4, out);
}

// One type serves both ends, so its dbid goes out twice. The strings come in the order s1, s3, s2
// here and are put back in the helper's order; mind this when changing either overload.
void RPO_HyperlinkManager::create_hyperlink(GCL_Status& st, const RPO_VobObject& from,
                                            const GCL_String& s1, const RPO_VobObject& to,
                                            const GCL_String& s3, const RPO_HyperlinkType& type,
                                            const GCL_String& s2, bool f1, bool f2,
                                            const GCL_String& comment, const GCL_String& s4,
                                            RPO_Hyperlink& out) {
  create(st, from, type.dbid(), s1, s2, to, type.dbid(), s3, f1, f2, comment, s4, out);
}

// The predefined kind goes straight to the library, so no type handle has to be looked up first.
// The status check and the handling of a failed call match the typed helper.
void RPO_HyperlinkManager::create_hyperlink(GCL_Status& st, const RPO_VobObject& from,
                                            const RPO_VobObject& to, vob_wkobj_t type,
                                            const GCL_String& comment, const GCL_String& s4,
                                            RPO_Hyperlink& out) {
  GCL_ImsgRedirect redirect(st);
  if (!st.is_ok()) return;
  RPO_EventInfo event(comment);
  uint32_t dbid = 0;
  int rc = vob_hlink_create_wk(from.vob().handle(), from.dbid(), to.vob().handle(), to.dbid(),
                               type, s4.c_str(), s4.c_str(), event.info(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = RPO_Hyperlink(st, from.vob(), dbid, nullptr);
}

void RPO_HyperlinkManager::hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out,
                                      const RPO_VobObject& object, const RPO_HyperlinkType& type,
                                      HyperlinkDirection direction) const {
  GCL_ImsgRedirect redirect(st);
  // The list starts empty on each call. Composites are appended as they are opened, so an error
  // part way leaves those found so far in it.
  out.Clear();
  RPO_ListRoom<RPO_HyperlinkCompositeList> room(out);
  const RPO_Vob v = vob();
  // A type handle with no body, or with a null one, becomes dbid 0; the overload without a type
  // relies on this.
  const uint32_t type_dbid = type.body() && !type.body()->is_null() ? type.dbid() : 0;
  for (int pass = 1; pass <= 2; ++pass) {
    // Direction 0 runs both passes, 1 only the first and 2 only the second. The library is told
    // which by the pass == 2 flag.
    if (direction != 0 && direction != pass) continue;
    uint32_t handles[32];
    // Each pass has its own listing and so starts on a new cursor. The 32 passed to the library
    // must match the size of handles, which every batch overwrites.
    RPO_VobListing listing(v, [&](vob_cursor_h_t_struct** cursor, int& count) {
      return vob_obj_next_hlinks(v.handle(), object.dbid(), type_dbid, pass == 2, cursor, 32,
                                 handles, &count);
    });
    while (listing.Next()) {
      for (int i = 0; i < listing.Count(); ++i) {
        RPO_HyperlinkComposite composite(st, v, handles[i]);
        if (!st.is_ok()) return;
        room.ahead(1);
        out.Append(composite);
      }
    }
    // A pass that ends leaves the status for the next pass; the end sets it.
    if (listing.CursorStatus() != 0) {
      st.set(listing.CursorStatus());
      return;
    }
  }
  st.set(0);
}

// Turns the predefined kind into a type handle in the manager's VOB and lists by that. If the
// lookup fails, out has not been cleared yet and keeps its contents.
void RPO_HyperlinkManager::hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out,
                                      const RPO_VobObject& object, vob_wkobj_t type,
                                      HyperlinkDirection direction) const {
  const RPO_Vob v = vob();
  unsigned int dbid = 0;
  v.predefined_object_util(st, type, dbid);
  if (!st.is_ok()) return;
  RPO_HyperlinkType found(st, v, dbid);
  if (!st.is_ok()) return;
  hyperlinks(st, out, object, found, direction);
}

void RPO_HyperlinkManager::hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out,
                                      const RPO_VobObject& object,
                                      HyperlinkDirection direction) const {
  // The empty type handle is what turns into type dbid 0 in the listing.
  hyperlinks(st, out, object, RPO_HyperlinkType(), direction);
}

void RPO_HyperlinkManager::delete_hyperlink(GCL_Status& st, const RPO_Hyperlink& hyperlink,
                                            const GCL_String& comment, bool) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  // The view context is taken from the hyperlink, and the call below uses the hyperlink's VOB, so
  // the manager's VOB plays no part.
  const GCL_String context = hyperlink.view_context();
  st.set(vob_hlink_delete(hyperlink.vob().handle(), hyperlink.dbid(), context.c_str(),
                          event.info()));
}

void RPO_HyperlinkManager::create_hyperlink_type(
    GCL_Status& st, const RPO_ObjSelector& selector, vob_occurs_t from_occurs,
    vob_occurs_t to_occurs, vob_globalness_t globalness, vob_master_kind_t master_kind,
    const RPO_AttributeTypeList& attribute_types, const GCL_String& comment,
    RPO_HyperlinkType& out) {
  GCL_String context;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  const vob_mtype_t mtype = selector.kind().metatype().mtype();
  // A selector with no kind passes, since this method makes only one kind of type. One that names,
  // say, a label type gets RPO_E_WRONG_KIND and a message with the selector's text, and nothing is
  // created.
  if (mtype != VOB_MTYPE_HYPERLINK_TYPE && mtype != VOB_MTYPE_NONE) {
    st.set(RPO_E_WRONG_KIND);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_BAD_SELECTOR_TYPE,
               selector.string().c_str());
    return;
  }
  context = RPO_ViewTag::objsel_view_context(selector);
  // A named local, because the library call takes a pointer to its ids along with the count.
  const RPO_DbidArray ids(attribute_types);
  const RPO_Vob v = vob();
  uint32_t dbid = 0;
  int rc = vob_hltype_create(v.handle(), selector.object_specifier().c_str(), from_occurs,
                             to_occurs, globalness, 0, master_kind, ids.ids(), ids.count(),
                             context.c_str(), event.info(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The type is already in the VOB here; a failure to open its handle shows in st but does not
  // remove it.
  out = RPO_HyperlinkType(st, v, dbid);
}

void RPO_HyperlinkManager::delete_hyperlink_type(GCL_Status& st, const RPO_HyperlinkType& type,
                                                 bool force, const GCL_String& comment) {
  RPO_EventInfo event(comment);
  const GCL_String context = type.view_context();
  GCL_ImsgRedirect redirect(st);
  // As with hyperlinks, the type's own VOB is used; force goes to the library as given.
  st.set(vob_hltype_delete(type.vob().handle(), type.dbid(), force, context.c_str(),
                           event.info()));
}

void RPO_HyperlinkManager::hyperlink_types(GCL_Status& st, RPO_HyperlinkTypeList& out,
                                           bool obsolete) const {
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  RPO_ListRoom<RPO_HyperlinkTypeList> room(out);
  const RPO_Vob v = vob();
  uint32_t dbids[32];
  RPO_VobListing listing(v, [&](vob_cursor_h_t_struct** cursor, int& count) {
    return vob_ob_next_objs(v.handle(), VOB_MTYPE_HYPERLINK_TYPE, cursor, 32, dbids, &count);
  });
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      RPO_HyperlinkType type(st, v, dbids[i]);
      if (!st.is_ok()) return;
      // Obsolete types are left out unless asked for. The question is put to each type in turn,
      // and a failed answer ends the listing with the types found so far still in out.
      if (!obsolete) {
        const bool is_obsolete = type.is_obsolete(st);
        if (!st.is_ok()) return;
        if (is_obsolete) continue;
      }
      room.ahead(1);
      out.Append(type);
    }
  }
  // The loop also ends when a batch fails, so the cursor status has to be passed on to tell that
  // from a normal end.
  st.set(listing.CursorStatus());
}
