// vob_utl_ object selectors: the selector grammar, kind names and meta-type
// names of the stand-in (described in vob.h). The grammar itself is shared
// with the world's resolution of names (objsel_grammar.h).
#include <cctype>
#include <cstring>

#include "imsg.h"
#include "objsel_grammar.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "vob.h"

namespace {

// One row serves both directions: the name is the prefix that parsing recognises and composing
// writes, and the meta-type links a kind to the objects it selects.
struct ObjselKindRow {
  const char* name;
  vob_mtype_t mtype;  // the meta-type the kind names; 0 for kinds 0 to 3
};

// Indexed by kind.
constexpr ObjselKindRow kObjselKinds[VOB_OBJSEL_KIND_COUNT] = {
    {"none", 0},
    {"pname", 0},
    {"oid", 0},
    {"dbid", 0},
    {"vob", VOB_MTYPE_VOB},
    {"eltype", VOB_MTYPE_ELEMENT_TYPE},
    {"brtype", VOB_MTYPE_BRANCH_TYPE},
    {"attype", VOB_MTYPE_ATTRIBUTE_TYPE},
    {"hltype", VOB_MTYPE_HYPERLINK_TYPE},
    {"trtype", VOB_MTYPE_TRIGGER_TYPE},
    {"rplctype", VOB_MTYPE_REPLICA_TYPE},
    {"lbtype", VOB_MTYPE_LABEL_TYPE},
    {"hlink", VOB_MTYPE_HYPERLINK},
    {"pool", VOB_MTYPE_POOL},
};

// Indexed by meta-type.
constexpr const char* kMtypeNames[VOB_MTYPE_MAX + 1] = {
    "unknown",                 // 0
    "VOB",                     // 1
    "directory element",       // 2
    "version",                 // 3
    "unknown",                 // 4
    "file element",            // 5
    "derived object version",  // 6
    "symbolic link",           // 7
    "directory version",       // 8
    "derived object",          // 9
    "hyperlink",               // 10
    "branch",                  // 11
    "named object",            // 12
    "element type",            // 13
    "branch type",             // 14
    "attribute type",          // 15
    "hyperlink type",          // 16
    "trigger type",            // 17
    "replica type",            // 18
    "view-private file",       // 19
    "label type",              // 20
    "view-private directory",  // 21
    "derived object group",    // 22
    "view-private link",       // 23
    "pool",                    // 24
    "VOB root",                // 25
    "derived object file",     // 26
    "named object 27",         // 27
    "named object 28",         // 28
    "named object 29",         // 29
    "named object 30",         // 30
    "named object 31",         // 31
    "named object 32",         // 32
    "named object 33",         // 33
    "named object 34",         // 34
    "named object 35",         // 35
    "named object 36",         // 36
    "named object 37",         // 37
    "named object 38",         // 38
    "named object 39",         // 39
    "named object 40",         // 40
    "named object 41",         // 41
    "named object 42",         // 42
    "named object 43",         // 43
    "named object 44",         // 44
};

// Takes a plain int so that a value outside the enumeration can be tested; it must pass before the
// value is used as an index into kObjselKinds.
bool known_kind(int kind) { return kind >= 0 && kind < VOB_OBJSEL_KIND_COUNT; }

// Whether n bytes and a terminator fit len bytes.
bool fits(size_t n, size_t len) { return n < len; }
// Writes n + 1 bytes without checking the room, so the caller has to test fits first.
void put_piece(char* buffer, const char* src, size_t n) {
  std::memcpy(buffer, src, n);
  buffer[n] = '\0';
}

// Prints one error, the text (when given) filling the format's one %s.
int refuse(int code, const char* format, const char* text = nullptr) {
  // A format with %s must come with a text, and one without a text must contain no conversion.
  if (text) imsg_print(IMSG_ERROR, format, -1, text);
  else imsg_print(IMSG_ERROR, format, -1);
  return code;
}

}  // namespace

namespace sim {

// Splits a selector into kind, spec and context. "lbtype:REL1@/src" gives the lbtype kind, spec
// "REL1" and context "/src". The three outputs are written only at the end, so a refused text
// changes none of them.
int parse_objsel(const char* text, vob_objsel_kind_t start_kind, vob_objsel_kind_t* kind,
                 size_t spec_len, char* spec, size_t context_len, char* context) {
  if (!text || !*text) return refuse(VOB_E_OBJSEL_EMPTY, "Empty object selector.\n");
  if (!kind || !spec || !context)
    return refuse(VOB_E_OBJSEL_EMPTY, "No room for the parts of object selector \"%s\".\n", text);
  if (!known_kind(start_kind))
    return refuse(VOB_E_OBJSEL_KIND, "Object selector \"%s\" has an unknown starting kind.\n",
                  text);

  // The starting kind holds for a text without a prefix; a prefix replaces it.
  int found = start_kind;
  const char* rest = text;
  const char* p = text;
  while (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_') ++p;
  // Only a run of letters and underscores directly followed by a colon counts as a prefix.
  // "REL1:x" stops at the digit and stays whole, while "foo:x" is refused as an unknown kind.
  if (p != text && *p == ':') {
    size_t n = size_t(p - text);
    found = -1;
    // The word in the text ends at a colon, not a terminator, so the length is compared as well;
    // otherwise "vo:" would match the row "vob".
    for (int k = 0; k < VOB_OBJSEL_KIND_COUNT; ++k)
      if (std::strlen(kObjselKinds[k].name) == n &&
          std::strncmp(kObjselKinds[k].name, text, n) == 0)
        found = k;
    if (found < 0)
      return refuse(VOB_E_OBJSEL_KIND, "Object selector \"%s\" names an unknown kind.\n", text);
    rest = p + 1;
  }

  // A path name may itself contain '@', so for that kind the whole rest is the spec. For other
  // kinds the first '@' divides: "a@b@c" gives spec "a" and context "b@c".
  const char* at = found == VOB_OBJSEL_KIND_PNAME ? nullptr : std::strchr(rest, '@');
  size_t spec_n = at ? size_t(at - rest) : std::strlen(rest);
  const char* ctx = at ? at + 1 : "";
  size_t ctx_n = std::strlen(ctx);
  if (spec_n == 0)
    return refuse(VOB_E_OBJSEL_EMPTY, "Object selector \"%s\" names no object.\n", text);
  // An '@' with nothing after it is an error, so an empty context in the output means that the
  // selector had none.
  if (at && ctx_n == 0)
    return refuse(VOB_E_OBJSEL_CONTEXT, "Object selector \"%s\" has an empty context.\n", text);
  if (found == VOB_OBJSEL_KIND_DBID) {
    for (size_t i = 0; i < spec_n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(rest[i])))
        return refuse(VOB_E_OBJSEL_DBID,
                      "Object selector \"%s\" has a database id that is not a number.\n", text);
  }
  // Both parts are measured before either is copied, so a long context cannot leave a spec half
  // delivered.
  if (!fits(spec_n, spec_len) || !fits(ctx_n, context_len))
    return refuse(VOB_E_OBJSEL_TOO_LONG, "Object selector \"%s\" is too long.\n", text);

  put_piece(spec, rest, spec_n);
  put_piece(context, ctx, ctx_n);
  *kind = vob_objsel_kind_t(found);
  return 0;
}

int parse_objsel(const std::string& text, vob_objsel_kind_t start_kind, ParsedSelector* out) {
  // Neither part can be longer than the whole text, so buffers of its size plus a terminator are
  // enough, and the too-long refusal cannot arise here.
  std::string spec(text.size() + 1, '\0'), context(text.size() + 1, '\0');
  int rc = parse_objsel(text.c_str(), start_kind, &out->kind, spec.size(), &spec[0],
                        context.size(), &context[0]);
  if (rc != 0) return rc;
  // Assigning through c_str() cuts the string at its terminator. For the 16-character
  // "lbtype:REL1@/src" the buffer holds 17 bytes, and the spec must come out as the 4 characters
  // "REL1", without the padding.
  out->spec = spec.c_str();
  out->context = context.c_str();
  return 0;
}

}  // namespace sim

extern "C" {

int vob_utl_parse_objsel(const char* text, vob_objsel_kind_t start_kind, vob_objsel_kind_t* kind,
                         size_t spec_len, char* spec, size_t context_len, char* context) {
  // The recording sits in this outer call only, so the world's own use of sim::parse_objsel does
  // not appear as a library call.
  SIM_CALL(sim_probe::arg(text), sim_probe::arg(int(start_kind)));
  return sim::parse_objsel(text, start_kind, kind, spec_len, spec, context_len, context);
}

int vob_utl_create_objsel(vob_objsel_kind_t kind, const char* name, const char* context,
                          size_t len, char* buffer) {
  SIM_CALL(sim_probe::arg(int(kind)), sim_probe::arg(name), sim_probe::arg(context));
  if (!known_kind(kind))
    return refuse(VOB_E_OBJSEL_KIND, "Cannot compose an object selector of an unknown kind.\n");
  if (!name || !*name || !buffer)
    return refuse(VOB_E_OBJSEL_EMPTY, "Cannot compose an object selector without a name.\n");
  // These two kinds are written without a prefix, so parsing the result yields the right kind only
  // if the same kind is given as the starting one.
  bool prefix = kind != VOB_OBJSEL_KIND_NONE && kind != VOB_OBJSEL_KIND_PNAME;
  // A context is silently dropped for a path name, where parsing would take '@' as part of the
  // name, and for a VOB selector.
  bool with_context = kind != VOB_OBJSEL_KIND_PNAME && kind != VOB_OBJSEL_KIND_VOB && context &&
                      *context;
  const char* kind_name = kObjselKinds[kind].name;
  // Counts one extra character for each separator: "REL1" with the lbtype prefix and context
  // "/src" needs 4 + 7 + 5 = 16, so len must be at least 17.
  size_t need = std::strlen(name) + (prefix ? std::strlen(kind_name) + 1 : 0) +
                (with_context ? std::strlen(context) + 1 : 0);
  if (!fits(need, len))
    return refuse(VOB_E_OBJSEL_TOO_LONG, "Object selector for \"%s\" would be too long.\n", name);
  char* out = buffer;
  // Appends without a terminator or a bounds check; it relies on need covering exactly the pieces
  // added below.
  auto add = [&out](const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(out, s, n);
    out += n;
  };
  if (prefix) {
    add(kind_name);
    add(":");
  }
  add(name);
  if (with_context) {
    add("@");
    add(context);
  }
  *out = '\0';
  return 0;
}

// A null or unknown name gives the same answer as "none", so a caller cannot tell them apart from
// the result.
vob_objsel_kind_t vob_utl_str_to_objsel_kind(const char* name) {
  if (!name) return VOB_OBJSEL_KIND_NONE;
  for (int k = 0; k < VOB_OBJSEL_KIND_COUNT; ++k)
    if (std::strcmp(kObjselKinds[k].name, name) == 0) return vob_objsel_kind_t(k);
  return VOB_OBJSEL_KIND_NONE;
}

vob_objsel_kind_t vob_utl_mtype_to_objsel_kind(vob_mtype_t mtype) {
  // Starts at the VOB kind because the rows before it name no meta-type and hold 0.
  for (int k = VOB_OBJSEL_KIND_VOB; k < VOB_OBJSEL_KIND_COUNT; ++k)
    if (kObjselKinds[k].mtype == mtype && mtype != 0) return vob_objsel_kind_t(k);
  // These meta-types have no kind of their own and are selected by path name; the rest, such as
  // the numbered named objects, yield NONE.
  switch (mtype) {
    case VOB_MTYPE_DIRECTORY_ELEMENT:
    case VOB_MTYPE_VERSION:
    case VOB_MTYPE_FILE_ELEMENT:
    case VOB_MTYPE_DERIVED_OBJECT_VERSION:
    case VOB_MTYPE_SYMLINK:
    case VOB_MTYPE_DIRECTORY_VERSION:
    case VOB_MTYPE_DERIVED_OBJECT:
    case VOB_MTYPE_BRANCH:
    case VOB_MTYPE_VIEW_PRIVATE_FILE:
    case VOB_MTYPE_VIEW_PRIVATE_DIRECTORY:
    case VOB_MTYPE_DERIVED_OBJECT_GROUP:
    case VOB_MTYPE_VIEW_PRIVATE_LINK:
    case VOB_MTYPE_DERIVED_OBJECT_FILE:
      return VOB_OBJSEL_KIND_PNAME;
    default:
      return VOB_OBJSEL_KIND_NONE;
  }
}

// A result of 0 covers both an unknown kind and the first four kinds, which do not fix a
// meta-type.
vob_mtype_t vob_utl_objsel_kind_to_mtype(vob_objsel_kind_t kind) {
  return known_kind(kind) ? kObjselKinds[kind].mtype : 0;
}

const char* vob_utl_objsel_kind_to_str(vob_objsel_kind_t kind) {
  return known_kind(kind) ? kObjselKinds[kind].name : "unknown";
}

const char* vob_utl_mtype_to_str(vob_mtype_t mtype) {
  // The upper bound is inclusive because the table has VOB_MTYPE_MAX + 1 entries. The result is a
  // string literal, which the caller must not free.
  return mtype >= 0 && mtype <= VOB_MTYPE_MAX ? kMtypeNames[mtype] : "unknown";
}

}  // extern "C"
