/*
 * Reads, rewrites and prints a hyperlink type, whose own parts are the occurs of its two ends and
 * its list of attribute types. Both occurs readers share one helper, and the attribute types are
 * gathered batch by batch from a library cursor. redefine must hand the library a complete
 * definition, so it takes each part from the update record if its mask bit is set and otherwise
 * calls the matching reader. insert_own prints through the same readers, raising the shared indent
 * level for the attribute type names.
 */
#include "rpo_hyperlink_type_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_dbid_array.h"
#include "rpo_event_info.h"
#include "rpo_list_room.h"
#include "rpo_null_instance.h"
#include "rpo_vob_listing.h"
#include "vob_hlink.h"

template class RPO_TypeFamilyRep<RPO_HyperlinkTypeRep, RPO_HyperlinkTypeUpdate,
                                 VOB_MTYPE_HYPERLINK_TYPE, false>;

RPO_HyperlinkTypeRep* RPO_HyperlinkTypeRep::m_null_instance = nullptr;

RPO_HyperlinkTypeRep::RPO_HyperlinkTypeRep() {}

RPO_HyperlinkTypeRep::RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_Vob& vob,
                                           const unsigned int& dbid)
    : RPO_TypeFamilyRep(st, vob, dbid) {}

RPO_HyperlinkTypeRep::RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_TypeFamilyRep(st, selector) {}

RPO_HyperlinkTypeRep::RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                           const RPO_Vob& vob)
    : RPO_TypeFamilyRep(st, selector, vob) {}

RPO_HyperlinkTypeRep::~RPO_HyperlinkTypeRep() {}

namespace {

// One end's occurs; the out argument untouched on failure.
void end_occurs(GCL_Status& st, const RPO_Vob& vob, unsigned int dbid, bool from,
                vob_occurs_t& out) {
  GCL_ImsgRedirect redirect(st);
  // The library returns both ends at once: slot 0 is the from end, slot 1 the to end. With from
  // true, slot 0 goes to the caller.
  vob_occurs_t occurs[2] = {0, 0};
  int rc = vob_hltype_get_occurs(vob.handle(), dbid, &occurs[0], &occurs[1]);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = occurs[from ? 0 : 1];
  st.set_ok();
}

}  // namespace

void RPO_HyperlinkTypeRep::from_occurs(GCL_Status& st, vob_occurs_t& out) const {
  end_occurs(st, vob(), dbid(), true, out);
}

void RPO_HyperlinkTypeRep::to_occurs(GCL_Status& st, vob_occurs_t& out) const {
  end_occurs(st, vob(), dbid(), false, out);
}

// Every batch, so that a redefinition resends the whole list; the call
// that ends the listing may still bring ids.
void RPO_HyperlinkTypeRep::attribute_types(GCL_Status& st, RPO_AttributeTypeList& out) const {
  GCL_ImsgRedirect redirect(st);
  // Gathered first: a batch that fails leaves the caller's list as it was.
  RPO_AttributeTypeList found(32);
  RPO_ListRoom<RPO_AttributeTypeList> room(found);
  // Reused by each batch. Twenty attribute types need at least three calls, as a call brings no
  // more than eight ids.
  uint32_t ids[8];
  RPO_VobListing listing(
      vob(),
      [&](vob_cursor_h_t_struct** cursor, int& count) {
        return vob_type_next_attr_types(vob().handle(), dbid(), cursor, 8, ids, &count);
      },
      RPO_VobListingOptions().read_last());
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      // Each type is opened with a status of its own, so one that cannot be opened is passed over
      // without touching st.
      GCL_Status item;
      RPO_AttributeType type(item, vob(), ids[i]);
      if (item.is_ok()) {
        room.ahead(1);
        found.Append(type);
      }
    }
  }
  // Checked before the caller's list is touched, since the loop ends in the same way for a failed
  // batch and a finished listing.
  if (listing.CursorStatus() != 0) {
    st.set(listing.CursorStatus());
    return;
  }
  RPO_ListRoom<RPO_AttributeTypeList>(out).ahead(found.Length());
  // The types are added after whatever out already holds; it is not cleared. A caller that wants
  // only this type's list must pass an empty one, as redefine and insert_own do.
  for (unsigned i = 0; i < found.Length(); ++i) out.Append(found[i]);
  st.set_ok();
}

void RPO_HyperlinkTypeRep::redefine(GCL_Status& st, const RPO_HyperlinkTypeUpdate& record,
                                    const GCL_String& comment) {
  if (!record.Redefined()) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  const uint32_t mask = record.m_type_change_mask;
  const uint32_t own = record.m_own_change_mask;
  vob_master_kind_t kind = record.m_master_kind;
  // Each part starts with the record's value, which counts only if its bit is set; otherwise the
  // reader overwrites it. With only ToOccursSet, the master kind, from occurs and attribute types
  // are read from the type, and to comes from the record. A failed read returns before the library
  // is asked to change anything.
  if (!(mask & RPO_TypeObjUpdate::MasterKindSet)) {
    master_kind(st, kind);
    if (!st.is_ok()) return;
  }
  vob_occurs_t from = record.m_from_occurs;
  if (!(own & RPO_HyperlinkTypeUpdate::FromOccursSet)) {
    from_occurs(st, from);
    if (!st.is_ok()) return;
  }
  vob_occurs_t to = record.m_to_occurs;
  if (!(own & RPO_HyperlinkTypeUpdate::ToOccursSet)) {
    to_occurs(st, to);
    if (!st.is_ok()) return;
  }
  // Globalness needs no read, because the as-is value tells the library to keep it.
  const vob_globalness_t glob =
      (mask & RPO_TypeObjUpdate::GlobalnessSet) ? record.m_globalness : VOB_GLOBALNESS_AS_IS;
  RPO_AttributeTypeList types(32);
  if (own & RPO_HyperlinkTypeUpdate::AttributeTypesSet) {
    types = record.m_attribute_types;
  } else {
    attribute_types(st, types);
    if (!st.is_ok()) return;
  }
  // ids, event and context are named locals so that the pointers taken from them stay valid until
  // the call returns.
  const RPO_DbidArray ids(types);
  RPO_EventInfo event(comment);
  const GCL_String context = view_context();
  st.set(vob_hltype_redefine(vob().handle(), dbid(), from, to, glob, 0, kind, ids.ids(),
                             ids.count(), context.c_str(), event.info()));
}

void RPO_HyperlinkTypeRep::insert_own(std::ostream& os) const {
  const GCL_Indent in(nullptr);
  GCL_Status st;
  GCL_String text;
  comments(st, text);
  if (st.is_ok())
    os << in << "Comments: " << text << "\n";
  else
    os << in << "ERROR: Failed to get comments .\n"
       << in << st.error_message() << "\n";
  vob_occurs_t occurs = 0;
  from_occurs(st, occurs);
  // If an end's occurs cannot be read its line is left out, with no error text, unlike the
  // comments above.
  if (st.is_ok()) os << in << "From Occurs: " << occurs_as_string(occurs) << "\n";
  to_occurs(st, occurs);
  if (st.is_ok()) os << in << "To Occurs: " << occurs_as_string(occurs) << "\n";
  RPO_AttributeTypeList types(32);
  attribute_types(st, types);
  if (!st.is_ok()) return;
  os << in << "Attribute Types: ";
  // The indent level is shared by the whole class, so it has to come down again below; the early
  // return for a failed list therefore stands before this line.
  ++GCL_Indent::m_indent_level;
  if (types.Length() == 0) os << in << "None";
  for (unsigned i = 0; i < types.Length(); ++i) {
    GCL_String name;
    types[i].name(st, name);
    // Each name brings its own line break in front, and the one after the loop ends the last line.
    // A name that cannot be read prints as Unknown and the loop goes on.
    os << "\n" << in << (st.is_ok() ? name : GCL_String("Unknown"));
  }
  --GCL_Indent::m_indent_level;
  os << "\n";
}

RPO_HyperlinkTypeRep* RPO_HyperlinkTypeRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}
