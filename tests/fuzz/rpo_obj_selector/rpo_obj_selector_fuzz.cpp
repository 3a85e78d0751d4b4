// Fuzzes object selectors over the stand-in grammar: the first byte picks
// the start kind, the rest is the text. A parsed selector keeps its text and
// always has a context; a refused one is null; composing the pieces of a
// parsed selector of a prefixed kind gives a text that parses to the same
// kind and specifier.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rpo_obj_selector.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 2100) return 0;  // past both 1024-byte buffers, and no further
  const int start = data[0] % (VOB_OBJSEL_KIND_COUNT + 1);  // one past the last kind too
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const GCL_String gtext(text.c_str());  // the parser reads up to a NUL

  GCL_Status st;
  RPO_ObjSelector plain(st, gtext);
  GCL_Status st_kind;
  RPO_ObjSelector typed(st_kind, gtext, RPO_ObjSelector::Kind(start));

  for (auto* p : {&plain, &typed}) {
    const GCL_Status& s = p == &plain ? st : st_kind;
    if (!s.is_ok()) {
      check(p->is_null() && p->kind().kind() == 0 && p->context().length() == 0);
      continue;
    }
    check(std::strcmp(p->string().c_str(), gtext.c_str()) == 0);
    check(p->context().length() != 0);
    check(p->object_specifier().length() != 0);
    if (p == &plain) check(p->kind().kind() != 0);

    const int kind = p->kind().kind();
    if (kind <= VOB_OBJSEL_KIND_PNAME) continue;
    GCL_String context = p->default_context() ? GCL_String() : p->context();
    if (kind == VOB_OBJSEL_KIND_VOB) context = GCL_String();
    GCL_Status cst;
    cst.set(1001);
    RPO_ObjSelector composed(cst, p->object_specifier(), p->kind().string(), context);
    check(cst.is_ok());
    if (composed.is_null()) continue;  // too long once the prefix is added
    GCL_Status back_st;
    RPO_ObjSelector back(back_st, composed.string());
    check(back_st.is_ok());
    check(back.kind() == p->kind());
    check(back.object_specifier().compare(p->object_specifier()) == 0);
  }
  return 0;
}
