// RPO_Lock: a lock description (excluded users, obsolete flag, creation
// comment, lock event, consistency). A plain value: copies copy its data.
// Marking obsolete empties the excluded users; setting users clears it.
#ifndef VELO_RPO_LOCK_H
#define VELO_RPO_LOCK_H

#include "gcl_os_user_list.h"
#include "gcl_string.h"
#include "gcl_string_list.h"
#include "rpo_event.h"
#include "velorpo_export.h"
#include "vob.h"

struct RPO_LockMemberData;

class VELORPO_API RPO_Lock {
 public:
  RPO_Lock();
  // From the VOB library's lock record; the texts are copied at once.
  RPO_Lock(const vob_lock_info_s& record, const RPO_Event& event, bool consistent);
  RPO_Lock(const RPO_Lock& other);
  RPO_Lock& operator=(const RPO_Lock& other);
  ~RPO_Lock();

  bool is_null() const;
  const GCL_StringList& excluded_users() const;
  bool is_obsolete() const;
  bool is_consistent() const;
  const RPO_Event& event_info() const;
  const GCL_String& creation_comment() const;

  void set_excluded_users(const GCL_StringList& users);
  void set_excluded_users(const GCL_OSUserList& users);
  void set_comment(const GCL_String& comment);
  void set_obsolete(bool obsolete);
  void clear();

  // Older names of event_info and set_comment.
  const RPO_Event& event() const { return event_info(); }
  void set_creation_comment(const GCL_String& comment) { set_comment(comment); }

 private:
  RPO_LockMemberData* m_data;
};

#endif
