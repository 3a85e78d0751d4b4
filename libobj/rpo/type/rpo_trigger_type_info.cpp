// RPO_TriggerTypeInfo: the record's arrays are sized by their own entry
// sizes, so a definition of any length fits the blocks it is written to.
#include "rpo_trigger_type_info.h"

#include <cstring>
#include <new>

#include "rpo_list_stage.h"

namespace {

// Operations are numbered from 1 to this value and stored as bit n - 1 of the record's ops words.
// The highest, 134, lands in word 133 / 32 = 4 at bit 5, so ops needs at least five words.
const int kMaxOperation = 134;

// A block of area for count entries of T; never null.
template <class T>
T* entries(stg_area_t area, int count) {
  void* p = stg_alloc(area, sizeof(T) * size_t(count));
  if (!p) throw std::bad_alloc();
  return static_cast<T*>(p);
}

// Gives the record a text of its own in area, apart from the list it came from. A null result
// becomes bad_alloc, so a caller never counts an entry whose text is missing.
char* copy_text(stg_area_t area, const char* text) {
  char* p = stg_area_strdup(area, text);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

RPO_TriggerTypeInfo::RPO_TriggerTypeInfo(bool global, bool print, vob_trtype_kind_t kind,
                                         vob_trtype_obj_kind_s object_kind,
                                         const RPO_VobOperationList& operations,
                                         const RPO_TriggerTypeActionList& actions,
                                         const GCL_OSUserList& excludes,
                                         const RPO_TriggerTypeRestrictionList& restrictions)
    : m_global(global),
      m_print(print),
      m_kind(kind),
      m_object_kind(object_kind),
      m_operations(operations),
      m_actions(actions),
      m_restrictions(restrictions),
      m_excludes(excludes) {}

RPO_TriggerTypeInfo::RPO_TriggerTypeInfo(const RPO_TriggerTypeInfo& other)
    : m_global(other.m_global),
      m_print(other.m_print),
      m_kind(other.m_kind),
      m_object_kind(other.m_object_kind),
      m_operations(other.m_operations),
      m_actions(other.m_actions),
      m_restrictions(other.m_restrictions),
      m_excludes(other.m_excludes) {}

// Empties the four lists and drops both flags; m_kind and m_object_kind keep their values.
void RPO_TriggerTypeInfo::clear_data() {
  m_global = m_print = false;
  m_operations.Clear();
  m_restrictions.Clear();
  m_excludes.Clear();
  m_actions.Clear();
}

// The four lists are built aside and taken together once all are built:
// a failed copy leaves the definition as it was.
void RPO_TriggerTypeInfo::copy_data(const RPO_TriggerTypeInfo& other) {
  RPO_ListStage<RPO_VobOperationList> operations(m_operations, other.m_operations);
  RPO_ListStage<RPO_TriggerTypeRestrictionList> restrictions(m_restrictions, other.m_restrictions);
  RPO_ListStage<RPO_TriggerTypeActionList> actions(m_actions, other.m_actions);
  RPO_ListStage<GCL_OSUserList> excludes(m_excludes, other.m_excludes);
  SetGlobal(other.m_global);
  SetPrint(other.m_print);
  SetKind(other.m_kind);
  SetObjectKind(other.m_object_kind);
  operations.commit();
  restrictions.commit();
  actions.commit();
  excludes.commit();
}

// Reads a library record into the definition. The lists are staged first and the members set only
// after the last loop, so a throw while reading leaves the old definition in place. A null array
// pointer reads as an empty list whatever its count says.
void RPO_TriggerTypeInfo::copy_data(const vob_trtype_info_s& record) {
  GCL_Status local;
  RPO_ListStage<RPO_TriggerTypeActionList> actions(m_actions);
  for (int32_t i = 0; record.actions && i < record.action_count; ++i) {
    RPO_TriggerTypeAction action(local, record.actions[i].kind, record.actions[i].text);
    // An action whose kind the constructor refuses (above 6) is dropped, so the list can end up
    // shorter than action_count. The constructor resets local to ok at its start, so one refusal
    // does not affect the next entry.
    if (local.is_ok()) actions.next().Append(action);
  }
  RPO_ListStage<GCL_OSUserList> excludes(m_excludes);
  // A null user name is read as an empty one. The status is not tested here, so each counted entry
  // gives one list entry.
  for (int32_t i = 0; record.users && i < record.user_count; ++i)
    excludes.next().Append(GCL_OSUser(local, GCL_String(record.users[i] ? record.users[i] : "")));
  RPO_ListStage<RPO_TriggerTypeRestrictionList> restrictions(m_restrictions);
  for (int32_t i = 0; record.restrictions && i < record.restriction_count; ++i)
    restrictions.next().Append(RPO_TriggerTypeRestriction(
        local, RPO_MetaType(record.restrictions[i].mtype), record.restrictions[i].dbid));
  RPO_ListStage<RPO_VobOperationList> operations(m_operations);
  // Operation 32 is bit 31 of ops[0] and operation 33 is bit 0 of ops[1]. The list therefore comes
  // out in ascending order without duplicates.
  for (int n = 1; n <= kMaxOperation; ++n)
    if (record.ops[(n - 1) / 32] & (1u << ((n - 1) % 32))) operations.next().Append(n);
  SetGlobal(record.global != 0);
  SetPrint(record.print != 0);
  SetKind(record.kind);
  SetObjectKind(record.obj_kind);
  actions.commit();
  excludes.commit();
  restrictions.commit();
  operations.commit();
}

RPO_TriggerTypeInfo& RPO_TriggerTypeInfo::operator=(const RPO_TriggerTypeInfo& other) {
  if (this != &other) copy_data(other);
  return *this;
}

RPO_TriggerTypeInfo& RPO_TriggerTypeInfo::operator=(const vob_trtype_info_s& record) {
  copy_data(record);
  return *this;
}

// Fills record from the definition with blocks taken from area. Pointers already in record are
// overwritten, not freed, so it must own nothing on entry; afterwards the caller has to free it,
// as RPO_TrinfoGuard does, even when this throws.
void RPO_TriggerTypeInfo::GetInfo(vob_trtype_info_s& record, stg_area_t& area) const {
  record.global = m_global;
  record.print = m_print;
  record.kind = m_kind;
  record.obj_kind = m_object_kind;

  int n_actions = int(m_actions.Length());
  // All pointers and counts are cleared before the first allocation, so a throw halfway leaves the
  // parts not yet reached null and zero.
  record.actions = nullptr;
  record.action_count = 0;
  record.users = nullptr;
  record.user_count = 0;
  record.restrictions = nullptr;
  record.restriction_count = 0;
  // Each part is counted only once its array holds it, so a record that
  // stops on an exhausted area can still be freed.
  record.actions = entries<vob_trtype_action_s>(area, n_actions);
  for (int i = 0; i < n_actions; ++i) {
    record.actions[i].kind = m_actions[unsigned(i)].kind();
    record.actions[i].text = copy_text(area, m_actions[unsigned(i)].text().c_str());
    // If the third of three texts cannot be copied, the count stays at 2 and the unfilled third
    // entry is not counted.
    record.action_count = i + 1;
  }
  int n_users = int(m_excludes.Length());
  record.users = entries<char*>(area, n_users);
  for (int i = 0; i < n_users; ++i) {
    record.users[i] = copy_text(area, m_excludes[unsigned(i)].user_name().c_str());
    record.user_count = i + 1;
  }
  int n_restrictions = int(m_restrictions.Length());
  record.restrictions = entries<vob_trtype_restriction_s>(area, n_restrictions);
  for (int i = 0; i < n_restrictions; ++i) {
    record.restrictions[i].mtype = m_restrictions[unsigned(i)].metatype().mtype();
    record.restrictions[i].dbid = m_restrictions[unsigned(i)].dbid();
  }
  // Restriction entries hold no text of their own, so nothing in the loop can run out of area and
  // one count after it is enough.
  record.restriction_count = n_restrictions;
  std::memset(record.ops, 0, sizeof record.ops);
  // The reverse of the loop in copy_data: operation 40 sets bit 7 of ops[1]. Order and duplicates
  // in m_operations are lost, and a number outside 1 to kMaxOperation is not written.
  for (int n = 1; n <= kMaxOperation; ++n)
    if (m_operations.Location(n) >= 0) record.ops[(n - 1) / 32] |= 1u << ((n - 1) % 32);
}
