// RPO_InfoStg<T>: one record of the VOB library whose texts live in the one
// storage area shared by every holder of the process. The area is emptied
// when the last holder goes and, while the object cache is off, at every
// 501st release: a holder that keeps texts across other library calls
// copies them out first.
#ifndef VELO_RPO_INFO_STG_H
#define VELO_RPO_INFO_STG_H

#include <cstring>

#include "rpo_vob.h"
#include "stg.h"
#include "velorpo_export.h"

extern "C" {
VELORPO_API extern stg_area_t rpo_info_stg_area;
VELORPO_API extern int rpo_info_stg_area_refcount;
VELORPO_API extern int rpo_info_stg_count;
}

// The holder references of the shared area, for every T.
class VELORPO_API RPO_InfoStgArea {
 public:
  static void reference();
  static void unreference();

  // Whether the periodic emptying waits: the object cache registers its
  // switch here when the library loads, so the core needs no object
  // subsystem. Returns the predicate it replaces; none means never wait.
  using HoldTest = bool (*)();
  static HoldTest set_hold_test(HoldTest test);
};

template <class T>
class RPO_InfoStg {
 public:
  explicit RPO_InfoStg(const RPO_Vob& vob) : m_vob(vob) {
    std::memset(&m_info, 0x01, sizeof m_info);
    RPO_InfoStgArea::reference();
  }
  RPO_InfoStg(const RPO_InfoStg& other) : m_vob(other.m_vob) {
    std::memcpy(&m_info, &other.m_info, sizeof m_info);
    RPO_InfoStgArea::reference();
  }
  RPO_InfoStg& operator=(const RPO_InfoStg& other) {
    if (this != &other) {
      m_vob = other.m_vob;
      std::memcpy(&m_info, &other.m_info, sizeof m_info);
    }
    return *this;
  }
  virtual ~RPO_InfoStg() { RPO_InfoStgArea::unreference(); }

  stg_area_t stg_area() const { return rpo_info_stg_area; }
  T* info() { return &m_info; }
  RPO_Vob vob() const { return m_vob; }

 private:
  T m_info;
  RPO_Vob m_vob;
};

extern template class VELORPO_API RPO_InfoStg<vob_lock_info_s>;
extern template class VELORPO_API RPO_InfoStg<vob_hlink_info_s>;
extern template class VELORPO_API RPO_InfoStg<vob_event_info_s>;

#endif
