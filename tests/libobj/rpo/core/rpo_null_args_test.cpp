// Every exported function of libvelorpo that takes a pointer, given a null
// one: a null text or array is none (an absent value, nothing added, the
// empty name's failure); a null body gives a handle without a body, and
// stands for the empty value where a body is compared with it; a null
// outside handle fails with a status and is never handed on. Never a
// signal. The table is checked against what the shared library exports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "libvelorpo.h"
#include "rpo_attribute_type_info.h"
#include "rpo_file_sys_obj.h"
#include "rpo_host_rep.h"
#include "rpo_hyperlink_arrow_rep.h"
#include "rpo_hyperlink_composite_rep.h"
#include "rpo_name_resolver.h"
#include "rpo_named_obj.h"
#include "rpo_region_rep.h"
#include "rpo_registry_entry_object_rep.h"
#include "rpo_registry_entry_tag_rep.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_trigger_type_action.h"
#include "rpo_type_obj.h"
#include "rpo_value.h"
#include "rpo_view.h"
#include "rpo_view_handle.h"
#include "rpo_view_handle_rep.h"
#include "rpo_view_private_rep.h"
#include "rpo_view_rep.h"
#include "rpo_view_root_rep.h"
#include "rpo_view_tag_rep.h"
#include "rpo_vob_handle.h"
#include "rpo_vob_handle_rep.h"
#include "rpo_vob_object_rep.h"
#include "rpo_vob_region_factory.h"
#include "rpo_vob_region_rep.h"
#include "rpo_vob_region_update_rep.h"
#include "rpo_vob_registry_object_rep.h"
#include "rpo_vob_registry_rep.h"
#include "rpo_vob_registry_tag_rep.h"
#include "rpo_vob_rep.h"
#include "rpo_vob_rgy_obj_factory.h"
#include "rpo_vob_rgy_tag_factory.h"
#include "rpo_vob_symlink.h"
#include "rpo_vob_tag.h"
#include "rpo_vob_tag_rep.h"
#include "support/null_table.h"

namespace {

using velo_test::NullExempt;
using velo_test::NullRow;

// Lists exported functions by signature and runs code that passes them a null. In the test, a row
// joins a group of signatures, a description and a procedure, while the list here gives those that
// are not run, with the reason. The two lists are first compared with what the library exports.
// Then each row runs in a freshly reset simulation, and at its end the simulated outside libraries
// must have recorded no misuse. Small templates above the test cover the checks that repeat for
// many classes.
const std::vector<NullExempt> kNotTaken = {
    {{"RPO_FileSysObjRep::bind_resolved(GCL_Status&, vob_vob_h_t_struct*, unsigned int, "
      "RPO_ObjSelector const&)",
      "RPO_FileSysObjRep::require_metatype(GCL_Status&, bool (*)(int), int, int)",
      "RPO_FileSysObjRep::resolve_generally(GCL_Status&, RPO_ObjSelector const&, bool (*)(int), "
      "int)",
      "RPO_HyperlinkRep::find(GCL_Status&, int, vob_vob_h_t_struct*, unsigned int, RPO_Vob "
      "const*, RPO_Vob const*)",
      "RPO_Event::copy_info(RPO_EventInfo const*)",
      "RPO_Event::replace_info(RPO_EventInfo const*) const",
      "RPO_EventInfo::fill_current(vob_vob_h_t_struct*, bool, GCL_String const&)",
      "RPO_RgyFactory::keep_unreadable(rgy_entry_h_t_struct*, RPO_RegistryEntry const&, int)",
      "RPO_VobRegistryObjectRep::has_attribute(GCL_Status&, char const*) const",
      "RPO_Value::compare(GCL_Status&, RPO_Value const&, int*) const"},
     "private and protected members"},
    {{"RPO_InfoStgArea::set_hold_test(bool (*)())",
      "RPO_ElementFactory::create(GCL_Status&, RPO_ViewTag const&, GCL_Pathname const&, "
      "GCL_String const&, unsigned int&, RPO_Vob&, int (*)(char*, void*, int, "
      "vob_utl_co_ver_info_s*, int, int, int*), void*)",
      "RPO_ElementFactory::create_and_master(GCL_Status&, RPO_ViewTag const&, GCL_Pathname "
      "const&, GCL_String const&, unsigned int&, RPO_Vob&, int (*)(char*, void*, int, "
      "vob_utl_co_ver_info_s*, int, int, int*), void*)"},
     "procedures and their data, handed on unchanged (null: none)"},
    {{"RPO_Hyperlink::RPO_Hyperlink(GCL_Status&, RPO_Vob const&, unsigned int const&, void*)",
      "RPO_HyperlinkRep::RPO_HyperlinkRep(GCL_Status&, RPO_Vob const&, unsigned int const&, "
      "void*)"},
     "the last word only picks the overload and is never read"},
    {{"libvelorpo_copyright_array", "libvelorpo_print_verid"}, "no pointer argument"},
};

// A handle made from a null body holds none, and equals another such.
template <class Handle, class Rep>
void expect_bodiless() {
  // The cast picks the constructor. A bare nullptr would not do for a class such as RPO_Vob, which
  // takes both a body and a const body.
  Handle handle(static_cast<Rep*>(nullptr));
  EXPECT_EQ(RPO_NameResolver::body(&handle), nullptr);
  // Comparing two handles without bodies must give an answer without reading through either
  // pointer.
  EXPECT_TRUE(handle == Handle(static_cast<Rep*>(nullptr)));
}

// The null body compared with none: equal, both the empty value.
template <class Rep>
void expect_empty_is_none() {
  // The cast gives the argument the type const GCL_Body*, which is the overload that the table
  // lists.
  EXPECT_TRUE(Rep::null_instance()->operator==(static_cast<const GCL_Body*>(nullptr)));
}

// A body made empty, then read from no entry.
template <class Handle, class Rep>
void read_again(GCL_Status& st) {
  Handle handle(new Rep());
  // The parameter is a reference to a constant pointer, so the literal null can be passed
  // directly. The new body has read nothing before, so a failure in st comes from this read.
  handle.body()->read_entry(st, nullptr);
}

// A status that failed, checked and emptied for the next call.
void expect_failed(GCL_Status& st, const char* what) {
  EXPECT_FALSE(st.is_ok()) << what;
  // Without the reset, the next check would pass on the failure left here, even if its own call
  // had succeeded.
  st.reset(0);
}

TEST(RpoNullArgs, EveryExportAnswersANullWithItsFailure) {
  // The nulls have the types of the outside handles, because the functions take references to such
  // pointers and a typed null selects the right overload.
  rgy_entry_h_t_struct* no_entry = nullptr;
  vob_vob_h_t_struct* no_vob = nullptr;
  view_server_handle* no_view = nullptr;
  // A long signature is split over several literals that the compiler joins, and a comma ends it.
  // A comma left out would merge two signatures into one name that matches no export, so both
  // functions would count as missing.
  const std::vector<NullRow> rows = {
      {{"RPO_AttributeTypeInfo::RPO_AttributeTypeInfo(int, char const*, char const*, bool, char "
        "const*, bool, GCL_StringList const&)",
        "RPO_AttributeTypeInfo::SetDefault(char const*)",
        "RPO_AttributeTypeInfo::SetGreaterThan(char const*, bool)",
        "RPO_AttributeTypeInfo::SetLessThan(char const*, bool)",
        "RPO_AttributeTypeInfo::SetEnumValues(int, vob_value_s*)"},
       "an attribute definition given null texts and a null enumeration",
       [] {
         // A null text is kept as absent: the getters give back null and not an empty string.
         RPO_AttributeTypeInfo info(2, nullptr, nullptr, true, nullptr, true, GCL_StringList::nil);
         EXPECT_EQ(info.default_value(), nullptr);
         EXPECT_EQ(info.greater_than(), nullptr);
         // A value is set first and then replaced by null, which shows that null clears it. On a
         // fresh object, a setter that ignored null would look the same.
         info.SetDefault("1");
         info.SetDefault(nullptr);
         info.SetGreaterThan("0", true);
         info.SetGreaterThan(nullptr, false);
         info.SetLessThan("9", false);
         info.SetLessThan(nullptr, true);
         EXPECT_EQ(info.default_value(), nullptr);
         EXPECT_EQ(info.greater_than(), nullptr);
         EXPECT_EQ(info.less_than(), nullptr);
         // The flag comes from the last call and is kept apart from the text: it is true although
         // the limit itself is now null.
         EXPECT_TRUE(info.less_or_equal());
         // A count of 2 with no array behind it must not be followed, and a negative count must
         // not be taken for a large one. Both add nothing.
         info.SetEnumValues(2, nullptr);
         info.SetEnumValues(-1, nullptr);
         EXPECT_EQ(info.enum_values().Length(), 0u) << "nothing to add";
       }},
      {{"RPO_TriggerTypeAction::RPO_TriggerTypeAction(GCL_Status&, int, char const*)",
        "RPO_NameResolver::resolve(GCL_Status&, GCL_HandleBase*&, char const*)",
        "RPO_NameResolver::body(GCL_HandleBase*)"},
       "an action and a name that are null",
       [] {
         GCL_Status st;
         // A null text is accepted here and becomes an empty one, with a good status. The null
         // name below is different: it fails as a name that is not found.
         RPO_TriggerTypeAction action(st, 1, nullptr);
         EXPECT_TRUE(st.is_ok());
         EXPECT_EQ(action.text().length(), 0u);
         GCL_HandleBase* found = nullptr;
         RPO_NameResolver().resolve(st, found, nullptr);
         EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
         EXPECT_EQ(found, nullptr);
         // The cast gives the null the handle type of the parameter; without a handle there is no
         // body to return.
         EXPECT_EQ(RPO_NameResolver::body(static_cast<GCL_HandleBase*>(nullptr)), nullptr);
       }},
      {{"RPO_Region::RPO_Region(RPO_RegionRep*)", "RPO_VobRegion::RPO_VobRegion(RPO_VobRegionRep*)",
        "RPO_RegistryEntry::RPO_RegistryEntry(RPO_RegistryEntryRep*)",
        "RPO_RegistryEntryTag::RPO_RegistryEntryTag(RPO_RegistryEntryTagRep*)",
        "RPO_RegistryEntryObject::RPO_RegistryEntryObject(RPO_RegistryEntryObjectRep*)",
        "RPO_VobRegistryTag::RPO_VobRegistryTag(RPO_VobRegistryTagRep*)",
        "RPO_VobRegistryObject::RPO_VobRegistryObject(RPO_VobRegistryObjectRep*)",
        "RPO_VobTag::RPO_VobTag(RPO_VobTagRep*)", "RPO_ViewTag::RPO_ViewTag(RPO_ViewTagRep*)",
        "RPO_Vob::RPO_Vob(RPO_VobRep*)", "RPO_Vob::RPO_Vob(RPO_VobRep const*)",
        "RPO_View::RPO_View(RPO_ViewRep*)", "RPO_VobObject::RPO_VobObject(RPO_VobObjectRep*)",
        "RPO_NamedObj::RPO_NamedObj(RPO_VobObjectRep*)",
        "RPO_TypeObj::RPO_TypeObj(RPO_VobObjectRep*)",
        "RPO_FileSysObj::RPO_FileSysObj(RPO_VobObjectRep*)",
        "RPO_VobSymlink::RPO_VobSymlink(RPO_VobObjectRep*)"},
       "handles made from a null body: none held",
       [] {
         // One call stands for each signature above, in the same order, so a new handle class
         // needs a line in both lists.
         expect_bodiless<RPO_Region, RPO_RegionRep>();
         expect_bodiless<RPO_VobRegion, RPO_VobRegionRep>();
         expect_bodiless<RPO_RegistryEntry, RPO_RegistryEntryRep>();
         // kind() has to answer although there is no body to ask, and 7 is what such an entry
         // reports.
         EXPECT_EQ(RPO_RegistryEntry(static_cast<RPO_RegistryEntryRep*>(nullptr)).kind(), 7);
         expect_bodiless<RPO_RegistryEntryTag, RPO_RegistryEntryTagRep>();
         expect_bodiless<RPO_RegistryEntryObject, RPO_RegistryEntryObjectRep>();
         expect_bodiless<RPO_VobRegistryTag, RPO_VobRegistryTagRep>();
         expect_bodiless<RPO_VobRegistryObject, RPO_VobRegistryObjectRep>();
         expect_bodiless<RPO_VobTag, RPO_VobTagRep>();
         expect_bodiless<RPO_ViewTag, RPO_ViewTagRep>();
         expect_bodiless<RPO_Vob, RPO_VobRep>();
         // The const type selects the second constructor of RPO_Vob, which has its own signature
         // in the list.
         expect_bodiless<RPO_Vob, const RPO_VobRep>();
         expect_bodiless<RPO_View, RPO_ViewRep>();
         expect_bodiless<RPO_VobObject, RPO_VobObjectRep>();
         // This class and the three after it are built from the body of a VOB object, so the same
         // body type is given with different handles.
         expect_bodiless<RPO_NamedObj, RPO_VobObjectRep>();
         expect_bodiless<RPO_TypeObj, RPO_VobObjectRep>();
         expect_bodiless<RPO_FileSysObj, RPO_VobObjectRep>();
         expect_bodiless<RPO_VobSymlink, RPO_VobObjectRep>();
       }},
      {{"RPO_VobRep::operator==(GCL_Body const*) const",
        "RPO_HostRep::operator==(GCL_Body const*) const",
        "RPO_ViewRep::operator==(GCL_Body const*) const",
        "RPO_RegionRep::operator==(GCL_Body const*) const",
        "RPO_VobTagRep::operator==(GCL_Body const*) const",
        "RPO_ViewTagRep::operator==(GCL_Body const*) const",
        "RPO_ViewRootRep::operator==(GCL_Body const*) const",
        "RPO_VobHandleRep::operator==(GCL_Body const*) const",
        "RPO_VobObjectRep::operator==(GCL_Body const*) const",
        "RPO_VobRegionRep::operator==(GCL_Body const*) const",
        "RPO_ViewHandleRep::operator==(GCL_Body const*) const",
        "RPO_ViewPrivateRep::operator==(GCL_Body const*) const",
        "RPO_VobRegistryRep::operator==(GCL_Body const*) const",
        "RPO_RegistryEntryRep::operator==(GCL_Body const*) const",
        "RPO_HyperlinkArrowRep::operator==(GCL_Body const*) const",
        "RPO_VobRegionUpdateRep::operator==(GCL_Body const*) const",
        "RPO_RegistryEntryTagRep::operator==(GCL_Body const*) const",
        "RPO_HyperlinkCompositeRep::operator==(GCL_Body const*) const"},
       "null bodies compared with none: the empty value",
       [] {
         // The 18 calls follow the 18 signatures above in the same order.
         expect_empty_is_none<RPO_VobRep>();
         expect_empty_is_none<RPO_HostRep>();
         expect_empty_is_none<RPO_ViewRep>();
         expect_empty_is_none<RPO_RegionRep>();
         expect_empty_is_none<RPO_VobTagRep>();
         expect_empty_is_none<RPO_ViewTagRep>();
         expect_empty_is_none<RPO_ViewRootRep>();
         expect_empty_is_none<RPO_VobHandleRep>();
         expect_empty_is_none<RPO_VobObjectRep>();
         expect_empty_is_none<RPO_VobRegionRep>();
         expect_empty_is_none<RPO_ViewHandleRep>();
         expect_empty_is_none<RPO_ViewPrivateRep>();
         expect_empty_is_none<RPO_VobRegistryRep>();
         expect_empty_is_none<RPO_RegistryEntryRep>();
         expect_empty_is_none<RPO_HyperlinkArrowRep>();
         expect_empty_is_none<RPO_VobRegionUpdateRep>();
         expect_empty_is_none<RPO_RegistryEntryTagRep>();
         expect_empty_is_none<RPO_HyperlinkCompositeRep>();
       }},
      {{"RPO_RegistryEntryRep::RPO_RegistryEntryRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_RegistryEntryRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_RegistryEntryTagRep::RPO_RegistryEntryTagRep(GCL_Status&, rgy_entry_h_t_struct* "
        "const&)",
        "RPO_RegistryEntryTagRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_RegistryEntryObjectRep::RPO_RegistryEntryObjectRep(GCL_Status&, "
        "rgy_entry_h_t_struct* const&)",
        "RPO_RegistryEntryObjectRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_RegionRep::RPO_RegionRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_RegionRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegion::RPO_VobRegion(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegionRep::RPO_VobRegionRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegistryTag::RPO_VobRegistryTag(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegistryTagRep::RPO_VobRegistryTagRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegistryTagRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegistryObject::RPO_VobRegistryObject(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRegistryObjectRep::RPO_VobRegistryObjectRep(GCL_Status&, rgy_entry_h_t_struct* "
        "const&)",
        "RPO_VobRegistryObjectRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobTag::RPO_VobTag(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobTagRep::RPO_VobTagRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobTagRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_ViewTag::RPO_ViewTag(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_ViewTagRep::RPO_ViewTagRep(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_ViewTagRep::read_entry(GCL_Status&, rgy_entry_h_t_struct* const&)",
        "RPO_VobRgyTagFactory::construct_entry(GCL_Status&, rgy_entry_h_t_struct* const&, "
        "RPO_RegistryEntry&)",
        "RPO_VobRgyObjFactory::construct_entry(GCL_Status&, rgy_entry_h_t_struct* const&, "
        "RPO_RegistryEntry&)",
        "RPO_VobRegionFactory::construct_entry(GCL_Status&, rgy_entry_h_t_struct* const&, "
        "RPO_RegistryEntry&)",
        "RPO_RgyEntryInfo::release(rgy_entry_h_t_struct*&)"},
       "registry entries read from no entry: each fails",
       [no_entry] {
         using Read = std::function<void(GCL_Status&)>;
         // Pairs a label with a call that must fail. Where the handle class can read an entry
         // itself, it is tried both ways: through its own constructor and through a body made
         // first. The procedures refer to no_entry of the enclosing lambda, so they must run
         // before it returns, as the loop below does.
         const std::pair<const char*, Read> reads[] = {
             {"entry",
              [&](GCL_Status& st) {
                // The constructor reports its failure through st and does not throw, so new still
                // yields an object, and the handle is there to take it.
                RPO_RegistryEntry made(new RPO_RegistryEntryRep(st, no_entry));
              }},
             {"entry tag",
              [&](GCL_Status& st) {
                RPO_RegistryEntryTag made(new RPO_RegistryEntryTagRep(st, no_entry));
              }},
             {"entry object",
              [&](GCL_Status& st) {
                RPO_RegistryEntryObject made(new RPO_RegistryEntryObjectRep(st, no_entry));
              }},
             {"region", [&](GCL_Status& st) { RPO_Region made(new RPO_RegionRep(st, no_entry)); }},
             {"VOB region", [&](GCL_Status& st) { RPO_VobRegion made(st, no_entry); }},
             {"VOB region body",
              [&](GCL_Status& st) { RPO_VobRegion made(new RPO_VobRegionRep(st, no_entry)); }},
             {"VOB registry tag", [&](GCL_Status& st) { RPO_VobRegistryTag made(st, no_entry); }},
             {"VOB registry tag body",
              [&](GCL_Status& st) {
                RPO_VobRegistryTag made(new RPO_VobRegistryTagRep(st, no_entry));
              }},
             {"VOB registry object",
              [&](GCL_Status& st) { RPO_VobRegistryObject made(st, no_entry); }},
             {"VOB registry object body",
              [&](GCL_Status& st) {
                RPO_VobRegistryObject made(new RPO_VobRegistryObjectRep(st, no_entry));
              }},
             {"VOB tag", [&](GCL_Status& st) { RPO_VobTag made(st, no_entry); }},
             {"VOB tag body",
              [&](GCL_Status& st) { RPO_VobTag made(new RPO_VobTagRep(st, no_entry)); }},
             {"view tag", [&](GCL_Status& st) { RPO_ViewTag made(st, no_entry); }},
             {"view tag body",
              [&](GCL_Status& st) { RPO_ViewTag made(new RPO_ViewTagRep(st, no_entry)); }},
             {"entry read again", read_again<RPO_RegistryEntry, RPO_RegistryEntryRep>},
             {"entry tag read again", read_again<RPO_RegistryEntryTag, RPO_RegistryEntryTagRep>},
             {"entry object read again",
              read_again<RPO_RegistryEntryObject, RPO_RegistryEntryObjectRep>},
             {"region read again", read_again<RPO_Region, RPO_RegionRep>},
             {"VOB registry tag read again", read_again<RPO_VobRegistryTag, RPO_VobRegistryTagRep>},
             {"VOB registry object read again",
              read_again<RPO_VobRegistryObject, RPO_VobRegistryObjectRep>},
             {"VOB tag read again", read_again<RPO_VobTag, RPO_VobTagRep>},
             {"view tag read again", read_again<RPO_ViewTag, RPO_ViewTagRep>},
             {"tag factory",
              [&](GCL_Status& st) {
                // The factory fills an entry given by the caller, so an empty one is supplied.
                // Only the status is checked afterwards.
                RPO_RegistryEntry out;
                RPO_VobRgyTagFactory(GCL_String("r")).construct_entry(st, no_entry, out);
              }},
             {"object factory",
              [&](GCL_Status& st) {
                RPO_RegistryEntry out;
                RPO_VobRgyObjFactory().construct_entry(st, no_entry, out);
              }},
             {"region factory",
              [&](GCL_Status& st) {
                RPO_RegistryEntry out;
                RPO_VobRegionFactory().construct_entry(st, no_entry, out);
              }},
         };
         for (const auto& [what, read] : reads) {
           // A fresh status for each call keeps one failure from hiding a later call that wrongly
           // succeeds.
           GCL_Status st;
           read(st);
           EXPECT_FALSE(st.is_ok()) << what;
         }
         // release() takes a reference to a pointer that it may change. The captured no_entry is
         // constant inside this lambda and could not be passed, hence a variable of its own.
         rgy_entry_h_t_struct* none = nullptr;
         RPO_RgyEntryInfo::release(none);
         EXPECT_EQ(none, nullptr);
       }},
      {{"RPO_Vob::RPO_Vob(GCL_Status&, vob_vob_h_t_struct* const&)",
        "RPO_VobRep::RPO_VobRep(GCL_Status&, vob_vob_h_t_struct* const&)",
        "RPO_VobHandle::RPO_VobHandle(vob_vob_h_t_struct* const&)"},
       "a VOB opened from no handle fails; a handle holder of none holds none",
       [no_vob] {
         GCL_Status st;
         { RPO_Vob vob(st, no_vob); }
         // This also empties the status, so the failure expected next belongs to the body's
         // constructor alone.
         expect_failed(st, "VOB");
         { RPO_Vob vob(new RPO_VobRep(st, no_vob)); }
         expect_failed(st, "VOB body");
         // A holder has no status to report through. It accepts the null and gives it back.
         RPO_VobHandle holder(no_vob);
         EXPECT_EQ(holder.handle(), nullptr);
       }},
      {{"RPO_View::RPO_View(GCL_Status&, view_server_handle* const&)",
        "RPO_ViewRep::RPO_ViewRep(GCL_Status&, view_server_handle* const&)",
        "RPO_ViewRep::handle(GCL_Status&, view_server_handle*&) const",
        "RPO_ViewHandle::RPO_ViewHandle(view_server_handle*&)",
        "RPO_ViewHandleRep::RPO_ViewHandleRep(view_server_handle* const&)"},
       "a view of no server handle: its server asked of it fails",
       [no_view] {
         GCL_Status st;
         RPO_View view(st, no_view);
         // The call below writes to this pointer, so it needs a copy that is not constant.
         view_server_handle* out = no_view;
         // The constructor's own status is not examined. The failure is expected here, when the
         // view is asked for its server, and the pointer must still be null afterwards.
         view.handle(st, out);
         expect_failed(st, "view's server");
         EXPECT_EQ(out, nullptr);
         // The status was emptied above, so the same check can be repeated for a view built from a
         // body.
         RPO_View body(new RPO_ViewRep(st, no_view));
         body.handle(st, out);
         expect_failed(st, "view body's server");
         // The holder's constructor takes a reference to a pointer that is not constant, so
         // neither a literal null nor the captured one would fit.
         view_server_handle* none = nullptr;
         RPO_ViewHandle holder(none);
         EXPECT_EQ(holder.handle(), nullptr);
       }},
      {{"libvelorpo_sprintf_verid"},
       "libvelorpo_sprintf_verid(null): the length, nothing written",
       [] {
         char line[LIBVELO_VERID_BUFSIZE];
         // The length returned for null must equal that of the call that really writes the line
         // into the buffer.
         EXPECT_EQ(libvelorpo_sprintf_verid(nullptr), libvelorpo_sprintf_verid(line));
       }},
  };
  // This comes before the rows run. A new export that takes a pointer has to be entered in rows
  // or, with a reason, in kNotTaken.
  velo_test::expect_rows_cover_pointer_exports({VELO_LIBVELORPO_PATH}, rows, kNotTaken);
  velo_test::run_null_rows(rows, [](const std::function<void()>& row) {
    // The reset comes first, so misuses recorded by an earlier row are not charged to this one.
    sim_test::reset();
    row();
    // The list is compared with an empty one and not only tested for emptiness, so a failure
    // prints the misuses themselves. It catches a null handed on even where the function also
    // returned the expected failure.
    EXPECT_EQ(sim_test::misuses(), std::vector<std::string>())
        << "a null reached an outside library";
  });
}

}  // namespace
