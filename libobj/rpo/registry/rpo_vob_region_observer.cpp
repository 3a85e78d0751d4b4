// RPO_VobRegionObserver: the region observer's out-of-line members.
#include "rpo_vob_region_observer.h"

RPO_VobRegionObserver::~RPO_VobRegionObserver() {}
