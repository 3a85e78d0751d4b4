// RPO_ViewManager: one region's view tags from the registry, all at once
// into a list or lazily through a cursor that reads one chunk at a time,
// and the process's current view.
#ifndef VELO_RPO_VIEW_MANAGER_H
#define VELO_RPO_VIEW_MANAGER_H

#include "gcl_cursor.h"
#include "gcl_cursor_iterator.h"
#include "gcl_simple_cursor.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_view_tag_list.h"
#include "velorpo_export.h"

class RPO_RgyCursor;

extern template class VELORPO_API GCL_Cursor<RPO_ViewTag>;
extern template class VELORPO_API GCL_SimpleCursor<RPO_ViewTag>;
extern template class VELORPO_API GCL_CursorIterator<RPO_ViewTag>;

class VELORPO_API RPO_ViewManager {
 public:
  // Reads the region's view-tag registry one chunk at a time; each item
  // comes with the status of its reading.
  class VELORPO_API ViewTagCursor : public GCL_SimpleCursor<RPO_ViewTag> {
   public:
    ViewTagCursor(const GCL_String& region, unsigned int chunk);
    // Closes a registry listing still open.
    ~ViewTagCursor() override;

    // Starts the listing again from its first chunk.
    void ResetDerived() override;
    bool NextChunk(GCL_Status& status) override;

   private:
    ViewTagCursor(const ViewTagCursor&) = delete;
    ViewTagCursor& operator=(const ViewTagCursor&) = delete;

    RPO_RgyCursor* m_rgy_cursor;
    GCL_String m_region;
    // The registry handed out the end of the listing; a further call would
    // start a new one.
    bool m_listing_ended;
  };

  // This host's default region; a failure is reported by code alone.
  explicit RPO_ViewManager(GCL_Status& st);
  RPO_ViewManager(GCL_Status& st, const GCL_String& region);
  RPO_ViewManager(const RPO_ViewManager& other);
  RPO_ViewManager& operator=(const RPO_ViewManager& other);
  ~RPO_ViewManager();

  void current_view(GCL_Status& st, RPO_ViewTag& tag) const;
  // A new cursor over the region's view tags, 32 a chunk; the caller owns it.
  GCL_Cursor<RPO_ViewTag>* view_tags() const;
  // Replaces the list's contents by the region's view tags.
  void view_tags(GCL_Status& st, RPO_ViewTagList& list) const;

  const GCL_String& region() const { return m_region; }

 private:
  GCL_String m_region;
};

#endif
