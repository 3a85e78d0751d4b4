// The five message tables of libvelorpo and their position constants, both
// made from the tables' definition files (rpo_msg_*.def).
#ifndef VELO_RPO_MSG_TABLES_H
#define VELO_RPO_MSG_TABLES_H

#include "msgtable.h"
#include "velorpo_export.h"

// Expands to nothing, so a table heading in a definition file adds no enumerator and the first row
// gets position 0.
#define RPO_MSG_TABLE(symbol, component, set, count)

// Only the name is used: the value is the row's position, not its number column, so the third row
// gives 2. Inserting or moving a row shifts the constants after it.
#define RPO_MSG_ROW(name, number, use, text) RPO_MSG_##name,
enum RPO_MsgGeneral {
#include "rpo_msg_general.def"
};
#undef RPO_MSG_ROW

// The enums are unscoped, so each table needs its own prefix for two tables to share a row name.
#define RPO_MSG_ROW(name, number, use, text) RPO_VIEW_MSG_##name,
enum RPO_MsgView {
#include "rpo_msg_view.def"
};
#undef RPO_MSG_ROW

#define RPO_MSG_ROW(name, number, use, text) RPO_REGISTRY_MSG_##name,
enum RPO_MsgRegistry {
#include "rpo_msg_registry.def"
};
#undef RPO_MSG_ROW

#define RPO_MSG_ROW(name, number, use, text) RPO_HYPERLINK_MSG_##name,
enum RPO_MsgHyperlink {
#include "rpo_msg_hyperlink.def"
};
#undef RPO_MSG_ROW

#define RPO_MSG_ROW(name, number, use, text) RPO_ELFACTORY_MSG_##name,
enum RPO_MsgElementFactory {
#include "rpo_msg_element_factory.def"
};
#undef RPO_MSG_ROW

#undef RPO_MSG_TABLE

extern "C" {
// Positions restart at 0 in each enum and convert silently to int, so the compiler won't notice
// one used with another table.
VELORPO_API extern const MessageTableRecord _rpo_rpo_msg_table;
VELORPO_API extern const MessageTableRecord _rpo_view_rpo_msg_table;
VELORPO_API extern const MessageTableRecord _rpo_registry_rpo_msg_table;
VELORPO_API extern const MessageTableRecord _rpo_hyperlink_rpo_msg_table;
VELORPO_API extern const MessageTableRecord _rpo_element_factory_rpo_msg_table;
}

#endif
