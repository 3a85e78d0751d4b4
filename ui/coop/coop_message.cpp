// Coop messages: numbered message properties on the sender's comm window,
// the announcing client message, sending, broadcasting and receiving.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coop_internal.h"

namespace {


// A receiver reads at most this much of a message, terminator included.
constexpr size_t kMaxMessageBytes = 4096 * 4;

CoopMessageProperty *propAlloc() {
  CoopMessageProperty *p = g_coop.FreeProps;
  if (p) {
    g_coop.FreeProps = p->next;
  } else {
    char name[40];
    std::snprintf(name, sizeof name, "COOP_MESSAGE%lu", g_coop.PropCounter++);
    p = new CoopMessageProperty{CoopIntern(XtDisplay(g_coop.Comm.shell), name), strdup(name),
                                nullptr};
  }
  p->next = g_coop.UsedProps;
  g_coop.UsedProps = p;
  return p;
}

}  // namespace

Atom CoopMessageAtom(Display *display) {
  if (g_coop.MessageAtom == None) g_coop.MessageAtom = CoopIntern(display, "COOP_MESSAGE");
  return g_coop.MessageAtom;
}

void CoopFreeMessageProps() {
  for (CoopMessageProperty *list : {g_coop.UsedProps, g_coop.FreeProps}) {
    while (list) {
      CoopMessageProperty *p = list;
      list = p->next;
      std::free(p->name);
      delete p;
    }
  }
  g_coop.UsedProps = g_coop.FreeProps = nullptr;
}

void CoopForgetMessageProps() {
  // The properties die with their window; the names are free again.
  while (g_coop.UsedProps) {
    CoopMessageProperty *p = g_coop.UsedProps;
    g_coop.UsedProps = p->next;
    p->next = g_coop.FreeProps;
    g_coop.FreeProps = p;
  }
}

extern "C" CoopStatus CoopSendMessage(CoopMember *member, const char *kind, const char *args,
                                      int value, Widget placement, int start) {
  CoopTraceScope scope("CoopSendMessage");
  if (!member) return CoopBadClass;
  if (!kind) return CoopBadMessage;  // no callback could take it
  if (!g_coop.Comm.shell) return CoopBadState;
  member->window = None;
  g_coop.PlacementWidget = placement;
  std::string text = kind;
  if (args) text.append(":").append(args);
  // Refused before anything is written: a longer text would never be taken
  // whole, so its property would never come free.
  if (text.size() + 1 > kMaxMessageBytes) return CoopBadMessage;
  COOP_TRACE(2, "Sending message [**** %s ****]\n", text.c_str());

  CoopStatus status = CoopGetWin(member, start);
  if (status != CoopSuccess) return status;

  Display *d = XtDisplay(g_coop.Comm.shell);
  Window own = XtWindow(g_coop.Comm.shell);
  CoopMessageProperty *prop = propAlloc();
  XChangeProperty(d, own, prop->atom, CoopMessageAtom(d), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text.c_str()), int(text.size() + 1));

  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = member->window;
  event.xclient.message_type = CoopMessageAtom(d);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(own);
  event.xclient.data.l[1] = long(prop->atom);
  event.xclient.data.l[2] = value;
  Status sent = 0;
  bool gone = CoopProbeWindow(d, [&] { sent = XSendEvent(d, member->window, False, 0, &event); });
  if (!sent) status = CoopSendError;
  else if (gone) status = CoopNoClient;
  if (status != CoopSuccess) {
    // Nobody will take it: delete it, so its name comes free through the
    // deletion event like any other.
    XDeleteProperty(d, own, prop->atom);
    XFlush(d);
  }
  return status;
}

extern "C" CoopStatus CoopSend(CoopMember *member, const char *kind, const char *args, int value,
                               Widget placement) {
  return CoopSendMessage(member, kind, args, value, placement, 1);
}

extern "C" CoopStatus CoopBroadcast(const char *kind, const char *args, int value) {
  if (!kind) return CoopBadMessage;
  // Without a comm shell there is no display to walk.
  if (!g_coop.Comm.shell) return CoopBadState;
  Display *d = XtDisplay(g_coop.Comm.shell);
  char prefix[101];
  std::snprintf(prefix, sizeof prefix, "%s", CoopMakePropName(""));
  size_t prefix_len = std::strlen(prefix);
  CoopStatus status = CoopSuccess;
  // Every class property of the set has an atom; atoms outlive properties.
  for (Atom atom = 68;; ++atom) {
    char *name = nullptr;
    bool bad =
        CoopProbe(d, badAtomHandler, &g_coop.AtomStatus, [&] { name = XGetAtomName(d, atom); });
    if (bad || !name) {
      if (name) XFree(name);
      break;
    }
    if (std::strncmp(name, prefix, prefix_len) == 0) {
      CoopMember member = {None, name + prefix_len};
      status = CoopSendMessage(&member, kind, args, value, nullptr, 0);
    }
    XFree(name);
  }
  return status;
}

extern "C" void CoopRegisterMessages(const CoopMessageEntry *table) {
  CoopTraceScope scope("CoopRegisterMessages");
  for (const CoopMessageEntry *e = table; e && e->kind; ++e)
    CoopTableSet(&g_coop.MessageHash, e->kind, reinterpret_cast<void *>(e->callback));
}

CoopStatus CoopDeliverMessage(XClientMessageEvent *cm, Atom coop, Atom type,
                              unsigned char *data) {
  // Xlib ends the value with a zero byte of its own.
  char *text = reinterpret_cast<char *>(data);
  COOP_TRACE(2, "Received message \"%s\"\n", text ? text : "");
  if (type != coop || !text) return CoopProtoError;
  char *args = std::strchr(text, ':');
  if (args) *args++ = '\0';
  void **cell = nullptr;
  if (!g_coop.MessageHash || !hash_str_lookup(g_coop.MessageHash, text, nullptr, &cell) || !*cell)
    return CoopBadMessage;
  COOP_TRACE(2, "Calling callback for message \"%s\"\n", text);
  reinterpret_cast<CoopMessageProc>(*cell)(cm, text, args);
  return CoopSuccess;
}

extern "C" CoopStatus CoopDispatchMessage(XEvent *event) {
  CoopTraceScope scope("CoopDispatchMessage");
  if (!event) return CoopBadMessage;
  XClientMessageEvent *cm = &event->xclient;
  Display *d = cm->display;
  Atom coop = CoopMessageAtom(d);
  // Only real announcements may make this client read and delete a property.
  if (event->type != ClientMessage || cm->message_type != coop || cm->format != 32)
    return CoopProtoError;

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  int rc = BadImplementation;
  // The announcement read must survive a vanished sender and a bogus atom.
  bool failed = CoopProbeCodes(d, COOP_CODE(BadWindow) | COOP_CODE(BadAtom), [&] {
    rc = XGetWindowProperty(d, Window(cm->data.l[0]), Atom(cm->data.l[1]), 0, 4096, True, coop,
                            &type, &format, &count, &after, &data);
  });
  if (failed || rc != Success) {
    if (data) XFree(data);
    return CoopBadMessage;
  }
  CoopStatus status = CoopDeliverMessage(cm, coop, type, data);
  if (data) XFree(data);
  return status;
}

extern "C" void CoopCatchMessage(Widget w, XEvent *event, String *params, Cardinal *count) {
  (void)params;
  (void)count;
  CoopTraceScope scope("CoopCatchMessage");
  if (!event) return;
  COOP_TRACE(2, "Got a message in window %x of type %d!\n", unsigned(XtWindow(w)), event->type);
  CoopDispatchMessage(event);
}

extern "C" void CoopFreeProp(Widget w, XEvent *event, String *params, Cardinal *count) {
  (void)params;
  (void)count;
  CoopTraceScope scope("CoopFreeProp");
  if (!event || event->type != PropertyNotify || event->xproperty.state != PropertyDelete) return;
  for (CoopMessageProperty **link = &g_coop.UsedProps; *link; link = &(*link)->next) {
    CoopMessageProperty *p = *link;
    if (p->atom != event->xproperty.atom) continue;
    COOP_TRACE(3, "Message property %d deleted in window %x\n", int(p->atom),
               unsigned(XtWindow(w)));
    *link = p->next;
    p->next = g_coop.FreeProps;
    g_coop.FreeProps = p;
    return;
  }
}

extern "C" void CoopBlockTillReceived(XtAppContext app) {
  do {
    XEvent event;
    XtAppNextEvent(app, &event);
    XtDispatchEvent(&event);
  } while (g_coop.UsedProps);
}
