// Name resolution over the VOB store: the VOB a name lies in, the object a
// selector names in its context, and the names a user types, read with the
// grammar of vob_utl_parse_objsel (objsel_grammar.h).
#include "world_cmd.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "imsg.h"
#include "objsel_grammar.h"
#include "vob_elem.h"
#include "world_registry.h"
#include "world_view.h"
#include "world_vob.h"
#include "world_vob_elem.h"
#include "world_vob_hlink.h"
#include "world_vob_obj.h"

namespace sim {

namespace {

// A database id written in decimal; 0 for any other text or one too large.
uint32_t decimal_dbid(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  errno = 0;
  unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
  return errno == 0 && n <= UINT32_MAX ? uint32_t(n) : 0;
}

// The VOB a selector's context names: a VOB selector, a tag or a path below
// one.
SimVob* context_vob(const std::string& context) {
  if (context.empty()) {
    imsg_print(IMSG_ERROR, "VOB: the selector names no VOB.\n", -1);
    return nullptr;
  }
  ParsedSelector c;
  if (parse_objsel(context, VOB_OBJSEL_KIND_VOB, &c) != 0) return nullptr;
  return mounted_vob(c.spec);
}

// A hyperlink by its type's name and its database id in v, "TYPE#DBID".
uint32_t hyperlink(SimVob& v, const std::string& spec) {
  size_t hash = spec.rfind('#');
  if (hash == std::string::npos) return 0;
  uint32_t dbid = decimal_dbid(spec.substr(hash + 1));
  const SimHlink* link = hlinks().by_dbid(v.token, dbid);
  if (!link) return 0;
  auto type = link->types.find(v.token);
  if (type == link->types.end() || objects().extra(v, type->second).name != spec.substr(0, hash))
    return 0;
  return dbid;
}

// The object that a selector of kind k (not a pathname, not a VOB) names in
// v; 0 when none.
uint32_t object_of_kind(SimVob& v, vob_objsel_kind_t k, const std::string& spec) {
  switch (k) {
    case VOB_OBJSEL_KIND_DBID: {
      uint32_t dbid = decimal_dbid(spec);
      return dbid && v.objects.count(dbid) ? dbid : 0;
    }
    case VOB_OBJSEL_KIND_OID: {
      tbs_oid_s oid;
      if (tbs_str_to_oid(spec.c_str(), &oid) != 0 && tbs_dstr_to_oid(spec.c_str(), &oid) != 0)
        return 0;
      return objects().by_oid(v, oid);
    }
    case VOB_OBJSEL_KIND_HLINK:
      return hyperlink(v, spec);
    default:
      // The named objects of the kind's meta-type.
      return objects().named(v, vob_utl_objsel_kind_to_mtype(k), spec);
  }
}

int found(SimVob& v, uint32_t dbid, ResolvedObject* out) {
  out->vob = vobs().handle(v);
  out->dbid = dbid;
  out->mtype = v.objects[dbid].mtype;
  return 0;
}

int resolve_parsed(const ParsedSelector& s, ResolvedObject* out) {
  SimVob* v = nullptr;
  uint32_t dbid = 0;
  bool path = s.kind == VOB_OBJSEL_KIND_PNAME || s.kind == VOB_OBJSEL_KIND_NONE;
  if (s.kind == VOB_OBJSEL_KIND_VOB || s.kind == VOB_OBJSEL_KIND_PNAME) {
    // Quiet for a pathname: the pathname reading follows.
    v = mounted_vob(s.spec, path);
    if (v && (s.kind == VOB_OBJSEL_KIND_VOB || v->mount_dir == s.spec))
      dbid = v->well_known[VOB_WKOBJ_VOB];
  } else if ((v = context_vob(s.context)) != nullptr) {
    dbid = object_of_kind(*v, s.kind, s.spec);
  }
  if (!dbid && path) resolve_pathname(s.spec, v, dbid);
  if (!v || !dbid) return kNameNotFound;
  return found(*v, dbid, out);
}

// A pathname in a view (or, outside every view, the name itself).
int resolve_in_views(const std::string& name, ResolvedObject* out) {
  // A single name (no separator, no "." or "..") that is no object's leaf
  // denotes none wherever the process stands: refused before the view
  // lookup, which reads the file system.
  if (name.find('/') == std::string::npos && name != "." && name != ".." && !name.empty() &&
      !vobs().has_leaf(name))
    return kNameNotFound;

  ViewPlace place = views().place(name);
  std::string want = normal_path(place.view ? place.rest : name);
  if (want.empty()) return kNameNotFound;
  if (name.find(VOB_VER_EXT_MARKER) != std::string::npos) {
    SimVob* v = nullptr;
    uint32_t dbid = 0;
    if (!resolve_pathname(name, v, dbid)) return kNameNotFound;
    return found(*v, dbid, out);
  }
  auto [v, dbid] = vobs().at_normal_path(want);
  if (v) return found(*v, dbid, out);
  // Inside a view, below a directory: a name that should have been found.
  if (place.view && want.find('/') != std::string::npos)
    imsg_print(IMSG_ERROR, "cmd: \"%s\" names no object of a VOB.\n", -1, name.c_str());
  return kNameNotFound;
}

}  // namespace

SimVob* mounted_vob(const std::string& name, bool quiet) {
  std::optional<MountedTag> tag = registry().mounted_tag_holding(name);
  SimVob* v = tag && tag->replica ? vobs().by_replica(*tag->replica) : nullptr;
  if (!v) {
    if (!quiet) imsg_print(IMSG_ERROR, "VOB: \"%s\" is not within a mounted VOB.\n", -1, name.c_str());
    return nullptr;
  }
  v->mount_dir = tag->name;
  return v;
}

int resolve_selector(const std::string& text, vob_objsel_kind_t start_kind, ResolvedObject* out) {
  ParsedSelector s;
  if (int rc = parse_objsel(text, start_kind, &s)) return rc;
  return resolve_parsed(s, out);
}

int resolve_name(const std::string& name, ResolvedObject* out) {
  ParsedSelector s;
  if (int rc = parse_objsel(name, VOB_OBJSEL_KIND_PNAME, &s)) return rc;
  if (s.kind == VOB_OBJSEL_KIND_PNAME || s.kind == VOB_OBJSEL_KIND_NONE)
    return resolve_in_views(s.spec, out);
  int rc = resolve_parsed(s, out);
  if (rc == kNameNotFound)
    imsg_print(IMSG_ERROR, "cmd: \"%s\" names no object of a VOB.\n", -1, name.c_str());
  return rc;
}

}  // namespace sim
