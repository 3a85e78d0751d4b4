// RPO_VobRgyTagObserver: the VOB tag observer's out-of-line members.
#include "rpo_vob_rgy_tag_observer.h"

RPO_VobRgyTagObserver::~RPO_VobRgyTagObserver() {}
