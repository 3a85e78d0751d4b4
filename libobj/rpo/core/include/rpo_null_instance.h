// The shared null body of a body class: made on first use with the class's
// default constructor, given one reference that is never released, so it
// lives until the process ends. Each body class keeps the slot and defines
// its null_instance() out of line in its own unit (one body per process):
//
//   class RPO_ThingRep : public GCL_Body {
//    public:
//     static RPO_ThingRep* null_instance();  // rpo_null_instance(m_null_instance)
//    private:
//     static RPO_ThingRep* m_null_instance;
//   };
#ifndef VELO_RPO_NULL_INSTANCE_H
#define VELO_RPO_NULL_INSTANCE_H

template <class Rep>
Rep* rpo_null_instance(Rep*& slot) {
  if (!slot) {
    slot = new Rep();
    slot->reference();
  }
  return slot;
}

#endif
