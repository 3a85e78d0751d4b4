// RPO_Host: handle over a host body; copies share what was fetched.
#ifndef VELO_RPO_HOST_H
#define VELO_RPO_HOST_H

#include "gcl_handle.h"
#include "rpo_host_rep.h"

// Passes questions about a machine on to the body, in two forms. The const getters without a
// status hand back what is stored and do not ask the broker; the non-const forms with a status
// fetch first when nothing was fetched yet. Because the body is shared, a fetch or an update
// through one handle changes what its copies report.
class VELORPO_API RPO_Host : public GCL_Handle<RPO_HostRep> {
 public:
  RPO_Host();
  explicit RPO_Host(const GCL_String& name);
  RPO_Host(GCL_Status& st, const GCL_String& name);
  explicit RPO_Host(GCL_Status& st);
  RPO_Host(GCL_Status& st, const clnt_entry_s& entry);

  const GCL_String& name() const { return body()->name(); }
  GCL_Status& name(GCL_Status& st, GCL_String& out) const { return body()->name(st, out); }
  // The reference points into the body: it shows later changes made through other handles and must
  // not outlive that body.
  const GCL_String& product() const { return body()->product(); }
  const GCL_String& version() const { return body()->version(); }
  const GCL_String& osname() const { return body()->osname(); }
  const GCL_String& osversion() const { return body()->osversion(); }
  const GCL_String& machine() const { return body()->machine(); }
  const GCL_String& registry_host() const { return body()->registry_host(); }
  const GCL_String& region() const { return body()->region(); }
  const GCL_String& other() const { return body()->other(); }
  bool no_servers() const { return body()->no_servers(); }
  const long& registry_last_contact() const { return body()->registry_last_contact(); }
  // Const, unlike the status forms below, so it cannot store a fresh answer in the body; the time
  // given is the one already held.
  GCL_Status& registry_last_contact(GCL_Status& st, long& out) const {
    return body()->registry_last_contact(st, out);
  }

  void product(GCL_Status& st, GCL_String& out) { body()->product(st, out); }
  void version(GCL_Status& st, GCL_String& out) { body()->version(st, out); }
  void osname(GCL_Status& st, GCL_String& out) { body()->osname(st, out); }
  void osversion(GCL_Status& st, GCL_String& out) { body()->osversion(st, out); }
  void machine(GCL_Status& st, GCL_String& out) { body()->machine(st, out); }
  void registry_host(GCL_Status& st, GCL_String& out) { body()->registry_host(st, out); }
  void region(GCL_Status& st, GCL_String& out) { body()->region(st, out); }
  void other(GCL_Status& st, GCL_String& out) { body()->other(st, out); }
  // Returns the flag instead of filling an argument, so only the status can tell a failure from a
  // plain false.
  bool no_servers(GCL_Status& st) { return body()->no_servers(st); }

  // Judged from the stored OS name alone; when nothing was fetched yet, use the forms with a
  // status.
  bool is_WinNT() const { return body()->is_WinNT(); }
  bool is_Win9x() const { return body()->is_Win9x(); }
  bool is_Win32() const { return body()->is_Win32(); }
  bool is_Win32s() const { return body()->is_Win32s(); }
  bool is_Unix() const { return body()->is_Unix(); }
  void is_WinNT(GCL_Status& st, bool& out) { body()->is_WinNT(st, out); }
  void is_Win9x(GCL_Status& st, bool& out) { body()->is_Win9x(st, out); }
  void is_Win32(GCL_Status& st, bool& out) { body()->is_Win32(st, out); }
  void is_Win32s(GCL_Status& st, bool& out) { body()->is_Win32s(st, out); }
  void is_Unix(GCL_Status& st, bool& out) { body()->is_Unix(st, out); }

  void update(GCL_Status& st) { body()->update(st); }
  // The same call as update, so a failed ping also clears the information for every handle on this
  // body.
  void ping(GCL_Status& st) { body()->update(st); }

  // Names equal ignoring case; the hash is the name's case-sensitive hash,
  // so equal hosts may hash differently: key no hashed container on this.
  bool operator==(const RPO_Host& other) const;
  bool operator!=(const RPO_Host& other) const { return !(*this == other); }
  uint32_t hash() const { return body()->hash(); }
};

// A data member added to the handle would break this; new state belongs in the body.
static_assert(sizeof(RPO_Host) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
