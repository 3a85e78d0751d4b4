// Request and response files: the requestor writes its request to the file
// the environment names, polls once a second for its own response file,
// keeps the request alive every 60 seconds and gives up at the wait limit.
// Also the responder's step and the small file operations both sides use.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileutl.h"
#include "imsg.h"
#include "ireq.h"
#include "stg.h"
#include "strutl.h"
#include "userfile.h"

namespace {

const MessageTableRecord *const k_table = &_ireq_lib_libireq_msg_table;
constexpr int k_keepalive_period = 60;
constexpr size_t k_temp_name_size = 256;
constexpr size_t k_temp_path_size = 261;

int g_request_counter = 0;
ireq_callback_t g_callback = nullptr;
void *g_callback_data = nullptr;

void real_sleep(void *, unsigned seconds) { ::sleep(seconds); }
ireq_sleep_proc_t g_sleep = real_sleep;
void *g_sleep_context = nullptr;

bool tracing(int level) {
  return imsg_get_desired_verbosity() > level - 1 && imsg_should_trace("XWBR", level);
}

void trace_call(const char *what, const char *function) {
  if (tracing(3)) imsg_print(IMSG_TRACE, what, -1, "ireq_requestor", function);
}

void trace_text(const char *text) {
  if (tracing(4)) imsg_print(IMSG_TRACE, text, -1);
}

// Leading decimal number of an environment value; 0 when unset or without digits.
long env_number(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::strtol(value, nullptr, 10) : 0;
}

// Directory of the request file as an absolute path, where the response file
// is made so that no other user's directory is involved; empty when there is
// no request file, and false when its directory cannot be resolved.
bool request_directory(std::string *directory) {
  directory->clear();
  const char *request = std::getenv("IREQ_REQUEST_FILENAME");
  if (!request || !*request) return true;
  std::string path(request);
  size_t slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  if (!::realpath(parent.c_str(), resolved)) return false;
  *directory = resolved;
  return true;
}

// Sends text by the callback or to the request file; prints position 7 on failure.
bool deliver(const char *text, const char *callback_trace) {
  if (g_callback) {
    trace_text(callback_trace);
    g_callback(text, g_callback_data);
    return true;
  }
  const char *request = std::getenv("IREQ_REQUEST_FILENAME");
  if (!request) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_WRITE_FAILED, "(NULL)");
    return false;
  }
  if (!*request || ireq_write_file(request, text) != 0) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_WRITE_FAILED, request);
    return false;
  }
  return true;
}

// Writes the request; every failure is printed here.
bool send_request(int area, ireq_msg_t *message, const char *connection, const char *sequence,
                  const char *timeout_value) {
  if (!message) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_NO_REQUEST);
    return false;
  }
  if (!*connection) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_NO_TEMP_NAME);
    return false;
  }
  const char *const added[][2] = {
      {"MsgConnection", connection}, {"MsgSeqID", sequence}, {"TimeOut", timeout_value}};
  for (const auto &element : added) {
    if (!ireq_msg_add_element(message, element[0], element[1])) {
      imsg_print(IMSG_ERROR, k_table, IREQ_MSG_ADD_ELEMENT, element[0]);
      return false;
    }
  }
  char *text = nullptr;
  if (g_callback) {
    if (ireq_msg_to_string(message, area, &text) != 0 || !text || !*text) {
      imsg_print(IMSG_ERROR, k_table, IREQ_MSG_SERIALIZE);
      return false;
    }
    return deliver(text, "ireq_request_send: In-process message sent\n");
  }
  const char *request = std::getenv("IREQ_REQUEST_FILENAME");
  if (request && *request && ireq_msg_to_string(message, area, &text) != 0) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_WRITE_FAILED, request);
    return false;
  }
  return deliver(text, nullptr);
}

// The largest response file read.
constexpr off_t k_response_limit = off_t(16) << 20;

// Reads, parses and removes the response file found at path: ACCEPTED with
// the reply, NONE or FAILED.
int take_response(int area, const char *path, ireq_msg_t **reply_out) {
  // A response larger than any answer needs fails the request unread.
  struct stat st;
  if (stat(path, &st) == 0 && st.st_size > k_response_limit) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_NOT_PARSED);
    return IREQ_REPLY_FAILED;
  }
  char *text = nullptr;
  ireq_read_file(path, area, &text);
  if (text && std::strlen(text) > size_t(k_response_limit)) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_NOT_PARSED);
    return IREQ_REPLY_FAILED;
  }
  if (!text || !*text) {
    // Unreadable, empty, or not a regular file of our own: drop it, wait on.
    if (ireq_delete_file(path) != 0) {
      imsg_print(IMSG_ERROR, k_table, IREQ_MSG_DELETE_FAILED, path);
      return IREQ_REPLY_FAILED;
    }
    return IREQ_REPLY_NONE;
  }
  // Sized by bytes: a byte-preserving conversion of multibyte text fits.
  size_t size = 2 * std::strlen(text) + 1;
  char *converted = static_cast<char *>(stg_alloc(area, size));
  ireq_msg_t *reply = nullptr;
  if (converted && strutl_extract_tail(text, converted, size) == 0)
    reply = ireq_msg_from_string(area, converted);
  if (!reply) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_NOT_PARSED);
    return IREQ_REPLY_FAILED;
  }
  *reply_out = reply;
  if (ireq_delete_file(path) != 0) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_DELETE_FAILED, path);
    return IREQ_REPLY_FAILED;
  }
  return IREQ_REPLY_ACCEPTED;
}

// The reply against the request: ACCEPTED, WAIT (a keepalive) or FAILED.
int check_reply(const ireq_msg_t *reply, const char *sequence) {
  const char *values[3] = {};
  const char *const required[] = {"MsgSeqID", "MsgType", "MsgVersion"};
  for (int i = 0; i < 3; ++i) {
    if (!ireq_msg_get_element(reply, required[i], &values[i])) {
      imsg_print(IMSG_ERROR, k_table, IREQ_MSG_MISSING_FIELD, required[i]);
      return IREQ_REPLY_FAILED;
    }
  }
  if (std::strcmp(values[0], sequence) != 0) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_WRONG_SEQUENCE, sequence, values[0]);
    return IREQ_REPLY_FAILED;
  }
  if (std::strcmp(values[1], "Error") == 0) {
    const char *error = nullptr;
    ireq_msg_get_element(reply, "ErrorMessage", &error);
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_CLIENT_ERROR, error ? error : "()");
    return IREQ_REPLY_FAILED;
  }
  if (std::strcmp(values[1], "KeepAlive") == 0) return IREQ_REPLY_WAIT;
  return IREQ_REPLY_ACCEPTED;
}

// The wait of ireq_request_send, after the request went out.
bool wait_for_reply(int area, const char *connection, const char *sequence, int limit,
                    bool keepalive, const char *keepalive_text, ireq_msg_t **reply_out) {
  int elapsed = 0;
  for (;;) {
    *reply_out = nullptr;
    int period = limit - elapsed < k_keepalive_period ? limit - elapsed : k_keepalive_period;
    int spent = 0;
    bool found = false;
    while (spent < period) {
      if (ireq_file_exists(connection)) {
        found = true;
        break;
      }
      g_sleep(g_sleep_context, 1);
      ++spent;
    }
    // A file found within the period leaves time to spare: only a wait
    // without one can reach the limit or call for a keepalive.
    if (found) {
      int taken = ireq_reply_take(area, connection, sequence, reply_out);
      if (taken == IREQ_REPLY_ACCEPTED) return true;
      if (taken == IREQ_REPLY_FAILED) return false;
    }
    elapsed += spent;
    if (elapsed >= limit) {
      imsg_print(IMSG_ERROR, k_table, IREQ_MSG_TIMED_OUT, limit);
      return false;
    }
    if (keepalive && !found &&
        !deliver(keepalive_text, "ireq_request_send: In-process keepalive message sent\n"))
      return false;
  }
}

}  // namespace

extern "C" {

void ireq_set_sleep_proc(ireq_sleep_proc_t proc, void *context) {
  g_sleep = proc ? proc : real_sleep;
  g_sleep_context = proc ? context : nullptr;
}

void ireq_wait_from_env(int timeout, ireq_wait_t *wait) {
  long configured = env_number("IREQ_REQUEST_TIMEOUT");
  if (configured > 0 && configured <= INT_MAX) timeout = int(configured);
  long delta = env_number("IREQ_REQUEST_TIMEOUT_DELTA");
  long limit = timeout;
  if (delta > 0 && delta <= INT_MAX) {
    std::snprintf(wait->timeout_value, sizeof wait->timeout_value, "%d,%d", timeout, int(delta));
    limit += 2 * delta;
  } else {
    std::snprintf(wait->timeout_value, sizeof wait->timeout_value, "%d", timeout);
  }
  wait->timeout = timeout;
  wait->limit = limit > INT_MAX ? INT_MAX : int(limit);
  const char *keepalive = std::getenv("IREQ_REQUEST_KEEPALIVE");
  wait->keepalive = !keepalive || std::strtol(keepalive, nullptr, 10) != 0;
}

int ireq_requestor_set_callback(ireq_callback_t callback, void *data) {
  g_callback = callback;
  g_callback_data = data;
  return 0;
}

int ireq_request_send(const char *, const char *, int area, ireq_msg_t *message,
                      ireq_msg_t **reply_out, int timeout) {
  trace_call("Entering %s:%s\n", "ireq_request_send");
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "%d:%d", int(::getpid()), g_request_counter);
  ++g_request_counter;
  ireq_msg_t *ignored_reply = nullptr;
  if (!reply_out) reply_out = &ignored_reply;
  *reply_out = nullptr;

  ireq_wait_t wait;
  ireq_wait_from_env(timeout, &wait);

  char connection[k_temp_name_size] = "";
  if (message && ireq_temp_filename(connection, sizeof connection) != 0) connection[0] = '\0';
  bool ok = send_request(area, message, connection, sequence, wait.timeout_value);

  char *keepalive_text = nullptr;
  ireq_msg_t *keepalive_message = ireq_msg_create(area, "PROTOCOL_KEEPALIVE", "1.0", 4);
  if (!keepalive_message || ireq_msg_to_string(keepalive_message, area, &keepalive_text) != 0) {
    imsg_print(IMSG_ERROR, k_table, IREQ_MSG_SERIALIZE);
    ok = false;
  }
  if (ok)
    ok = wait_for_reply(area, connection, sequence, wait.limit, wait.keepalive != 0,
                        keepalive_text, reply_out);
  if (!ok) *reply_out = nullptr;
  trace_call("Exiting %s:%s\n", "ireq_request_send");
  return ok ? 0 : 1;
}

int ireq_reply_take(int area, const char *path, const char *sequence, ireq_msg_t **reply_out) {
  *reply_out = nullptr;
  ireq_msg_t *reply = nullptr;
  int taken = take_response(area, path, &reply);
  if (taken != IREQ_REPLY_ACCEPTED) return taken;
  int checked = check_reply(reply, sequence);
  if (checked == IREQ_REPLY_ACCEPTED) *reply_out = reply;
  return checked;
}

int ireq_response_send(const char *text, const char *path) {
  trace_call("Entering %s:%s\n", "ireq_response_send");
  int result = 1;
  if (text && *text && path && *path) {
    size_t size = 2 * std::strlen(text) + 4;
    char *buffer = static_cast<char *>(std::malloc(size));
    if (buffer && strutl_extract_head(text, buffer, size) == 0 &&
        ireq_write_file(path, buffer) == 0)
      result = 0;
    std::free(buffer);
  }
  trace_call("Exiting %s:%s\n", "ireq_response_send");
  return result;
}

int ireq_write_file(const char *path, const char *text) {
  // The longest path a request file may have, as when it was written
  // beside under a fixed "_temp" name.
  if (!path || !text || std::strlen(path) + std::strlen("_temp") >= k_temp_path_size) return 1;
  // Replaced whole (userfile::replace), the new file carrying what the old
  // one does beside its bytes: a write that fails, or a file past the size
  // limit (no SIGXFSZ ends the process), leaves the old file and nothing
  // beside it. A file whose owner or ACL a new one cannot be given is
  // written in place.
  userfile::Replacement how;
  mode_t mask = ::umask(0);
  ::umask(mask);
  how.mode = 0666 & ~mask;
  how.keep_access = true;
  const size_t length = std::strlen(text);
  userfile::Step step = userfile::Step::kMake;
  int error = userfile::replace(path, text, length, how, &step);
  if (error != 0 && step == userfile::Step::kAccess) {
    // Read too where it may be, so that a failed write puts the old bytes back.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path, O_RDWR | flags);
    if (fd < 0 && errno == EACCES) fd = ::open(path, O_WRONLY | flags);
    struct stat st;
    error = fd < 0 ? errno : fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EPERM : 0;
    // Where anybody may add names (/tmp), another account's file there
    // may be a plant, and a second name a link to a file elsewhere: as
    // the kernel's protected-regular rule has it, only the caller's or the
    // folder owner's file with one name is written.
    const std::string folder(path, std::strrchr(path, '/') ? std::strrchr(path, '/') - path + 1 : 0);
    struct stat dir;
    if (error == 0 && (stat(folder.empty() ? "." : folder.c_str(), &dir) != 0 ||
                       ((dir.st_mode & S_IWOTH) &&
                        ((st.st_uid != geteuid() && st.st_uid != dir.st_uid) || st.st_nlink != 1))))
      error = EPERM;
    if (error == 0) error = userfile::write_in_place(fd, st, text, length);
    if (fd >= 0) ::close(fd);
  }
  return error == 0 ? 0 : 1;
}

int ireq_file_exists(const char *path) {
  fileutl_stat_t record;
  return fileutl_stat(path, 0, &record) == 0 && record.nlink != 0;
}

int ireq_read_file(const char *path, int area, char **text_out) {
  if (text_out) *text_out = nullptr;
  if (!ireq_file_exists(path)) return 0;
  if (area == 0) return 1;
  if (text_out) *text_out = strutl_read(area, path, STRUTL_READ_OWN_REGULAR, 0, 0);
  return 0;
}

int ireq_delete_file(const char *path) {
  if (!ireq_file_exists(path)) return 0;
  fileutl_rm(path, 16);
  return ireq_file_exists(path) ? 1 : 0;
}

int ireq_temp_filename(char *buffer, size_t size) {
  std::string directory;
  if (!buffer || size == 0 || !request_directory(&directory)) return 1;
  FILE *stream = fileutl_tmpfile_ext_binary(directory.empty() ? nullptr : directory.c_str(),
                                            "xwbr_ireq", "msg", buffer, size);
  if (!stream) return 1;
  std::fclose(stream);
  if (ireq_file_exists(buffer)) fileutl_rm(buffer, 16);
  for (char *c = buffer; *c; ++c)
    if (*c == '\\') *c = '/';
  return 0;
}

}  // extern "C"
