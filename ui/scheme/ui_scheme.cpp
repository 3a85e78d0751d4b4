// Colour and font schemes: which scheme a display gets, where its files are
// found, the symbols that describe the display, and the merge under the
// application's own resources.
#include "ui_scheme.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include "ui_scheme_internal.h"
#include "tbs.h"
#include "ui_scheme_state.h"
#include "userfile.h"

using namespace ui_scheme;

namespace {

const char kAbsolutePath[] = "%N%S";
const char kDefaultPath[] =
    "/usr/lib/X11/%L/%T/%N%S:/usr/lib/X11/%l/%T/%N%S:/usr/lib/X11/%T/%N%S";
const int kMaxSchemeFiles = 20;  // the palette, the main file and 18 list entries
const int kPredefStart = 10;


const char *const kVisualSymbols[] = {"StaticGray",  "GrayScale", "StaticColor",
                                      "PseudoColor", "TrueColor", "DirectColor"};

// Servers of the free X implementations always get every scheme part.
bool vendor_turns_schemes_on(Display *display) {
  const char *vendor =
      g_scheme.vendorForTests != nullptr ? g_scheme.vendorForTests : XServerVendor(display);
  return vendor != nullptr && (strstr(vendor, "XFree86") != nullptr || strstr(vendor, "X.Org") != nullptr);
}

const char *get_default(Display *display, const char *app_name, const char *resource) {
  return XGetDefault(display, app_name != nullptr ? app_name : "", resource);
}

void add_predef(const char *name) {
  g_scheme.predefSymbols.push_back(name);
  g_scheme.predefSymbolTable = g_scheme.predefSymbols.data();
  g_scheme.numPredefSymbols = static_cast<int>(g_scheme.predefSymbols.size());
}

// "_VOV_GAMMA_FLAG" on the root window; a missing, non-string or empty
// property means gamma 1.0.
const char *gamma_symbol(Display *display) {
  Atom atom = XInternAtom(display, "_VOV_GAMMA_FLAG", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  const char *symbol = "GAMMA_1_0";
  if (XGetWindowProperty(display, RootWindow(display, DefaultScreen(display)), atom, 0, 10, False,
                         XA_STRING, &type, &format, &count, &after, &data) == Success &&
      type == XA_STRING && format == 8 && count > 0 && data != nullptr) {
    std::string value(reinterpret_cast<char *>(data), count);
    if (value.compare(0, 3, "1.0") == 0)
      symbol = "GAMMA_1_0";
    else if (value.compare(0, 3, "1.7") == 0)
      symbol = "GAMMA_1_7";
    else if (value.compare(0, 3, "2.4") == 0)
      symbol = "GAMMA_2_4";
    else
      symbol = nullptr;
  }
  if (data != nullptr) XFree(data);
  return symbol;
}

// Once per process: which scheme parts are used (none means no scheme is
// ever loaded) and the symbols that describe the display.
void build_predefined(Display *display, const char *app_name, const char *app_class) {
  const char *useSmallFonts = get_default(display, app_name, "useSmallFonts");
  std::string full_name = std::string(app_name != nullptr ? app_name : "") + ".useSchemes";
  std::string full_class = std::string(app_class != nullptr ? app_class : "") + ".UseSchemes";
  std::string useSchemes;
  bool have_useSchemes = false;
  XrmDatabase database = XrmGetDatabase(display);
  char *type = nullptr;
  XrmValue value = {0, nullptr};
  if (database != nullptr &&
      XrmGetResource(database, full_name.c_str(), full_class.c_str(), &type, &value) &&
      value.addr != nullptr) {
    useSchemes.assign(value.addr, strnlen(value.addr, value.size));
    have_useSchemes = true;
  }

  g_scheme.predefSymbols.clear();
  g_scheme.predefSymbols.reserve(kPredefStart);
  g_scheme.predefSymbolTable = g_scheme.predefSymbols.data();
  g_scheme.numPredefSymbols = 0;
  g_scheme.disableSchemes = 1;

  const char *words = nullptr;
  if (vendor_turns_schemes_on(display))
    words = "all";
  else if (have_useSchemes)
    words = useSchemes.c_str();
  if (words == nullptr) return;
  for (const std::string &word : split_words(words, ", \t")) {
    const char *w = word.c_str();
    if (strcasecmp(w, "all") == 0) {
      add_predef("USE_FONTS");
      add_predef("USE_COLORS");
      add_predef("USE_SPACING");
    } else if (strcasecmp(w, "colors") == 0) {
      add_predef("USE_COLORS");
    } else if (strcasecmp(w, "fonts") == 0) {
      add_predef("USE_FONTS");
    } else if (strcasecmp(w, "spacing") == 0) {
      add_predef("USE_SPACING");
    } else {
      continue;
    }
    g_scheme.disableSchemes = 0;
  }
  if (g_scheme.disableSchemes) return;

  int screen = DefaultScreen(display);
  int visual_class = DefaultVisual(display, screen)->c_class;
  if (visual_class >= 0 && visual_class < 6) add_predef(kVisualSymbols[visual_class]);

  Screen *s = ScreenOfDisplay(display, screen);
  if (uiSchemeLowResolution(WidthOfScreen(s), WidthMMOfScreen(s)) ||
      (useSmallFonts != nullptr && strcasecmp(useSmallFonts, "true") == 0))
    add_predef("USE_SMALL_FONTS");

  if (const char *gamma = gamma_symbol(display)) add_predef(gamma);
}

// "scheme/file" along the scheme's search path; XtFree the result.
char *resolve(Display *display, const char *scheme, const char *file, const char *path) {
  std::string relative = std::string(scheme) + "/" + file;
  return XtResolvePathname(display, "Schemes", relative.c_str(), nullptr, path, nullptr, 0,
                           nullptr);
}

Bool count_entry(XrmDatabase *, XrmBindingList, XrmQuarkList, XrmRepresentation *, XrmValue *,
                 XPointer closure) {
  ++*reinterpret_cast<size_t *>(closure);
  return False;
}

// The database as XrmPutFileDatabase writes it, read back from a file of
// memory: the dump's text, so that it goes to its place whole or not at
// all. That call tells no failure (a write past the size limit): the text
// is whole when it holds a line for each entry (a value's newlines go on
// continued lines) and ends with its line's end.
bool database_text(XrmDatabase database, std::string *text) {
  int fd = memfd_create("scheme.db", MFD_CLOEXEC);
  if (fd < 0) return false;
  {
    userfile::SignalsHeld held;
    XrmPutFileDatabase(database, ("/proc/self/fd/" + std::to_string(fd)).c_str());
    // It tells no failure: one past the size limit may have raised SIGXFSZ.
    held.wrote(EFBIG);
  }
  char chunk[16384];
  ssize_t n;
  while ((n = pread(fd, chunk, sizeof chunk, off_t(text->size()))) > 0) text->append(chunk, size_t(n));
  close(fd);
  size_t entries = 0;
  XrmQuark none[] = {NULLQUARK};
  XrmEnumerateDatabase(database, none, none, XrmEnumAllLevels, count_entry,
                       reinterpret_cast<XPointer>(&entries));
  size_t lines = 0;
  for (size_t at = 0; at < text->size(); at = text->find('\n', at) + 1) {
    if (text->find('\n', at) == std::string::npos) return false;  // cut in its line
    if (at < 2 || (*text)[at - 2] != '\\') ++lines;
  }
  return n == 0 && lines == entries;
}

// Replaces the dump by a new file (userfile::replace), so that a link
// planted at the fixed name is replaced, never followed, and a dump that
// cannot be written whole leaves the old one. Like the rest of the
// scheme's debugging, a dump that fails says nothing.
void dump_database(XrmDatabase database) {
  std::string text;
  if (!database_text(database, &text)) return;
  userfile::replace(g_scheme.dumpPath, text.data(), text.size(), {});
}

}  // namespace

extern "C" char *InitSchemePath(const char *scheme) {
  if (scheme == nullptr) return nullptr;
  std::string path;
  if (scheme[0] == '/') {
    path = std::string(scheme) + "/" + kAbsolutePath;
  } else if (const char *env = getenv("SCHEMESEARCHPATH")) {
    path = env;
  } else {
    char lang_dir[TBS_PRODUCT_DIR_MAX], short_lang_dir[TBS_PRODUCT_DIR_MAX],
        plain_dir[TBS_PRODUCT_DIR_MAX];
    tbs_product_ui_config_dir(lang_dir, "%L/%T/%N%S");
    tbs_product_ui_config_dir(short_lang_dir, "%l/%T/%N%S");
    tbs_product_ui_config_dir(plain_dir, "%T/%N%S");
    path = std::string(kDefaultPath) + ":" + lang_dir + ":" + short_lang_dir + ":" + plain_dir;
  }
  return XtNewString(path.c_str());
}

extern "C" const char *uiSchemeChooseName(int root_depth, int visual_class, const char *colour,
                                          const char *gray, const char *mono) {
  if (root_depth == 1) return mono;
  if (visual_class == StaticGray || visual_class == GrayScale) return gray;
  return colour;
}

extern "C" int uiSchemeLowResolution(int width_pixels, int width_mm) {
  if (width_mm <= 0) return 0;
  long long per_metre = (static_cast<long long>(width_pixels) * 100000 / width_mm + 50) / 100;
  return per_metre <= 2999;
}

extern "C" XrmDatabase VOVGetSchemeDatabase(Display *display, const char *app_name,
                                            const char *prefix, const char *scheme_name) {
  const char *schemeFileList = get_default(display, app_name, "schemeFileList");
  const char *paletteFileList = get_default(display, app_name, "paletteFileList");
  const char *defaultScheme = get_default(display, app_name, "defaultScheme");
  if (scheme_name == nullptr) return nullptr;

  // Copies: XGetDefault's answers live in the display's database.
  std::string scheme = scheme_name;
  std::string palette_list = paletteFileList != nullptr ? paletteFileList : "";
  std::string scheme_list = schemeFileList != nullptr ? schemeFileList : "";

  char *path = InitSchemePath(scheme.c_str());
  char *palette = resolve(display, scheme.c_str(), "palette", path);
  if (palette == nullptr) {
    XtFree(path);
    if (defaultScheme == nullptr) return nullptr;
    scheme = defaultScheme;
    path = InitSchemePath(scheme.c_str());
    palette = resolve(display, scheme.c_str(), "palette", path);
    if (palette == nullptr) {
      XtFree(path);
      return nullptr;
    }
  }
  char *main_file = resolve(display, scheme.c_str(), scheme.c_str(), path);
  if (main_file == nullptr) {
    XtFree(palette);
    XtFree(path);
    return nullptr;
  }

  // A list word that resolves nowhere keeps its slot, empty.
  std::vector<char *> files = {palette, main_file};
  for (const std::string *list : {&palette_list, &scheme_list})
    for (const std::string &word : split_words(list->c_str(), ", "))
      if (files.size() < kMaxSchemeFiles)
        files.push_back(resolve(display, scheme.c_str(), word.c_str(), path));
  XtFree(path);

  uiSchemeBeginLoad();
  for (char *file : files) {
    if (file == nullptr) continue;
    if (FILE *in = fopen(file, "r")) {
      uiSchemeReadFile(in, prefix);
      fclose(in);
    }
    XtFree(file);
  }
  return uiSchemeEndLoad();
}

extern "C" int VOVLoadNamedScheme(Display *display, const char *app_name, const char *app_class,
                                  const char *scheme_name) {
  const char *defaultScheme = get_default(display, app_name, "defaultScheme");
  const char *defaultGrayScheme = get_default(display, app_name, "defaultGrayScheme");
  const char *defaultMonoScheme = get_default(display, app_name, "defaultMonoScheme");
  if (g_scheme.disableSchemes) return 0;

  const char *colour = scheme_name;
  const char *gray = defaultGrayScheme;
  const char *mono = defaultMonoScheme;
  if (scheme_name == nullptr) {
    const char *user = get_default(display, app_name, "scheme");
    colour = user != nullptr ? user : defaultScheme;
    user = get_default(display, app_name, "grayScheme");
    if (user != nullptr) gray = user;
    user = get_default(display, app_name, "monoScheme");
    if (user != nullptr) mono = user;
  }

  if (g_scheme.firstTime) {
    g_scheme.firstTime = 0;
    build_predefined(display, app_name, app_class);
    if (g_scheme.disableSchemes) return 0;
  }

  int screen = DefaultScreen(display);
  const char *chosen = uiSchemeChooseName(DefaultDepth(display, screen),
                                          DefaultVisual(display, screen)->c_class, colour, gray,
                                          mono);
  if (chosen == nullptr) return 0;
  std::string name = chosen;  // the answers of XGetDefault live in the database we change
  XrmDatabase scheme = VOVGetSchemeDatabase(display, app_name, app_class, name.c_str());
  if (scheme == nullptr) return 0;
  // Not overriding: whatever the application already has keeps its value.
  XrmDatabase target = XtDatabase(display);
  XrmDatabase before = target;
  XrmCombineDatabase(scheme, &target, False);
  if (target != before) XrmSetDatabase(display, target);
  return 1;
}

extern "C" void uiUtlLoadScheme(Display *display) {
  XrmDatabase database = XrmGetDatabase(display);
  XrmDatabase before = database;
  XrmPutLineResource(&database, "*schemeFileList: Tarsel");
  XrmPutLineResource(&database, "*paletteFileList: TarselPalette");
  char line[64];
  snprintf(line, sizeof line, "*defaultScheme: %s", "Lascaux");
  XrmPutLineResource(&database, line);
  snprintf(line, sizeof line, "*defaultGrayScheme: %s", "Print");
  XrmPutLineResource(&database, line);
  snprintf(line, sizeof line, "*defaultMonoScheme: %s", "Willis");
  XrmPutLineResource(&database, line);
  if (database != before) XrmSetDatabase(display, database);

  String app_name = nullptr, app_class = nullptr;
  XtGetApplicationNameAndClass(display, &app_name, &app_class);
  bool debug = get_default(display, app_name, "debugScheme") != nullptr;
  VOVLoadNamedScheme(display, app_name, app_class,
                     vendor_turns_schemes_on(display) ? "Linux" : nullptr);
  if (debug) dump_database(XrmGetDatabase(display));
}

extern "C" void uiSchemeSetVendorForTests(const char *vendor) { g_scheme.vendorForTests = vendor; }

extern "C" void uiSchemeSetDumpPathForTests(const char *path) {
  g_scheme.dumpPath = path != nullptr ? path : kDumpPath;
}

extern "C" void uiSchemeResetForTests(void) {
  XrmDatabase pending = uiSchemeEndLoad();  // a load broken off by a failed test
  if (pending != nullptr) XrmDestroyDatabase(pending);
  g_scheme = SchemeState();
}
