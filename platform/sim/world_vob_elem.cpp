// Elements, branches, versions and checkouts of the simulated world.
#include "world_vob_elem.h"

#include <algorithm>
#include <cstdlib>

#include "sim_probe.h"
#include "vob_elem.h"
#include "world_view.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

namespace sim {

namespace {

// Strips leading slashes so that paths compare alike with or without them: "//a/b" gives "a/b".
// For "" or "/" the search finds nothing and returns npos; min turns that into the length, a valid
// start for substr, and the result is empty.
std::string bare(const std::string& p) {
  return p.substr(std::min(p.find_first_not_of('/'), p.size()));
}

// Accepts plain digits only. strtoul, used after this test in resolve, would also take signs and
// leading blanks.
bool is_number(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The element and its main branch refer to each other, so both objects must exist before
// main_branch can be set. The branch keeps base 0, which gives its first version the predecessor
// 0. With versions at 2, versions 0 and 1 are made; with 0 the branch stays empty.
uint32_t ElemWorld::add_element(SimVob& vob, const std::string& pathname, bool directory,
                                uint32_t versions) {
  uint32_t elem = vobs().add_object(
      vob, directory ? VOB_MTYPE_DIRECTORY_ELEMENT : VOB_MTYPE_FILE_ELEMENT, pathname);
  objects().add_event(vob, elem, VOB_EVKIND_CREATION, nullptr);
  SimElemFacts& e = facts(vob, elem);
  e.eltype = types().find(vob, VOB_MTYPE_ELEMENT_TYPE, directory ? "directory" : "file");
  e.element = elem;
  uint32_t br = vobs().add_object(vob, VOB_MTYPE_BRANCH, pathname);
  SimElemFacts& b = facts(vob, br);
  b.element = elem;
  b.brtype = types().find(vob, VOB_MTYPE_BRANCH_TYPE, "main");
  b.branch_path = "/main";
  facts(vob, elem).main_branch = br;
  for (uint32_t i = 0; i < versions; ++i) add_version(vob, br);
  return elem;
}

// No version is made here, so until add_version is called latest answers with base for this
// branch.
uint32_t ElemWorld::add_branch(SimVob& vob, uint32_t element, uint32_t base,
                               const std::string& name) {
  const SimVobObject* eo = vobs().object(vob, element, __func__);
  uint32_t br = vobs().add_object(vob, VOB_MTYPE_BRANCH, eo ? eo->pathname : std::string());
  uint32_t type = types().find(vob, VOB_MTYPE_BRANCH_TYPE, name);
  // A missing branch type is made on the spot, limited to one branch of the type per element.
  if (!type) {
    SimTypeFacts f;
    f.occurs = VOB_OCCURS_VER_PER_ELEM;
    type = add_type(vob, VOB_MTYPE_BRANCH_TYPE, name, f);
  }
  SimElemFacts& b = facts(vob, br);
  b.element = element;
  b.brtype = type;
  b.base = base;
  // The path extends that of the branch base lies on: a base on "/main" and the name "fix" give
  // "/main/fix". b stays valid while facts inserts entries, because a std::map never moves its
  // elements.
  b.branch_path = facts(vob, facts(vob, base).branch).branch_path + "/" + name;
  return br;
}

// Versions made here get the directory version meta-type below file elements too. The meta-type
// tells the states apart in this file: checked_out, reserved_elsewhere, selected and idstr take
// VOB_MTYPE_VERSION for a checkout.
uint32_t ElemWorld::add_version(SimVob& vob, uint32_t branch) {
  SimElemFacts& b = facts(vob, branch);
  const SimVobObject* bo = vobs().object(vob, branch, __func__);
  uint32_t ver =
      vobs().add_object(vob, VOB_MTYPE_DIRECTORY_VERSION, bo ? bo->pathname : std::string());
  SimElemFacts& b2 = facts(vob, branch);
  SimElemFacts& v = facts(vob, ver);
  v.element = b2.element;
  v.branch = branch;
  // Number and predecessor are read before the push, so the number equals the index in versions,
  // which resolve relies on. On a branch holding versions 0 and 1 the new one gets number 2 and
  // version 1 as predecessor; the first on a side branch gets base.
  v.number = uint32_t(b2.versions.size());
  v.pred = b2.versions.empty() ? b2.base : b2.versions.back();
  b2.versions.push_back(ver);
  objects().add_event(vob, ver, VOB_EVKIND_CREATION, nullptr);
  (void)b;
  return ver;
}

// An empty main branch has base 0, so 0 here means that there is no version at all.
uint32_t ElemWorld::latest(const SimVob& vob, uint32_t branch) {
  const SimElemFacts& b = facts(vob, branch);
  return b.versions.empty() ? b.base : b.versions.back();
}

// Matches the view by tag alone and returns the first checkout met.
uint32_t ElemWorld::checked_out(const SimVob& vob, uint32_t branch, const std::string& view_tag) {
  for (const auto& o : vob.objects) {
    if (o.second.mtype != VOB_MTYPE_VERSION) continue;
    const SimElemFacts& v = facts(vob, o.first);
    if (v.branch == branch && v.checkout && v.checkout->view_tag == view_tag) return o.first;
  }
  return 0;
}

// Views do not matter here, unlike in checked_out: a reserved checkout in any view counts. With
// except left at 0 no checkout is passed over.
bool ElemWorld::reserved_elsewhere(const SimVob& vob, uint32_t branch, uint32_t except) {
  for (const auto& o : vob.objects) {
    if (o.second.mtype != VOB_MTYPE_VERSION || o.first == except) continue;
    const SimElemFacts& v = facts(vob, o.first);
    if (v.branch == branch && v.checkout && v.checkout->reserved) return true;
  }
  return false;
}

// Compares the strings idstr builds. Checkouts of one branch in two views share the same id, such
// as "/main/CHECKEDOUT", and the first one met is returned.
uint32_t ElemWorld::version_by_idstr(SimVob& vob, uint32_t element, const std::string& id) {
  for (const auto& o : vob.objects) {
    if (o.second.mtype != VOB_MTYPE_VERSION && o.second.mtype != VOB_MTYPE_DIRECTORY_VERSION)
      continue;
    if (facts(vob, o.first).element != element) continue;
    if (idstr(vob, o.first) == id) return o.first;
  }
  return 0;
}

// Leading slashes count here, whereas resolve strips them before comparing.
uint32_t ElemWorld::element_at(const SimVob& vob, const std::string& pathname) const {
  for (const auto& o : vob.objects)
    if ((o.second.mtype == VOB_MTYPE_DIRECTORY_ELEMENT ||
         o.second.mtype == VOB_MTYPE_FILE_ELEMENT) &&
        o.second.pathname == pathname)
      return o.first;
  return 0;
}

// Keys sort by token first, so the facts of one VOB lie side by side: the walk starts at its
// lowest possible key and stops at the next token.
void ElemWorld::forget_label_type(const SimVob& vob, uint32_t lbtype) {
  for (auto it = m_facts.lower_bound(Key(vob.token, 0));
       it != m_facts.end() && it->first.first == vob.token; ++it) {
    std::vector<uint32_t>& labels = it->second.labels;
    labels.erase(std::remove(labels.begin(), labels.end(), lbtype), labels.end());
  }
}

// Keeps a label type on at most one version of an element. Moving label 9 from version 2 to
// version 3 takes it out of the first list, then adds it to the second.
bool ElemWorld::attach_label(SimVob& vob, uint32_t version, uint32_t lbtype, bool move) {
  uint32_t element = facts(vob, version).element;
  for (auto& o : vob.objects) {
    if (o.first == version ||
        (o.second.mtype != VOB_MTYPE_VERSION && o.second.mtype != VOB_MTYPE_DIRECTORY_VERSION))
      continue;
    SimElemFacts& other = facts(vob, o.first);
    if (other.element != element) continue;
    auto at = std::find(other.labels.begin(), other.labels.end(), lbtype);
    if (at == other.labels.end()) continue;
    // Without move nothing has been erased by the time the first other carrier is met, so the
    // refusal leaves all lists as they were.
    if (!move) return false;
    other.labels.erase(at);
  }
  SimElemFacts& mine = facts(vob, version);
  // Attaching a label the version already has succeeds without a second entry.
  if (std::find(mine.labels.begin(), mine.labels.end(), lbtype) == mine.labels.end())
    mine.labels.push_back(lbtype);
  return true;
}

// A pin wins over everything, then comes the view's own checkout on any branch of the element,
// then the latest version on the main branch.
uint32_t ElemWorld::selected(const SimVob& vob, uint32_t element, const std::string& view_tag) {
  auto pin = pins.find(std::make_pair(view_tag, Key(vob.token, element)));
  if (pin != pins.end()) return pin->second;
  for (const auto& o : vob.objects) {
    if (o.second.mtype != VOB_MTYPE_VERSION) continue;
    const SimElemFacts& v = facts(vob, o.first);
    if (v.element == element && v.checkout && v.checkout->view_tag == view_tag) return o.first;
  }
  return latest(vob, facts(vob, element).main_branch);
}

std::string ElemWorld::extension(SimVob& vob, uint32_t dbid) {
  const SimVobObject* o = vobs().object(vob, dbid, "extension");
  if (!o) return std::string();
  switch (o->mtype) {
    case VOB_MTYPE_DIRECTORY_ELEMENT:
    case VOB_MTYPE_FILE_ELEMENT:
      return VOB_VER_EXT_MARKER;
    case VOB_MTYPE_BRANCH:
      return VOB_VER_EXT_MARKER + facts(vob, dbid).branch_path;
    case VOB_MTYPE_VERSION:
    case VOB_MTYPE_DIRECTORY_VERSION:
      return VOB_VER_EXT_MARKER + idstr(vob, dbid);
    default:
      return std::string();
  }
}

// Gives the branch path and the number, such as "/main/2". A checkout has the word CHECKEDOUT in
// place of the number, so its id does not tell the view.
std::string ElemWorld::idstr(SimVob& vob, uint32_t version) {
  const SimElemFacts& v = facts(vob, version);
  const SimVobObject* o = vobs().object(vob, version, "idstr");
  std::string tail = o && o->mtype == VOB_MTYPE_VERSION ? "CHECKEDOUT" : std::to_string(v.number);
  return facts(vob, v.branch).branch_path + "/" + tail;
}

// Works in three steps: cut off the view part, find the object named before the marker, then
// follow the extension along the branches. A result with vob set and dbid 0 means that the base
// was found but the extension names nothing.
ElemWorld::Found ElemWorld::resolve(const std::string& path) {
  Found out;
  ViewPlace place = views().place(path);
  std::string rest = place.view ? place.rest : path;
  if (place.view) out.view_tag = place.view->tag;
  size_t mark = rest.find(VOB_VER_EXT_MARKER);
  // Without a marker, mark is npos and the whole of rest becomes the base.
  std::string base = bare(rest.substr(0, mark));
  if (base.empty()) return out;
  for (auto& v : vobs().vobs) {
    if (v.deleted) continue;
    uint32_t found = 0;
    for (const auto& o : v.objects) {
      if (bare(o.second.pathname) != base) continue;
      vob_mtype_t m = o.second.mtype;
      // An element wins over anything else at the same pathname and ends the search. Its branches
      // and versions carry that pathname too, so they are passed over below; other objects serve
      // as a fallback, the first one met.
      if (m == VOB_MTYPE_DIRECTORY_ELEMENT || m == VOB_MTYPE_FILE_ELEMENT) {
        found = o.first;
        break;
      }
      if (m != VOB_MTYPE_VERSION && m != VOB_MTYPE_DIRECTORY_VERSION && m != VOB_MTYPE_BRANCH &&
          !found)
        found = o.first;
    }
    if (!found) continue;
    out.vob = &v;
    if (mark == std::string::npos) {
      out.dbid = found;
      return out;
    }
    std::string ext = rest.substr(mark + std::char_traits<char>::length(VOB_VER_EXT_MARKER));
    // A marker with nothing after it names the element itself, which keeps resolve_pathname from
    // going on to a version.
    if (ext.empty()) {
      out.dbid = found;
      return out;
    }
    for (const auto& o : v.objects) {
      if (o.second.mtype != VOB_MTYPE_BRANCH || facts(v, o.first).element != found) continue;
      const std::string& bp = facts(v, o.first).branch_path;
      if (ext == bp) {
        out.dbid = o.first;
        return out;
      }
      // The slash in the comparison keeps "/main" from matching "/main2/1". For "/main/fix/1" the
      // branch "/main" leaves the tail "fix/1", which is neither a number nor a checkout, so the
      // loop goes on until "/main/fix" leaves "1".
      if (ext.compare(0, bp.size() + 1, bp + "/") != 0) continue;
      std::string tail = ext.substr(bp.size() + 1);
      const SimElemFacts& b = facts(v, o.first);
      if (is_number(tail)) {
        unsigned long n = std::strtoul(tail.c_str(), nullptr, 10);
        // The number is used as an index into versions. A number too large for strtoul comes back
        // as its maximum and fails this test, leaving dbid 0.
        if (n < b.versions.size()) out.dbid = b.versions[n];
        return out;
      }
      if (tail == "CHECKEDOUT") {
        // Depends on the view the path lies in; a path outside any view searches with an empty
        // tag.
        out.dbid = checked_out(v, o.first, out.view_tag);
        return out;
      }
    }
    // The first VOB holding the base decides; later VOBs are not tried when the extension fails in
    // it.
    return out;
  }
  out.vob = nullptr;
  return out;
}

void ElemWorld::reset() {
  m_facts.clear();
  pins.clear();
  copy_content.reset();
}

bool resolve_pathname(const std::string& path, SimVob*& v, uint32_t& dbid) {
  ElemWorld::Found f = elems().resolve(path);
  if (!f.vob || !f.dbid) return false;
  uint32_t found = f.dbid;
  const SimVobObject* o = vobs().object(*f.vob, found, __func__);
  bool plain = path.find(VOB_VER_EXT_MARKER) == std::string::npos;
  // Only a plain element path goes on to the selected version. An extended path keeps what it
  // names, even when that is an element.
  if (o && plain && (o->mtype == VOB_MTYPE_DIRECTORY_ELEMENT || o->mtype == VOB_MTYPE_FILE_ELEMENT))
    found = elems().selected(*f.vob, found, f.view_tag);
  // An element may have no version to select. v and dbid are written only after this last test, so
  // a failure leaves the caller's values alone.
  if (!found) return false;
  v = f.vob;
  dbid = found;
  return true;
}

}  // namespace sim
