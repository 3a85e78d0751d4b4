// RPO_ViewHandleRep: the counted owner of one view server handle. Callers
// never receive the owned handle, only duplicates that they free themselves.
#ifndef VELO_RPO_VIEW_HANDLE_REP_H
#define VELO_RPO_VIEW_HANDLE_REP_H

#include "gcl_body.h"
#include "velorpo_export.h"
#include "view.h"

class VELORPO_API RPO_ViewHandleRep : public GCL_Body {
 public:
  RPO_ViewHandleRep();
  // Takes ownership of the handle.
  explicit RPO_ViewHandleRep(view_server_handle* const& handle);
  // Frees the owned handle with the view client.
  ~RPO_ViewHandleRep() override;

  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_ViewHandleRep& other) const { return m_handle == other.m_handle; }
  bool operator!=(const RPO_ViewHandleRep& other) const { return !(*this == other); }

  // A duplicate of the owned handle, the caller's to free; null when none is
  // owned or the view client cannot make one.
  view_server_handle* handle() const;

  static RPO_ViewHandleRep* null_instance();

 private:
  RPO_ViewHandleRep(const RPO_ViewHandleRep&) = delete;
  RPO_ViewHandleRep& operator=(const RPO_ViewHandleRep&) = delete;

  view_server_handle* m_handle;
  static RPO_ViewHandleRep* m_null_instance;
};

#endif
