// RPO_HyperlinkArrow: record fields, and the hyperlink and end objects,
// answered in the arrow's own VOB or, with follow, through the VOB that
// holds the answer.
#include "rpo_hyperlink_arrow.h"

#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"
#include "gcl_stg_area_rep.h"
#include "rpo_hyperlink.h"
#include "rpo_info_stg.h"
#include "rpo_status_codes.h"
#include "rpo_vob_object.h"
#include "vob_hlink.h"
#include "vob_obj.h"

namespace {
const char kArrowSource[] = "libobj/rpo/rpo_hyperlink_arrow";
const unsigned kRecordArea = 4096;
}  // namespace

RPO_HyperlinkArrow::RPO_HyperlinkArrow()
    : GCL_Handle<RPO_HyperlinkArrowRep>(RPO_HyperlinkArrowRep::null_instance()) {}

RPO_HyperlinkArrow::RPO_HyperlinkArrow(GCL_Status& st, const RPO_Vob& vob,
                                       unsigned int hyperlink_handle)
    : GCL_Handle<RPO_HyperlinkArrowRep>(new RPO_HyperlinkArrowRep(st, vob, hyperlink_handle)) {}

// Both a missing body and a null body are refused through the assertion status, and out is then
// left unchanged.
void RPO_HyperlinkArrow::vob(GCL_Status& st, RPO_Vob& out) const {
  if (!GCL_Assert::gcl_check(st, body() && !body()->is_null(), kArrowSource, 132)) return;
  out = body()->vob();
}

void RPO_HyperlinkArrow::hyperlink_handle(GCL_Status& st, unsigned int& out) const {
  if (!GCL_Assert::gcl_check(st, body() && !body()->is_null(), kArrowSource, 148)) return;
  out = body()->hyperlink_handle();
}

// The field function runs only if the record could be had. Otherwise out keeps its value and st
// tells why, so the getters below need a status check before their result is used.
template <class F>
void RPO_HyperlinkArrow::read(GCL_Status& st, F field) const {
  if (const vob_hlink_arrow_s* a = body()->arrow_info(st)) field(*a);
}

void RPO_HyperlinkArrow::hyperlink_type(GCL_Status& st, unsigned int& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = a.type_dbid; });
}
void RPO_HyperlinkArrow::hyperlink_vob(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.hlink_vob); });
}
void RPO_HyperlinkArrow::hyperlink_oid(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.hlink); });
}
void RPO_HyperlinkArrow::from_vob(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.from_vob); });
}
void RPO_HyperlinkArrow::from_oid(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.from_obj); });
}
void RPO_HyperlinkArrow::to_vob(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.to_vob); });
}
void RPO_HyperlinkArrow::to_oid(GCL_Status& st, RPO_ObjectId& out) const {
  read(st, [&](const vob_hlink_arrow_s& a) { out = RPO_ObjectId(a.to_obj); });
}

// Finds the VOB that holds the hyperlink, then builds the object there. Each failure path resets
// out to a null hyperlink, so no earlier value is left in it.
void RPO_HyperlinkArrow::hyperlink(GCL_Status& st, RPO_Hyperlink& out, bool follow) const {
  RPO_ObjectId oid, vob_oid;
  hyperlink_oid(st, oid);
  if (st.is_ok()) hyperlink_vob(st, vob_oid);
  if (!st.is_ok()) {
    out = RPO_Hyperlink();
    return;
  }
  RPO_Vob holder = body()->GetVob(st, vob_oid);
  if (!st.is_ok()) {
    out = RPO_Hyperlink();
    return;
  }
  // In the arrow's own VOB the stored handle is enough. The int 0 selects the constructor that
  // takes a handle.
  if (holder == body()->vob()) {
    out = RPO_Hyperlink(st, body()->vob(), body()->hyperlink_handle(), 0);
    return;
  }
  // A hyperlink held in another VOB is an error unless the caller allows following.
  if (!follow) {
    st.set(RPO_E_FAILED);
    out = RPO_Hyperlink();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  // The handle holds the area until the method returns, so what the lookup stores there stays
  // valid while info is in use.
  GCL_Handle<GCL_StgAreaRep> area(new GCL_StgAreaRep(kRecordArea));
  const tbs_oid_s raw = oid.value();
  uint32_t dbid = 0;
  // A dbid has meaning only within one VOB, so the object id is translated in the holder.
  vob_obj_oid_to_dbid(holder.handle(), &raw, &dbid);
  vob_hlink_info_s info{};
  int rc = vob_hlink_get_info(holder.handle(), dbid, area.body()->area(), &info);
  if (rc != 0) {
    st.set(rc);
    out = RPO_Hyperlink();
  } else if (info.from_unavailable) {
    st.set(RPO_E_FAILED);
    out = RPO_Hyperlink();
  } else {
    // Passing nullptr selects the constructor that takes a dbid. The result is handed out only if
    // its construction succeeded.
    RPO_Hyperlink found(st, holder, info.hlink_dbid, nullptr);
    out = st.is_ok() ? found : RPO_Hyperlink();
  }
}

// Serves both ends: from selects the fields read from the arrow and, later, those read from the
// hyperlink's record. Failures before the object is built reset out to a null object.
void RPO_HyperlinkArrow::end_object(GCL_Status& st, RPO_VobObject& out, bool follow,
                                    bool from) const {
  GCL_ImsgRedirect redirect(st);
  RPO_ObjectId oid, vob_oid;
  if (from) {
    from_oid(st, oid);
    if (st.is_ok()) from_vob(st, vob_oid);
  } else {
    to_oid(st, oid);
    if (st.is_ok()) to_vob(st, vob_oid);
  }
  if (!st.is_ok()) {
    out = RPO_VobObject();
    return;
  }
  RPO_Vob end = body()->GetVob(st, vob_oid);
  if (!st.is_ok()) {
    out = RPO_VobObject();
    return;
  }
  // An end in the arrow's own VOB needs only its object id translated to a dbid. No hyperlink
  // record is read, and follow does not matter.
  if (end == body()->vob()) {
    const tbs_oid_s raw = oid.value();
    uint32_t dbid = 0;
    vob_obj_oid_to_dbid(body()->vob().handle(), &raw, &dbid);
    out = RPO_VobObject(st, body()->vob(), dbid);
    return;
  }
  if (!follow) {
    out = RPO_VobObject();
    st.set(RPO_E_FAILED);
    return;
  }
  // For an end in another VOB, the hyperlink itself is looked up there by its object id, and its
  // record supplies the dbid of the end. The end's own object id is not used on this path.
  GCL_Handle<GCL_StgAreaRep> area(new GCL_StgAreaRep(kRecordArea));
  RPO_ObjectId hlink;
  hyperlink_oid(st, hlink);
  if (!st.is_ok()) {
    out = RPO_VobObject();
    return;
  }
  const tbs_oid_s raw = hlink.value();
  uint32_t dbid = 0;
  vob_obj_oid_to_dbid(end.handle(), &raw, &dbid);
  vob_hlink_info_s info{};
  int rc = vob_hlink_get_info(end.handle(), dbid, area.body()->area(), &info);
  if (rc != 0) {
    st.set(rc);
    // Only the requested end has to be available: with from true, a missing to end does not cause
    // a failure here.
    out = RPO_VobObject();
  } else if (from ? info.from_unavailable : info.to_unavailable) {
    st.set(RPO_E_FAILED);
    out = RPO_VobObject();
  } else {
    // The dbid came from the record in the end's VOB, so it must be paired with that VOB and not
    // with the arrow's.
    out = RPO_VobObject(st, end, from ? info.from_dbid : info.to_dbid);
  }
}

void RPO_HyperlinkArrow::to_object(GCL_Status& st, RPO_VobObject& out, bool follow) const {
  end_object(st, out, follow, false);
}

void RPO_HyperlinkArrow::from_object(GCL_Status& st, RPO_VobObject& out, bool follow) const {
  end_object(st, out, follow, true);
}
