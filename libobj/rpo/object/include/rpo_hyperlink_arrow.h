// RPO_HyperlinkArrow: handle of an arrow. It answers for ends in its own VOB
// from the arrow record alone; reaching into another VOB needs follow.
#ifndef VELO_RPO_HYPERLINK_ARROW_H
#define VELO_RPO_HYPERLINK_ARROW_H

#include "gcl_handle.h"
#include "rpo_hyperlink_arrow_rep.h"

class RPO_Hyperlink;
class RPO_VobObject;

class VELORPO_API RPO_HyperlinkArrow : public GCL_Handle<RPO_HyperlinkArrowRep> {
 public:
  RPO_HyperlinkArrow();
  RPO_HyperlinkArrow(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle);
  ~RPO_HyperlinkArrow() {}

  // Untouched out argument and RPO_E_FAILED on a null arrow.
  void vob(GCL_Status& st, RPO_Vob& out) const;
  void hyperlink_handle(GCL_Status& st, unsigned int& out) const;
  // Fields of the arrow record; untouched out argument on failure.
  void hyperlink_type(GCL_Status& st, unsigned int& out) const;
  void hyperlink_vob(GCL_Status& st, RPO_ObjectId& out) const;
  void hyperlink_oid(GCL_Status& st, RPO_ObjectId& out) const;
  void from_vob(GCL_Status& st, RPO_ObjectId& out) const;
  void from_oid(GCL_Status& st, RPO_ObjectId& out) const;
  void to_vob(GCL_Status& st, RPO_ObjectId& out) const;
  void to_oid(GCL_Status& st, RPO_ObjectId& out) const;
  // The null handle on every failure, RPO_E_FAILED when the answer lies in
  // another VOB and follow is false.
  void hyperlink(GCL_Status& st, RPO_Hyperlink& out, bool follow) const;
  void to_object(GCL_Status& st, RPO_VobObject& out, bool follow) const;
  void from_object(GCL_Status& st, RPO_VobObject& out, bool follow) const;

 private:
  template <class F>
  void read(GCL_Status& st, F field) const;
  void end_object(GCL_Status& st, RPO_VobObject& out, bool follow, bool from) const;
};

#endif
