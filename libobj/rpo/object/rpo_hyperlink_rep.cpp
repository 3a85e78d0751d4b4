// RPO_HyperlinkRep: lookups, the record cache, ends, texts, description,
// identifier, selector and print-out of a hyperlink.
#include "rpo_hyperlink_rep.h"

#include <cstdio>
#include <ostream>

#include "gcl_assert.h"
#include "gcl_handle.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "gcl_stg_area_rep.h"
#include "imsg.h"
#include "rpo_buffers.h"
#include "rpo_file_sys_obj.h"
#include "rpo_hyperlink_type.h"
#include "rpo_msg_tables.h"
#include "rpo_named_obj.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "rpo_vob_object_cache.h"
#include "vob_hlink.h"
#include "vob_obj.h"

namespace {

const char kHyperlinkRepSource[] = "libobj/rpo/rpo_hyperlink_rep";
const unsigned kFormatArea = 4096;

// Callers hold a GCL_ImsgRedirect on their status while calling this, so the redirect has to be in
// place before the first print.
void print(int position) {
  imsg_print(IMSG_ERROR, &_rpo_hyperlink_rpo_msg_table, position);
}

// The end's selector text for a description: the selector asked in the
// view, or on failure the cached one; none for a null selector (both ends)
// or a null end object (one end).
bool selector_text(const RPO_VobObject& end, const RPO_ViewTag& view, bool single,
                   GCL_String& out) {
  // A local status keeps a failed selector lookup out of the caller's result, since the cached
  // selector can still serve.
  GCL_Status st;
  RPO_ObjSelector selector;
  end.selector(st, view, selector);
  if (!st.is_ok()) {
    out = end.selector().string();
    return true;
  }
  // On false, format_string() passes a null pointer for this end instead of an empty string.
  if (single ? (end._xxx_body() == nullptr || end.is_null()) : selector.is_null()) return false;
  out = selector.string();
  return true;
}

}  // namespace

RPO_HyperlinkRep* RPO_HyperlinkRep::m_null_instance = nullptr;

RPO_HyperlinkRep::RPO_HyperlinkRep() {}

// Takes the dbid as given, without a hyperlink lookup. The unnamed pointer only sets this overload
// apart from the one that takes a hyperlink handle and an int.
RPO_HyperlinkRep::RPO_HyperlinkRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                                   void*)
    : RPO_VobObjectRep(st, vob, dbid) {}

// Looks the hyperlink up by its two ends and its type. The call yields a VOB handle as well as a
// dbid, because the hyperlink may be stored in the VOB of either end; find() turns that handle
// into an RPO_Vob.
RPO_HyperlinkRep::RPO_HyperlinkRep(GCL_Status& st, const RPO_VobObject& from,
                                   const RPO_VobObject& to, const RPO_HyperlinkType& type) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* h = nullptr;
  uint32_t dbid = 0;
  int rc = vob_obj_find_hlink(from.vob().handle(), from.dbid(), to.vob().handle(), to.dbid(),
                              type.dbid(), &h, &dbid);
  find(st, rc, h, dbid, &from.vob(), &to.vob());
}

// Same lookup, but the type is given as a vob_wkobj_t value, so the caller needs no
// RPO_HyperlinkType.
RPO_HyperlinkRep::RPO_HyperlinkRep(GCL_Status& st, const RPO_VobObject& from,
                                   const RPO_VobObject& to, vob_wkobj_t type) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* h = nullptr;
  uint32_t dbid = 0;
  int rc = vob_obj_find_wk_hlink(from.vob().handle(), from.dbid(), to.vob().handle(), to.dbid(),
                                 type, &h, &dbid);
  find(st, rc, h, dbid, &from.vob(), &to.vob());
}

RPO_HyperlinkRep::RPO_HyperlinkRep(GCL_Status& st, const RPO_Vob& vob,
                                   unsigned int hyperlink_handle, int) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* h = nullptr;
  uint32_t dbid = 0;
  int rc = vob_hlink_hlinkh_get_hlink(vob.handle(), hyperlink_handle, &h, &dbid);
  // Only one VOB is at hand here, so find() gets no second candidate.
  find(st, rc, h, dbid, &vob, nullptr);
}

// The cached record is owned by this object; deleting it is harmless when nothing was ever
// fetched.
RPO_HyperlinkRep::~RPO_HyperlinkRep() { delete m_info; }

// Common end of the lookup constructors. A nonzero rc goes into st and init() is skipped.
// Otherwise the VOB object whose handle equals h is reused: if h matches to but not from, init()
// gets *to. Only when neither matches is a new RPO_Vob built from h, and that step can fail by
// itself.
void RPO_HyperlinkRep::find(GCL_Status& st, int rc, vob_vob_h_t_struct* h, uint32_t dbid,
                            const RPO_Vob* from, const RPO_Vob* to) {
  if (rc != 0) {
    st.set(rc);
    return;
  }
  if (from && from->handle() == h) {
    init(st, *from, dbid);
  } else if (to && to->handle() == h) {
    init(st, *to, dbid);
  } else {
    RPO_Vob vob(st, h);
    if (st.is_ok()) init(st, vob, dbid);
  }
}

// Returns the hyperlink's record, fetched on first use and kept while the object cache still
// accepts m_token. The record belongs to this object, and a later call may delete it once the
// token has gone stale, so callers must not hold the pointer across another call that can get
// here.
vob_hlink_info_s* RPO_HyperlinkRep::hlink_info(GCL_Status& st) const {
  if (!GCL_Assert::gcl_check(st, !is_null(), kHyperlinkRepSource, 839)) return nullptr;
  if (m_info) {
    if (RPO_VobObjectCache::object_is_valid(m_token)) {
      st.set_ok();
      return m_info->info();
    }
    delete m_info;
    // Cleared before the new fetch, so that if the fetch fails neither the destructor nor the next
    // call touches the deleted record.
    m_info = nullptr;
  }
  RPO_InfoStg<vob_hlink_info_s>* holder = new RPO_InfoStg<vob_hlink_info_s>(vob());
  GCL_ImsgRedirect redirect(st);
  int rc = vob_hlink_get_info(vob().handle(), dbid(), holder->stg_area(), holder->info());
  if (rc != 0) {
    // Nothing is cached on failure, so the next call tries the fetch again.
    delete holder;
    st.set(rc);
    return nullptr;
  }
  m_info = holder;
  m_token = RPO_VobObjectCache::token();
  st.set_ok();
  return m_info->info();
}

// The record carries a type dbid for each end, and a dbid has meaning only within its VOB. The end
// that lies in the hyperlink's own VOB is therefore used. With the hyperlink and its to end in one
// VOB and the from end in another, to_type is taken; when both ends share the hyperlink's VOB,
// from_type wins.
void RPO_HyperlinkRep::type(GCL_Status& st, RPO_HyperlinkType& out) const {
  GCL_ImsgRedirect redirect(st);
  const vob_hlink_info_s* info = hlink_info(st);
  if (!info) return;
  if (info->untypable) {
    print(RPO_HYPERLINK_MSG_FROM_UNAVAILABLE);
    st.set(RPO_E_FAILED);
    return;
  }
  if (!info->from_unavailable && info->from_vob == vob().handle()) {
    out = RPO_HyperlinkType(st, vob(), info->from_type);
  } else if (!info->to_unavailable && info->to_vob == vob().handle()) {
    out = RPO_HyperlinkType(st, vob(), info->to_type);
  } else {
    print(RPO_HYPERLINK_MSG_FROM_UNAVAILABLE);
    st.set(RPO_E_FAILED);
    out = RPO_HyperlinkType();
  }
}

// Finds one end as an object. It reads the record, rejects an unavailable end, settles which VOB
// the end lives in, and then builds the most specific handle that fits.
void RPO_HyperlinkRep::end_obj(GCL_Status& st, bool from, RPO_VobObject& out) const {
  // Cleared first, so the early returns below leave a default object and not the caller's old
  // value.
  out = RPO_VobObject();
  GCL_ImsgRedirect redirect(st);
  const vob_hlink_info_s* info = hlink_info(st);
  if (!info) return;
  if (from ? info->from_unavailable : info->to_unavailable) {
    print(from ? RPO_HYPERLINK_MSG_FROM_UNAVAILABLE : RPO_HYPERLINK_MSG_TO_UNAVAILABLE);
    st.set(RPO_E_FAILED);
    return;
  }
  const uint32_t dbid = from ? info->from_dbid : info->to_dbid;
  // A dbid of 0 means that the end has no object. For the from end this is an error,
  // RPO_E_NOT_FOUND. For the to end it is a valid state, reported as success with a default
  // object, so callers must be ready for that.
  if (dbid == 0) {
    if (from) {
      print(RPO_HYPERLINK_MSG_NO_FROM_OBJECT);
      st.set(RPO_E_NOT_FOUND);
    } else {
      st.set_ok();
    }
    return;
  }
  vob_vob_h_t_struct* h = from ? info->from_vob : info->to_vob;
  RPO_Vob end = vob();
  // The hyperlink's own VOB object is reused when the end lives there. An end in another VOB needs
  // an RPO_Vob made from the recorded handle.
  if (h != vob().handle()) {
    end = RPO_Vob(st, h);
    if (!st.is_ok()) return;
  }
  // The kinds are tried from specific to general. RPO_E_BAD_OBJECT means that the object is not of
  // the tried kind and moves on to the next; success or another error stops the search. A named
  // object that is no file system object thus fails the first attempt and is accepted by the
  // second.
  out = RPO_FileSysObj(new RPO_FileSysObjRep(st, end, RPO_MetaType(), dbid, true));
  if (st.value() != RPO_E_BAD_OBJECT) return;
  out = RPO_NamedObj(st, end, dbid, true);
  if (st.value() != RPO_E_BAD_OBJECT) return;
  out = RPO_VobObject(st, end, dbid);
}

void RPO_HyperlinkRep::from_obj(GCL_Status& st, RPO_VobObject& out) const { end_obj(st, true, out); }

void RPO_HyperlinkRep::to_obj(GCL_Status& st, RPO_VobObject& out) const { end_obj(st, false, out); }

// Reduces the end object to its VOB and dbid. Both are copied whatever end_obj() reported, so they
// mean something only if st is ok.
void RPO_HyperlinkRep::from_obj(GCL_Status& st, RPO_Vob& vob, unsigned int& dbid) const {
  RPO_VobObject end;
  end_obj(st, true, end);
  vob = end.vob();
  dbid = end.dbid();
}

void RPO_HyperlinkRep::to_obj(GCL_Status& st, RPO_Vob& vob, unsigned int& dbid) const {
  RPO_VobObject end;
  end_obj(st, false, end);
  vob = end.vob();
  dbid = end.dbid();
}

// On failure out is left untouched. A missing text in the record is not a failure and gives an
// empty string.
void RPO_HyperlinkRep::end_text(GCL_Status& st, bool from, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  const vob_hlink_info_s* info = hlink_info(st);
  if (!info) return;
  if (from ? info->from_unavailable : info->to_unavailable) {
    print(from ? RPO_HYPERLINK_MSG_FROM_UNAVAILABLE : RPO_HYPERLINK_MSG_TO_UNAVAILABLE);
    st.set(RPO_E_FAILED);
    return;
  }
  const char* text = from ? info->from_text : info->to_text;
  out = GCL_String(text ? text : "");
}

void RPO_HyperlinkRep::from_text(GCL_Status& st, GCL_String& out) const {
  end_text(st, true, out);
}

void RPO_HyperlinkRep::to_text(GCL_Status& st, GCL_String& out) const { end_text(st, false, out); }

// Resolves the wanted ends, gets their selector texts in the view and has the VOB layer format
// them with the record. An end without selector text is passed as null. On failure out stays
// empty.
void RPO_HyperlinkRep::format_string(GCL_Status& st, GCL_String& out, const RPO_ViewTag& view,
                                     Direction direction) const {
  GCL_ImsgRedirect redirect(st);
  GCL_Handle<GCL_StgAreaRep> area(new GCL_StgAreaRep(kFormatArea));
  out = "";
  char* text = nullptr;
  int rc = 0;
  if (direction == BOTH) {
    RPO_VobObject from, to;
    from_obj(st, from);
    if (!st.is_ok()) return;
    to_obj(st, to);
    if (!st.is_ok()) return;
    GCL_String from_sel, to_sel;
    const bool has_from = selector_text(from, view, false, from_sel);
    const bool has_to = selector_text(to, view, false, to_sel);
    // Fetched only now, because the end lookups above go through hlink_info() themselves and could
    // have replaced a record taken earlier.
    const vob_hlink_info_s* info = hlink_info(st);
    if (!info) return;
    rc = vob_hlink_fmt_info(info, has_from ? from_sel.c_str() : nullptr,
                            has_to ? to_sel.c_str() : nullptr, area.body()->area(), &text);
  } else {
    // Only the requested end is looked up, so a failure at the other end does not spoil a
    // one-sided description.
    const bool from = direction == FROM;
    RPO_VobObject end;
    end_obj(st, from, end);
    if (!st.is_ok()) return;
    GCL_String sel;
    const bool has = selector_text(end, view, true, sel);
    const vob_hlink_info_s* info = hlink_info(st);
    if (!info) return;
    rc = vob_hlink_fmt_single_ended_info(info, from ? 1 : 0, has ? sel.c_str() : nullptr,
                                         area.body()->area(), &text);
  }
  if (rc != 0) {
    st.set(rc);
  } else if (text) {
    // Copied into out while area, the storage handed to the formatter, is still alive.
    out = GCL_String(text);
    st.set_ok();
  }
}

// Joins type name, dbid and VOB mount path: type Merge, dbid 516 and mount /vobs/src give
// Merge@516@/vobs/src. The parts are gathered in name and out is assigned last, so a failure on
// the way leaves out empty.
void RPO_HyperlinkRep::id(GCL_Status& st, GCL_String& out) const {
  out = "";
  RPO_HyperlinkType t;
  type(st, t);
  if (!st.is_ok()) return;
  GCL_String name;
  t.name(st, name);
  if (!st.is_ok()) return;
  char number[32];
  std::snprintf(number, sizeof number, "@%d@", static_cast<int>(dbid()));
  GCL_String mount;
  vob().mount_pathname(st, mount);
  if (!st.is_ok()) return;
  name.append(number);
  name.append(mount);
  out = name;
}

void RPO_HyperlinkRep::construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                          RPO_ObjSelector& out) const {
  char buffer[kRpoPathBuffer];
  // The VOB is asked for the selector first. If it has none to give, its code is dropped and the
  // base class builds one, setting st itself.
  if (vob_obj_get_selector(vob().handle(), dbid(), sizeof buffer, buffer) != 0) {
    RPO_VobObjectRep::construct_selector(st, view, out);
    return;
  }
  out = RPO_ObjSelector(st, GCL_String(buffer));
}

std::ostream& RPO_HyperlinkRep::insert(std::ostream& os) const {
  GCL_Indent indent("Hyperlink");
  RPO_VobObjectRep::insert(os);
  GCL_Status st;
  GCL_String text;
  comments(st, text);
  if (st.is_ok())
    os << indent << "Comments: " << text << std::endl;
  else
    os << "ERROR: Failed to get comments ." << std::endl << st.error_message() << std::endl;
  // Captures st by reference, so each call prints the error of the lookup made just before it. A
  // failed part is reported in place and the print-out goes on with the next.
  auto failed = [&](const char* what) {
    os << what << std::endl << indent << st.error_message() << std::endl;
  };
  RPO_HyperlinkType t;
  type(st, t);
  os << indent;
  if (st.is_ok()) {
    os << "Hyperlink Type:";
    t.body()->insert(os);
  } else {
    failed("ERROR: Failed to get link type.");
  }
  for (bool from : {true, false}) {
    RPO_VobObject end;
    end_obj(st, from, end);
    os << indent;
    if (st.is_ok()) {
      os << (from ? "From Object:" : "To Object: ");
      end._xxx_body()->insert(os);
    } else {
      failed(from ? "ERROR: Failed to get from object." : "ERROR: Failed to get to object.");
    }
  }
  for (bool from : {true, false}) {
    end_text(st, from, text);
    os << indent;
    if (st.is_ok())
      os << (from ? "From String: " : "To String: ") << text << std::endl;
    else
      failed(from ? "ERROR: Failed to from string ." : "ERROR: Failed to to string.");
  }
  return os;
}

RPO_HyperlinkRep* RPO_HyperlinkRep::null_instance() { return rpo_null_instance(m_null_instance); }
