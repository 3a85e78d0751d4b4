// RPO_VobRgyObjObserver: the VOB registry object observer's out-of-line members.
#include "rpo_vob_rgy_obj_observer.h"

RPO_VobRgyObjObserver::~RPO_VobRgyObjObserver() {}
