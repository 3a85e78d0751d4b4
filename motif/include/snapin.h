/* Snap-in menus: a caller's tree of menu entries made into Motif cascade and
 * push buttons, and the snap-in's abort pop-up. The records are the
 * caller's; every field is one pointer-sized word. */
#ifndef VELO_SNAPIN_H
#define VELO_SNAPIN_H

#include "velomotif_export.h"

#include <stdint.h>
#include <X11/Intrinsic.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What an entry does; active when either action word is non-zero. */
typedef struct SnapinItemData {
  XtPointer reserved0;
  const char *label; /* shown instead of the entry name, or null */
  XtPointer reserved2;
  XtPointer reserved3;
  intptr_t action1;
  XtPointer reserved5;
  intptr_t action2;
} SnapinItemData;

typedef struct SnapinTreeNode {
  struct SnapinTreeNode *next;  /* next sibling, null ends the level */
  struct SnapinTreeNode *child; /* first child, null for a leaf */
  const char *name;             /* entry (widget) name */
  SnapinItemData *data;         /* or null */
  Widget button;                /* written by the builder */
  Widget pulldown;              /* written by the builder, for nodes with children */
} SnapinTreeNode;

typedef struct SnapinMenuRoot {
  struct SnapinMenuRoot *next; /* null ends the list */
  SnapinTreeNode *first;
  XtPointer reserved2;
  XtPointer reserved3;
  Widget parent; /* menu bar or menu pane the entries go into */
} SnapinMenuRoot;

typedef struct SnapinRecord {
  XtPointer reserved0;
  SnapinMenuRoot *first;
} SnapinRecord;

/* Called for an activated entry with its button, item data and event. */
typedef void (*SnapinCallback)(Widget button, XtPointer item_data, XEvent *event);

/* Builds every root's entries; `callback` serves every snap-in button made
 * so far and later. */
VELO_MOTIF_EXPORT void snapinMotifCreate(SnapinRecord *snapin, SnapinCallback callback);
/* The snap-in abort pop-up (a transient shell "abortDialog" showing
 * "Running..." with a Cancel button), made on first use; later calls return
 * it and ignore their arguments. */
VELO_MOTIF_EXPORT Widget snapinGetAbortPopup(Widget parent, XtCallbackProc cancel,
                                             XtCallbackProc popup);

#ifdef __cplusplus
}
#endif

#endif
