// GCL_StatusBase: a status whose messages go to a collector of its own.
#ifndef VELO_GCL_STATUS_BASE_H
#define VELO_GCL_STATUS_BASE_H

#include "velogcl_export.h"

#include "gcl_imsg_collector.h"
#include "gcl_status.h"
#include "gcl_string_list.h"

class VELO_GCL_EXPORT GCL_StatusBase : public GCL_Status {
 public:
  GCL_StatusBase();
  // The other's collected messages are not copied.
  GCL_StatusBase(const GCL_StatusBase& other);
  // Assigns the status part and empties the collector in place, so that the
  // procedures of collectors started later stay installed.
  GCL_StatusBase& operator=(const GCL_StatusBase& other);
  virtual ~GCL_StatusBase();

  virtual bool has_messages() const;
  // Every collected message, newest first, joined with nothing between them.
  virtual void messages(GCL_String& out) const;
  virtual void messages(GCL_StringList& out) const;
  using GCL_Status::add_message;
  virtual void add_message(const GCL_String& text, int kind);
  // How a concrete status shows its collected messages to the user.
  virtual void show_messages() = 0;
  virtual void clear();
  virtual bool has_message(int kind);

 private:
  GCL_ImsgCollector* m_collector;
};

#endif
