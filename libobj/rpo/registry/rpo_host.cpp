// RPO_Host: the host handle.
#include "rpo_host.h"


RPO_Host::RPO_Host() { set_rep(RPO_HostRep::null_instance()); }

RPO_Host::RPO_Host(const GCL_String& name) { set_rep(new RPO_HostRep(name)); }

RPO_Host::RPO_Host(GCL_Status& st, const GCL_String& name) { set_rep(new RPO_HostRep(st, name)); }

RPO_Host::RPO_Host(GCL_Status& st) { set_rep(new RPO_HostRep(st)); }

RPO_Host::RPO_Host(GCL_Status& st, const clnt_entry_s& entry) {
  set_rep(new RPO_HostRep(st, entry));
}

// Through the bodies, which stand in for a handle that has none.
bool RPO_Host::operator==(const RPO_Host& other) const {
  return GCL_HandleBase::operator==(other);
}
