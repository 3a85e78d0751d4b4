// RPO_PoolMap: parsing a pool-map text through the outside parser, whose
// texts live in a storage area of their own until the bindings are copied.
#include "rpo_pool_map.h"

#include <cstring>
#include <memory>

#include "gcl_handle.h"
#include "gcl_imsg_redirect.h"
#include "gcl_stg_area_rep.h"
#include "kt_tsupport.h"
#include "poolmap.h"

namespace {
// Keeps pool-to-target bindings in a hashed map beside the text they were parsed from. The parsing
// constructor has the outside parser split a copy of the text, then binds each name to its target.
// The text is stored, not rebuilt from the bindings, so copying and swapping handle both.
constexpr unsigned kParseArea = 4096;
}  // namespace

RPO_PoolMap::RPO_PoolMap(int chunk) : Base(KT_TChunkFromInt(chunk)) {
  SetHashFunction(&RPO_PoolMap::hash);
}

RPO_PoolMap::RPO_PoolMap(GCL_Status& st, const GCL_String& text, int chunk)
    : Base(KT_TChunkFromInt(chunk)), m_map_text(text) {
  SetHashFunction(&RPO_PoolMap::hash);
  GCL_ImsgRedirect redirect(st);
  // Declared before the parse and held to the end of the constructor, since names and targets are
  // read in the binding loop.
  GCL_Handle<GCL_StgAreaRep> area(new GCL_StgAreaRep(kParseArea));
  unsigned length = text.length();
  // The parser gets a terminated copy, leaving m_map_text as given: 5 characters take 6 bytes, and
  // an empty text becomes a lone terminator.
  std::unique_ptr<char[]> buffer(new char[length + 1]);
  if (length) std::memcpy(buffer.get(), text.c_str(), length);
  buffer[length] = '\0';

  int count = 0;
  poolmap_rec_t* names = nullptr;
  poolmap_rec_t* targets = nullptr;
  int result = poolmap_crack_mapstring_and_check(buffer.get(), area.body()->area(), 0, &count,
                                                 &names, &targets);
  // Nothing has been bound yet, so a refused text leaves the map empty.
  if (result != 0) {
    st.set(result);
    return;
  }
  // A pool named twice keeps its first target.
  for (int i = 0; i < count; ++i) Bind(GCL_String(names[i].name), GCL_String(targets[i].name));
  st.set_ok();
}

RPO_PoolMap::RPO_PoolMap(const RPO_PoolMap& other) : Base(other), m_map_text(other.m_map_text) {}

RPO_PoolMap::~RPO_PoolMap() {}

RPO_PoolMap& RPO_PoolMap::operator=(const KT_TMap<GCL_String, GCL_String>& other) {
  Base::operator=(other);
  return *this;
}

RPO_PoolMap& RPO_PoolMap::operator=(const Base& other) {
  Base::operator=(other);
  return *this;
}

// Unlike the two assignments above, which take bindings alone, this one carries the text too.
RPO_PoolMap& RPO_PoolMap::operator=(const RPO_PoolMap& other) {
  if (this != &other) {
    Base::operator=(static_cast<const Base&>(other));
    m_map_text = other.m_map_text;
  }
  return *this;
}

void RPO_PoolMap::Swap(RPO_PoolMap& other) noexcept {
  Base::Swap(other);
  const GCL_String text = m_map_text;
  m_map_text = other.m_map_text;
  other.m_map_text = text;
}

// Gives the stored text, so a binding added later does not show in it.
void RPO_PoolMap::scribe(GCL_Status& st, GCL_String& out) const {
  out = m_map_text;
  st.set_ok();
}

unsigned int RPO_PoolMap::hash(const GCL_String& key) { return key.hash(); }
