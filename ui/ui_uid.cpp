// Start-up of UID-based X tools: Mrm registration, UID files from the
// product's or the developer's directory, widget fetching.
#include "ui_uid.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Mrm/MrmAppl.h>

#include "imsg.h"
#include "ui_uid_internal.h"
#include "pfm.h"
#include "tbs.h"
#include "ui_scheme.h"
#include "ui_util_msg.h"

namespace {

// Each UID path is built in a buffer of this size; longer ones count as
// files that cannot be found.
constexpr size_t kUidPathMax = 1024;

// UI_DEVIL, kept once it has been read with a value.
const char *g_devil = nullptr;

}  // namespace

// Without devil the product's directory is used, "INSTALL" picks the source tree for this
// architecture, and other values are the directory itself: "/tmp/uid" and "main.uid" give
// "/tmp/uid/main.uid".
bool ui_uid_path(char *buffer, size_t size, const char *devil, const char *file) {
  char dir[TBS_PRODUCT_DIR_MAX];
  int n;
  if (devil == nullptr)
    n = snprintf(buffer, size, "%s/%s", tbs_product_ui_uid_dir(dir, nullptr), file);
  else if (strcmp(devil, "INSTALL") == 0)
    n = snprintf(buffer, size, "/usr/src/velo/%s/lib/X11/uid/%s", tbs_product_arch(), file);
  else
    n = snprintf(buffer, size, "%s/%s", devil, file);
  // snprintf returns the length the whole path needs, without the null, so a path of 1023
  // characters fits 1024 bytes and one of 1024 is refused rather than used cut short.
  return n >= 0 && static_cast<size_t>(n) < size;
}

extern "C" {

// The text is copied at the first call, so later changes to CPU have no effect. It is shared by
// all callers and must not be freed.
const char *tbs_product_arch(void) {
  static const char *arch = nullptr;
  if (arch == nullptr) {
    const char *cpu = getenv("CPU");
    arch = strdup(cpu != nullptr ? cpu : "unknown");
  }
  return arch;
}

// Stores argc and argv as pointers, so both must stay valid until uiUtlInitialize has run.
// Options, callbacks and UID files start out empty; a caller that has some sets them between the
// two calls.
uiUtlAppStruct *uiUtlInitAppStruct(uiUtlAppStruct *record, const char *app_class, int *argc,
                                   char **argv) {
  if (record == nullptr) return nullptr;
  record->app_class = app_class;
  record->argc = argc;
  record->argv = argv;
  record->options = nullptr;
  record->num_options = 0;
  record->fallback_resources = nullptr;
  record->args = nullptr;
  record->num_args = 0;
  record->callbacks = nullptr;
  record->num_callbacks = 0;
  record->uid_files = nullptr;
  record->num_uid_files = 0;
  return record;
}

MrmHierarchy uiUtlInitialize(uiUtlAppStruct *record) {
  // The toolkit reads and rewrites the command line through both: without
  // either nothing is started.
  if (record == nullptr || record->argc == nullptr || record->argv == nullptr) return nullptr;
  record->top_level = XtAppInitialize(
      &record->app_context, record->app_class, record->options, record->num_options,
      record->argc, record->argv, record->fallback_resources, record->args, record->num_args);
  // The display exists only once the top-level shell has been made, so the scheme cannot be loaded
  // earlier.
  uiUtlLoadScheme(XtDisplay(record->top_level));
  XtGetApplicationResources(record->top_level, nullptr, nullptr, 0, nullptr, 0);
  // Mrm must be initialized before its other calls, and the callback names must be registered
  // before a widget that refers to them is fetched.
  MrmInitialize();
  uiUtlRegisterCallbacks(record->callbacks, record->num_callbacks);
  record->hierarchy = uiUtlOpenHierarchy(record->uid_files, record->num_uid_files);
  return record->hierarchy;
}

// Failure ends the process, so callers get no result to check.
void uiUtlRegisterCallbacks(MrmRegisterArglist names, short count) {
  // A count without its names is refused as Mrm refuses a bad list.
  if ((names == nullptr && count > 0) || MrmRegisterNames(names, count) != MrmSUCCESS) {
    imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table, UIUTL_MSG_REGISTER_CALLBACKS);
    pfm_exit(1);
  }
}

MrmHierarchy uiUtlOpenHierarchy(char **files, short count) {
  if (g_devil == nullptr) {
    const char *value = getenv("UI_DEVIL");
    if (value != nullptr) g_devil = strdup(value);
  }
  int n = count > 0 ? count : 0;
  if (files == nullptr && n > 0) {
    imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table, UIUTL_MSG_UID_NOT_FOUND);
    pfm_exit(1);
  }
  // The extra slot keeps the request above zero bytes, so that with no files a null result still
  // means failure. Zeroed slots let the cleanup free entries that were never filled.
  char **paths = static_cast<char **>(calloc(n + 1, sizeof(char *)));
  bool fits = paths != nullptr;
  for (int i = 0; fits && i < n; ++i) {
    paths[i] = static_cast<char *>(malloc(kUidPathMax));
    fits = paths[i] != nullptr && ui_uid_path(paths[i], kUidPathMax, g_devil, files[i]);
  }
  MrmHierarchy hierarchy = nullptr;
  // A path that is too long or a failed allocation skips Mrm and is reported as a UID file not
  // found.
  Cardinal result =
      fits ? MrmOpenHierarchy(n, paths, nullptr, &hierarchy) : static_cast<Cardinal>(MrmNOT_FOUND);
  for (int i = 0; paths != nullptr && i < n; ++i) free(paths[i]);
  free(paths);
  if (result == MrmSUCCESS) return hierarchy;
  imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table,
             result == MrmNOT_FOUND ? UIUTL_MSG_UID_NOT_FOUND : UIUTL_MSG_OPEN_HIERARCHY);
  pfm_exit(1);
}

// Returns the widget unmanaged, so the caller can still change it before it is laid out and shown.
// Callers need no null check, as a failed fetch ends the process.
Widget uiUtlFetchUnmanagedWidget(MrmHierarchy hierarchy, const char *index, Widget parent,
                                 const char *override_name) {
  if (index == nullptr) pfm_exit(1);  // as for a fetch Mrm refuses
  Widget widget = nullptr;
  MrmType widget_class = 0;
  // Without an override the widget is named after its index: "dialog" alone gives a widget
  // "dialog", while the override "dialog2" lets a second copy carry a name of its own.
  Cardinal result = MrmFetchWidgetOverride(
      hierarchy, const_cast<String>(index), parent,
      const_cast<String>(override_name != nullptr ? override_name : index), nullptr, 0, &widget,
      &widget_class);
  if (result != MrmSUCCESS) pfm_exit(1);
  return widget;
}

Widget uiUtlFetchWidget(MrmHierarchy hierarchy, const char *index, Widget parent,
                        const char *override_name) {
  Widget widget = uiUtlFetchUnmanagedWidget(hierarchy, index, parent, override_name);
  XtManageChild(widget);
  return widget;
}

}  // extern "C"
