/* Start-up of UID-based X tools: the application record, Mrm callback
 * registration, opening the tool's UID files from the product's UID
 * directory (or the developer directory named by UI_DEVIL) and fetching
 * widgets from the opened hierarchy. */
#ifndef VELO_UI_UID_H
#define VELO_UI_UID_H

#include "veloui_export.h"

#include <Mrm/MrmPublic.h>
#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a tool fills (partly through uiUtlInitAppStruct) and uiUtlInitialize
 * completes. */
typedef struct uiUtlAppStruct {
  const char *app_class;        /* class name for the toolkit's start */
  XrmOptionDescList options;    /* command-line options to parse */
  Cardinal num_options;
  int *argc;                    /* updated by the toolkit */
  char **argv;
  String *fallback_resources;   /* null-ended */
  ArgList args;                 /* resources of the top-level shell */
  Cardinal num_args;
  MrmRegisterArglist callbacks; /* names and procedures for MrmRegisterNames */
  short num_callbacks;
  char **uid_files;             /* relative to the UID directory */
  short num_uid_files;
  MrmHierarchy hierarchy;       /* set by uiUtlInitialize */
  XtAppContext app_context;     /* set by the toolkit's start */
  Widget top_level;             /* set by the toolkit's start */
} uiUtlAppStruct;

/* Stores class, argument count and vector, clears the optional fields, and
 * leaves hierarchy, context and top-level as they are. Returns the record. */
VELO_UI_EXPORT uiUtlAppStruct *uiUtlInitAppStruct(uiUtlAppStruct *record, const char *app_class,
                                                  int *argc, char **argv);
/* Starts the toolkit, loads the colour scheme, initialises Mrm, registers
 * the callbacks and opens the UID files; returns the hierarchy (also kept in
 * the record). Exits with status 1 when Mrm refuses. */
VELO_UI_EXPORT MrmHierarchy uiUtlInitialize(uiUtlAppStruct *record);
/* MrmRegisterNames; on refusal prints an error and exits with status 1. */
VELO_UI_EXPORT void uiUtlRegisterCallbacks(MrmRegisterArglist names, short count);
/* Opens the files (names relative to the UID directory): from UI_DEVIL when
 * set ("INSTALL" means the architecture's install tree), else from the
 * product's UID directory. On failure prints an error and exits with 1. */
VELO_UI_EXPORT MrmHierarchy uiUtlOpenHierarchy(char **files, short count);
/* Fetches the widget `index` under parent, named override (or index), left
 * unmanaged / managed. Exits with status 1 when it cannot be fetched. */
VELO_UI_EXPORT Widget uiUtlFetchUnmanagedWidget(MrmHierarchy hierarchy, const char *index,
                                                Widget parent, const char *override_name);
VELO_UI_EXPORT Widget uiUtlFetchWidget(MrmHierarchy hierarchy, const char *index, Widget parent,
                                       const char *override_name);

/* The architecture name from CPU ("unknown" when unset), read once; not to
 * be freed. */
VELO_UI_EXPORT const char *tbs_product_arch(void);

#ifdef __cplusplus
}
#endif

#endif
