// RPO_ElementFactory: makes a new element at a pathname in a view, making
// and checking out parent directories as its hooks allow, and checking the
// initial version out and in. Programs derive from it and answer its
// requests, comments, observers and element-type choice. The state is
// protected so that a derived factory can read it after a run (among it the
// moved-aside pathname of view-private data that could not go back).
#ifndef VELO_RPO_ELEMENT_FACTORY_H
#define VELO_RPO_ELEMENT_FACTORY_H

#include "gcl_pathname.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_element_type.h"
#include "rpo_view_tag.h"
#include "rpo_vob.h"
#include "velorpo_export.h"

struct vob_utl_co_ver_info_s;
struct fileutl_hold_t;
class RPO_EventInfo;

class VELORPO_API RPO_ElementFactory {
 public:
  typedef int (*CheckoutCallback)(char*, void*, int, vob_utl_co_ver_info_s*, int, int, int*);

  // A directory version made and checked out while parents are made, to be
  // checked in later. Equal when the pathnames are.
  class VELORPO_API CheckinVersion {
   public:
    CheckinVersion() {}
    CheckinVersion(const GCL_Pathname& pathname, unsigned int element_dbid, unsigned int version_dbid)
        : m_pathname(pathname), m_element_dbid(element_dbid), m_version_dbid(version_dbid) {}
    bool operator==(const CheckinVersion& other) const {
      return m_pathname.path() == other.m_pathname.path();
    }
    GCL_Pathname m_pathname;
    unsigned int m_element_dbid = 0;
    unsigned int m_version_dbid = 0;
  };

  RPO_ElementFactory();
  virtual ~RPO_ElementFactory();

  // Hooks, in slot order.
  virtual bool quit_request() const;
  virtual void element_mkelem_comment(const GCL_Pathname& path, GCL_String& comment) const;
  virtual void element_initial_version_checkout_comment(const GCL_Pathname& path, GCL_String& comment) const;
  virtual void element_initial_version_checkin_comment(const GCL_Pathname& path, GCL_String& comment) const;
  virtual bool parent_checkout_request(const GCL_Pathname& dir) const;
  virtual bool parent_checkin_request(const GCL_Pathname& dir) const;
  virtual bool element_initial_version_checkout_request(const GCL_Pathname& path) const;
  virtual bool element_initial_version_checkin_request(const GCL_Pathname& path) const;
  virtual bool parent_mkelem_request(const GCL_Pathname& dir) const;
  virtual void element_type_request(const GCL_Pathname& path, RPO_ElementType& type, bool& defaulted) const;
  virtual void element_mkelem_observe(const GCL_Pathname& path, const GCL_Status& st, const RPO_Vob& vob,
                                      const unsigned& dbid) const;
  virtual void element_initial_version_checkout_observe(const GCL_Pathname& path, const GCL_Status& st,
                                                        const RPO_Vob& vob, const unsigned& dbid) const;
  virtual void element_initial_version_checkin_observe(const GCL_Pathname& path, const GCL_Status& st,
                                                       const RPO_Vob& vob, const unsigned& dbid) const;
  virtual void parent_mkelem_observe(const GCL_Pathname& dir, const GCL_Status& st, const RPO_Vob& vob,
                                     const unsigned& dbid) const;
  virtual void parent_checkout_observe(const GCL_Pathname& dir, const GCL_Status& st, const RPO_Vob& vob,
                                       const unsigned& dbid) const;
  virtual void parent_checkin_observe(const GCL_Pathname& dir, const GCL_Status& st, const RPO_Vob& vob,
                                      const unsigned& dbid) const;
  virtual void parent_mkelem_begin_observe(const GCL_Pathname& dir) const;
  virtual void parent_mkelem_end_observe(const GCL_Pathname& dir, const GCL_Status& st) const;
  virtual void parent_checkout_comment(const GCL_Pathname& dir, GCL_String& comment) const;
  virtual void parent_checkin_comment(const GCL_Pathname& dir, GCL_String& comment) const;

  // Makes the element at pathname; the outs are written once it exists.
  void create(GCL_Status& st, const RPO_ViewTag& view_tag, const GCL_Pathname& pathname,
              const GCL_String& comment, unsigned int& element_dbid, RPO_Vob& vob,
              CheckoutCallback callback, void* callback_data);
  // The same, mastering: every creation and checkout of the run is marked.
  void create_and_master(GCL_Status& st, const RPO_ViewTag& view_tag, const GCL_Pathname& pathname,
                         const GCL_String& comment, unsigned int& element_dbid, RPO_Vob& vob,
                         CheckoutCallback callback, void* callback_data);

 protected:
  void common_init();
  bool is_directory(GCL_Status& st, const GCL_Pathname& path) const;
  // Asks quit_request; on yes prints warning 34, sets RPO_E_FAILED and answers
  // true.
  bool quit(GCL_Status& st) const;

  void create_elem(GCL_Status& st);
  void element_initial_version_checkout(GCL_Status& st);
  void element_initial_version_checkin(GCL_Status& st);
  void checkout(GCL_Status& st, const GCL_String& pathname, const GCL_String& source,
                const unsigned int& element, const unsigned int& version, const RPO_EventInfo& event,
                unsigned int& checked_out);
  void checkin(GCL_Status& st, const GCL_Pathname& pathname, const unsigned int& element,
               const unsigned int& branch, const RPO_EventInfo& event);
  void print_state() const;
  void restore_view_private_data(GCL_Status& st);
  // Takes what now stands at m_pathname as the copy that the run checked
  // out there: the restore moves data back into that and nothing else.
  void remember_checked_out_copy();

  void parent_resolve(GCL_Status& st, const GCL_Pathname& dir);
  void parent_mkelem(GCL_Status& st, const GCL_Pathname& dir);
  void parent_checkout(GCL_Status& st, const GCL_Pathname& dir);
  void parent_checkin(GCL_Status& st, const GCL_Pathname& dir, const unsigned int& version);

  GCL_String m_comment;
  GCL_Pathname m_pathname;
  GCL_Pathname m_moved_pathname;
  RPO_ViewTag m_view_tag;
  bool m_making_parents = false;
  bool m_master = false;
  unsigned int m_parent_dbid = 0;
  unsigned int m_checkout_parent_dbid = 0;
  unsigned int m_element_dbid = 0;
  unsigned int m_version_dbid = 0;
  RPO_Vob m_vob;
  CheckoutCallback m_checkout_callback = nullptr;
  void* m_callback_data = nullptr;

  static const GCL_String m_eltype_kind;
  static const GCL_String m_file_type;
  static const GCL_String m_directory_type;
  static const GCL_String m_mkelem_suffix;

 private:
  // The element type of that name in m_vob (null when there is none).
  RPO_ElementType lookup_type(const GCL_String& name) const;
  // is_directory, telling also whether the failure was a missing entry.
  bool examine(GCL_Status& st, const GCL_Pathname& path, bool& missing) const;
  // The steps of create up to its end; true when every step succeeded.
  bool run(GCL_Status& st, const GCL_Pathname& absolute, unsigned int& element_dbid, RPO_Vob& vob);
  void parent_mkelem_steps(GCL_Status& st, const GCL_Pathname& dir);
  // Data set aside for an element that will not need it goes back to its
  // place as one entry, never over anything; the caller's status is left
  // as it is.
  void put_back_view_private_data();
  void forget_checked_out_copy();

  // A hold on the copy remember_checked_out_copy found; null when none is
  // held.
  fileutl_hold_t* m_copy = nullptr;

  RPO_ElementFactory(const RPO_ElementFactory&) = delete;
  RPO_ElementFactory& operator=(const RPO_ElementFactory&) = delete;
};

#endif
