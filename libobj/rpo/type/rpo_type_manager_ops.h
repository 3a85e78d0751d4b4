// What the six type managers share: listing the types of one meta-type,
// creating one by selector, and the event and view-context set-up of the
// create and delete calls.
#ifndef VELO_RPO_TYPE_MANAGER_OPS_H
#define VELO_RPO_TYPE_MANAGER_OPS_H

#include <cstdint>

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_event_info.h"
#include "rpo_list_room.h"
#include "rpo_msg_tables.h"
#include "rpo_obj_selector.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob.h"
#include "rpo_vob_listing.h"
#include "vob_attr.h"

namespace rpo_type_manager {

const int kBatch = 32;

// The types of meta-type mtype in out (emptied first), obsolete ones only
// when all is set. A failure closes the cursor and keeps what was
// appended; an unwinding raise closes it too.
template <class Handle, class List>
void list(GCL_Status& st, const RPO_Vob& vob, vob_mtype_t mtype, List& out, bool all) {
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  vob_vob_h_t_struct* h = vob.handle();
  uint32_t dbids[kBatch];
  RPO_ListRoom<List> room(out);
  RPO_VobListing listing(vob, [&](vob_cursor_h_t_struct** cursor, int& count) {
    return vob_ob_next_objs(h, mtype, cursor, kBatch, dbids, &count);
  });
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      Handle type(st, vob, dbids[i]);
      if (st.is_ok() && (all || !type.is_obsolete(st))) {
        room.ahead(1);
        out.Append(type);
      }
      if (!st.is_ok()) return;
    }
  }
  st.set(listing.CursorStatus());
}

// A type named by the selector's object specifier in vob through create
// (handle, name, view context, event record, &dbid); a selector of another
// kind than mtype (or 0) gives RPO_E_WRONG_KIND and message 36.
template <class Handle, class Create>
void create_by_selector(GCL_Status& st, const RPO_Vob& vob, vob_mtype_t mtype,
                        const RPO_ObjSelector& selector, const GCL_String& comment, Handle& out,
                        Create create) {
  GCL_String context;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  const RPO_MetaType kind = selector.kind().metatype();
  if (kind != mtype && !kind.is_null()) {
    st.set(RPO_E_WRONG_KIND);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_BAD_SELECTOR_TYPE,
               selector.string().c_str());
    return;
  }
  context = RPO_ViewTag::objsel_view_context(selector);
  uint32_t dbid = 0;
  const GCL_String name = selector.object_specifier();
  int rc = create(vob.handle(), name.c_str(), context.c_str(), event.info(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = Handle(st, vob, dbid);
}

// Deletes through remove (the type's own VOB handle, dbid, view context,
// event record).
template <class Handle, class Remove>
void delete_in_own_vob(GCL_Status& st, const Handle& type, const GCL_String& comment,
                       Remove remove) {
  GCL_String context;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  context = type.view_context();
  st.set(remove(type.vob().handle(), type.dbid(), context.c_str(), event.info()));
}

// A type named name through create (handle, view-tag name, event record,
// &dbid), for the trigger and replica managers; an unreadable view tag
// sends nothing.
template <class Handle, class Create>
void create_by_name(GCL_Status& st, const RPO_Vob& vob, const RPO_ViewTag& view,
                    const GCL_String& comment, Handle& out, Create create) {
  GCL_String tag;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  view.tag(st, tag);
  if (!st.is_ok()) return;
  uint32_t dbid = 0;
  int rc = create(vob.handle(), tag.c_str(), event.info(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = Handle(st, vob, dbid);
}

// The view tag named by the context of the type's selector, for the
// trigger and replica deletes; false with the status on failure.
template <class Handle>
bool selector_view_tag(GCL_Status& st, const Handle& type, GCL_String& out) {
  RPO_ObjSelector context(st, type.selector().context());
  if (!st.is_ok()) return false;
  RPO_ViewTag view(st, context);
  if (!st.is_ok()) return false;
  view.tag(st, out);
  return st.is_ok();
}

}  // namespace rpo_type_manager

#endif
