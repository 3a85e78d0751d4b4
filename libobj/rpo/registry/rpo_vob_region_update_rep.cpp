// RPO_VobRegionUpdateRep: a pending name and comment over a region body.
#include "rpo_vob_region_update_rep.h"

#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_pending.h"
#include "rpo_status_codes.h"
#include "rpo_vob_region.h"

namespace {

// The common answer of the tag and observer calls below: an update body carries pending values and
// is not the region to run them on.
GCL_Status& refuse(GCL_Status& st) {
  st.set(RPO_E_ACCESS_REFUSED);
  return st;
}

}  // namespace

RPO_VobRegionUpdateRep* RPO_VobRegionUpdateRep::m_null_instance = nullptr;

RPO_VobRegionUpdateRep* RPO_VobRegionUpdateRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRegionUpdateRep::RPO_VobRegionUpdateRep() {}

// The region's present values become the originals that later pending values are compared with.
RPO_VobRegionUpdateRep::RPO_VobRegionUpdateRep(const RPO_VobRegion& region)
    : RPO_VobRegionRep(region) {}

RPO_VobRegionUpdateRep::~RPO_VobRegionUpdateRep() {}

bool RPO_VobRegionUpdateRep::is_null() const { return this == m_null_instance; }

// A region body compares the name alone, but here the comment counts too, both as they stand with
// pending values applied. The other side need only be a region body, so a plain region with the
// same name and comment is equal as well.
bool RPO_VobRegionUpdateRep::operator==(const GCL_Body* other) const {
  const RPO_RegionRep* o = rpo_other_body<RPO_RegionRep>(other);
  return o && name().compare(o->name()) == 0 && comment().compare(o->comment()) == 0;
}

bool RPO_VobRegionUpdateRep::operator==(const RPO_VobRegionUpdateRep& other) const {
  // The cast picks the overload above; without it this operator would call itself without end.
  return *this == static_cast<const GCL_Body*>(&other);
}

// Equal updates have equal names and so hash alike. The pending name counts, which means that
// set_name can change the hash of an update already stored by it.
uint32_t RPO_VobRegionUpdateRep::hash() const { return name().hash(); }

GCL_Status& RPO_VobRegionUpdateRep::name(GCL_Status& st, GCL_String& out) const {
  return rpo_pending::copy_out(st, name(), out);
}
const GCL_String& RPO_VobRegionUpdateRep::name() const {
  // A pending name goes before the stored one: with "old" stored and "new" pending the answer is
  // "new", and with nothing pending it is "old".
  return rpo_pending::value_or(m_new_name, m_name);
}

GCL_Status& RPO_VobRegionUpdateRep::comment(GCL_Status& st, GCL_String& out) const {
  return rpo_pending::copy_out(st, comment(), out);
}
const GCL_String& RPO_VobRegionUpdateRep::comment() const {
  return rpo_pending::value_or(m_new_comment, m_comment);
}

// The list is not cleared on refusal, so the caller must look at st before reading it.
GCL_Status& RPO_VobRegionUpdateRep::tag_list(GCL_Status& st, RPO_VobRegistryTagList&) const {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::create_tag(GCL_Status& st, RPO_VobRgyTagUpdate&,
                                               const GCL_String&) {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::modify_tag(GCL_Status& st, RPO_VobRgyTagUpdate&,
                                               const GCL_String&) {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::remove_tag(GCL_Status& st, const RPO_VobRegistryTag&,
                                               const GCL_String&) {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::attach_observer(GCL_Status& st, const RPO_VobRgyTagObserver&) {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::detach_observer(GCL_Status& st, const RPO_VobRgyTagObserver&) {
  return refuse(st);
}
GCL_Status& RPO_VobRegionUpdateRep::tag(GCL_Status& st, const GCL_String&,
                                        RPO_VobRegistryTag&) const {
  return refuse(st);
}

void RPO_VobRegionUpdateRep::set_name(const GCL_String& name) {
  rpo_pending::set(m_new_name, name);
}

void RPO_VobRegionUpdateRep::set_comment(const GCL_String& comment) {
  rpo_pending::set(m_new_comment, comment);
}

// RPO_VobRegionFactory::modify asks this to refuse a rename before it touches the registry.
bool RPO_VobRegionUpdateRep::name_modified() const {
  return rpo_pending::text_modified(m_new_name, m_name);
}

bool RPO_VobRegionUpdateRep::comment_modified() const {
  return rpo_pending::text_modified(m_new_comment, m_comment);
}

// Makes the pending values the stored ones. The region factory calls it only after the registry
// took the change, because the original values are needed until then to put the old entry back.
void RPO_VobRegionUpdateRep::update() {
  rpo_pending::commit(m_new_name, m_name);
  rpo_pending::commit(m_new_comment, m_comment);
}
