// RPO_VobMountOptions: the parsed form of a VOB tag's mount-options text
// (a comma-separated option list), its writer and its labelled print-out.
#ifndef VELO_RPO_VOB_MOUNT_OPTIONS_H
#define VELO_RPO_VOB_MOUNT_OPTIONS_H

#include <cstdint>
#include <iosfwd>

#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"
#include "rpo_pool_map.h"

class VELORPO_API RPO_VobMountOptions {
 public:
  // Selects the silent parse.
  struct Explicit {};

  // Every field at its default.
  RPO_VobMountOptions();
  // Defaults, then the text parsed into st.
  RPO_VobMountOptions(GCL_Status& st, const GCL_String& text);
  // Defaults, then the text parsed with nothing reported or printed.
  RPO_VobMountOptions(const GCL_String& text, Explicit);
  RPO_VobMountOptions(const RPO_VobMountOptions& other);
  ~RPO_VobMountOptions();

  // Whole, or not at all when a copy fails.
  RPO_VobMountOptions& operator=(const RPO_VobMountOptions& other);
  // Trades every field with other; throws nothing.
  void swap(RPO_VobMountOptions& other) noexcept;

  // Applies an option list on top of the current values, whole or (when an
  // allocation fails) not at all. Each unrecognised option sets
  // RPO_E_FAILED and prints one message; the status is otherwise left as
  // given, except that a pool map that parses sets it to ok.
  void parse_mount_options(GCL_Status& st, const GCL_String& text);
  // Appends the options that differ from their defaults to out.
  void scribe(GCL_Status& st, GCL_String& out) const;

  friend VELORPO_API std::ostream& operator<<(std::ostream& os, const RPO_VobMountOptions& options);

 private:
  // The parse itself, on this object as it goes.
  void apply(GCL_Status& st, const GCL_String& text);

  bool m_auto;
  bool m_read_write;
  bool m_hard;
  bool m_no_interrupts;
  bool m_name_caching;
  bool m_set_uid;
  bool m_attribute_caching;
  int32_t m_timeo;
  int32_t m_retrans;
  int32_t m_acdirmin;
  int32_t m_acdirmax;
  int32_t m_acregmin;
  int32_t m_acregmax;
  RPO_PoolMap m_pool_map;
  int32_t m_export_id;
};

VELORPO_API std::ostream& operator<<(std::ostream& os, const RPO_VobMountOptions& options);

#endif
