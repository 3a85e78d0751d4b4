// Element factory tests: a world of a view whose directory lies in the
// test's temporary tree, a VOB (not opened) with its root directory element
// mounted in it, and a recording factory that overrides every hook, answers
// from a script and logs each call.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "rpo_element_factory.h"
#include "rpo_msg_tables.h"
#include "rpo_obj_selector.h"
#include "rpo_view_tag.h"
#include "rpo_vob_tag.h"
#include "sim_test_elements.h"
#include "sim_test_files.h"
#include "sim_test_types.h"
#include "sim_test_views.h"
#include "support/tempdir.h"

class RecordingFactory : public RPO_ElementFactory {
 public:
  // Answers of the requests; quit_after: the quit asks answered false
  // before the first true (-1: never quit).
  bool parent_checkout = false, parent_checkin = false, parent_mkelem = false;
  bool version_checkout = true, version_checkin = true;
  long quit_after = -1;
  std::optional<std::string> eltype;  // a type name to give instead of the default choice
  mutable std::vector<std::string> log;
  mutable long quit_asks = 0;
  // Told of every hook call (a quit ask as "quit") before the hook answers.
  std::function<void(const char* what)> on_call;

  bool quit_request() const override {
    if (on_call) on_call("quit");
    ++quit_asks;
    return quit_after >= 0 && quit_asks > quit_after;
  }
  void element_mkelem_comment(const GCL_Pathname& p, GCL_String& c) const override {
    note("mkelem_comment", p);
    c = GCL_String("made");
  }
  void element_initial_version_checkout_comment(const GCL_Pathname& p, GCL_String& c) const override {
    note("checkout_comment", p);
    c = GCL_String("out");
  }
  void element_initial_version_checkin_comment(const GCL_Pathname& p, GCL_String& c) const override {
    note("checkin_comment", p);
    c = GCL_String("in");
  }
  bool parent_checkout_request(const GCL_Pathname& p) const override {
    note("parent_checkout_request", p);
    return parent_checkout;
  }
  bool parent_checkin_request(const GCL_Pathname& p) const override {
    note("parent_checkin_request", p);
    return parent_checkin;
  }
  bool element_initial_version_checkout_request(const GCL_Pathname& p) const override {
    note("checkout_request", p);
    return version_checkout;
  }
  bool element_initial_version_checkin_request(const GCL_Pathname& p) const override {
    note("checkin_request", p);
    return version_checkin;
  }
  bool parent_mkelem_request(const GCL_Pathname& p) const override {
    note("parent_mkelem_request", p);
    return parent_mkelem;
  }
  void element_type_request(const GCL_Pathname& p, RPO_ElementType& t, bool& d) const override {
    note("type_request", p);
    if (!eltype) return RPO_ElementFactory::element_type_request(p, t, d);
    GCL_Status st;
    RPO_VobTag tag;
    m_vob.tag(st, tag);
    GCL_String tag_name;
    tag.tag(st, tag_name);
    t = RPO_ElementType(st, RPO_ObjSelector(st, GCL_String(eltype->c_str()), GCL_String("eltype"), tag_name));
    d = false;
  }
  void element_mkelem_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                              const unsigned&) const override {
    note("mkelem_observe", p, &st);
  }
  void element_initial_version_checkout_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                                                const unsigned&) const override {
    note("checkout_observe", p, &st);
  }
  void element_initial_version_checkin_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                                               const unsigned&) const override {
    note("checkin_observe", p, &st);
  }
  void parent_mkelem_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                             const unsigned&) const override {
    note("parent_mkelem_observe", p, &st);
  }
  void parent_checkout_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                               const unsigned&) const override {
    note("parent_checkout_observe", p, &st);
  }
  void parent_checkin_observe(const GCL_Pathname& p, const GCL_Status& st, const RPO_Vob&,
                              const unsigned&) const override {
    note("parent_checkin_observe", p, &st);
  }
  void parent_mkelem_begin_observe(const GCL_Pathname& p) const override { note("mkelem_begin", p); }
  void parent_mkelem_end_observe(const GCL_Pathname& p, const GCL_Status& st) const override {
    note("mkelem_end", p, &st);
  }
  void parent_checkout_comment(const GCL_Pathname& p, GCL_String&) const override {
    note("parent_checkout_comment", p);
  }
  void parent_checkin_comment(const GCL_Pathname& p, GCL_String&) const override {
    note("parent_checkin_comment", p);
  }

  // The state after a run.
  const GCL_Pathname& moved() const { return m_moved_pathname; }
  bool master() const { return m_master; }
  unsigned checkout_parent() const { return m_checkout_parent_dbid; }

  // Leaves below `root` are logged relative to it.
  std::string root;

 private:
  void note(const char* what, const GCL_Pathname& p, const GCL_Status* st = nullptr) const {
    if (on_call) on_call(what);
    std::string path = p.path().c_str();
    if (!root.empty() && path.compare(0, root.size(), root) == 0) path = path.substr(root.size());
    std::string line = std::string(what) + " " + path;
    if (st) line += st->is_ok() ? " ok" : " failed";
    log.push_back(line);
  }
};

// What a creation run gives back.
struct Outcome {
  GCL_Status st;
  unsigned elem = 0;
  RPO_Vob vob;
};

class ElementFactoryTest : public RpoWorldTest {
 public:
  explicit ElementFactoryTest(WorldOptions options = world()) : RpoWorldTest(std::move(options)) {}
  // The factory's world: the view kView below the root "views" of the region
  // "site", the VOB "/vobs/proj" (not opened) with its root directory element.
  static WorldOptions world() {
    return WorldOptions().in_region("site").view_root("views").view(kView).vob("/vobs/proj", false)
        .element("/vobs/proj", true);
  }

 protected:
  // One run of create (or create_and_master) at path in the test's view.
  void create(RPO_ElementFactory& factory, Outcome& out, const std::string& path, bool master = false,
              const GCL_String& comment = GCL_String()) {
    GCL_Pathname p{GCL_String(path.c_str())};
    if (master)
      factory.create_and_master(out.st, tag_, p, comment, out.elem, out.vob, nullptr, nullptr);
    else
      factory.create(out.st, tag_, p, comment, out.elem, out.vob, nullptr, nullptr);
  }
  static constexpr const char* kView = "fview";
  // The factory's message table, whose rows the tests read (rpo_test::rows_of).
  static constexpr const MessageTableRecord& kTable = _rpo_element_factory_rpo_msg_table;
  void SetUp() override {
    RpoWorldTest::SetUp();
    root_elem_ = element_;
    vob_root_ = view_dir(kView) + "/vobs/proj";
    std::filesystem::create_directories(vob_root_);
    GCL_Status st;
    tag_ = RPO_ViewTag(st, GCL_String(kView));
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  }
  void TearDown() override {
    tag_ = RPO_ViewTag();
    RpoWorldTest::TearDown();
  }

  // The root directory's version checked out in the view.
  uint32_t check_out_root() {
    return sim_test::check_out(ids_.replica, sim_test::main_branch(ids_.replica, root_elem_), kView, false);
  }
  std::string at(const std::string& leaf) const { return vob_root_ + "/" + leaf; }
  static void write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Names in a directory, sorted.
  static std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  uint32_t root_elem_ = 0;
  std::string vob_root_;
  RPO_ViewTag tag_;
};
