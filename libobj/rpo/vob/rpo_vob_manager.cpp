// RPO_VobManager: lists a region's VOB tags, 32 registry entries a call.
#include "rpo_vob_manager.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rgy.h"
#include "rpo_internal_error.h"
#include "rpo_list_room.h"
#include "rpo_status_codes.h"
#include "rpo_tag_lookup.h"

#define VOB_MANAGER_UNIT "rpo_vob_manager"

namespace {
constexpr int kVobTagChunk = 32;
}  // namespace

// A failure is reported by its code alone.
RPO_VobManager::RPO_VobManager(GCL_Status& st) { rpo_default_region(st, m_region); }

RPO_VobManager::RPO_VobManager(GCL_Status& st, const GCL_String& region) : m_region(region) {
  st.set_ok();
}

RPO_VobManager::RPO_VobManager(const RPO_VobManager& other) : m_region(other.m_region) {}

RPO_VobManager& RPO_VobManager::operator=(const RPO_VobManager& other) {
  m_region = other.m_region;
  return *this;
}

RPO_VobManager::~RPO_VobManager() {}

void RPO_VobManager::vob_tags(GCL_Status& st, RPO_VobTagList& list) {
  st.set_ok();
  rgy_cursor_h_t_struct* cursor = nullptr;
  GCL_ImsgRedirect redirect(st);
  list.Clear();
  RPO_ListRoom<RPO_VobTagList> room(list);
  do {
    rgy_entry_h_t_struct* entries[kVobTagChunk] = {};
    int count = 0;
    int rc = rgy_get_entry(RGY_KIND_VOB_TAG, 0, m_region.c_str(), &cursor, kVobTagChunk, entries,
                           &count);
    if (rc != 0) {
      if (cursor) rgy_close_cursor(&cursor);
      list.Clear();
      st.reset(rc);
      imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_TAG_INFO);
      return;
    }
    for (int i = 0; i < count; ++i) {
      // The entry constructor also looks up the tag's VOB object entry;
      // whatever it printed for a tag that fails is dropped with the reset.
      GCL_Status local;
      RPO_VobTag tag(local, entries[i]);
      if (!local.is_ok())
        st.reset(RPO_E_BAD_OBJECT);
      else {
        room.ahead(1);
        list.Append(tag);
      }
      rc = rgy_delete_entry(&entries[i]);
      if (rc == 0) continue;
      st.reset(rc);
      imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_ENTRY_DELETE_FAILED);
      // The rest of the chunk and the cursor are released before leaving.
      for (int j = i + 1; j < count; ++j)
        if (int more = rgy_delete_entry(&entries[j]))
          RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_ENTRY_DELETE_FAILED,
                            VOB_MANAGER_UNIT, more, st.error_message().c_str());
      if (cursor)
        if (int closed = rgy_close_cursor(&cursor))
          RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED,
                            VOB_MANAGER_UNIT, closed, st.error_message().c_str());
      return;
    }
  } while (cursor);
}
