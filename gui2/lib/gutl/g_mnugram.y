/* Menu-definition files: menus, their items and functions, and scopes. Each
 * definition is built and registered as soon as it is complete; the first
 * error ends the file and leaves what was registered before it. The rules
 * keep their order: their numbers are those of the parser tables. A list
 * being built carries its last record, so that a long menu or scope grows
 * without a walk per entry. */
%define api.prefix {mnu_yy}
%define api.token.prefix {MNU_}
%define parse.trace

%code requires {
#include "gutl.h"

/* A list under construction: its first and its last record. */
typedef struct { gutl_name_cell *head, *tail; } mnu_name_list;
typedef struct { gutl_menu_item *head, *tail; } mnu_item_list;
typedef struct { gutl_menu_func *head, *tail; } mnu_func_list;
}

%code {
#include "gutl_internal.h"
#include "imsg.h"

namespace {

// Appends one record (none for an empty line) after the list's last.
template <typename List, typename Record>
List extend(List list, Record *record) {
  if (!record) return list;
  (list.tail ? list.tail->next : list.head) = record;
  list.tail = record;
  return list;
}

template <typename List, typename Record>
List start(Record *record) {
  return extend(List{nullptr, nullptr}, record);
}

}  // namespace
}

%union {
  char *text;
  gutl_name_cell *names;
  gutl_menu_item *item;
  gutl_menu_func *func;
  mnu_name_list name_list;
  mnu_item_list item_list;
  mnu_func_list func_list;
}

%token <text> STRING 258 RAW_STRING 259 UNQUOTED_ITEM 260 FUNCTION 261 SEL_TYPE 262
%token <text> BITMAP_FILE 263 MNEMONIC 264
%token ROOT_MENU 265 MENU 266 SCOPE 267 BG 268 EOL 269

%type <text> item string
%type <names> scope_classes
%type <name_list> class_list location_list
%type <item> menu_block line
%type <item_list> line_list
%type <func> function
%type <func_list> func_list

%destructor { gu_free($$); } <text>
%destructor { gutl::free_names($$); } <names>
%destructor { gutl::free_items($$); } <item>
%destructor { gutl::free_functions($$); } <func>
%destructor { gutl::free_names($$.head); } <name_list>
%destructor { gutl::free_items($$.head); } <item_list>
%destructor { gutl::free_functions($$.head); } <func_list>

%%

file
  : block
  | file block
  ;

block
  : EOL
  | menu_def
  | scope_def
  ;

scope_def
  : SCOPE scope_classes ':' location_list EOL   { gutl_act_reg_scope($2, $4.head); }
  ;

scope_classes
  : class_list   { $$ = $1.head; }
  | '*'          { $$ = nullptr; }
  ;

class_list
  : item                  { $$ = start<mnu_name_list>(gutl_act_add_to_list(nullptr, $1)); }
  | class_list ',' item   { $$ = extend($1, gutl_act_add_to_list(nullptr, $3)); }
  ;

location_list
  : item                     { $$ = start<mnu_name_list>(gutl_act_add_to_list(nullptr, $1)); }
  | location_list ',' item   { $$ = extend($1, gutl_act_add_to_list(nullptr, $3)); }
  ;

menu_def
  : ROOT_MENU item EOL menu_block            { gutl_act_reg_menu($2, $4, 1, nullptr); }
  | ROOT_MENU item MNEMONIC EOL menu_block   { gutl_act_reg_menu($2, $5, 1, $3); }
  | MENU item EOL menu_block                 { gutl_act_reg_menu($2, $4, 0, nullptr); }
  ;

menu_block
  : '{' EOL line_list '}' EOL   { $$ = $3.head; }
  | '{' EOL '}' EOL             { $$ = nullptr; }
  ;

line_list
  : line             { $$ = start<mnu_item_list>($1); }
  | line_list line   { $$ = extend($1, $2); }
  ;

/* Item lines: bitmap, mnemonic, selection type and background counting in
 * binary, the bitmap lowest. */
line
  : EOL   { $$ = nullptr; }
  | item func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, nullptr, $2.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, nullptr, $3.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, nullptr, $3.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, nullptr, $4.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, $2, $3.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, $3, $4.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, $3, $4.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, $4, $5.head, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, nullptr, $3.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, nullptr, $4.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, nullptr, $4.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, nullptr, $5.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, $2, $4.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, $3, $5.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, $3, $5.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, $4, $6.head, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  ;

func_list
  : function             { $$ = start<mnu_func_list>($1); }
  | func_list function   { $$ = extend($1, $2); }
  ;

function
  : FUNCTION        { $$ = gutl_create_func($1, nullptr); }
  | FUNCTION item   { $$ = gutl_create_func($1, $2); }
  ;

item
  : string          { $$ = $1; }
  | UNQUOTED_ITEM   { gutl::process_item_text($1); $$ = $1; }
  ;

string
  : STRING       { gutl::process_item_text($1); $$ = $1; }
  | RAW_STRING   { $$ = $1; }
  ;

%%

int mnu_yyerror(const char *text) {
  if (!text) return 0;
  imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_PARSE_ERROR, text, mnu_yylineno,
             mnu_yyin_name ? mnu_yyin_name : "");
  return 0;
}
