// vob_: hyperlinks, hyperlink types and merge hyperlinks over the VOB store
// and its hyperlink table.
#include "vob_hlink.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"
#include "vob_attr.h"
#include "vob_call.h"
#include "vob_obj.h"
#include "world_vob_attr.h"
#include "world_vob_hlink.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

// Callers see this record as 27 words of 4 bytes, 108 in all. The checks below pin the place of
// each field from the type on, so a field that is added, moved or resized stops the build instead
// of shifting what a caller reads.
static_assert(sizeof(vob_hlink_arrow_s) == VOB_HLINK_ARROW_SIZE, "the arrow record is 108 bytes");
static_assert(offsetof(vob_hlink_arrow_s, type_dbid) == 2 * 4, "word 2");
static_assert(offsetof(vob_hlink_arrow_s, hlink_vob) == 3 * 4, "words 3 to 6");
static_assert(offsetof(vob_hlink_arrow_s, hlink) == 7 * 4, "words 7 to 10");
static_assert(offsetof(vob_hlink_arrow_s, from_vob) == 11 * 4, "words 11 to 14");
static_assert(offsetof(vob_hlink_arrow_s, from_obj) == 15 * 4, "words 15 to 18");
static_assert(offsetof(vob_hlink_arrow_s, to_vob) == 19 * 4, "words 19 to 22");
static_assert(offsetof(vob_hlink_arrow_s, to_obj) == 23 * 4, "words 23 to 26");

using sim_probe::arg;
using vob_call::bad_argument;
using vob_call::comment_of;
using vob_call::hv;
using vob_call::none;
using vob_call::object_of;

namespace {

// Hyperlinks name their VOBs by token, and callers need handles. A token that belongs to no VOB
// gives a null handle.
vob_vob_h_t_struct* handle_of(uintptr_t token) {
  sim::SimVob* v = sim::vob_of_token(token);
  return v ? sim::vobs().handle(*v) : nullptr;
}

// A token without a VOB gives an oid of zeros, which leaves that part of an arrow record empty.
tbs_oid_s vob_oid_of(uintptr_t token) {
  sim::SimVob* v = sim::vob_of_token(token);
  return v ? v->vob_oid : tbs_oid_s{};
}

// Tests both the VOB and the dbid before asking for the oid, so an end without an object comes out
// as zeros and not as a failure.
tbs_oid_s object_oid(uintptr_t token, uint32_t dbid) {
  sim::SimVob* v = sim::vob_of_token(token);
  return v && dbid ? sim::objects().oid(*v, dbid) : tbs_oid_s{};
}

// The hyperlink joining (fh, fdbid) and (th, tdbid) whose type is type in the from VOB.
int find(const char* call, vob_vob_h_t_struct* fh, uint32_t fdbid, vob_vob_h_t_struct* th,
         uint32_t tdbid, uint32_t type, vob_vob_h_t_struct** h, uint32_t* dbid) {
  // Both handles are checked before the out pointers. What comes back is the hyperlink's handle
  // and id in its home VOB, which belong together and need not be those of fh.
  sim::SimVob* f = sim::vobs().vob(fh, call);
  if (!f) return VOB_E_BAD_HANDLE;
  sim::SimVob* t = sim::vobs().vob(th, call);
  if (!t) return VOB_E_BAD_HANDLE;
  if (!h || !dbid) return bad_argument(call);
  for (auto& l : sim::hlinks().links) {
    // Direction counts here: a hyperlink from B to A is not found when asked for A to B, whereas
    // vob_ver_find_merge takes either. Entries no longer live are passed over, and the first match
    // in the table wins.
    if (!l.live || l.from.vob != f->token || l.from.dbid != fdbid) continue;
    if (l.to.vob != t->token || l.to.dbid != tdbid) continue;
    // A hyperlink keeps one type id for each VOB it touches. The from end is known to lie in f by
    // now, so this compares type with the id that is valid there.
    if (l.types[f->token] != type) continue;
    *h = handle_of(l.home);
    *dbid = l.dbids[l.home];
    return 0;
  }
  return none(call, "no hyperlink joins those objects");
}

}  // namespace

extern "C" {

int vob_hltype_get_occurs(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t* from,
                          vob_occurs_t* to) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_HYPERLINK_TYPE, arg(dbid));
  // The opening has already refused ids that are not hyperlink types, so hltype() below is asked
  // only about real ones.
  if (!from || !to) return bad_argument(__func__);
  const sim::SimHltype& t = sim::hlinks().hltype(*v, dbid);
  *from = t.from;
  *to = t.to;
  return 0;
}

int vob_type_next_attr_types(vob_vob_h_t_struct* h, uint32_t dbid,
                             vob_cursor_h_t_struct** cursor, int batch, uint32_t* ids,
                             int* count) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_HYPERLINK_TYPE, arg(dbid), arg(batch));
  return sim::vobs().next(__func__, *v, cursor, batch, 8, ids, count, [&](size_t& at) {
    // The list is fetched anew for each batch and at is an index into it, so a vob_hltype_redefine
    // between two batches changes what the rest of the listing shows. Ten types with a batch of 4
    // come out as 4, 4 and 2.
    const std::vector<uint32_t>& all = sim::hlinks().hltype(*v, dbid).attr_types;
    int n = 0;
    while (at < all.size() && n < batch) ids[n++] = all[at++];
    return n;
  });
}

int vob_hltype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t from,
                        vob_occurs_t to, vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const uint32_t* ids, int count, const char* view_tag,
                        const vob_event_info_s* event) {
  std::string list;
  // The text is built before the opening because it is one of the recorded arguments. Nothing has
  // been checked yet, so the loop itself must stand a null ids and a negative count; both leave
  // the text empty. The ids 7 and 9 are recorded as "7,9".
  for (int i = 0; ids && i < count; ++i) list += (i ? "," : "") + std::to_string(ids[i]);
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_HYPERLINK_TYPE, arg(dbid), arg(from), arg(to), arg(glob),
                     arg(a), arg(kind), list, arg(count), arg(view_tag), comment_of(event));
  // A null ids is allowed with a count of 0, and the assign below then empties the attribute type
  // list.
  if (count < 0 || (count > 0 && !ids)) return bad_argument(__func__);
  sim::SimHltype& t = sim::hlinks().hltype(*v, dbid);
  t.from = from;
  t.to = to;
  t.attr_types.assign(ids, ids + count);
  sim::SimTypeFacts& f = sim::types().facts(*v, dbid);
  // VOB_GLOBALNESS_AS_IS keeps the stored globalness. The occurrences, the attribute types and the
  // master kind have no such value here and are replaced on each call.
  if (glob != VOB_GLOBALNESS_AS_IS) f.globalness = glob;
  f.master_kind = kind;
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

int vob_hltype_create(vob_vob_h_t_struct* h, const char* name, vob_occurs_t from,
                      vob_occurs_t to, vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const uint32_t* ids, int count, const char* view_tag,
                      const vob_event_info_s* event, uint32_t* dbid) {
  std::string list;
  // Guards itself against null ids and a negative count as in vob_hltype_redefine, since the
  // arguments are recorded before they are checked.
  for (int i = 0; ids && i < count; ++i) list += (i ? "," : "") + std::to_string(ids[i]);
  VOB_CALL_ON(h, arg(name), arg(from), arg(to), arg(glob), arg(a), arg(kind), list, arg(count),
              arg(view_tag), comment_of(event));
  if (!name || !*name || !dbid || count < 0 || (count > 0 && !ids))
    return bad_argument(__func__);
  // Tested before new_type so that a taken name leaves the VOB unchanged and dbid unwritten. The
  // search covers the hyperlink types of this VOB only.
  if (sim::find_type(*v, VOB_MTYPE_HYPERLINK_TYPE, name)) {
    imsg_print(IMSG_ERROR, "VOB: %s: the name \"%s\" is taken.\n", -1, __func__, name);
    return VOB_E_NAME_TAKEN;
  }
  *dbid = sim::new_type(*v, VOB_MTYPE_HYPERLINK_TYPE, name, event);
  // new_type has made the object and was handed the event. What remains is the hyperlink part and
  // the type facts, both found by the new id.
  sim::SimHltype& t = sim::hlinks().hltype(*v, *dbid);
  t.from = from;
  t.to = to;
  t.attr_types.assign(ids, ids + count);
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  f.globalness = glob;
  f.master_kind = kind;
  return 0;
}

int vob_hltype_delete(vob_vob_h_t_struct* h, uint32_t dbid, int force, const char* view_tag,
                      const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_HYPERLINK_TYPE, arg(dbid), arg(force), arg(view_tag),
                     comment_of(event));
  // Comes before the look at force, so a predefined type cannot be deleted even with it.
  if (sim::objects().extra(*v, dbid).predefined) {
    imsg_print(IMSG_ERROR, "VOB: %s: type %u is predefined.\n", -1, __func__, dbid);
    return VOB_E_PREDEFINED;
  }
  if (sim::hlinks().type_in_use(v->token, dbid)) {
    if (!force) {
      imsg_print(IMSG_ERROR, "VOB: %s: type %u is in use.\n", -1, __func__, dbid);
      return VOB_E_IN_USE;
    }
    // The hyperlinks of the type go before the type itself, or live ones would be left naming an
    // erased type. remove() is called while the loop walks the table, so it must leave the entries
    // in place; the live flag is what tells removed ones apart.
    for (auto& l : sim::hlinks().links)
      if (l.live && l.types[v->token] == dbid) sim::hlinks().remove(l);
  }
  sim::erase_object(*v, dbid);
  return 0;
}

int vob_hlink_get_info(vob_vob_h_t_struct* h, uint32_t dbid, stg_area_t area,
                       vob_hlink_info_s* info) {
  VOB_CALL_ON(h, arg(dbid));
  if (!info) return bad_argument(__func__);
  sim::SimHlink* l = sim::hlinks().by_dbid(v->token, dbid);
  // Three failures are told apart here: OBJECT_OR_FAIL returns its own codes for an unknown id and
  // for an object of another meta-type, and only a hyperlink object without an entry in the table
  // reaches the not found message.
  if (!l) {
    OBJECT_OR_FAIL(__func__, dbid, VOB_MTYPE_HYPERLINK);
    return none(__func__, "no such hyperlink");
  }
  info->untypable = l->untypable;
  info->hlink_dbid = l->dbids[v->token];
  info->from_unavailable = l->from.unavailable;
  info->from_vob = handle_of(l->from.vob);
  info->from_type = l->types[l->from.vob];
  info->from_dbid = l->from.dbid;
  // The text is copied with storage from the caller's area, so it does not point into the table's
  // entry.
  info->from_text = stg_area_strdup(area, l->from.text.c_str());
  // A hyperlink with no VOB at its to end is shown with its home VOB there, so to_vob and to_type
  // can still be filled in. to_dbid is passed on as stored.
  const uintptr_t to_vob = l->to.vob ? l->to.vob : l->home;
  info->to_unavailable = l->to.unavailable;
  info->to_vob = handle_of(to_vob);
  info->to_type = l->types[to_vob];
  info->to_dbid = l->to.dbid;
  info->to_text = stg_area_strdup(area, l->to.text.c_str());
  return 0;
}

int vob_obj_find_hlink(vob_vob_h_t_struct* fh, uint32_t fdbid, vob_vob_h_t_struct* th,
                       uint32_t tdbid, uint32_t type, vob_vob_h_t_struct** h, uint32_t* dbid) {
  // Only records the call; find() checks both handles itself and prints its messages under this
  // function's name.
  SIM_CALL(hv(fh), arg(fdbid), hv(th), arg(tdbid), arg(type));
  return find(__func__, fh, fdbid, th, tdbid, type, h, dbid);
}

int vob_obj_find_wk_hlink(vob_vob_h_t_struct* fh, uint32_t fdbid, vob_vob_h_t_struct* th,
                          uint32_t tdbid, vob_wkobj_t wk, vob_vob_h_t_struct** h,
                          uint32_t* dbid) {
  VOB_CALL_ON(fh, arg(fdbid), hv(th), arg(tdbid), arg(wk));
  // Turns wk into the from VOB's own type id and then searches as vob_obj_find_hlink does.
  // Searching with find() adds no entry for an unknown wk, and an entry holding 0 counts as
  // missing too.
  auto it = v->well_known.find(wk);
  if (it == v->well_known.end() || !it->second)
    return none(__func__, "no such well-known hyperlink type");
  return find(__func__, fh, fdbid, th, tdbid, it->second, h, dbid);
}

int vob_hlink_hlinkh_get_hlink(vob_vob_h_t_struct* h, uint32_t hlinkh, vob_vob_h_t_struct** hh,
                               uint32_t* dbid) {
  VOB_CALL_ON(h, arg(hlinkh));
  if (!hh || !dbid) return bad_argument(__func__);
  // hlinkh is a handle of a hyperlink's end, the value vob_obj_next_hlinks lists, and not a dbid.
  // The answer is given in the home VOB, so hh may differ from h.
  sim::SimHlink* l = sim::hlinks().by_handle(v->token, hlinkh);
  if (!l) return none(__func__, "no such hyperlink handle");
  *hh = handle_of(l->home);
  *dbid = l->dbids[l->home];
  return 0;
}

// Gives the same hyperlink in a form without pointers: VOBs and objects appear as oids and the
// texts are left out, so no storage area is needed.
int vob_hlink_hlinkh_get_arrow(vob_vob_h_t_struct* h, uint32_t hlinkh, vob_hlink_arrow_s* arrow) {
  VOB_CALL_ON(h, arg(hlinkh));
  if (!arrow) return bad_argument(__func__);
  sim::SimHlink* l = sim::hlinks().by_handle(v->token, hlinkh);
  if (!l) return none(__func__, "no such hyperlink handle");
  std::memset(arrow, 0, sizeof *arrow);
  // The type is given as the id valid in h's VOB, so it is to be used with this handle and not
  // with hlink_vob.
  arrow->type_dbid = l->types[v->token];
  arrow->hlink_vob = vob_oid_of(l->home);
  arrow->hlink = l->oid;
  arrow->from_vob = vob_oid_of(l->from.vob);
  arrow->from_obj = object_oid(l->from.vob, l->from.dbid);
  arrow->to_vob = vob_oid_of(l->to.vob ? l->to.vob : l->home);
  arrow->to_obj = object_oid(l->to.vob, l->to.dbid);
  return 0;
}

int vob_hlink_fmt_info(const vob_hlink_info_s* info, const char* from_sel, const char* to_sel,
                       stg_area_t area, char** text) {
  SIM_CALL(arg(from_sel), arg(to_sel));
  if (!info || !text) return bad_argument(__func__);
  // A missing selector prints as a dash and a missing text as empty quotes. With from_sel a.c,
  // from_text x and nothing for the to end, the line is: a.c "x" -> - "".
  std::string line = std::string(from_sel ? from_sel : "-") + " \"" +
                     (info->from_text ? info->from_text : "") + "\" -> " +
                     (to_sel ? to_sel : "-") + " \"" + (info->to_text ? info->to_text : "") + "\"";
  *text = stg_area_strdup(area, line.c_str());
  return 0;
}

int vob_hlink_fmt_single_ended_info(const vob_hlink_info_s* info, int from, const char* sel,
                                    stg_area_t area, char** text) {
  SIM_CALL(arg(from), arg(sel));
  if (!info || !text) return bad_argument(__func__);
  const char* t = from ? info->from_text : info->to_text;
  // The arrow shows which end is described. Selector a.c with text x gives: a.c "x" -> for the
  // from end, and: -> a.c "x" for the to end.
  std::string line = std::string(from ? "" : "-> ") + (sel ? sel : "-") + " \"" + (t ? t : "") +
                     "\"" + (from ? " ->" : "");
  *text = stg_area_strdup(area, line.c_str());
  return 0;
}

}  // extern "C"

namespace {

// Common body of vob_hlink_create and vob_hlink_create_wk. Each handle, object and type is checked
// before add(), so a refused call leaves the table as it was. The caller records the call and
// passes its own name for the messages.
int create_hlink(const char* call, vob_vob_h_t_struct* fh, uint32_t fdbid, uint32_t ftype,
           vob_vob_h_t_struct* th, uint32_t tdbid, uint32_t ttype, const char* ftext,
           const char* ttext, const vob_event_info_s* event, uint32_t* dbid) {
  sim::SimVob* f = sim::vobs().vob(fh, call);
  if (!f) return VOB_E_BAD_HANDLE;
  sim::SimVob* t = sim::vobs().vob(th, call);
  if (!t) return VOB_E_BAD_HANDLE;
  if (!dbid) return bad_argument(call);
  if (int rc = object_of(*f, fdbid, 0, call)) return rc;
  if (int rc = object_of(*t, tdbid, 0, call)) return rc;
  // Type ids are local to a VOB, so ftype is looked up in the from VOB and ttype in the to VOB.
  if (int rc = object_of(*f, ftype, 16, call)) return rc;
  if (int rc = object_of(*t, ttype, 16, call)) return rc;
  size_t at = sim::hlinks().add(*f, ftype, f, fdbid, ftext ? ftext : "", t, tdbid,
                                ttext ? ttext : "");
  // add() hands back an index, and the reference is taken only after the table has grown.
  sim::SimHlink& l = sim::hlinks().links[at];
  // add() was given the from VOB's type id only, so the to VOB's is stored here. When both ends
  // lie in one VOB the tokens are equal and ttype takes the place of ftype in the same entry.
  l.types[t->token] = ttype;
  *dbid = l.dbids[f->token];
  sim::objects().add_event(*f, *dbid, VOB_EVKIND_CREATION, event);
  return 0;
}

}  // namespace

extern "C" {

int vob_hlink_create(vob_vob_h_t_struct* fh, uint32_t fdbid, uint32_t ftype, const char* s1,
                     const char* s2, vob_vob_h_t_struct* th, uint32_t tdbid, uint32_t ttype,
                     const char* s3, int f1, int f2, int zero, const char* s4a,
                     const char* s4b, const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(fh), arg(fdbid), arg(ftype), arg(s1), arg(s2), hv(th), arg(tdbid), arg(ttype),
           arg(s3), arg(f1), arg(f2), arg(zero), arg(s4a), arg(s4b), comment_of(event));
  // s1 becomes the text of the from end and s3 that of the to end. The other three strings are
  // kept in the entry's extras below, in the order s2, s4a, s4b, with null stored as empty text.
  int rc = create_hlink(__func__, fh, fdbid, ftype, th, tdbid, ttype, s1, s3, event, dbid);
  // Runs only after success: create_hlink has then accepted fh and written dbid, which this lookup
  // depends on.
  if (rc == 0) sim::hlinks().by_dbid(sim::vobs().vob(fh, "")->token, *dbid)->extras = {
      s2 ? s2 : "", s4a ? s4a : "", s4b ? s4b : ""};
  return rc;
}

int vob_hlink_create_wk(vob_vob_h_t_struct* fh, uint32_t fdbid, vob_vob_h_t_struct* th,
                        uint32_t tdbid, vob_wkobj_t wk, const char* s4a, const char* s4b,
                        const vob_event_info_s* event, uint32_t* dbid) {
  VOB_CALL_ON(fh, arg(fdbid), hv(th), arg(tdbid), arg(wk), arg(s4a), arg(s4b), comment_of(event));
  // The opening has checked fh alone, and th must be a live VOB before its table of well-known
  // types is read.
  sim::SimVob* t = sim::vobs().vob(th, __func__);
  if (!t) return VOB_E_BAD_HANDLE;
  // Each VOB has its own id for the same well-known type. Indexing yields 0 for a type the VOB
  // lacks and may leave that 0 in the table, which is why vob_obj_find_wk_hlink also treats a
  // stored 0 as missing.
  uint32_t ftype = v->well_known[wk], ttype = t->well_known[wk];
  if (!ftype || !ttype) return none(__func__, "no such well-known hyperlink type");
  return create_hlink(__func__, fh, fdbid, ftype, th, tdbid, ttype, "", "", event, dbid);
}

int vob_hlink_delete(vob_vob_h_t_struct* h, uint32_t dbid, const char* view_tag,
                     const vob_event_info_s* event) {
  VOB_CALL_ON(h, arg(dbid), arg(view_tag), comment_of(event));
  sim::SimHlink* l = sim::hlinks().by_dbid(v->token, dbid);
  if (!l) {
    // An unknown id or an object of another meta-type returns here with its own code; the line
    // after it is reached only for a hyperlink object the table does not know.
    OBJECT_OR_FAIL(__func__, dbid, VOB_MTYPE_HYPERLINK);
    return none(__func__, "no such hyperlink");
  }
  sim::hlinks().remove(*l);
  return 0;
}

int vob_obj_next_hlinks(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t type, int to_end,
                        vob_cursor_h_t_struct** cursor, int batch, uint32_t* handles,
                        int* count) {
  VOB_CALL_ON(h, arg(dbid), arg(type), arg(to_end), arg(batch));
  return sim::vobs().next(__func__, *v, cursor, batch, 32, handles, count, [&](size_t& at) {
    auto& links = sim::hlinks().links;
    int n = 0;
    // at walks the whole table and not just the matches, so skipped entries move it on as well.
    // With batch 2 and matches at 1, 4 and 6, the first batch ends with at on 5 and the next one
    // goes on from there to find 6.
    for (; at < links.size() && n < batch; ++at) {
      sim::SimHlink& l = links[at];
      const sim::SimHlinkEnd& end = to_end ? l.to : l.from;
      if (!l.live || end.vob != v->token || end.dbid != dbid) continue;
      // A type of 0 lists hyperlinks of every type; any other value is compared as an id of this
      // VOB.
      if (type && l.types[v->token] != type) continue;
      handles[n++] = end.handle;
    }
    return n;
  });
}

int vob_ver_find_merge(vob_vob_h_t_struct* h, uint32_t ver, uint32_t other, uint32_t* hlink) {
  // Meta-type 0 lets both objects be of any kind, so the ids are only checked to exist in the VOB.
  VOB_CALL_ON_OBJECT(h, ver, 0, arg(ver), arg(other));
  OBJECT_OR_FAIL(__func__, other, 0);
  if (!hlink) return bad_argument(__func__);
  const uint32_t merge = v->well_known[VOB_WKOBJ_MERGE_HLTYPE];
  for (auto& l : sim::hlinks().links) {
    // Both ends must lie in this VOB, since ver and other are ids of it and the same number in
    // another VOB names a different object.
    if (!l.live || l.types[v->token] != merge || l.from.vob != v->token || l.to.vob != v->token)
      continue;
    // Either order matches, so the caller need not know which version was merged into which. The
    // first live hyperlink found is the one returned.
    if ((l.from.dbid == ver && l.to.dbid == other) || (l.from.dbid == other && l.to.dbid == ver)) {
      *hlink = l.dbids[v->token];
      return 0;
    }
  }
  return none(__func__, "the versions were not merged");
}

}  // extern "C"
