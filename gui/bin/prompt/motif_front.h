/* querant's Motif front end, a module of its own (querant_motif.so) loaded
 * only when a dialog is to be shown, so that a question asked on the
 * terminal never loads X, the toolkit, Motif or the GUI libraries. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* What the module offers, under the name QUERANT_MOTIF_FRONT_SYMBOL. */
typedef struct querant_motif_front_t {
  /* Starts the toolkit on the default display and installs the Motif
   * prompt procedures: 1; 0 when the display cannot be opened (nothing
   * installed). */
  int (*start)(int *argc_pointer, char **argv);
  /* The text dialog's password switch. */
  void (*set_password)(void);
} querant_motif_front_t;

#define QUERANT_MOTIF_FRONT_SYMBOL "querant_motif_front"

#ifdef __cplusplus
}
#endif
