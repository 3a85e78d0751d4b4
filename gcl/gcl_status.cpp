// GCL_Status: value, messages and message capture.
#include "gcl_status.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gcl_err_msg_stack.h"

GCL_Status::GCL_Status() : m_value(0), m_messages(nullptr), m_depth(0), m_saved_context(nullptr) {
  for (imsg_redirect_proc_t& p : m_saved_procs) p = nullptr;
}

GCL_Status::GCL_Status(const GCL_Status& other) : GCL_Status() {
  m_value = other.m_value;
  if (other.m_messages) m_messages = new GCL_ErrMsgStack(*other.m_messages);
}

GCL_Status& GCL_Status::operator=(const GCL_Status& other) {
  if (this == &other) return *this;
  // The messages first: a copy that fails leaves this status as it was, as
  // the lists of statuses ask of their items.
  GCL_ErrMsgStack* copy = other.m_messages ? new GCL_ErrMsgStack(*other.m_messages) : nullptr;
  delete m_messages;
  m_messages = copy;
  m_value = other.m_value;
  return *this;
}

GCL_Status::~GCL_Status() {
  if (m_depth > 0) imsg_set_redirect_procs(m_saved_procs, IMSG_KIND_COUNT, m_saved_context);
  delete m_messages;
}

void GCL_Status::drop_messages() {
  delete m_messages;
  m_messages = nullptr;
}

void GCL_Status::set(int v) {
  m_value = v;
  if (v == 0) drop_messages();
}

void GCL_Status::set_ok() { set(0); }

void GCL_Status::reset(int v) {
  m_value = v;
  drop_messages();
}

void GCL_Status::add_message(const GCL_String& text) {
  if (m_messages) {
    m_messages->Push(text);
    return;
  }
  // The first message: the stack is kept once it holds it.
  std::unique_ptr<GCL_ErrMsgStack> first(new GCL_ErrMsgStack);
  first->Push(text);
  m_messages = first.release();
}

GCL_String GCL_Status::error_message() const {
  GCL_String all;
  if (!m_messages) return all;
  // The stack walks newest first.
  std::vector<const GCL_String*> newest_first;
  for (KT_TStackActiveIterator<GCL_String> it(*m_messages); !it.IsDone(); it.Next())
    newest_first.push_back(it.CurrentItem());
  for (auto text = newest_first.rbegin(); text != newest_first.rend(); ++text) all.append(**text);
  return all;
}

void GCL_Status::grab_imsg_out() {
  if (m_depth == 0) {
    imsg_get_redirect_procs(IMSG_KIND_COUNT, m_saved_procs, &m_saved_context);
    imsg_redirect_proc_t mine[IMSG_KIND_COUNT];
    for (imsg_redirect_proc_t& p : mine) p = &GCL_Status::handle_imsg_out;
    imsg_set_redirect_procs(mine, IMSG_KIND_COUNT, this);
  }
  ++m_depth;
}

void GCL_Status::release_imsg_out() {
  if (m_depth <= 0) return;
  if (--m_depth == 0) imsg_set_redirect_procs(m_saved_procs, IMSG_KIND_COUNT, m_saved_context);
}

void GCL_Status::handle_imsg_out(void* context, char* text) {
  if (!context || !text) return;  // no status to add to, or nothing to add
  static_cast<GCL_Status*>(context)->add_message(GCL_String(text));
  const char* copy = secure_getenv("GCL_STATUS_IMSG_COPY");
  if (copy && (std::strcmp(copy, "true") == 0 || std::strcmp(copy, "TRUE") == 0)) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}
