// RPO_VobObjectUpdate: the change record every object in a VOB takes: a new
// comment, owner or group, each with its bit in the change mask. The bodies
// that apply a record read its fields directly.
#ifndef VELO_RPO_VOB_OBJECT_UPDATE_H
#define VELO_RPO_VOB_OBJECT_UPDATE_H

#include <cstdint>

#include "gcl_os_group.h"
#include "gcl_os_user.h"
#include "gcl_string.h"
#include "rpo_update.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobObjectUpdate : public RPO_Update {
 public:
  enum { CommentsSet = 1, OwnerSet = 2, GroupSet = 4 };

  RPO_VobObjectUpdate();
  // The part of any record this class understands: an empty record unless
  // the other is a VOB-object record.
  explicit RPO_VobObjectUpdate(const RPO_Update& other);
  RPO_VobObjectUpdate(const RPO_VobObjectUpdate& other) = default;
  RPO_VobObjectUpdate& operator=(const RPO_VobObjectUpdate& other) = default;
  ~RPO_VobObjectUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  void SetComments(const GCL_String& comments);
  void SetOwner(const GCL_OSUser& owner);
  void SetGroup(const GCL_OSGroup& group);
  bool ProtectionChanged() const { return (m_change_mask & (OwnerSet | GroupSet)) != 0; }

  GCL_String m_comments;
  uint32_t m_change_mask;
  GCL_OSUser m_owner;
  GCL_OSGroup m_group;
};

#endif
