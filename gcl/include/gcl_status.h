// GCL_Status: the result of a fallible operation (a value, 0 for success, and
// message texts) and the capture of what the message layer prints.
#ifndef VELO_GCL_STATUS_H
#define VELO_GCL_STATUS_H

#include "velogcl_export.h"

#include <cstdint>

#include "gcl_string.h"
#include "imsg.h"

class GCL_ErrMsgStack;

// Values the library sets itself; all others are passed through.
enum {
  GCL_STATUS_OK = 0,
  GCL_STATUS_FAILURE = 1001,
  GCL_STATUS_NOT_FOUND = 1002
};

class VELO_GCL_EXPORT GCL_Status {
 public:
  GCL_Status();
  // The copy holds the value and messages but does not capture.
  GCL_Status(const GCL_Status& other);
  GCL_Status& operator=(const GCL_Status& other);
  // Reinstalls the saved procedures when it dies while capturing.
  ~GCL_Status();

  int value() const { return m_value; }
  int peek() const { return m_value; }
  bool is_ok() const { return m_value == 0; }
  bool operator==(const GCL_Status& other) const { return m_value == other.m_value; }
  bool operator==(int v) const { return m_value == v; }

  // A non-zero value keeps the messages gathered so far; 0 drops them.
  void set(int v);
  void set_ok();
  // Always drops the messages.
  void reset(int v);
  GCL_Status& must_check() { return *this; }

  void add_message(const GCL_String& text);
  GCL_ErrMsgStack* get_message_stack() { return m_messages; }
  // Every message, oldest first, joined with nothing between them.
  GCL_String error_message() const;

  void grab_imsg_out();
  void release_imsg_out();
  // The redirect procedure of every slot while capturing; context is the status.
  static void handle_imsg_out(void* context, char* text);

 private:
  void drop_messages();

  int32_t m_value;
  GCL_ErrMsgStack* m_messages;
  int32_t m_depth;
  imsg_redirect_proc_t m_saved_procs[IMSG_KIND_COUNT];
  void* m_saved_context;
};

inline bool operator==(int v, const GCL_Status& st) { return st == v; }

#endif
