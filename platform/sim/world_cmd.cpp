// The VOB store's side of cmd_resolve_general: a pathname in a view (or,
// outside every view, the name itself) names the object of a live VOB at
// that pathname below the views' directories.
#include "world_cmd.h"

#include "imsg.h"
#include "vob_elem.h"
#include "world_view.h"
#include "world_vob.h"
#include "world_vob_elem.h"

namespace sim {

namespace {

// Without leading separators, "." components or doubled separators.
std::string bare(const std::string& path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    i = j + 1;
  }
  return out;
}

// The last component of a bare path.
std::string leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

bool resolve_object(const std::string& name, ResolvedObject* out) {
  // A single name (no separator, no "." or "..") that is no object's leaf
  // denotes none wherever the process stands: refused before the view
  // lookup, which reads the file system.
  VobWorld& w = vobs();
  if (name.find('/') == std::string::npos && name != "." && name != ".." && !name.empty()) {
    bool candidate = false;
    for (auto& v : w.vobs)
      for (const auto& o : v.objects)
        if (!v.deleted && leaf(bare(o.second.pathname)) == name) candidate = true;
    if (!candidate) return false;
  }

  ViewPlace place = views().place(name);
  std::string want = bare(place.view ? place.rest : name);
  if (want.empty()) return false;
  if (name.find(VOB_VER_EXT_MARKER) != std::string::npos) {
    SimVob* v = nullptr;
    uint32_t dbid = 0;
    if (!resolve_pathname(name, v, dbid)) return false;
    out->vob = w.handle(*v);
    out->dbid = dbid;
    out->mtype = v->objects[dbid].mtype;
    return true;
  }
  for (auto& v : w.vobs) {
    if (v.deleted) continue;
    for (const auto& o : v.objects) {
      if (bare(o.second.pathname) != want) continue;
      out->vob = w.handle(v);
      out->dbid = o.first;
      out->mtype = o.second.mtype;
      return true;
    }
  }
  // Inside a view, below a directory: a name that should have been found.
  if (place.view && want.find('/') != std::string::npos)
    imsg_print(IMSG_ERROR, "cmd: \"%s\" names no object of a VOB.\n", -1, name.c_str());
  return false;
}

}  // namespace sim
