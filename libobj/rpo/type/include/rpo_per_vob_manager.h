// RPO_PerVobManager: the base of the five managers an open VOB owns. A
// manager made by a caller keeps a counted RPO_Vob; one made by the VOB body
// itself keeps only the body's address, so body and managers form no
// reference cycle and the body deletes them before it dies.
#ifndef VELO_RPO_PER_VOB_MANAGER_H
#define VELO_RPO_PER_VOB_MANAGER_H

#include "gcl_status.h"
#include "rpo_vob.h"
#include "velorpo_export.h"

class VELORPO_API RPO_PerVobManager {
 public:
  RPO_PerVobManager() : m_owner(nullptr) {}
  RPO_PerVobManager(GCL_Status& st, const RPO_Vob& vob) : m_vob(vob), m_owner(nullptr) { st.set_ok(); }
  ~RPO_PerVobManager() {}
  RPO_PerVobManager(const RPO_PerVobManager&) = delete;
  RPO_PerVobManager& operator=(const RPO_PerVobManager&) = delete;

  // A counted handle on the managed VOB, made on demand.
  RPO_Vob vob() const { return m_owner ? RPO_Vob(m_owner) : m_vob; }

 protected:
  // Only the owning body uses this: no reference is taken.
  explicit RPO_PerVobManager(RPO_VobRep* owner) : m_owner(owner) {}

 private:
  RPO_Vob m_vob;
  RPO_VobRep* m_owner;
};

#endif
