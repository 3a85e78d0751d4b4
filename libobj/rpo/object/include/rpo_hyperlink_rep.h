// RPO_HyperlinkRep: the body of a hyperlink: a VOB object joining a from-end
// object to a to-end object (possibly none) under a hyperlink type, with a
// text at each end. Its information record is read once and kept while the
// VOB object cache stays on under the same token; type, ends, texts,
// description and identifier all answer from it.
#ifndef VELO_RPO_HYPERLINK_REP_H
#define VELO_RPO_HYPERLINK_REP_H

#include "rpo_info_stg.h"
#include "rpo_vob_object_rep.h"

class RPO_HyperlinkType;
class RPO_VobObject;
class RPO_ViewTag;

class VELORPO_API RPO_HyperlinkRep : public RPO_VobObjectRep {
 public:
  // The end(s) format_string describes; any other value counts as TO.
  enum Direction { FROM = 0, TO = 1, BOTH = 2 };

  RPO_HyperlinkRep();
  // Binds unchecked; status ok. The pointer is not used.
  RPO_HyperlinkRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, void* unused);
  // The hyperlink of that type (its dbid as the from end's VOB knows it) or
  // well-known type between the two objects; the hyperlink a hyperlink
  // handle of the VOB names (the int is not used). On failure the body
  // stays null with the failure in the status.
  RPO_HyperlinkRep(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                   const RPO_HyperlinkType& type);
  RPO_HyperlinkRep(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                   vob_wkobj_t type);
  RPO_HyperlinkRep(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle, int unused);
  ~RPO_HyperlinkRep() override;

  // The cached record, read when there is none valid; null on failure.
  vob_hlink_info_s* hlink_info(GCL_Status& st) const;
  void type(GCL_Status& st, RPO_HyperlinkType& out) const;
  // The most specific handle the end object allows; the null object when
  // there is none or on failure.
  void from_obj(GCL_Status& st, RPO_VobObject& out) const;
  void to_obj(GCL_Status& st, RPO_VobObject& out) const;
  void from_obj(GCL_Status& st, RPO_Vob& vob, unsigned int& dbid) const;
  void to_obj(GCL_Status& st, RPO_Vob& vob, unsigned int& dbid) const;
  void from_text(GCL_Status& st, GCL_String& out) const;
  void to_text(GCL_Status& st, GCL_String& out) const;
  void format_string(GCL_Status& st, GCL_String& out, const RPO_ViewTag& view,
                     Direction direction) const;
  // Type name, "@", signed dbid, "@", VOB mount pathname; "" on failure.
  void id(GCL_Status& st, GCL_String& out) const;

  std::ostream& insert(std::ostream& os) const override;
  void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                          RPO_ObjSelector& out) const override;

  static RPO_HyperlinkRep* null_instance();

 private:
  RPO_HyperlinkRep(const RPO_HyperlinkRep&) = delete;
  RPO_HyperlinkRep& operator=(const RPO_HyperlinkRep&) = delete;

  void find(GCL_Status& st, int rc, vob_vob_h_t_struct* h, uint32_t dbid, const RPO_Vob* from,
            const RPO_Vob* to);
  void end_obj(GCL_Status& st, bool from, RPO_VobObject& out) const;
  void end_text(GCL_Status& st, bool from, GCL_String& out) const;

  mutable RPO_InfoStg<vob_hlink_info_s>* m_info = nullptr;
  mutable unsigned int m_token = 0;

  static RPO_HyperlinkRep* m_null_instance;
};

#endif
