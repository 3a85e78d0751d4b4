// RPO_ViewRootRep: the host's view-root directory, the directory under
// which this host's dynamic views are reached.
#ifndef VELO_RPO_VIEW_ROOT_REP_H
#define VELO_RPO_VIEW_ROOT_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"

class VELORPO_API RPO_ViewRootRep : public GCL_Body {
 public:
  RPO_ViewRootRep();
  // The path as the base services report it; the status is their code.
  explicit RPO_ViewRootRep(GCL_Status& st);
  ~RPO_ViewRootRep() override;

  // Null exactly when the path is empty.
  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_ViewRootRep& other) const;
  bool operator!=(const RPO_ViewRootRep& other) const { return !(*this == other); }

  const GCL_String& path() const { return m_path; }

  static RPO_ViewRootRep* null_instance();

 private:
  GCL_String m_path;
  static RPO_ViewRootRep* m_null_instance;
};

#endif
