// RPO_StgText: a text the outside libraries handed out in a storage block,
// freed on every way out (private to the object library): the copy made of
// it may fail.
#ifndef VELO_RPO_STG_TEXT_H
#define VELO_RPO_STG_TEXT_H

#include "stg.h"

struct RPO_StgText {
  char* text = nullptr;

  RPO_StgText() = default;
  explicit RPO_StgText(char* given) : text(given) {}
  ~RPO_StgText() { stg_free(text); }
  RPO_StgText(const RPO_StgText&) = delete;
  RPO_StgText& operator=(const RPO_StgText&) = delete;
};

#endif
