// RPO_EventInfo: one event-information record exactly as the VOB library's
// vob_event_info_s, its texts in one storage area shared by every living
// record of the process. The first record makes the area and the last one
// deletes it, texts and all.
#ifndef VELO_RPO_EVENT_INFO_H
#define VELO_RPO_EVENT_INFO_H

#include "gcl_date_time.h"
#include "gcl_string.h"
#include "stg.h"
#include "velorpo_export.h"
#include "vob.h"

class RPO_Vob;

class VELORPO_API RPO_EventInfo : public vob_event_info_s {
 public:
  // All zero and null, in the shared area.
  RPO_EventInfo();
  explicit RPO_EventInfo(const vob_event_info_s& record);
  RPO_EventInfo(const RPO_EventInfo& other);
  // The current user, group, host and time with the comment. Never fails:
  // what the VOB library says goes nowhere.
  explicit RPO_EventInfo(const GCL_String& comment);
  // The same, asking the VOB first and the VOB-less library when that fails.
  RPO_EventInfo(const GCL_String& comment, const RPO_Vob& vob);
  RPO_EventInfo& operator=(const RPO_EventInfo& other);
  ~RPO_EventInfo();

  // Copies the numbers and duplicates the texts into this record's area.
  void copy(const vob_event_info_s& source);

  vob_event_info_s* info() { return this; }
  const vob_event_info_s* info() const { return this; }
  stg_area_t& stg_area() { return area; }

  vob_evkind_t kind() const { return vob_event_info_s::kind; }
  unsigned int auxiliary_object_dbid() const { return aux_dbid; }
  int operation_type() const { return op; }
  GCL_String user() const;
  GCL_String group() const;
  GCL_String user_full_name() const;
  GCL_String hostname() const;
  GCL_String comment() const;
  GCL_DateTime date_time() const;

  static stg_area_t& reference_stg_area();
  static void dereference_stg_area();

  static stg_area_t m_stg_area;
  static int m_stg_area_ref_cnt;

 private:
  void fill_current(vob_vob_h_t_struct* handle, bool fall_back, const GCL_String& comment);
  void clear();
};

#endif
