// querant: start-up, the command-line grammar, the item list and the
// default-string file.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "imsg.h"
#include "ks.h"
#include "pfm.h"
#include "querant.h"
#include "stg.h"
#include "strutl.h"

extern "C" const char *const _cmd_kind_names[PROMPT_KIND_COUNT] = {
    "text", "file", "list", "password", "proceed", "yes_no"};

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

#define KIND_BIT(k) (1 << (k))
const int kAllKinds = (1 << PROMPT_KIND_COUNT) - 1;

enum Option {
  OPT_PREFER_GUI,
  OPT_NEWLINE,
  OPT_PROMPT,
  OPT_OUTFILE,
  OPT_MULTI_LINE,
  OPT_CHOICES,
  OPT_DEFAULT,
  OPT_DFILE,
  OPT_PATTERN,
  OPT_DIRECTORY,
  OPT_TYPE,
  OPT_MASK,
  OPT_ITEMS,
  OPT_COUNT
};

struct OptionSpec {
  const char *name;  // without the "-"
  int kinds;         // KIND_BIT of each kind that takes it
  bool has_value;
};

const OptionSpec kOptions[OPT_COUNT] = {
    {"prefer_gui", kAllKinds, false},
    {"newline", kAllKinds, false},
    {"prompt", kAllKinds, true},
    {"outfile",
     KIND_BIT(PROMPT_KIND_TEXT) | KIND_BIT(PROMPT_KIND_FILE) | KIND_BIT(PROMPT_KIND_LIST) |
         KIND_BIT(PROMPT_KIND_PASSWORD),
     true},
    {"multi_line", KIND_BIT(PROMPT_KIND_TEXT), false},
    {"choices", KIND_BIT(PROMPT_KIND_LIST), false},
    {"default",
     KIND_BIT(PROMPT_KIND_TEXT) | KIND_BIT(PROMPT_KIND_FILE) | KIND_BIT(PROMPT_KIND_PROCEED) |
         KIND_BIT(PROMPT_KIND_YES_NO),
     true},
    {"dfile",
     KIND_BIT(PROMPT_KIND_TEXT) | KIND_BIT(PROMPT_KIND_FILE) | KIND_BIT(PROMPT_KIND_LIST) |
         KIND_BIT(PROMPT_KIND_PROCEED) | KIND_BIT(PROMPT_KIND_YES_NO),
     true},
    {"pattern", KIND_BIT(PROMPT_KIND_FILE), true},
    {"directory", KIND_BIT(PROMPT_KIND_FILE), true},
    {"type", KIND_BIT(PROMPT_KIND_PROCEED) | KIND_BIT(PROMPT_KIND_YES_NO), true},
    {"mask", KIND_BIT(PROMPT_KIND_PROCEED) | KIND_BIT(PROMPT_KIND_YES_NO), true},
    {"items", KIND_BIT(PROMPT_KIND_LIST), true},
};

struct Word {
  const char *word;
  int value;
};
const Word kTypeWords[] = {{"ok", PROMPT_TYPE_OK},
                           {"warning", PROMPT_TYPE_WARNING},
                           {"error", PROMPT_TYPE_ERROR}};
const Word kAnswerWords[] = {{"proceed", IMSG_PROMPT_ACCEPT},
                             {"abort", IMSG_PROMPT_ABORT},
                             {"yes", IMSG_PROMPT_YES},
                             {"no", IMSG_PROMPT_NO}};

// The item list: a block from area 1 holding a header of four words
// (capacity, element size, area, spare), the elements, and two spare words.
// `list` points at the elements.
enum { kHeaderWords = 4, kTrailerWords = 2, kFirstCapacity = 1024 };
char **list = nullptr;

intptr_t *list_header() { return reinterpret_cast<intptr_t *>(list) - kHeaderWords; }

char **allocate_list_block(intptr_t capacity) {
  size_t words = size_t(kHeaderWords + capacity + kTrailerWords);
  auto *block = static_cast<intptr_t *>(stg_alloc(STG_AREA_DEFAULT, words * sizeof(intptr_t)));
  if (!block) return nullptr;
  block[0] = capacity;
  block[1] = intptr_t(sizeof(char *));
  block[2] = STG_AREA_DEFAULT;
  block[3] = 0;
  return reinterpret_cast<char **>(block + kHeaderWords);
}

// One question per process: the answers and the file's text stay referenced
// until exit rather than freed, since each front end allocates them its own way.
struct Kept {
  char *text;
  int *selected;
  char *default_text;
  char *dfile_text;  // the -dfile buffer, held from its allocation on
} kept;

// The largest default-string file read: room for 1,024 items and any default.
constexpr size_t kDfileLimit = size_t(16) << 20;

[[noreturn]] void exit_with(int status) { pfm_exit(status); }

// SIGINT, SIGTERM, SIGHUP and SIGQUIT over one run: from the start each
// ends it by the signal, nothing written (a -dfile being read, a dialog, a
// remote wait); the caller's setting is back when the run returns.
struct SignalsOwned {
  SignalsOwned() { prompt_signals_ask(); }
  ~SignalsOwned() { prompt_signals_release(); }
  SignalsOwned(const SignalsOwned &) = delete;
  SignalsOwned &operator=(const SignalsOwned &) = delete;
};

[[noreturn]] void no_memory() {
  imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MEMORY);
  exit_with(PROMPT_EXIT_FAILURE);
}

[[noreturn]] void usage_exit() {
  imsg_print(IMSG_USAGE, kTable, PROMPT_MSG_USAGE, imsg_get_app_name());
  exit_with(PROMPT_EXIT_FAILURE);
}

// A process asks once; a caller that runs common_main again (the tests)
// gets a fresh list, and the last one's block and items are released, so
// that a later failure leaves nothing unreachable behind.
void new_list() {
  if (list) {
    for (char **item = list; *item; ++item) stg_free(*item);
    stg_free(list_header());
    list = nullptr;
  }
  char **fresh = allocate_list_block(kFirstCapacity);
  if (!fresh) no_memory();
  fresh[0] = nullptr;
  list = fresh;
}

// Stores entry at position, growing the list when position reaches capacity.
void list_store(int position, char *entry, int count) {
  intptr_t capacity = list_header()[0];
  if (position >= capacity) {
    intptr_t grown = 2 * capacity > count + 1 ? 2 * capacity : count + 1;
    char **fresh = allocate_list_block(grown);
    if (!fresh) no_memory();
    std::memcpy(fresh, list, size_t(count) * sizeof(char *));
    intptr_t *old = list_header();
    list = fresh;
    stg_free(old);
  }
  list[position] = entry;
}

void add_item(cmd_args *record, const char *text, size_t length) {
  auto *copy = static_cast<char *>(stg_alloc(STG_AREA_DEFAULT, length + 1));
  if (!copy) no_memory();
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  list_store(record->item_count, copy, record->item_count);
  ++record->item_count;
}

void end_items(cmd_args *record) {
  list_store(record->item_count, nullptr, record->item_count);
  record->items = list;
}

[[noreturn]] void illegal_kind(int kind, int line) {
  prompt_log_illegal_kind(kind, line);
  exit_with(PROMPT_EXIT_FAILURE);
}

// A non-empty prefix of word, ignoring case.
bool prefix_ignoring_case(const char *piece, const char *word) {
  size_t n = std::strlen(piece);
  if (n == 0 || n > std::strlen(word)) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(piece[i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

template <size_t N>
const Word *find_word(const char *piece, const Word (&words)[N]) {
  for (const Word &w : words)
    if (prefix_ignoring_case(piece, w.word)) return &w;
  return nullptr;
}

int match_kind(const char *word) {
  size_t n = std::strlen(word);
  for (int k = 0; k < PROMPT_KIND_COUNT; ++k) {
    const char *name = _cmd_kind_names[k];
    if (word[0] == name[0] && n <= std::strlen(name) && std::strncmp(word, name, n) == 0) return k;
  }
  return -1;
}

int match_option(const char *rest) {
  size_t n = std::strlen(rest);
  if (n < 3) return -1;
  for (int o = 0; o < OPT_COUNT; ++o) {
    const char *name = kOptions[o].name;
    if (n <= std::strlen(name) && std::strncmp(rest, name, n) == 0) return o;
  }
  return -1;
}

void preset(cmd_args *record, int kind) {
  std::memset(record, 0, sizeof *record);
  record->kind = kind;
  switch (kind) {
    case PROMPT_KIND_TEXT:
      record->multi_line = 0;
      break;
    case PROMPT_KIND_FILE:
      record->pattern = "*";
      record->directory = ".";
      break;
    case PROMPT_KIND_LIST:
      new_list();
      record->item_count = 0;
      record->choices = 0;
      break;
    case PROMPT_KIND_PASSWORD:
      break;
    case PROMPT_KIND_PROCEED:
      record->type = PROMPT_TYPE_BOX;
      record->mask = IMSG_PROMPT_ABORT | IMSG_PROMPT_ACCEPT;
      break;
    case PROMPT_KIND_YES_NO:
      record->type = PROMPT_TYPE_BOX;
      record->mask = IMSG_PROMPT_ABORT | IMSG_PROMPT_YES | IMSG_PROMPT_NO;
      break;
    default:
      illegal_kind(kind, __LINE__);
  }
}

// Splits value at "," (skipping empty pieces) and stores the pieces as items.
void items_from_value(cmd_args *record, const char *value) {
  record->item_count = 0;
  for (const char *p = value; *p;) {
    const char *end = std::strchr(p, ',');
    size_t length = end ? size_t(end - p) : std::strlen(p);
    if (length > 0) add_item(record, p, length);
    p += length;
    if (*p == ',') ++p;
  }
  end_items(record);
}

bool blank(char c) { return c == '\t' || c == '\n' || c == ' '; }

// The items of a default-string file: "," separated, each piece trimmed of
// tabs, line feeds and spaces.
void items_from_buffer(cmd_args *record, char *buffer) {
  record->item_count = 0;
  for (char *p = buffer; *p;) {
    char *end = std::strchr(p, ',');
    if (end) *end = '\0';
    size_t length = std::strlen(p);
    if (length > 0) {
      char *first = p;
      char *last = p + length;
      while (first < last && blank(*first)) ++first;
      while (last > first && blank(last[-1])) --last;
      add_item(record, first, size_t(last - first));
    }
    if (!end) break;
    p = end + 1;
  }
  end_items(record);
}

void read_dfile(cmd_args *record) {
  const char *path = record->dfile;
  errno = 0;
  FILE *f = std::fopen(path, "r");
  if (!f) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_OPEN_DFILE, path, imsg_strerror(errno));
    exit_with(PROMPT_EXIT_FAILURE);
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_STAT_DFILE, path, imsg_strerror(errno));
    exit_with(PROMPT_EXIT_FAILURE);
  }
  // The reported size is only a first guess: pipes, FIFOs and /proc files
  // report 0, and a file may grow while it is read.
  size_t capacity = size_t(st.st_size) < kDfileLimit ? size_t(st.st_size) : kDfileLimit;
  auto *buffer = static_cast<char *>(stg_malloc(capacity + 1));
  if (!buffer) no_memory();
  kept.dfile_text = buffer;
  size_t got = 0;
  bool too_big = false;
  while (!std::feof(f) && !std::ferror(f)) {
    if (got == capacity) {
      if (capacity == kDfileLimit) {
        // One byte more than the bound tells a full-sized file from a larger one.
        too_big = std::fgetc(f) != EOF;
        break;
      }
      size_t grown = capacity < 65536 ? 65536 : 2 * capacity;
      if (grown > kDfileLimit) grown = kDfileLimit;
      auto *larger = static_cast<char *>(stg_realloc(buffer, grown + 1));
      if (!larger) no_memory();
      buffer = larger;
      kept.dfile_text = buffer;
      capacity = grown;
    }
    size_t piece = capacity - got < 65536 ? capacity - got : 65536;
    got += std::fread(buffer + got, 1, piece, f);
  }
  buffer[got] = '\0';
  if (std::ferror(f) || too_big) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_READ_DFILE, path);
    exit_with(PROMPT_EXIT_FAILURE);
  }
  std::fclose(f);
  record->default_text = buffer;
}

[[noreturn]] void refuse(int position, const char *a = nullptr, const char *b = nullptr,
                         const char *c = nullptr) {
  imsg_print(IMSG_ERROR, kTable, position, a, b, c);
  usage_exit();
}

void read_options(int argc, char **argv, cmd_args *record) {
  bool seen[OPT_COUNT] = {};
  for (int i = 2; i < argc; ++i) {
    const char *arg = argv[i];
    int o = arg[0] == '-' ? match_option(arg + 1) : -1;
    if (o < 0) refuse(PROMPT_MSG_UNKNOWN_OPTION, arg);
    const OptionSpec &spec = kOptions[o];
    if (seen[o]) refuse(PROMPT_MSG_DUPLICATE_FLAG, "-", spec.name);
    seen[o] = true;
    if (!(spec.kinds & KIND_BIT(record->kind))) refuse(PROMPT_MSG_FLAG_NOT_USED, argv[1], arg);
    const char *value = nullptr;
    if (spec.has_value) {
      if (i + 1 >= argc) refuse(PROMPT_MSG_FLAG_NEEDS_ARG, arg);
      value = argv[++i];
    }
    switch (o) {
      case OPT_PREFER_GUI:
        record->prefer_gui = 1;
        break;
      case OPT_NEWLINE:
        record->newline = 1;
        break;
      case OPT_PROMPT:
        record->prompt = value;
        break;
      case OPT_OUTFILE:
        record->outfile = value;
        break;
      case OPT_MULTI_LINE:
        record->multi_line = 1;
        break;
      case OPT_CHOICES:
        record->choices = 1;
        break;
      case OPT_DEFAULT:
        record->default_text = const_cast<char *>(value);
        break;
      case OPT_DFILE:
        record->dfile = value;
        break;
      case OPT_PATTERN:
        record->pattern = value;
        break;
      case OPT_DIRECTORY:
        record->directory = value;
        break;
      case OPT_TYPE: {
        const Word *w = find_word(value, kTypeWords);
        if (!w) refuse(PROMPT_MSG_UNKNOWN_ARG, value, arg);
        record->type = w->value;
        break;
      }
      case OPT_MASK: {
        record->mask = 0;
        std::string pieces(value);
        for (size_t start = 0; start <= pieces.size();) {
          size_t end = pieces.find(',', start);
          if (end == std::string::npos) end = pieces.size();
          std::string piece = pieces.substr(start, end - start);
          start = end + 1;
          if (piece.empty()) continue;
          const Word *w = find_word(piece.c_str(), kAnswerWords);
          if (!w) refuse(PROMPT_MSG_UNKNOWN_MASK_VALUE, piece.c_str(), "-", "mask");
          record->mask |= w->value;
        }
        break;
      }
      case OPT_ITEMS:
        items_from_value(record, value);
        break;
    }
  }
}

}  // namespace

extern "C" {

int check_cmd_args(const char *kind_word, cmd_args *record) {
  if (!record->prompt) refuse(PROMPT_MSG_NO_PROMPT);
  if (record->default_text && record->dfile) refuse(PROMPT_MSG_DEFAULT_AND_DFILE);
  if (record->kind == PROMPT_KIND_LIST && record->item_count > 0 && record->dfile)
    refuse(PROMPT_MSG_ITEMS_AND_DFILE);
  if (record->dfile) read_dfile(record);
  switch (record->kind) {
    case PROMPT_KIND_TEXT:
    case PROMPT_KIND_FILE:
    case PROMPT_KIND_LIST:
    case PROMPT_KIND_PASSWORD:
      if (record->kind == PROMPT_KIND_LIST && record->dfile)
        items_from_buffer(record, record->default_text);
      // Nothing to choose from is no question: refused as if no items were given.
      if (record->kind == PROMPT_KIND_LIST && record->item_count == 0)
        refuse(PROMPT_MSG_NO_ITEMS);
      if (!record->outfile) refuse(PROMPT_MSG_NO_OUTFILE, kind_word);
      break;
    case PROMPT_KIND_PROCEED:
    case PROMPT_KIND_YES_NO: {
      int allowed;
      if (record->kind == PROMPT_KIND_PROCEED) {
        record->default_choice = IMSG_PROMPT_ACCEPT;
        allowed = IMSG_PROMPT_ABORT | IMSG_PROMPT_ACCEPT;
      } else {
        record->default_choice = IMSG_PROMPT_YES;
        allowed = IMSG_PROMPT_ABORT | IMSG_PROMPT_YES | IMSG_PROMPT_NO;
      }
      if (record->mask & ~allowed) refuse(PROMPT_MSG_BAD_MASK, kind_word);
      if (record->default_text && record->default_text[0]) {
        const Word *w = find_word(record->default_text, kAnswerWords);
        if (!w) refuse(PROMPT_MSG_UNKNOWN_MASK_VALUE, record->default_text, "-", "default");
        record->default_choice = w->value;
      }
      if (record->default_choice & ~allowed) refuse(PROMPT_MSG_BAD_DEFAULT, kind_word);
      // The default is offered whatever the mask says: from here on the mask
      // is the one set of answers every surface shows and takes (a dialog
      // then always has a button to answer with, Enter always its default).
      record->mask |= record->default_choice;
      break;
    }
    default:
      illegal_kind(record->kind, __LINE__);
  }
  return 0;
}

int common_main(int argc, char **argv, void *reserved) {
  (void)reserved;
  SignalsOwned signals;
  std::setlocale(LC_ALL, "");
  ks_system_init();
  imsg_set_app_name(argv[0]);
  int web_gui = ks_web_gui();
  if (web_gui && !ireq_status()) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NOT_IN_WEB);
    exit_with(PROMPT_EXIT_ABORT);
  }
  std::setlocale(LC_ALL, "");
  if (argc < 2) usage_exit();
  if (strutl_stricoll(argv[1], "-Ver") == 0 || strutl_stricoll(argv[1], "-Version") == 0 ||
      strutl_stricoll(argv[1], "-VerAll") == 0) {
    querant_print_verid();
    exit_with(PROMPT_EXIT_OK);
  }
  int kind = match_kind(argv[1]);
  if (kind < 0) refuse(PROMPT_MSG_UNKNOWN_COMMAND, argv[1]);

  // A caller that runs common_main again (the tests) drops the last file's text.
  stg_free(kept.dfile_text);
  kept.dfile_text = nullptr;
  cmd_args record;
  preset(&record, kind);
  read_options(argc, argv, &record);
  // -items always ends the list and sets items, even when it gave no item.
  if (kind == PROMPT_KIND_LIST && !record.items && !record.dfile) refuse(PROMPT_MSG_NO_ITEMS);
  check_cmd_args(argv[1], &record);

  char *text = nullptr;
  int answer = prompt_dispatch(&record, web_gui, &argc, argv, &text);
  kept.text = text;
  kept.selected = record.selected;
  kept.default_text = record.default_text;
  // From the answer on a signal waits. One that came before anything is
  // written takes effect now, nothing written; one that comes while it is
  // written takes effect once the answer is in place, when `signals` goes.
  prompt_signals_hold();
  if (prompt_signals_came()) {
    prompt_signals_release();
    exit_with(PROMPT_EXIT_ABORT);  // a handler of the caller's own took it
  }
  if (record.outfile && answer == IMSG_PROMPT_ACCEPT) prompt_write_outfile(&record, text);
  return prompt_exit_status(answer);
}

}  // extern "C"
