// The shared information storage of RPO_InfoStg: one area for every holder
// of the process, emptied when the last holder goes and, while the object
// cache is off, at every 501st release.
#include "rpo_info_stg.h"

extern "C" {
stg_area_t rpo_info_stg_area = STG_AREA_NONE;
int rpo_info_stg_area_refcount = 0;
int rpo_info_stg_count = 0;
}

namespace {

const int kReleasesBetweenEmptying = 500;

// Set before main by the object cache; read only past the 500th release.
RPO_InfoStgArea::HoldTest g_hold_test = nullptr;

// Without the object cache nothing else bounds the area's growth.
void rpo_info_stg_area_memory_leak_hack() {
  ++rpo_info_stg_count;
  if (rpo_info_stg_count > kReleasesBetweenEmptying && !(g_hold_test && g_hold_test())) {
    stg_free_area(rpo_info_stg_area, 1);
    rpo_info_stg_count = 0;
  }
}

}  // namespace

void RPO_InfoStgArea::reference() {
  if (rpo_info_stg_area == STG_AREA_NONE) rpo_info_stg_area = stg_create_area(4096);
  ++rpo_info_stg_area_refcount;
}

void RPO_InfoStgArea::unreference() {
  if (--rpo_info_stg_area_refcount == 0) stg_free_area(rpo_info_stg_area, 1);
  rpo_info_stg_area_memory_leak_hack();
}

RPO_InfoStgArea::HoldTest RPO_InfoStgArea::set_hold_test(HoldTest test) {
  HoldTest former = g_hold_test;
  g_hold_test = test;
  return former;
}

template class RPO_InfoStg<vob_lock_info_s>;
template class RPO_InfoStg<vob_hlink_info_s>;
template class RPO_InfoStg<vob_event_info_s>;
