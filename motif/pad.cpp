// The text pad: the message layer's output appended to a text widget.
#include "pad.h"

#include <stdlib.h>
#include <string.h>

#include <Xm/Text.h>

#include "pfm.h"
#include "stg.h"
#include "ui_util.h"

namespace {

// Inline style code: 1, 1, "0" or "1", then "B", "I" or "U".
bool style_code_at(const char *p) {
  return p[0] == 1 && p[1] == 1 && (p[2] == '0' || p[2] == '1') && p[3] != '\0' &&
         strchr("BIU", p[3]) != nullptr;
}

int append(void *context, const char *text) {
  pad_t *pad = static_cast<pad_t *>(context);
  pfm_inhibit();
  // Draw the window first, so the text does not land in an unexposed pad.
  uiUtlRefresh(XtDisplay(pad->text));
  char *copy = static_cast<char *>(stg_malloc(strlen(text) + 1));
  if (copy != nullptr) {
    char *out = copy;
    for (const char *in = text; *in != '\0';) {
      if (style_code_at(in))
        in += 4;
      else
        *out++ = *in++;
    }
    *out = '\0';
    XmTextPosition end = XmTextGetLastPosition(pad->text);
    XmTextReplace(pad->text, end, end, copy);
    XmTextShowPosition(pad->text, XmTextGetLastPosition(pad->text));
    stg_free(copy);
  }
  imsg_clock();
  pfm_enable();
  return 0;
}

}  // namespace

extern "C" {

pad_t *pad_init(Widget text) {
  pad_t *pad = static_cast<pad_t *>(malloc(sizeof(pad_t)));
  if (pad == nullptr) return nullptr;
  pad->text = text;
  pad->window.proc = append;
  pad->window.ctx = pad;
  return pad;
}

void pad_usePad(pad_t *pad) {
  if (pad != nullptr) imsg_use_window(&pad->window);
}

void pad_clear(pad_t *pad) {
  if (pad != nullptr) XmTextSetString(pad->text, const_cast<char *>(""));
}

}  // extern "C"
