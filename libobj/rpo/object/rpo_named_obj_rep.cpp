// RPO_NamedObjRep: finding, naming and printing named objects.
#include "rpo_named_obj_rep.h"

#include <iostream>

#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_buffers.h"
#include "rpo_event_info.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_named_obj_update.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "strutl.h"
#include "vob_obj.h"

namespace {
// Where the failed checks report themselves.
const char kNamedObjRepUnit[] = "libobj/rpo/rpo_named_obj_rep";
}  // namespace

RPO_NamedObjRep* RPO_NamedObjRep::m_null_instance = nullptr;

RPO_NamedObjRep* RPO_NamedObjRep::null_instance() { return rpo_null_instance(m_null_instance); }

bool RPO_NamedObjRep::is_named_metatype(vob_mtype_t m) { return rpo_mtype::accepts_named(m); }

RPO_NamedObjRep::RPO_NamedObjRep() {}

RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob,
                                 const RPO_MetaType& expected, const unsigned int& dbid)
    : RPO_VobObjectRep(st, vob, expected, dbid) {}

// Without check the dbid is accepted whatever its metatype. With check, an object of an unnamed
// kind yields RPO_E_BAD_OBJECT, the code on which RPO_HyperlinkRep::end_obj() moves on to a plain
// VOB object.
RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                                 bool check)
    : RPO_VobObjectRep(st, vob, dbid) {
  if (!check) return;
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (!st.is_ok()) return;
  st.set(is_named_metatype(mtype.mtype()) ? 0 : RPO_E_BAD_OBJECT);
}

// Resolves the name among objects of the given metatype. If that fails, init() is not reached and
// only st carries the result.
RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                                 GCL_String name) {
  GCL_ImsgRedirect redirect(st);
  uint32_t dbid = 0;
  int rc = vob_obj_resolve(vob.handle(), mtype.mtype(), name.c_str(), &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  init(st, vob, dbid);
}

RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                 const RPO_ObjSelector::Kind& expected) {
  construct(st, selector, expected);
}

RPO_NamedObjRep::RPO_NamedObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                 const RPO_ObjSelector::Kind& expected, const RPO_Vob& vob) {
  // Parses the selector's text again with the given VOB, so that construct() works on a selector
  // read in that VOB's context.
  RPO_ObjSelector reread(st, selector.string(), selector.kind(), vob);
  if (!st.is_ok()) return;
  construct(st, reread, expected);
}

RPO_NamedObjRep::~RPO_NamedObjRep() {}

// Takes one of two routes. If the selector is already of the expected kind, its name is resolved
// directly in the VOB that its context names. Otherwise the base class finds whatever the selector
// denotes, and the metatype is compared afterwards: a selector by dbid, where a type by name was
// expected, is accepted if the object found has the wanted metatype.
void RPO_NamedObjRep::construct(GCL_Status& st, const RPO_ObjSelector& selector,
                                const RPO_ObjSelector::Kind& expected) {
  GCL_ImsgRedirect redirect(st);
  const RPO_MetaType wanted = expected.metatype();
  if (selector.kind().kind() != expected.kind()) {
    init(st, selector);
    // Only this code gets the extra message naming the expected kind; other failures return with
    // what init() reported.
    if (st.value() == RPO_E_WRONG_KIND)
      imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOTHING_SELECTED,
                 expected.string().c_str(), selector.string().c_str());
    if (!st.is_ok()) return;
    RPO_MetaType found;
    metatype(st, found);
    if (!st.is_ok()) return;
    // The object was found and init() has already run, so the body refers to a real object even
    // though st reports failure. Callers must go by st.
    if (found != wanted) {
      st.set(RPO_E_BAD_OBJECT);
      imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_SELECTOR_MTYPE_MISMATCH,
                 selector.string().c_str(), found.string().c_str(), wanted.string().c_str());
    }
    return;
  }
  // The selector's context is itself a selector, the one from which the VOB is opened; the object
  // specifier is then looked up inside that VOB.
  RPO_ObjSelector context(st, selector.context());
  if (!st.is_ok()) return;
  RPO_Vob vob(st, context);
  if (!st.is_ok()) return;
  uint32_t dbid = 0;
  int rc = vob_obj_resolve(vob.handle(), wanted.mtype(), selector.object_specifier().c_str(), &dbid);
  if (rc == 0) {
    init(st, vob, dbid);
    return;
  }
  // Every failure code is passed on, but the message naming the selector is printed only when the
  // object does not exist.
  st.set(rc);
  if (rc == VOB_E_NOT_FOUND)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_OBJECT_NOT_FOUND_BY_SELECTOR,
               wanted.string().c_str(), selector.string().c_str());
}

void RPO_NamedObjRep::name(GCL_Status& st, GCL_String& out) const {
  if (!GCL_Assert::gcl_check(st, !is_null(), kNamedObjRepUnit, 201)) return;
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoNameBuffer];
  int rc = vob_obj_get_name(vob().handle(), dbid(), sizeof buffer, buffer);
  // The buffer is uninitialized, so it is emptied on failure; out then becomes an empty string and
  // not stray bytes.
  if (rc != 0) buffer[0] = '\0';
  st.set(rc);
  out = GCL_String(buffer);
}

// Name for callers that have no status to check. If the name cannot be read, a selector built from
// the dbid stands in: for dbid 42 the text "42" is parsed as a selector of the dbid kind. A fixed
// placeholder is the last resort.
GCL_String RPO_NamedObjRep::name() const {
  GCL_Status local;
  GCL_String out;
  name(local, out);
  if (local.is_ok()) return out;
  // The dbid is unsigned: a signed form would name nothing past 2^31.
  GCL_Status built;
  RPO_ObjSelector fallback(built, GCL_String(strutl_u32tostr(dbid(), 10, -1)),
                           RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_DBID), vob());
  if (built.is_ok() && !fallback.is_null()) return fallback.string();
  return GCL_String("<name not available>");
}

void RPO_NamedObjRep::set_name(GCL_Status& st, const GCL_String& name, const GCL_String& comment) {
  if (!GCL_Assert::gcl_check(st, !is_null(), kNamedObjRepUnit, 270)) return;
  GCL_ImsgRedirect redirect(st);
  // The comment travels with the rename in an event info record.
  RPO_EventInfo info(comment);
  GCL_String context = view_context();
  st.set(vob_obj_set_name(vob().handle(), dbid(), 0, name.c_str(), context.c_str(), info.info(),
                          0, 0));
}

// Applies the rename first and hands the rest to the base class. A failed rename stops the update
// before the base part runs; a failure in the base part does not undo a rename already made.
// Records of other kinds go straight to the base class.
void RPO_NamedObjRep::update(GCL_Status& st, const RPO_Update& record, const GCL_String& comment) {
  if (record.IsKindOf(RPO_Update::NamedObjUpdate)) {
    RPO_NamedObjUpdate copy(record);
    // The mask, not the text, tells whether a name was set, so a record without a rename never
    // sets an empty name.
    if (copy.m_named_change_mask & RPO_NamedObjUpdate::NameSet) {
      set_name(st, copy.m_name, comment);
      if (!st.is_ok()) return;
    }
  }
  RPO_VobObjectRep::update(st, record, comment);
}

void RPO_NamedObjRep::construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                         RPO_ObjSelector& out) const {
  char buffer[kRpoPathBuffer];
  // The VOB's own selector is preferred; on failure its code is ignored and the base class decides
  // both out and st.
  if (vob_obj_get_selector(vob().handle(), dbid(), sizeof buffer, buffer) == 0) {
    out = RPO_ObjSelector(st, GCL_String(buffer));
    return;
  }
  RPO_VobObjectRep::construct_selector(st, view, out);
}

std::ostream& RPO_NamedObjRep::insert(std::ostream& os) const {
  GCL_Indent indent("Named Object");
  RPO_VobObjectRep::insert(os);
  GCL_Status local;
  GCL_String text;
  // A failed name lookup is printed as part of the output, so one unreadable name does not cut the
  // listing short.
  name(local, text);
  if (local.is_ok())
    os << indent << "Name: " << text << "\n";
  else
    os << indent << "ERROR: Failed to get name." << "\n"
       << indent << local.error_message() << "\n";
  return os;
}
