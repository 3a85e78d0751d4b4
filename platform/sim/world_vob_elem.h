// Elements, branches, versions, checkouts and derived objects of the
// simulated world, kept beside the VOB store by (VOB token, dbid) like the
// other object facts: the store holds their meta-type and pathname, this
// holds how they hang together. The family file vob_elem.cpp translates
// calls into operations on it; tests steer it through sim_test_elements.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tbs.h"
#include "world_vob.h"

namespace sim {

struct SimCheckout {
  std::string view_tag;
  tbs_uuid_s view_uuid{};
  std::string host, hpath;
  bool reserved = false;
};

struct SimElemFacts {
  // Elements.
  uint32_t eltype = 0;
  uint32_t main_branch = 0;
  std::vector<std::pair<uint32_t, bool>> triggers;  // (trigger type, plain)
  // Branches (and, for versions, the branch they lie on).
  uint32_t element = 0;
  uint32_t brtype = 0;
  uint32_t base = 0;  // 0 on the main branch
  std::string branch_path;
  std::vector<uint32_t> versions;  // checked-in, by number
  // Versions.
  uint32_t branch = 0;
  uint32_t number = 0;
  uint32_t pred = 0;
  std::vector<uint32_t> labels;  // label types, in attach order
  std::optional<SimCheckout> checkout;
  // Derived objects.
  bool has_data = false;
  tbs_fstat_db_s fstat{};
};

class ElemWorld {
 public:
  using Key = std::pair<uintptr_t, uint32_t>;
  SimElemFacts& facts(const SimVob& vob, uint32_t dbid) { return m_facts[Key(vob.token, dbid)]; }
  bool known(const SimVob& vob, uint32_t dbid) const { return m_facts.count(Key(vob.token, dbid)) != 0; }

  // A new element at pathname (below the views' directories) with its main
  // branch and versions 0..versions-1, checked in.
  uint32_t add_element(SimVob& vob, const std::string& pathname, bool directory,
                       uint32_t versions);
  // A new branch of an element off base, named by its type.
  uint32_t add_branch(SimVob& vob, uint32_t element, uint32_t base, const std::string& name);
  // A checked-in version at the end of a branch.
  uint32_t add_version(SimVob& vob, uint32_t branch);

  uint32_t latest(const SimVob& vob, uint32_t branch);
  // The version the view selects; 0 when the element has none.
  uint32_t selected(const SimVob& vob, uint32_t element, const std::string& view_tag);
  // The view's checked-out version on a branch; 0 when none.
  uint32_t checked_out(const SimVob& vob, uint32_t branch, const std::string& view_tag);
  // Whether a version of the branch other than except is checked out
  // reserved.
  bool reserved_elsewhere(const SimVob& vob, uint32_t branch, uint32_t except = 0);
  // The version of an element (checked in or out) with that id string; 0
  // when none.
  uint32_t version_by_idstr(SimVob& vob, uint32_t element, const std::string& id);
  // The element at exactly that pathname; 0 when none.
  uint32_t element_at(const SimVob& vob, const std::string& pathname) const;
  // Attaches a label type to a version, taking it off the element's other
  // versions when move; false, nothing changed, when another version
  // carries it and move is not given.
  bool attach_label(SimVob& vob, uint32_t version, uint32_t lbtype, bool move);
  // The version-extended part of an object's path ("" for other objects).
  std::string extension(SimVob& vob, uint32_t dbid);
  std::string idstr(SimVob& vob, uint32_t version);

  // Resolves a pathname, plain or extended, in any view or bare: the
  // object it names (for a plain element path: the element) and the view
  // the path lies in ("" when none).
  struct Found {
    SimVob* vob = nullptr;
    uint32_t dbid = 0;
    std::string view_tag;
  };
  Found resolve(const std::string& path);

  // Tests' pins of the view selection, and the contents a checkout gives.
  std::map<std::pair<std::string, Key>, uint32_t> pins;
  std::optional<std::string> copy_content;

  // Drops the facts of a deleted object.
  void forget(const SimVob& vob, uint32_t dbid) { m_facts.erase(Key(vob.token, dbid)); }
  // Takes a deleted label type off every version that carried it.
  void forget_label_type(const SimVob& vob, uint32_t lbtype);
  void reset();

 private:
  std::map<Key, SimElemFacts> m_facts;
};

ElemWorld& elems();  // world().elems()

// A pathname as the general resolution reads it: a plain element path names
// the version its view selects, an extended one what it names; false (v and
// dbid untouched) when it names nothing here.
bool resolve_pathname(const std::string& path, SimVob*& v, uint32_t& dbid);

}  // namespace sim
