// vob_: attribute and trigger types, attributes and triggers of objects, and
// the listing, creation and deletion of type objects, over the VOB store and
// its side tables.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"
#include "vob_attr.h"
#include "vob_call.h"
#include "vob_obj.h"
#include "world_vob_attr.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

using sim_probe::arg;
using vob_call::bad_argument;
using vob_call::comment_of;
using vob_call::hv;
using vob_call::none;

namespace {

struct ValueKindName {
  vob_vtype_t kind;
  const char* name;
};
const ValueKindName kValueKinds[] = {{VOB_VTYPE_INTEGER, "integer"},
                                     {VOB_VTYPE_REAL, "real"},
                                     {VOB_VTYPE_TIME, "time"},
                                     {VOB_VTYPE_STRING, "string"},
                                     {VOB_VTYPE_OPAQUE, "opaque"}};

// The match is exact and case matters, so "Integer" is unknown. Null and unknown names both give
// VOB_VTYPE_NONE, for which read_value accepts no text.
vob_vtype_t kind_of(const char* name) {
  if (!name) return VOB_VTYPE_NONE;
  for (const ValueKindName& k : kValueKinds)
    if (std::strcmp(name, k.name) == 0) return k.kind;
  return VOB_VTYPE_NONE;
}

// text read as a value of kind; false when it is none. The text forms are
// those of the value calls: decimal integers and times, reals, strings as
// they stand (less one pair of enclosing quotes), two hex digits a byte.
bool read_value(vob_vtype_t kind, const char* text, sim::SimValue* out) {
  std::string t = text;
  sim::SimValue s;
  s.type = kind;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would look
  // like an overflow.
  errno = 0;
  switch (kind) {
    case VOB_VTYPE_INTEGER: {
      long long n = std::strtoll(t.c_str(), &end, 10);
      // The whole text must be one number. The empty test is needed because strtoll stops at the
      // terminator of an empty text, which would pass the *end test. "12x" fails on its tail, and
      // 2147483648 fails as one more than an int32 holds.
      if (t.empty() || *end || errno || n < INT32_MIN || n > INT32_MAX) return false;
      s.i = int32_t(n);
      break;
    }
    case VOB_VTYPE_TIME: {
      long long n = std::strtoll(t.c_str(), &end, 10);
      // Times have no 32-bit limit, so 2147483648 passes here though it fails as an integer.
      if (t.empty() || *end || errno) return false;
      s.t = time_t(n);
      break;
    }
    case VOB_VTYPE_REAL: {
      double r = std::strtod(t.c_str(), &end);
      // Overflow needs no errno test, because strtod then returns an infinity and isfinite refuses
      // it. The texts "inf" and "nan" are refused the same way.
      if (t.empty() || *end || !std::isfinite(r)) return false;
      s.r = r;
      break;
    }
    case VOB_VTYPE_STRING:
      // At most one pair of quotes goes: "\"a\"" in quotes becomes a, and two quotes alone become
      // the empty string. The size test keeps a lone quote character, which is both first and
      // last, from being taken for a pair.
      if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
      s.bytes = t;
      break;
    case VOB_VTYPE_OPAQUE:
      // Two digits make a byte, so an odd length is refused. Empty text is accepted as a value of
      // no bytes.
      if (t.size() % 2) return false;
      for (size_t i = 0; i < t.size(); i += 2) {
        unsigned byte = 0;
        // %2x alone would also take a blank or a sign before a digit, as in "+5", so both
        // characters are tested as hex digits. "0aff" gives the bytes 0x0a and 0xff.
        if (std::sscanf(t.c_str() + i, "%2x", &byte) != 1 || !std::isxdigit((unsigned char)t[i]) ||
            !std::isxdigit((unsigned char)t[i + 1]))
          return false;
        s.bytes.push_back(char(byte));
      }
      break;
    default:
      return false;
  }
  *out = s;
  return true;
}

}  // namespace

extern "C" {

// ---- attribute types ----------------------------------------------------------

int vob_attype_get_info(vob_vob_h_t_struct* h, uint32_t dbid, stg_area_t area,
                        vob_attype_vinfo_s* info) {
  // The macro brings v, the VOB behind the handle, into scope; the calls below that use v without
  // declaring it rely on this.
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_ATTRIBUTE_TYPE, arg(dbid), arg(area));
  if (!info) return bad_argument(__func__);
  return sim::fill_vinfo(sim::attrs().attype(*v, dbid), area, info);
}

// Releases what hangs off the struct, not the struct itself, which stays the caller's. The default
// and the two bounds are separate blocks, so payload and value are both freed. The enums are one
// array: the payloads go one by one, then the array once.
int vob_attype_free_vinfo(vob_attype_vinfo_s* info) {
  SIM_RECORD();
  if (!info) return bad_argument(__func__);
  // Strings and opaque bytes own memory outside the value; the other kinds sit in the union and
  // need no release. The payload must go before the block that holds its pointer.
  auto free_payload = [](vob_value_s* value) {
    if (value->type == VOB_VTYPE_STRING) stg_free(value->u.s);
    if (value->type == VOB_VTYPE_OPAQUE) stg_free(value->u.bytes.p);
  };
  for (vob_value_s* value : {info->default_value, info->lo, info->hi})
    if (value) {
      free_payload(value);
      stg_free(value);
    }
  for (int32_t i = 0; info->enums && i < info->enum_count; ++i) free_payload(&info->enums[i]);
  stg_free(info->enums);
  // Clears the freed pointers and the count, so a second call on the same struct meets null
  // pointers and not stale ones.
  std::memset(info, 0, sizeof *info);
  return 0;
}

int vob_attype_strs_to_vinfo(const char* kind, const char* default_value, const char* lo,
                             int lo_excl, const char* hi, int hi_excl, const char* const* enums,
                             int enum_count, stg_area_t area, vob_attype_vinfo_s* info) {
  std::string list;
  // The list is made for the call record, ahead of the argument check, so the loop itself has to
  // cope with a null array. Two enums come out joined by one comma; a negative count gives an
  // empty list.
  for (int i = 0; enums && i < enum_count; ++i) list += (i ? "," : "") + arg(enums[i]);
  SIM_CALL(arg(kind), arg(default_value), arg(lo), arg(lo_excl), arg(hi), arg(hi_excl), list,
           arg(enum_count), arg(area));
  if (!info || enum_count < 0 || (enum_count > 0 && !enums))
    return bad_argument(__func__);
  sim::SimAttype a;
  a.kind = kind_of(kind);
  // Reads one optional text. Null means "not given" and succeeds with *out left unset; a given
  // text must parse as the kind named by the caller.
  auto one = [&](const char* text, std::optional<sim::SimValue>* out) {
    if (!text) return true;
    sim::SimValue s;
    if (!a.kind || !read_value(a.kind, text, &s)) return false;
    *out = s;
    return true;
  };
  // The first text that does not parse stops the rest.
  bool ok = one(default_value, &a.def) && one(lo, &a.lo) && one(hi, &a.hi);
  for (int i = 0; ok && i < enum_count; ++i) {
    std::optional<sim::SimValue> s;
    // A null enum is an error, unlike a null default or bound. It has to be caught before one(),
    // which would report success and leave s empty for the dereference below.
    ok = enums[i] && one(enums[i], &s);
    if (ok) a.enums.push_back(*s);
  }
  // One bad text rejects the whole description, and info is not filled. For the kind "integer"
  // with the bounds "1" and "ten", the call ends here because of "ten".
  if (!ok) {
    imsg_print(IMSG_ERROR, "VOB: %s: a value that is no %s.\n", -1, __func__,
               kind ? kind : "(null)");
    return VOB_E_UNPARSABLE;
  }
  // The flags are normalised to bool and kept even when the bound they belong to was not given.
  a.lo_excl = lo_excl != 0;
  a.hi_excl = hi_excl != 0;
  return sim::fill_vinfo(a, area, info);
}

int vob_attype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const vob_attype_vinfo_s* info, const char* view_tag,
                        const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_ATTRIBUTE_TYPE, arg(dbid), arg(occurs), arg(glob), arg(a),
                     arg(kind), arg(view_tag), comment_of(event));
  if (!info) return bad_argument(__func__);
  // f refers to the stored facts, so the assignments take effect at once. All argument checks
  // therefore stand above this line.
  sim::SimTypeFacts& f = sim::types().facts(*v, dbid);
  f.occurs = occurs;
  // VOB_GLOBALNESS_AS_IS keeps the present setting. The occurrence and master kind have no such
  // test and are overwritten with whatever the caller passes.
  if (glob != VOB_GLOBALNESS_AS_IS) f.globalness = glob;
  f.master_kind = kind;
  // The description is replaced as a whole, not merged: what info leaves out is not carried over
  // from the old one.
  sim::attrs().attype(*v, dbid) = sim::attype_of(*info);
  // The event is added after the change, so calls refused above leave no trace in the history.
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

// ---- trigger types --------------------------------------------------------------

int vob_trtype_get_info(vob_vob_h_t_struct* h, uint32_t dbid, stg_area_t area,
                        vob_trtype_info_s* info) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_TRIGGER_TYPE, arg(dbid), arg(area));
  if (!info) return bad_argument(__func__);
  return sim::fill_trinfo(sim::attrs().trtype(*v, dbid), area, info);
}

int vob_trtype_free_info(vob_trtype_info_s* info) {
  SIM_RECORD();
  if (!info) return bad_argument(__func__);
  // The action texts must go before the array that holds their pointers; the users below follow
  // the same order. A null array with a count left in the struct skips the loop.
  for (int32_t i = 0; info->actions && i < info->action_count; ++i) stg_free(info->actions[i].text);
  stg_free(info->actions);
  for (int32_t i = 0; info->users && i < info->user_count; ++i) stg_free(info->users[i]);
  stg_free(info->users);
  stg_free(info->restrictions);
  // Counts and pointers are reset together, so no count is left that promises entries. The plain
  // fields, such as kind and ops, keep their values, unlike in vob_attype_free_vinfo, which zeroes
  // everything.
  info->action_count = info->user_count = info->restriction_count = 0;
  info->actions = nullptr;
  info->users = nullptr;
  info->restrictions = nullptr;
  return 0;
}

// Renders trigger information as one string for the call record. It runs before the callers test
// info, so it must accept null itself. Just the counts of actions, users and restrictions are
// shown, not their contents.
static std::string arg_trinfo(const vob_trtype_info_s* t) {
  if (!t) return "(null)";
  std::string s = "g" + arg(t->global) + " p" + arg(t->print) + " k" + arg(t->kind) + " o" +
                  arg(long(t->obj_kind.value)) + " ops";
  // Operation numbers start at 1 but bits at 0, hence n - 1. Number 1 is bit 0 of word 0, 33 is
  // bit 0 of word 1, and 256 is bit 31 of word 7, so ops must have at least eight words.
  for (int n = 1; n <= 256; ++n)
    if (t->ops[(n - 1) / 32] & (1u << ((n - 1) % 32))) s += " " + arg(n);
  s += " a" + arg(t->action_count) + " u" + arg(t->user_count) + " r" + arg(t->restriction_count);
  return s;
}

int vob_trtype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, const vob_trtype_info_s* info,
                        const char* view_tag, const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, VOB_MTYPE_TRIGGER_TYPE, arg(dbid), arg_trinfo(info), arg(view_tag),
                     comment_of(event));
  // Negative counts are refused here, before trtype_of is handed the struct and the stored type is
  // overwritten.
  if (!info || info->action_count < 0 || info->user_count < 0 || info->restriction_count < 0)
    return bad_argument(__func__);
  sim::attrs().trtype(*v, dbid) = sim::trtype_of(*info);
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

// ---- attributes and triggers of objects -----------------------------------------------

int vob_obj_next_attrs(vob_vob_h_t_struct* h, uint32_t dbid, vob_cursor_h_t_struct** cursor,
                       int batch, int a, uint32_t* types, vob_value_s* values, int* count) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(batch), arg(a));
  // The shared cursor code in next() runs the lambda, which fills one batch and returns how many
  // entries it wrote. Passing "types && values" lets next() know whether both output arrays are
  // there.
  return sim::vobs().next(__func__, *v, cursor, batch, 16, types && values, count, [&](size_t& at) {
    const auto& list = sim::attrs().attrs(*v, dbid);
    int n = 0;
    // at is the cursor's position in the list and moves along with n, so the next call goes on
    // where this one stopped. Five attributes read in batches of two come as 2, 2 and 1.
    for (; n < batch && at < list.size(); ++n, ++at) {
      types[n] = list[at].type;
      values[n] = list[at].value.record();
    }
    return n;
  });
}

// Sets the attribute: the object keeps one value for a type, and adding again replaces it. The
// value must pass the type's kind and enum list before the object is touched.
int vob_obj_add_attr(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t attype, const char* buf,
                     int32_t* out, const vob_value_s* value, int a, const char* view_tag,
                     const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(attype), arg(buf), arg(a), arg(view_tag),
                     comment_of(event));
  // Besides the object, the type must exist in this VOB as an attribute type; this also keeps the
  // attype lookup below from being asked about some other object.
  OBJECT_OR_FAIL(__func__, attype, VOB_MTYPE_ATTRIBUTE_TYPE);
  (void)out;
  if (!value) return bad_argument(__func__);
  const sim::SimAttype& def = sim::attrs().attype(*v, attype);
  sim::SimValue s = sim::SimValue::of(*value);
  // A type without a kind takes a value of whatever kind.
  bool fits = def.kind == VOB_VTYPE_NONE || def.kind == s.type;
  if (fits && !def.enums.empty()) {
    // With an enum list the value must equal one of its entries, so the search starts from false.
    // With the list 1, 2, the value 2 fits and 3 does not; an empty list sets no limit.
    fits = false;
    for (const auto& e : def.enums) fits = fits || e == s;
  }
  if (!fits) {
    imsg_print(IMSG_ERROR, "VOB: %s: the value does not fit the type.\n", -1, __func__);
    return VOB_E_UNPARSABLE;
  }
  // list refers to the stored attributes, so an overwrite happens in place and the attribute keeps
  // its position in vob_obj_next_attrs.
  auto& list = sim::attrs().attrs(*v, dbid);
  bool replaced = false;
  for (auto& e : list)
    if (e.type == attype) {
      e.value = s;
      replaced = true;
      break;
    }
  if (!replaced) list.push_back({attype, s});
  // The event goes on the object that carries the attribute, not on the attribute type.
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

int vob_obj_drop_attr(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t attype,
                      const char* view_tag, const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(attype), arg(view_tag), comment_of(event));
  auto& list = sim::attrs().attrs(*v, dbid);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->type == attype) {
      // erase invalidates the iterator, so the function has to leave the loop at once. One removal
      // is enough, as vob_obj_add_attr keeps a single entry for a type.
      list.erase(it);
      sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
      return 0;
    }
  // Reached when nothing matched; the list is unchanged and no event is added. An attype that is
  // no attribute type at all ends here too, since it is not checked separately.
  return none(__func__, "the object has no attribute of that type");
}

int vob_obj_add_trigger(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t trtype, int plain,
                        int extra, const char* view_tag, const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(trtype), arg(plain), arg(extra), arg(view_tag),
                     comment_of(event));
  OBJECT_OR_FAIL(__func__, trtype, VOB_MTYPE_TRIGGER_TYPE);
  // Appended without a search for an equal entry, so attaching the same trigger twice gives two
  // entries, unlike attributes.
  sim::attrs().triggers(*v, dbid).push_back({trtype, plain != 0, extra});
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

int vob_obj_drop_trigger(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t trtype, int plain,
                         const char* view_tag, const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(trtype), arg(plain), arg(view_tag),
                     comment_of(event));
  auto& list = sim::attrs().triggers(*v, dbid);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->type == trtype && it->plain == (plain != 0)) {
      list.erase(it);
      sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
      return 0;
    }
  return none(__func__, "no such trigger is attached");
}

// ---- listing, creating and deleting type objects ---------------------------------------

// The cursor keeps the next dbid to look at, so a listing resumes in
// logarithmic time.
int vob_ob_next_objs(vob_vob_h_t_struct* h, vob_mtype_t mtype, vob_cursor_h_t_struct** cursor,
                     int batch, uint32_t* dbids, int* count) {
  VOB_CALL_ON(h, arg(mtype), arg(batch));
  return sim::vobs().next(__func__, *v, cursor, batch, 32, dbids, count, [&](size_t& at) {
    // objects_of gets at as its starting point and writes straight into the caller's array, so the
    // lambda has nothing to copy.
    return sim::vobs().objects_of(*v, mtype, at, batch, dbids);
  });
}

}  // extern "C"

namespace {

// The checks every create shares; 0 with *dbid the new named type.
int create(const char* call, vob_vob_h_t_struct* h, vob_mtype_t mtype, const char* name,
           const vob_event_info_s* event, uint32_t* dbid, sim::SimVob** vob) {
  sim::SimVob* v = sim::vobs().vob(h, call);
  if (!v) return VOB_E_BAD_HANDLE;
  // The arguments are checked before the VOB is changed, and *dbid is written on success alone.
  if (!name || !*name || !dbid) return bad_argument(call);
  // A name has to be unique among types of the same mtype, so a label type and a branch type may
  // share one.
  if (sim::find_type(*v, mtype, name)) {
    imsg_print(IMSG_ERROR, "VOB: %s: the name \"%s\" is taken.\n", -1, call, name);
    return VOB_E_NAME_TAKEN;
  }
  *dbid = sim::new_type(*v, mtype, name, event);
  *vob = v;
  return 0;
}

// The checks every delete shares, then the deletion.
int remove(const char* call, vob_vob_h_t_struct* h, uint32_t dbid, vob_mtype_t mtype, int force) {
  VOB_OR_FAIL(call, h);
  OBJECT_OR_FAIL(call, dbid, mtype);
  // A type is predefined if it is marked so, or if it is the element type now named "file" or
  // "directory" or the branch type now named "main". This test comes before the in-use test and
  // ignores force, so force cannot delete such a type.
  if (sim::objects().extra(*v, dbid).predefined ||
      (mtype == VOB_MTYPE_ELEMENT_TYPE &&
       (sim::find_type(*v, VOB_MTYPE_ELEMENT_TYPE, "file") == dbid ||
        sim::find_type(*v, VOB_MTYPE_ELEMENT_TYPE, "directory") == dbid)) ||
      (mtype == VOB_MTYPE_BRANCH_TYPE &&
       sim::find_type(*v, VOB_MTYPE_BRANCH_TYPE, "main") == dbid)) {
    imsg_print(IMSG_ERROR, "VOB: %s: type %u is predefined.\n", -1, call, dbid);
    return VOB_E_PREDEFINED;
  }
  // A type in use is refused unless force is given. With force its uses are detached first, while
  // the type still exists, and the type is erased after that.
  if (sim::attrs().in_use(*v, dbid)) {
    if (!force) {
      imsg_print(IMSG_ERROR, "VOB: %s: type %u is in use.\n", -1, call, dbid);
      return VOB_E_IN_USE;
    }
    sim::attrs().detach(*v, dbid);
  }
  sim::erase_object(*v, dbid);
  return 0;
}

}  // namespace

extern "C" {

int vob_lbtype_create(vob_vob_h_t_struct* h, const char* name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const char* view_tag, const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg(occurs), arg(glob), arg(a), arg(kind), arg(view_tag),
           comment_of(event));
  // v is declared by hand because create() looks the VOB up itself; it stays null unless create()
  // succeeds.
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_LABEL_TYPE, name, event, dbid, &v))
    return rc;
  // The facts can be filled in only now, since they are stored under the dbid that create() has
  // just given out. Here glob is stored as passed, without the AS_IS test of a redefinition.
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  f.occurs = occurs;
  f.globalness = glob;
  f.master_kind = kind;
  return 0;
}

int vob_brtype_create(vob_vob_h_t_struct* h, const char* name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, const char* view_tag,
                      const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg(occurs), arg(glob), arg(a), arg(view_tag), comment_of(event));
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_BRANCH_TYPE, name, event, dbid, &v))
    return rc;
  // A branch type has no master kind argument, so that fact keeps the value it has after create().
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  f.occurs = occurs;
  f.globalness = glob;
  return 0;
}

int vob_eltype_create(vob_vob_h_t_struct* h, const char* name, const char* mgr, uint32_t super,
                      vob_globalness_t glob, int a, int b, int c, int ptime, int merge,
                      const char* view_tag, const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg(mgr), arg(super), arg(glob), arg(a), arg(b), arg(c), arg(ptime),
           arg(merge), arg(view_tag), comment_of(event));
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_ELEMENT_TYPE, name, event, dbid, &v))
    return rc;
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  // A null manager is stored as an empty string, because std::string cannot be built from null.
  f.manager = mgr ? mgr : "";
  // The supertype is stored as the dbid the caller passed; it is not looked up here.
  f.supertype = super;
  f.globalness = glob;
  f.ptime = ptime != 0;
  f.mergetype = uint32_t(merge);
  return 0;
}

int vob_attype_create(vob_vob_h_t_struct* h, const char* name, vob_occurs_t occurs,
                      vob_globalness_t glob, int a, vob_master_kind_t kind,
                      const vob_attype_vinfo_s* info, const char* view_tag,
                      const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg(occurs), arg(glob), arg(a), arg(kind), arg(view_tag),
           comment_of(event));
  // Tested before create(), because a type made first would stay behind, without its description,
  // when the call fails.
  if (!info) return bad_argument(__func__);
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_ATTRIBUTE_TYPE, name, event, dbid, &v))
    return rc;
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  f.occurs = occurs;
  f.globalness = glob;
  f.master_kind = kind;
  // Stored as the simulator's own description, in the same way as in vob_attype_redefine, so
  // vob_attype_get_info reads both alike.
  sim::attrs().attype(*v, *dbid) = sim::attype_of(*info);
  return 0;
}

int vob_trtype_create(vob_vob_h_t_struct* h, const char* name, const vob_trtype_info_s* info,
                      const char* view_tag, const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg_trinfo(info), arg(view_tag), comment_of(event));
  // arg_trinfo has already coped with a null info for the record; the call itself refuses it here,
  // before a type is made.
  if (!info) return bad_argument(__func__);
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_TRIGGER_TYPE, name, event, dbid, &v))
    return rc;
  sim::attrs().trtype(*v, *dbid) = sim::trtype_of(*info);
  return 0;
}

int vob_rptype_create(vob_vob_h_t_struct* h, const char* name, uint32_t a,
                      const vob_rptype_info_s* info, const char* view_tag,
                      const vob_event_info_s* event, uint32_t* dbid) {
  SIM_CALL(hv(h), arg(name), arg(a), arg(view_tag), comment_of(event));
  // A null filter array is fine with a count of 0, but not with a positive count, which would have
  // the loop below read through null.
  if (!info || info->filter_count < 0 || (info->filter_count > 0 && !info->filters))
    return bad_argument(__func__);
  sim::SimVob* v = nullptr;
  if (int rc = create(__func__, h, VOB_MTYPE_REPLICA_TYPE, name, event, dbid, &v))
    return rc;
  sim::SimTypeFacts& f = sim::types().facts(*v, *dbid);
  f.gateway = info->gateway_dbid;
  // Copies the filters as pairs of kind and value, in the caller's order, onto the new type's
  // list.
  for (int32_t i = 0; i < info->filter_count; ++i)
    f.filters.emplace_back(info->filters[i].kind, info->filters[i].value);
  return 0;
}

// Defines one delete call per type kind, all ending in remove(). __func__ is expanded inside the
// generated body, so records and messages carry the name of the actual call. The event and view
// tag go into the call record and no further.
#define DELETE_CALL(fn, mtype)                                                  \
  int fn(vob_vob_h_t_struct* h, uint32_t dbid, int force, const char* view_tag, \
         const vob_event_info_s* event) {                                       \
    SIM_CALL(hv(h), arg(dbid), arg(force), arg(view_tag), comment_of(event));   \
    return remove(__func__, h, dbid, mtype, force);                             \
  }

DELETE_CALL(vob_lbtype_delete, VOB_MTYPE_LABEL_TYPE)
DELETE_CALL(vob_brtype_delete, VOB_MTYPE_BRANCH_TYPE)
DELETE_CALL(vob_eltype_delete, VOB_MTYPE_ELEMENT_TYPE)
DELETE_CALL(vob_attype_delete, VOB_MTYPE_ATTRIBUTE_TYPE)
DELETE_CALL(vob_rptype_delete, VOB_MTYPE_REPLICA_TYPE)

int vob_trtype_delete(vob_vob_h_t_struct* h, uint32_t dbid, int force, int f2,
                      const char* view_tag, int f3, const vob_event_info_s* event) {
  // Written out by hand because its signature has two more arguments, f2 and f3, which do not fit
  // the macro. They are recorded but do not affect the deletion.
  SIM_CALL(hv(h), arg(dbid), arg(force), arg(f2), arg(view_tag), arg(f3), comment_of(event));
  return remove(__func__, h, dbid, VOB_MTYPE_TRIGGER_TYPE, force);
}

}  // extern "C"
