// RPO_Observer: an identity of its own, made fresh for each new observer.
#include "rpo_observer.h"

RPO_Observer::RPO_Observer() : m_id(new RPO_Uuid(RPO_Uuid::ID_NEW)) {}

RPO_Observer::RPO_Observer(const RPO_Observer& other) : m_id(new RPO_Uuid(*other.m_id)) {}

RPO_Observer& RPO_Observer::operator=(const RPO_Observer& other) {
  *m_id = *other.m_id;  // copying into the owned uuid is safe for self-assignment
  return *this;
}

RPO_Observer::~RPO_Observer() { delete m_id; }
