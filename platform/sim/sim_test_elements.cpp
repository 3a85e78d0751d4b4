// sim_test, elements: builders and views of elements, branches, versions
// and checkouts.
#include "sim_test_elements.h"


#include "world_vob.h"
#include "world_vob_attr.h"
#include "world_vob_elem.h"
#include "world_vob_obj.h"

namespace sim_test {

// Builds elements, branches, versions and checkouts in a simulated VOB and reads them back.
// Objects are named by dbid, and their version data sits in the fact records of sim::elems(),
// beside the object table of sim::vobs(). A test usually adds an element, takes its main branch
// and then adds versions or checks out on that branch.
uint32_t add_element(const tbs_uuid_s& vob, const std::string& pathname, bool directory,
                     uint32_t versions) {
  return sim::elems().add_element(sim::vobs().of(vob), pathname, directory, versions);
}

uint32_t main_branch(const tbs_uuid_s& vob, uint32_t element) {
  return sim::elems().facts(sim::vobs().of(vob), element).main_branch;
}

uint32_t add_branch(const tbs_uuid_s& vob, uint32_t element, uint32_t base,
                    const std::string& name) {
  return sim::elems().add_branch(sim::vobs().of(vob), element, base, name);
}

uint32_t add_version(const tbs_uuid_s& vob, uint32_t branch) {
  return sim::elems().add_version(sim::vobs().of(vob), branch);
}

uint32_t branch_version(const tbs_uuid_s& vob, uint32_t branch, uint32_t number) {
  const auto& versions = sim::elems().facts(sim::vobs().of(vob), branch).versions;
  // The version number is the index into the branch's list; 0 stands for a number the branch does
  // not have.
  return number < versions.size() ? versions[number] : 0;
}

uint32_t latest_version(const tbs_uuid_s& vob, uint32_t branch) {
  return sim::elems().latest(sim::vobs().of(vob), branch);
}

// Makes the checkout a version object of its own, tied to the element and branch through its
// facts. The branch's list of versions is not touched here, so branch_version does not find the
// checkout through this call.
uint32_t check_out(const tbs_uuid_s& vob, uint32_t branch, const std::string& view_tag,
                   bool reserved) {
  sim::SimVob& v = sim::vobs().of(vob);
  sim::SimElemFacts& b = sim::elems().facts(v, branch);
  const sim::SimVobObject* bo = sim::vobs().object(v, branch, __func__);
  // The checkout takes the branch's pathname, or an empty one if the branch object is not found.
  uint32_t co = sim::vobs().add_object(v, VOB_MTYPE_VERSION, bo ? bo->pathname : std::string());
  sim::SimElemFacts& c = sim::elems().facts(v, co);
  c.element = b.element;
  c.branch = branch;
  // The predecessor is fixed now, as the branch's latest version at the time of the checkout.
  c.pred = sim::elems().latest(v, branch);
  sim::SimCheckout info;
  info.view_tag = view_tag;
  info.host = "host";
  info.hpath = "/hpath";
  info.reserved = reserved;
  // The presence of this record is what marks the object as checked out in version_facts.
  c.checkout = info;
  sim::objects().add_event(v, co, VOB_EVKIND_CHECKOUT, nullptr);
  return co;
}

// Only the type's dbid is appended, with no test for a repeated label.
void add_label(const tbs_uuid_s& vob, uint32_t version, uint32_t label_type) {
  sim::elems().facts(sim::vobs().of(vob), version).labels.push_back(label_type);
}

void add_trigger(const tbs_uuid_s& vob, uint32_t object, uint32_t trigger_type, bool plain) {
  sim::elems().facts(sim::vobs().of(vob), object).triggers.emplace_back(trigger_type, plain);
}

uint32_t add_derived(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& pathname,
                     bool has_data, int64_t size) {
  sim::SimVob& v = sim::vobs().of(vob);
  uint32_t dbid = sim::vobs().add_object(v, mtype, pathname);
  sim::SimElemFacts& f = sim::elems().facts(v, dbid);
  f.has_data = has_data;
  f.fstat.size = size;
  f.fstat.mode = 0100644;
  return dbid;
}

void pin_version(const std::string& view_tag, const tbs_uuid_s& vob, uint32_t element,
                 uint32_t version) {
  // dbids count only within one VOB, so the key pairs the VOB's token with the element. A second
  // pin for the same view and element replaces the first.
  sim::ElemWorld::Key key(sim::vobs().of(vob).token, element);
  sim::elems().pins[std::make_pair(view_tag, key)] = version;
}

// One setting for the whole element world, not for a single VOB or checkout.
void set_checkout_content(const std::optional<std::string>& content) {
  sim::elems().copy_content = content;
}

// The plan goes by function name and call number and is not tied to a VOB.
void raise_in(const std::string& function, long nth, int code) {
  sim::vobs().plan_raise(function, nth, code);
}

VersionFacts version_facts(const tbs_uuid_s& vob, uint32_t version) {
  sim::SimVob& v = sim::vobs().of(vob);
  VersionFacts out;
  auto it = v.objects.find(version);
  // An unknown dbid gives default facts rather than an error, so a test can ask about a version
  // that is gone.
  if (it == v.objects.end()) return out;
  const sim::SimElemFacts& f = sim::elems().facts(v, version);
  out.mtype = it->second.mtype;
  out.element = f.element;
  out.branch = f.branch;
  out.number = f.number;
  out.pred = f.pred;
  out.checked_out = f.checkout.has_value();
  // The view tag and the reserved flag keep their defaults for a version that is not checked out.
  if (f.checkout) {
    out.reserved = f.checkout->reserved;
    out.view_tag = f.checkout->view_tag;
  }
  return out;
}

uint32_t object_mode(const tbs_uuid_s& vob, uint32_t dbid) {
  return sim::objects().extra(sim::vobs().of(vob), dbid).mode;
}

}  // namespace sim_test
