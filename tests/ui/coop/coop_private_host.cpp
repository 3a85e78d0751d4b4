// A host program linked with none of our libraries nor X: loads
// libvelomotif (which brings libveloui and X) as one private group, as
// querant loads its Motif front end, and joins the Coop set through it.
// 0 when the member's comm shell has the abort popup, that is when
// libveloui found libvelomotif's popup maker.
#include <dlfcn.h>
#include <stdio.h>

#include <X11/Intrinsic.h>

template <typename T>
T Find(void *group, const char *name) {
  return reinterpret_cast<T>(dlsym(group, name));
}

int main(int argc, char **argv) {
  if (argc != 2) return 64;
  void *motif = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
  if (motif == nullptr) {
    printf("%s\n", dlerror());
    return 2;
  }
  auto open = Find<Widget (*)(XtAppContext *, const char *, XrmOptionDescList, Cardinal, int *,
                              char **, char **, WidgetClass, ArgList, Cardinal)>(
      motif, "XtOpenApplication");
  auto shell_class = Find<WidgetClass *>(motif, "applicationShellWidgetClass");
  auto realize = Find<void (*)(Widget)>(motif, "XtRealizeWidget");
  auto join = Find<int (*)(Widget, Widget *, const char *, long *)>(motif, "CoopJoin");
  auto child = Find<Widget (*)(Widget, const char *)>(motif, "XtNameToWidget");
  if (open == nullptr || shell_class == nullptr || realize == nullptr || join == nullptr ||
      child == nullptr)
    return 3;
  XtAppContext app;
  Widget top = open(&app, "CoopHost", nullptr, 0, &argc, argv, nullptr, *shell_class, nullptr, 0);
  realize(top);
  Widget comm = nullptr;
  if (join(top, &comm, "CoopHost", nullptr) != 0 || comm == nullptr) return 4;
  return child(comm, "abortDialog") != nullptr ? 0 : 5;
}
