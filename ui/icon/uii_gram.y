/* Icon-definition files: type definitions register their attributes; attribute
 * expressions and overlay definitions are checked for syntax and dropped. */
%define api.prefix {uii_yy}
%define api.token.prefix {UII_}
%define parse.trace

%code requires {
#include "icon/ui_icon_internal.h"
}

%code {
#include "imsg.h"
}

%union {
  char *word;
  UiIconAttr *attr;
}

/* Codes fixed by the file format's readers; the attribute kinds are the
 * codes of their keywords. */
%token AND 258 OR 259 XOR 260 NOT 261
%token ICON 262 SELECTED_ICON 263 COLOR 264 MASK 265 OVERLAY 266
%token OVERLAY_DEF 267 ATTR_DEF 268
%token VOB 269 PRIVATE 270 DERIVED 271 UNIX 272 CO 273 CI 274
%token <word> TYPE_NAME 275 LEXICAL_WORD 276

%type <word> word
%type <attr> attr attr_list

%left OR
%left XOR
%left AND

%%

file
  : definition
  | file definition
  ;

definition
  : OVERLAY_DEF word ';'
  | OVERLAY_DEF word COLOR word ';'
  | ATTR_DEF expr ':' attr_list ';'
  | TYPE_NAME ':' attr_list ';'   { uii_reg_type($1, $3); }
  | error ';'
  ;

attr_list
  : attr_list attr   { $$ = uii_reg_attr_list($1, $2); }
  | attr             { $$ = uii_reg_attr_list(nullptr, $1); }
  ;

attr
  : ICON word            { $$ = uii_reg_attr(UII_ICON, $2); }
  | SELECTED_ICON word   { $$ = uii_reg_attr(UII_SELECTED_ICON, $2); }
  | COLOR word           { $$ = uii_reg_attr(UII_COLOR, $2); }
  | MASK word            { $$ = uii_reg_attr(UII_MASK, $2); }
  | OVERLAY word         { $$ = uii_reg_attr(UII_OVERLAY, $2); }
  ;

expr
  : neg_part
  | expr OR expr
  | expr XOR expr
  | expr AND expr
  ;

neg_part
  : option_expr
  | NOT option_expr
  ;

option_expr
  : option
  | '(' expr ')'
  ;

option
  : VOB | PRIVATE | DERIVED | UNIX | CO | CI
  ;

word
  : TYPE_NAME
  | LEXICAL_WORD
  ;

%%

void uii_yyerror(const char *message) {
  imsg_print(IMSG_ERROR, &_uiIcon_ui_msg_table, UI_ICON_MSG_SYNTAX, message, uii_yylineno,
             uii_yyin_name ? uii_yyin_name : "");
}
