// sim_test, a small world for fuzz targets and benchmarks of views and
// names (header only): a dynamic view "dev" and a snapshot view "ws" in
// region "home", a VOB "vobs_src" with one object "vobs_src/m<N>" of each of
// a few meta-types N, and a private view root and temporary-file base, all
// removed when the process ends. The label type among them is named REL1.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "sim_test.h"
#include "sim_test_files.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"
#include "sim_test_vobs.h"

namespace sim_test {

struct SimViewWorld {
  std::string base, root, snapshot;
  tbs_uuid_s vob{};
  std::map<int, uint32_t> objects;  // meta-type -> dbid

  SimViewWorld() {
    char templ[] = "/tmp/velo-world-XXXXXX";
    base = mkdtemp(templ);
    root = base + "/view";
    snapshot = base + "/ws";
    mkdir(root.c_str(), 0755);
    mkdir(snapshot.c_str(), 0755);
    mkdir((root + "/dev").c_str(), 0755);
    sim_test::set_default_region(std::string("home"));
    sim_test::set_view_root(root);
    sim_test::set_tmp_base(base);
    sim_test::ViewSpec dev;
    dev.tag = "dev";
    dev.region = "home";
    sim_test::add_view(dev);
    sim_test::ViewSpec ws;
    ws.tag = "ws";
    ws.region = "home";
    ws.snapshot = true;
    ws.snapshot_root = snapshot;
    sim_test::add_view(ws);
    sim_test::VobSpec spec;
    spec.tag = "vobs_src";
    vob = sim_test::add_vob(spec).replica;
    const vob_mtype_t mtypes[] = {VOB_MTYPE_VOB,
                                  VOB_MTYPE_DIRECTORY_ELEMENT,
                                  VOB_MTYPE_VERSION,
                                  VOB_MTYPE_SYMLINK,
                                  VOB_MTYPE_DERIVED_OBJECT,
                                  VOB_MTYPE_HYPERLINK,
                                  VOB_MTYPE_BRANCH,
                                  VOB_MTYPE_NAMED_OBJECT,
                                  VOB_MTYPE_ELEMENT_TYPE,
                                  VOB_MTYPE_VIEW_PRIVATE_FILE,
                                  VOB_MTYPE_LABEL_TYPE,
                                  VOB_MTYPE_DERIVED_OBJECT_GROUP,
                                  VOB_MTYPE_VOB_ROOT,
                                  VOB_MTYPE_DERIVED_OBJECT_FILE,
                                  VOB_MTYPE_MAX};
    for (vob_mtype_t mtype : mtypes)
      objects[mtype] = sim_test::add_vob_object(vob, mtype, "vobs_src/m" + std::to_string(mtype));
    // The label type is also named, for selectors.
    sim_test::set_object_name(vob, objects[VOB_MTYPE_LABEL_TYPE], "REL1");
  }
};

// The one world of the run, made on first use; its directories go at exit.
inline SimViewWorld& view_world() {
  static SimViewWorld* w = [] {
    auto* made = new SimViewWorld;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(view_world().base, ignored);
    });
    return made;
  }();
  return *w;
}

}  // namespace sim_test
