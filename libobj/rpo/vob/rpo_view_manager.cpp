// RPO_ViewManager and its view-tag cursor.
#include "rpo_view_manager.h"

#include <vector>

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rgy.h"
#include "rpo_list_room.h"
#include "rpo_msg_tables.h"
#include "rpo_rgy_cursor.h"
#include "rpo_tag_lookup.h"

namespace {
constexpr unsigned kViewTagChunk = 32;
}  // namespace

RPO_ViewManager::ViewTagCursor::ViewTagCursor(const GCL_String& region, unsigned int chunk)
    : GCL_SimpleCursor<RPO_ViewTag>(chunk),
      m_rgy_cursor(new RPO_RgyCursor),
      m_region(region),
      m_listing_ended(false) {}

RPO_ViewManager::ViewTagCursor::~ViewTagCursor() { delete m_rgy_cursor; }

// The new registry cursor is made before the old one goes: a failure
// leaves the listing where it was.
void RPO_ViewManager::ViewTagCursor::ResetDerived() {
  RPO_RgyCursor* fresh = new RPO_RgyCursor;
  delete m_rgy_cursor;
  m_rgy_cursor = fresh;
  m_listing_ended = false;
}

// Every entry a call returned becomes an item and is freed before the
// cursor is looked at, so that no rule for the end of a listing loses or
// leaks the last chunk; an item that cannot be made frees the rest too.
bool RPO_ViewManager::ViewTagCursor::NextChunk(GCL_Status& status) {
  if (m_listing_ended) return false;
  unsigned chunk = ChunkSize() ? ChunkSize() : 1;
  std::vector<rgy_entry_h_t_struct*> entries(chunk, nullptr);
  int count = 0;
  GCL_ImsgRedirect redirect(status);
  int rc = rgy_get_entry(RGY_KIND_VIEW_TAG, 0, m_region.c_str(), m_rgy_cursor->handle(),
                         int(chunk), entries.data(), &count);
  status.set(rc);
  int i = 0;
  try {
    for (; i < count; ++i) {
      // The entry constructor opens no scope of its own: what it prints
      // lands in the cursor status's scope, the item's status keeps the code.
      GCL_Status item_status;
      RPO_ViewTag tag(item_status, entries[i]);
      AddItem(tag, item_status);
      rgy_delete_entry(&entries[i]);
    }
  } catch (...) {
    for (; i < count; ++i) rgy_delete_entry(&entries[i]);
    throw;
  }
  if (rc != 0) return false;
  if (m_rgy_cursor->is_null()) {
    m_listing_ended = true;
    return count > 0;
  }
  return true;
}

// A failure is reported by its code alone.
RPO_ViewManager::RPO_ViewManager(GCL_Status& st) { rpo_default_region(st, m_region); }

RPO_ViewManager::RPO_ViewManager(GCL_Status& st, const GCL_String& region) : m_region(region) {
  st.set_ok();
}

RPO_ViewManager::RPO_ViewManager(const RPO_ViewManager& other) : m_region(other.m_region) {}

RPO_ViewManager& RPO_ViewManager::operator=(const RPO_ViewManager& other) {
  m_region = other.m_region;
  return *this;
}

RPO_ViewManager::~RPO_ViewManager() {}

void RPO_ViewManager::current_view(GCL_Status& st, RPO_ViewTag& tag) const {
  RPO_ViewTag::current_view_tag(st, tag);
}

GCL_Cursor<RPO_ViewTag>* RPO_ViewManager::view_tags() const {
  return new ViewTagCursor(m_region, kViewTagChunk);
}

void RPO_ViewManager::view_tags(GCL_Status& st, RPO_ViewTagList& list) const {
  GCL_CursorIterator<RPO_ViewTag> it(view_tags());
  GCL_ImsgRedirect redirect(st);
  list.Clear();
  st.set_ok();
  RPO_ListRoom<RPO_ViewTagList> room(list);
  while (!it.IsDone()) {
    const GCL_Status* item_status = it.CurrentItemStatus();
    if (!item_status->is_ok())
      st = *item_status;
    else {
      room.ahead(1);
      list.Append(*it.CurrentItem());
    }
    it.Next();
  }
  if (!it.CursorStatus()->is_ok()) {
    st = *it.CursorStatus();
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_INFO);
  }
}
