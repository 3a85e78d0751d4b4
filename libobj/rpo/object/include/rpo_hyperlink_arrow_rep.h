// RPO_HyperlinkArrowRep: one hyperlink handle of the VOB library, valid in one
// VOB, with the arrow record it names (the hyperlink's type there, and the
// object ids of the hyperlink, its two ends and their VOBs). The record is
// read once and kept while the VOB object cache stays on under one token.
#ifndef VELO_RPO_HYPERLINK_ARROW_REP_H
#define VELO_RPO_HYPERLINK_ARROW_REP_H

#include <iosfwd>

#include "gcl_body.h"
#include "gcl_status.h"
#include "rpo_object_id.h"
#include "rpo_vob.h"
#include "velorpo_export.h"
#include "vob_hlink.h"

class VELORPO_API RPO_HyperlinkArrowRep : public GCL_Body {
 public:
  RPO_HyperlinkArrowRep();
  // No library call; status ok.
  RPO_HyperlinkArrowRep(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle);
  ~RPO_HyperlinkArrowRep() override;

  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;

  // The cached record, read when there is none valid; null on failure.
  const vob_hlink_arrow_s* arrow_info(GCL_Status& st) const;
  // The VOB whose VOB-object id that is.
  RPO_Vob GetVob(GCL_Status& st, const RPO_ObjectId& vob_oid) const;

  const RPO_Vob& vob() const { return m_vob; }
  unsigned int hyperlink_handle() const { return m_hyperlink_handle; }

  static RPO_HyperlinkArrowRep* null_instance();

 private:
  RPO_HyperlinkArrowRep(const RPO_HyperlinkArrowRep&) = delete;
  RPO_HyperlinkArrowRep& operator=(const RPO_HyperlinkArrowRep&) = delete;

  RPO_Vob m_vob;
  unsigned int m_hyperlink_handle = 0;
  mutable vob_hlink_arrow_s* m_arrow = nullptr;
  mutable unsigned int m_token = 0;

  static RPO_HyperlinkArrowRep* m_null_instance;
};

VELORPO_API std::ostream& operator<<(std::ostream& os, const RPO_HyperlinkArrowRep& arrow);

#endif
