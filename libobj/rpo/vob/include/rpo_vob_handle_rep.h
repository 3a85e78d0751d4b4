// RPO_VobHandleRep: a counted holder of one raw open-VOB handle, which it
// never closes.
#ifndef VELO_RPO_VOB_HANDLE_REP_H
#define VELO_RPO_VOB_HANDLE_REP_H

#include "gcl_body.h"
#include "velorpo_export.h"
#include "vob.h"

// Identifies an open VOB by its raw pointer alone. Two bodies are equal when their pointers are,
// so two empty bodies compare equal, and different pointers compare unequal even if they lead to
// the same VOB.
class VELORPO_API RPO_VobHandleRep : public GCL_Body {
 public:
  RPO_VobHandleRep() : m_handle(nullptr) {}
  explicit RPO_VobHandleRep(vob_vob_h_t_struct* const& handle) : m_handle(handle) {}
  ~RPO_VobHandleRep() override {}

  bool is_null() const override { return m_handle == nullptr; }
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_VobHandleRep& other) const { return m_handle == other.m_handle; }
  bool operator!=(const RPO_VobHandleRep& other) const { return !(*this == other); }

  // Refers to the member itself; copy the pointer if it is needed after the body is gone.
  vob_vob_h_t_struct* const& handle() const { return m_handle; }
  static RPO_VobHandleRep* null_instance();

 private:
  vob_vob_h_t_struct* m_handle;
  static RPO_VobHandleRep* m_null_instance;
};

#endif
