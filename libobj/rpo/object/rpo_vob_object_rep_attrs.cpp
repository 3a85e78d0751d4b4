// RPO_VobObjectRep: the attributes and triggers of an object.
#include "gcl_imsg_redirect.h"
#include "rpo_attribute_list.h"
#include "rpo_buffers.h"
#include "rpo_event_info.h"
#include "rpo_list_room.h"
#include "rpo_trigger_type.h"
#include "rpo_vob_listing.h"
#include "rpo_vob_object_rep.h"
#include "vob_attr.h"

namespace {

// Length of the two parallel arrays in attributes and the most attributes asked for in one call.
const int kAttributeBatch = 16;

}  // namespace

void RPO_VobObjectRep::attributes(GCL_Status& st, RPO_AttributeList& out, int limit) const {
  if (is_null() || limit == 0) {
    st.set_ok();
    return;
  }
  // Any negative limit means all, so no batch is ever below 1.
  if (limit < 0) limit = -1;
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  vob_vob_h_t_struct* h = vob().handle();
  // A limit of 5 gives batches of 5; 20 or -1 gives 16.
  const int batch = (limit == -1 || limit > kAttributeBatch) ? kAttributeBatch : limit;
  uint32_t types[kAttributeBatch];
  vob_value_s values[kAttributeBatch];
  int added = 0;
  RPO_ListRoom<RPO_AttributeList> room(out);
  // Types and values are filled side by side, so types[i] belongs to values[i], and each call
  // overwrites both. They must outlive the listing, whose lambda refers to them.
  RPO_VobListing listing(vob(), [&](vob_cursor_h_t_struct** cursor, int& count) {
    return vob_obj_next_attrs(h, dbid(), cursor, batch, 1, types, values, &count);
  });
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      // With limit 20 the second batch of 16 stops at its fifth entry, after 16 + 4 are added; the
      // listing is closed and its close code becomes the status.
      if (limit != -1 && added >= limit) {
        st.set(listing.Close());
        return;
      }
      GCL_Status local;
      RPO_Attribute attribute;
      attribute.m_type = RPO_AttributeType(local, vob(), types[i]);
      // A type that cannot be built ends the walk before the append, so out gains only attributes
      // whose type was made. The listing is closed first, but the type's error, not the close
      // code, is reported.
      if (!local.is_ok()) {
        listing.Close();
        st.set(local.value());
        return;
      }
      attribute.m_value = RPO_Value(values[i]);
      room.ahead(1);
      out.Append(attribute);
      ++added;
    }
  }
  st.set(listing.CursorStatus());
}

void RPO_VobObjectRep::set_attribute(GCL_Status& st, const RPO_Attribute& attribute,
                                     const GCL_String& comment) {
  RPO_EventInfo event(comment);
  GCL_ImsgRedirect redirect(st);
  const GCL_String context = view_context();
  char text[kRpoPathBuffer] = "";
  int32_t unread = 0;
  // The call takes a pointer to the value, so a local copy supplies it.
  vob_value_s value = attribute.m_value.value();
  st.set(vob_obj_add_attr(vob().handle(), dbid(), attribute.m_type.dbid(), text, &unread, &value,
                          1, context.c_str(), event.info()));
}

// Only the attribute's type selects what is dropped; its value is not looked at.
void RPO_VobObjectRep::remove_attribute(GCL_Status& st, const RPO_Attribute& attribute,
                                        const GCL_String& comment) {
  RPO_EventInfo event(comment);
  GCL_ImsgRedirect redirect(st);
  const GCL_String context = view_context();
  st.set(vob_obj_drop_attr(vob().handle(), dbid(), attribute.m_type.dbid(), context.c_str(),
                           event.info()));
}

// The trigger is named by its type's dbid, and the call's code is the whole result.
void RPO_VobObjectRep::add_trigger(GCL_Status& st, const RPO_TriggerType& type, bool plain,
                                   bool flag, const GCL_String& comment) {
  RPO_EventInfo event(comment);
  GCL_ImsgRedirect redirect(st);
  const GCL_String context = view_context();
  st.set(vob_obj_add_trigger(vob().handle(), dbid(), type.dbid(), plain, flag, context.c_str(),
                             event.info()));
}

void RPO_VobObjectRep::remove_trigger(GCL_Status& st, const RPO_TriggerType& type, bool plain,
                                      const GCL_String& comment) {
  RPO_EventInfo event(comment);
  GCL_ImsgRedirect redirect(st);
  const GCL_String context = view_context();
  st.set(vob_obj_drop_trigger(vob().handle(), dbid(), type.dbid(), plain, context.c_str(),
                              event.info()));
}
