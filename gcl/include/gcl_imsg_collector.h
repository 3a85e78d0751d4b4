// GCL_ImsgCollector: gathers the information, warning and error messages the
// message layer prints while it lives, newest first, and switches
// GCL_ImsgRedirect capture off meanwhile.
#ifndef VELO_GCL_IMSG_COLLECTOR_H
#define VELO_GCL_IMSG_COLLECTOR_H

#include "velogcl_export.h"

#include "gcl_string_list.h"
#include "imsg.h"

// Collectors, like capture scopes, must end in the reverse order of their start.
class VELO_GCL_EXPORT GCL_ImsgCollector {
 public:
  GCL_ImsgCollector();
  virtual ~GCL_ImsgCollector();

  virtual bool has_messages() const;
  // Newest first.
  virtual void messages(GCL_StringList& out) const;
  virtual void clear_messages();
  virtual void add_message(const GCL_String& text, int kind);
  virtual bool has_message(int kind);
  virtual void handle_message(const GCL_String& text, int kind);

  // Gives up the messages held so far as ending the collector would (with the
  // lost-output notice) and goes on collecting; the procedures stay installed.
  void discard_messages();

 private:
  GCL_ImsgCollector(const GCL_ImsgCollector&) = delete;
  GCL_ImsgCollector& operator=(const GCL_ImsgCollector&) = delete;

  static void info_handler(void* context, char* text);
  static void warning_handler(void* context, char* text);
  static void error_handler(void* context, char* text);
  // Passes an uncollected kind on to the procedure installed before us,
  // with that procedure's own context.
  template <int Slot>
  static void forward(void* context, char* text);
  void report_lost_output() const;

  GCL_StringList m_messages;
  imsg_redirect_proc_t m_installed[IMSG_KIND_COUNT];
  imsg_redirect_proc_t m_saved[IMSG_KIND_COUNT];
  void* m_saved_context;
  bool m_redirection_was_enabled;
  bool m_seen[IMSG_KIND_COUNT];
};

#endif
