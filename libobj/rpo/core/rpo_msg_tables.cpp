// The five message tables of libvelorpo, emitted from their definition
// files: the texts, the catalogue numbers and the exported record. The
// count each file states must match its rows.
#include "rpo_msg_tables.h"

#define RPO_MSG_CATALOGUE "rpo_libobj"

namespace {
#define RPO_MSG_ROW(name, number, use, text) text,
#define RPO_MSG_TABLE(symbol, component, set, count) const char* const symbol##_texts[] = {
#define RPO_MSG_END };
#include "rpo_msg_each.inc"
#undef RPO_MSG_ROW
#undef RPO_MSG_TABLE

#define RPO_MSG_ROW(name, number, use, text) number,
#define RPO_MSG_TABLE(symbol, component, set, count) const uint16_t symbol##_numbers[] = {
#include "rpo_msg_each.inc"
#undef RPO_MSG_ROW
#undef RPO_MSG_TABLE
#undef RPO_MSG_END
}  // namespace

// The records, with the count each file states checked against its rows.
#define RPO_MSG_ROW(name, number, use, text)
#define RPO_MSG_END
#define RPO_MSG_TABLE(symbol, component, set, count)                                     \
  static_assert(sizeof(symbol##_texts) / sizeof(symbol##_texts[0]) == (count),          \
                #symbol ": the stated count differs from the rows");                      \
  VELORPO_API extern const MessageTableRecord symbol = {RPO_MSG_CATALOGUE, component, set, \
                                                        count, symbol##_texts, symbol##_numbers};
extern "C" {
#include "rpo_msg_each.inc"
}
#undef RPO_MSG_ROW
#undef RPO_MSG_TABLE
#undef RPO_MSG_END
