// RPO_VobRegionUpdateRep: a region, or a change to one, before it goes to the
// registry: a pending name and comment next to the region's values. It refuses
// the tag operations (RPO_E_ACCESS_REFUSED): tags are changed through a region.
#ifndef VELO_RPO_VOB_REGION_UPDATE_REP_H
#define VELO_RPO_VOB_REGION_UPDATE_REP_H

#include <memory>

#include "rpo_vob_region_rep.h"

class VELORPO_API RPO_VobRegionUpdateRep : public RPO_VobRegionRep {
 public:
  RPO_VobRegionUpdateRep();
  explicit RPO_VobRegionUpdateRep(const RPO_VobRegion& region);
  ~RPO_VobRegionUpdateRep() override;

  bool is_null() const override;
  // Names, then comments, as this update answers them.
  bool operator==(const GCL_Body* other) const override;
  uint32_t hash() const override;
  GCL_Status& name(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& name() const override;
  GCL_Status& comment(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& comment() const override;

  GCL_Status& tag_list(GCL_Status& st, RPO_VobRegistryTagList& out) const override;
  GCL_Status& create_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                         const GCL_String& password) override;
  GCL_Status& modify_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                         const GCL_String& password) override;
  GCL_Status& remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag,
                         const GCL_String& password) override;
  GCL_Status& attach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer) override;
  GCL_Status& detach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer) override;

  virtual void set_name(const GCL_String& name);
  virtual void set_comment(const GCL_String& comment);
  // Refused (RPO_E_ACCESS_REFUSED).
  virtual GCL_Status& tag(GCL_Status& st, const GCL_String& name, RPO_VobRegistryTag& out) const;
  using RPO_VobRegionRep::tag;

  bool name_modified() const;
  bool comment_modified() const;
  const GCL_String& original_name() const { return m_name; }
  const GCL_String& original_comment() const { return m_comment; }
  void update();
  bool operator==(const RPO_VobRegionUpdateRep& other) const;
  bool operator!=(const RPO_VobRegionUpdateRep& other) const { return !(*this == other); }

  static RPO_VobRegionUpdateRep* null_instance();

 private:
  std::unique_ptr<GCL_String> m_new_name;
  std::unique_ptr<GCL_String> m_new_comment;
  static RPO_VobRegionUpdateRep* m_null_instance;
};

#endif
