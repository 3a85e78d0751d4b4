// RPO_ObserverList<O>: the addresses of the observers attached to one owner,
// in attachment order. The owner keeps a pointer that the first attach fills
// (chunk 32) and that is never freed; the list owns no observer.
#ifndef VELO_RPO_OBSERVER_LIST_H
#define VELO_RPO_OBSERVER_LIST_H

#include "gcl_status.h"
#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_status_codes.h"

template <class O>
class RPO_ObserverList : public KT_TDynamicCollection<O*, KT_CUnmanaged> {
 public:
  enum { kChunk = 32 };
  RPO_ObserverList() : KT_TDynamicCollection<O*, KT_CUnmanaged>(kChunk) {}
  explicit RPO_ObserverList(unsigned int chunk) : KT_TDynamicCollection<O*, KT_CUnmanaged>(chunk) {}

  // Appends observer (status 0); an address already there gives RPO_E_DUPLICATE
  // and leaves the list as it was.
  static void attach(GCL_Status& st, RPO_ObserverList*& list, O* observer) {
    if (!list) list = new RPO_ObserverList(kChunk);
    if (list->Location(observer) >= 0) {
      st.set(RPO_E_DUPLICATE);
      return;
    }
    list->Append(observer);
    st.set_ok();
  }

  // Removes observer (status 0); with no list, or an address not in it,
  // RPO_E_NOT_FOUND.
  static void detach(GCL_Status& st, RPO_ObserverList* list, O* observer) {
    int at = list ? list->Location(observer) : -1;
    if (at < 0) {
      st.set(RPO_E_NOT_FOUND);
      return;
    }
    list->Remove(static_cast<unsigned int>(at));
    st.set_ok();
  }
};

#endif
