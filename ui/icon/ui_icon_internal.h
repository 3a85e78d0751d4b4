/* Inner pieces of the icon registry and of the icon-definition scanner and
 * parser, for the library itself, its tests and its fuzz target. */
#ifndef VELO_UI_ICON_INTERNAL_H
#define VELO_UI_ICON_INTERNAL_H

#include <stdio.h>
#include <wchar.h>

#include "hash.h"
#include "ui_icon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registry records made by the parser's actions. */
UiIconAttr *uii_reg_attr(int kind, char *word);
UiIconAttr *uii_reg_attr_list(UiIconAttr *list, UiIconAttr *record);
void uii_reg_type(char *name, UiIconAttr *list);

/* The registry's process-wide state: one record, shared by the library's
 * units; uiIconResetForTests puts it back as at start. */
typedef struct UiIconRegistryState {
  int UiIconStg;                   /* storage area of the registry, 0 before it is made */
  hash_table_t UiIconTypeHash;     /* type name -> UiIconType */
  hash_table_t UiIconBitmapHash;   /* bitmap name -> UiIconBitmap */
  int UiIconInitialized;           /* the registry was built from its places */
  int g_init_use_internal_bitmaps; /* the compiled-in decision was taken */
  int g_use_internal_bitmaps;      /* ... and it is to use them */
} UiIconRegistryState;
extern UiIconRegistryState g_ui_icon;

/* The storage area of the registry (0 before it is made). */
int uiIconStorageArea(void);

/* Makes the empty area and tables without reading any place; 0 or -1. */
int uiIconCreateRegistry(void);
/* Forgets the registry (freeing area and tables; pixmaps stay with the
 * server) and the compiled-in decision, so the next lookup starts again. */
void uiIconResetForTests(void);
/* Forgets the file-kind cache (its pixmaps stay with the server) and frees
 * its graphics contexts; call while their displays are open. */
void ui_icon_reset_cache_for_tests(void);
/* The same once the displays are closed: forgets without freeing. */
void ui_icon_forget_cache_for_tests(void);

/* The readers of the registry build. */
void uiIconRegisterBitmapFiles(const char *directory);
void uiIconReadIconFiles(const char *directory);
void uiIconReadIconFile(const char *path);
UiIconType *uiIconLookupType(const char *name);
UiIconBitmap *uiIconLookupBitmap(const char *name);

/* The scanner and parser of icon-definition files. */
typedef struct uii_yy_buffer_state *UII_YY_BUFFER_STATE;

extern FILE *uii_yyin;
extern FILE *uii_yyout;
extern const char *uii_yyin_name;
extern int uii_yylineno;
extern char *uii_yytext;
extern wchar_t *uii_yywtext;
extern int uii_yyleng;

int uii_yylex(void);
void uii_yyerror(const char *message);
int uii_yywrap(void);
void uii_yyrestart(FILE *file);

UII_YY_BUFFER_STATE uii_yy_create_buffer(FILE *file, int size);
void uii_yy_delete_buffer(UII_YY_BUFFER_STATE buffer);
void uii_yy_switch_to_buffer(UII_YY_BUFFER_STATE buffer);
void uii_yy_flush_buffer(UII_YY_BUFFER_STATE buffer);
void uii_yy_init_buffer(UII_YY_BUFFER_STATE buffer, FILE *file);
void uii_yy_load_buffer_state(void);
/* base holds size bytes, the last two of them zero; scanned in place. */
UII_YY_BUFFER_STATE uii_yy_scan_buffer(char *base, size_t size);
UII_YY_BUFFER_STATE uii_yy_scan_bytes(const char *bytes, int length);
UII_YY_BUFFER_STATE uii_yy_scan_string(const char *text);

#ifdef __cplusplus
}
#endif

/* The parser's own variables, in the linkage its generator gives them. */
extern int uii_yychar;
extern int uii_yynerrs;
extern int uii_yydebug;
int uii_yyparse(void);

#endif
