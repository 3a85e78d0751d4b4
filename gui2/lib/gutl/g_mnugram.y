/* Menu-definition files: menus, their items and functions, and scopes. Each
 * definition is built and registered as soon as it is complete; the first
 * error ends the file and leaves what was registered before it. The rules
 * keep their order: their numbers are those of the parser tables. */
%define api.prefix {mnu_yy}
%define api.token.prefix {MNU_}
%define parse.trace

%code requires {
#include "gutl.h"
}

%code {
#include "gutl_internal.h"
#include "imsg.h"
}

%union {
  char *text;
  gutl_name_cell *names;
  gutl_menu_item *item;
  gutl_menu_func *func;
}

%token <text> STRING 258 RAW_STRING 259 UNQUOTED_ITEM 260 FUNCTION 261 SEL_TYPE 262
%token <text> BITMAP_FILE 263 MNEMONIC 264
%token ROOT_MENU 265 MENU 266 SCOPE 267 BG 268 EOL 269

%type <text> item string
%type <names> scope_classes class_list location_list
%type <item> menu_block line_list line
%type <func> func_list function

%destructor { gu_free($$); } <text>
%destructor { gutl::free_names($$); } <names>
%destructor { gutl::free_items($$); } <item>
%destructor { gutl::free_functions($$); } <func>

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
  : SCOPE scope_classes ':' location_list EOL   { gutl_act_reg_scope($2, $4); }
  ;

scope_classes
  : class_list   { $$ = $1; }
  | '*'          { $$ = nullptr; }
  ;

class_list
  : item                  { $$ = gutl_act_add_to_list(nullptr, $1); }
  | class_list ',' item   { $$ = gutl_act_add_to_list($1, $3); }
  ;

location_list
  : item                     { $$ = gutl_act_add_to_list(nullptr, $1); }
  | location_list ',' item   { $$ = gutl_act_add_to_list($1, $3); }
  ;

menu_def
  : ROOT_MENU item EOL menu_block            { gutl_act_reg_menu($2, $4, 1, nullptr); }
  | ROOT_MENU item MNEMONIC EOL menu_block   { gutl_act_reg_menu($2, $5, 1, $3); }
  | MENU item EOL menu_block                 { gutl_act_reg_menu($2, $4, 0, nullptr); }
  ;

menu_block
  : '{' EOL line_list '}' EOL   { $$ = $3; }
  | '{' EOL '}' EOL             { $$ = nullptr; }
  ;

line_list
  : line             { $$ = gutl_act_append_item(nullptr, $1); }
  | line_list line   { $$ = gutl_act_append_item($1, $2); }
  ;

/* Item lines: bitmap, mnemonic, selection type and background counting in
 * binary, the bitmap lowest. */
line
  : EOL   { $$ = nullptr; }
  | item func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, nullptr, $2, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, nullptr, $3, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, nullptr, $3, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, nullptr, $4, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, $2, $3, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, $3, $4, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, $3, $4, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC SEL_TYPE func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, $4, $5, 0);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, nullptr, $3, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, nullptr, $4, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, nullptr, $4, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, nullptr, $5, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, nullptr, $2, $4, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, nullptr, $3, $5, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item MNEMONIC SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, nullptr, $2, $3, $5, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  | item BITMAP_FILE MNEMONIC SEL_TYPE BG func_list EOL
      { $$ = gutl_act_create_item($1, $2, $3, $4, $6, 1);
        if ($$ == (gutl_menu_item *)1) YYABORT; }
  ;

func_list
  : function             { $$ = gutl_add_func(nullptr, $1); }
  | func_list function   { $$ = gutl_add_func($1, $2); }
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
  imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_PARSE_ERROR, text, mnu_yylineno,
             mnu_yyin_name ? mnu_yyin_name : "");
  return 0;
}
