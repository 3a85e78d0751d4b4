// RPO_HostRep: one machine of the network and what the location broker
// knows of it, fetched on first demand and kept until update.
#ifndef VELO_RPO_HOST_REP_H
#define VELO_RPO_HOST_REP_H

#include "brkd.h"
#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"

class VELORPO_API RPO_HostRep : public GCL_Body {
 public:
  RPO_HostRep();
  explicit RPO_HostRep(const GCL_String& name);
  RPO_HostRep(GCL_Status& st, const GCL_String& name);
  // The local machine: RPO_E_FAILED and no name when it cannot be told.
  explicit RPO_HostRep(GCL_Status& st);
  // From a client-list entry: RPO_E_FAILED and no name when the entry has none.
  RPO_HostRep(GCL_Status& st, const clnt_entry_s& entry);
  ~RPO_HostRep() override;

  bool is_null() const override;
  // Names equal ignoring case.
  bool operator==(const GCL_Body* other) const override;

  const GCL_String& name() const { return m_name; }
  GCL_Status& name(GCL_Status& st, GCL_String& out) const;
  const GCL_String& product() const { return m_product; }
  const GCL_String& version() const { return m_version; }
  const GCL_String& osname() const { return m_osname; }
  const GCL_String& osversion() const { return m_osversion; }
  const GCL_String& machine() const { return m_machine; }
  const GCL_String& registry_host() const { return m_registry_host; }
  const GCL_String& region() const { return m_region; }
  const GCL_String& other() const { return m_other; }
  bool no_servers() const { return m_no_servers; }
  const long& registry_last_contact() const { return m_registry_last_contact; }
  GCL_Status& registry_last_contact(GCL_Status& st, long& out) const;

  // Fetching forms: ask the broker when nothing was fetched yet.
  void product(GCL_Status& st, GCL_String& out);
  void version(GCL_Status& st, GCL_String& out);
  void osname(GCL_Status& st, GCL_String& out);
  void osversion(GCL_Status& st, GCL_String& out);
  void machine(GCL_Status& st, GCL_String& out);
  void registry_host(GCL_Status& st, GCL_String& out);
  void region(GCL_Status& st, GCL_String& out);
  void other(GCL_Status& st, GCL_String& out);
  bool no_servers(GCL_Status& st);

  // OS classification of the stored OS name.
  bool is_WinNT() const;
  bool is_Win9x() const;
  bool is_Win32() const;
  bool is_Win32s() const;
  bool is_Unix() const;
  void is_WinNT(GCL_Status& st, bool& out);
  void is_Win9x(GCL_Status& st, bool& out);
  void is_Win32(GCL_Status& st, bool& out);
  void is_Win32s(GCL_Status& st, bool& out);
  void is_Unix(GCL_Status& st, bool& out);

  // Fetches again; a failure clears the information.
  void update(GCL_Status& st);
  uint32_t hash() const;

  void init_from_hostinfo(GCL_Status& st);
  void init_from_hostinfo(GCL_Status& st, const clnt_hostinfo_s& record);
  void init_from_hostinfo(const clnt_hostinfo_s& record);
  // Empties the information and the contact time; name and no-servers stay.
  void clear();

  static RPO_HostRep* null_instance();

 private:
  // True when the information is there, fetching it first if need be.
  bool fetched(GCL_Status& st);
  void give(GCL_Status& st, const GCL_String& field, GCL_String& out);

  GCL_String m_name;
  long m_registry_last_contact;
  bool m_fetched;
  GCL_String m_product;
  GCL_String m_version;
  GCL_String m_osname;
  GCL_String m_osversion;
  GCL_String m_machine;
  GCL_String m_registry_host;
  GCL_String m_region;
  GCL_String m_other;
  bool m_no_servers;

  static RPO_HostRep* m_null_instance;
};

#endif
