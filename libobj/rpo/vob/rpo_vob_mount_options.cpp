// RPO_VobMountOptions: the mount-options grammar. The parser and the writer
// share the keyword constants; the writer puts out only what differs from
// the defaults, in its own fixed order.
#include "rpo_vob_mount_options.h"

#include <climits>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "strutl.h"

namespace {

// Reads mount options from comma-separated text into switches and numbers, and writes them back as
// text. All parsing runs through apply, which changes its own object one keyword at a time. The
// parsing constructors start it from the defaults, while parse_mount_options runs it on a copy of
// the present state and swaps that in. scribe leaves out values equal to the defaults, so its text
// is complete only when read over a default-made object.
const char FIELD_RO[] = "ro";
const char FIELD_RW[] = "rw";
const char FIELD_SOFT[] = "soft";
const char FIELD_HARD[] = "hard";
const char FIELD_INTR[] = "intr";
const char FIELD_NOINTR[] = "nointr";
const char FIELD_NOAC[] = "noac";
const char FIELD_AUTO[] = "auto";
const char FIELD_NOAUTO[] = "noauto";
const char FIELD_DNLC[] = "dnlc";
const char FIELD_NODNLC[] = "nodnlc";
const char FIELD_SUID[] = "suid";
const char FIELD_NOSUID[] = "nosuid";
const char FIELD_PRIVATE[] = "private";
const char FIELD_PUBLIC[] = "public";
const char FIELD_RETRANS[] = "retrans";
const char FIELD_TIMEO[] = "timeo";
const char FIELD_ACDIRMIN[] = "acdirmin";
const char FIELD_ACDIRMAX[] = "acdirmax";
const char FIELD_ACREGMIN[] = "acregmin";
const char FIELD_ACREGMAX[] = "acregmax";
const char FIELD_ACTIMEO[] = "actimeo";
const char FIELD_POOLMAP[] = "poolmap";
const char FIELD_EXPORT_ID[] = "exportid";

// Both the default constructor and scribe use these. Changing one also changes what stored text
// means, because an option missing from the text stands for the default in force when it is read.
constexpr bool kDefaultSwitch = true;
constexpr int32_t kDefaultTimeo = 5;
constexpr int32_t kDefaultRetrans = 7;
constexpr int32_t kDefaultAcdirmin = 30;
constexpr int32_t kDefaultAcdirmax = 60;
constexpr int32_t kDefaultAcregmin = 3;
constexpr int32_t kDefaultAcregmax = 60;
constexpr int32_t kDefaultExportId = 0;
constexpr int kPoolMapChunk = 8;

// A number option's value: what the conversion gives into a local preset to
// 0 (so a value it cannot convert gives 0), held to the field's width.
int32_t to_field(std::string_view value) {
  long number = 0;
  (void)strutl_strtol(std::string(value).c_str(), 0, &number);
  // Where long has 64 bits, 3000000000 becomes 2147483647 here instead of wrapping to a negative
  // number in the cast. Where long has 32 bits, neither test can be true.
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return int32_t(number);
}

const char* truth(bool b) { return b ? "TRUE" : "FALSE"; }

// Puts the capture switch back as it was found, on every way out.
class RedirectionSwitch {
 public:
  // The initializer runs before the body, so m_was_off holds the state from before redirection is
  // enabled.
  RedirectionSwitch() : m_was_off(GCL_ImsgRedirect::m_no_redirect) {
    GCL_ImsgRedirect::enable_redirection();
  }
  ~RedirectionSwitch() {
    if (m_was_off) GCL_ImsgRedirect::disable_redirection();
  }

 private:
  bool m_was_off;
};

}  // namespace

RPO_VobMountOptions::RPO_VobMountOptions()
    : m_auto(kDefaultSwitch),
      m_read_write(kDefaultSwitch),
      m_hard(kDefaultSwitch),
      m_no_interrupts(kDefaultSwitch),
      m_name_caching(kDefaultSwitch),
      m_set_uid(kDefaultSwitch),
      m_attribute_caching(kDefaultSwitch),
      m_timeo(kDefaultTimeo),
      m_retrans(kDefaultRetrans),
      m_acdirmin(kDefaultAcdirmin),
      m_acdirmax(kDefaultAcdirmax),
      m_acregmin(kDefaultAcregmin),
      m_acregmax(kDefaultAcregmax),
      m_pool_map(kPoolMapChunk),
      m_export_id(kDefaultExportId) {}

// The defaults are in place before apply runs, so options the text does not name keep them. An
// unknown option sets st but does not undo the others: "ro,bogus,soft" still gives a read-only
// soft mount.
RPO_VobMountOptions::RPO_VobMountOptions(GCL_Status& st, const GCL_String& text)
    : RPO_VobMountOptions() {
  apply(st, text);
}

// The status is local and dropped, so a caller of this form cannot learn that an option was
// refused.
RPO_VobMountOptions::RPO_VobMountOptions(const GCL_String& text, Explicit)
    : RPO_VobMountOptions() {
  // Capture is forced on for the parse, so that nothing reaches the message
  // layer even while it is switched off process-wide.
  GCL_Status quiet;
  quiet.set_ok();
  // It has to be declared before the call, since apply sets up its own GCL_ImsgRedirect and needs
  // the switch on by then.
  RedirectionSwitch on;
  apply(quiet, text);
}

RPO_VobMountOptions::RPO_VobMountOptions(const RPO_VobMountOptions& other) = default;

RPO_VobMountOptions::~RPO_VobMountOptions() {}

// A copy is made aside and taken whole.
RPO_VobMountOptions& RPO_VobMountOptions::operator=(const RPO_VobMountOptions& other) {
  if (this == &other) return *this;
  // If copying throws, this object has not been touched yet, and the swap that follows is
  // noexcept.
  RPO_VobMountOptions copy(other);
  swap(copy);
  return *this;
}

// Every member must be listed here. Assignment and parse_mount_options both deliver their result
// through this swap, so a new field left out would keep its old value without any error.
void RPO_VobMountOptions::swap(RPO_VobMountOptions& other) noexcept {
  std::swap(m_auto, other.m_auto);
  std::swap(m_read_write, other.m_read_write);
  std::swap(m_hard, other.m_hard);
  std::swap(m_no_interrupts, other.m_no_interrupts);
  std::swap(m_name_caching, other.m_name_caching);
  std::swap(m_set_uid, other.m_set_uid);
  std::swap(m_attribute_caching, other.m_attribute_caching);
  std::swap(m_timeo, other.m_timeo);
  std::swap(m_retrans, other.m_retrans);
  std::swap(m_acdirmin, other.m_acdirmin);
  std::swap(m_acdirmax, other.m_acdirmax);
  std::swap(m_acregmin, other.m_acregmin);
  std::swap(m_acregmax, other.m_acregmax);
  m_pool_map.Swap(other.m_pool_map);
  std::swap(m_export_id, other.m_export_id);
}

// Parsed into a copy, taken whole once the parse is through.
void RPO_VobMountOptions::parse_mount_options(GCL_Status& st, const GCL_String& text) {
  // The copy starts from the present values, not the defaults: parsing "ro" on a soft mount leaves
  // it soft. The swap does not depend on st, so recognized options take effect even when another
  // one was refused.
  RPO_VobMountOptions next(*this);
  next.apply(st, text);
  swap(next);
}

void RPO_VobMountOptions::apply(GCL_Status& st, const GCL_String& text) {
  GCL_ImsgRedirect redirect(st);
  // Without this return the loop would see one empty name in an empty text and report it as an
  // unknown option.
  if (text.length() == 0) return;
  const std::string_view all(text.c_str(), text.length());

  std::string_view::size_type pos = 0;
  for (bool last = false; !last;) {
    std::string_view name, value;
    // For "ro,timeo=9" the first stop is the comma at 2, giving the name "ro" and pos 3. The next
    // stop is the '=' at 8, giving "timeo", and with no comma after it the rest, "9", is the
    // value.
    std::string_view::size_type stop = all.find_first_of(",=", pos);
    // pos may equal the length here, as after "ro,". substr then gives an empty name, which is
    // handled like any unknown word.
    if (stop == std::string_view::npos) {
      name = all.substr(pos);
      last = true;
    } else {
      name = all.substr(pos, stop - pos);
      pos = stop + 1;
      if (all[stop] == '=') {
        // Only a comma ends a value, so a further '=' belongs to it: "poolmap=a=b" has the value
        // "a=b".
        std::string_view::size_type comma = all.find(',', pos);
        if (comma == std::string_view::npos) {
          value = all.substr(pos);
          last = true;
        } else {
          value = all.substr(pos, comma - pos);
          pos = comma + 1;
        }
      }
    }

    // Names must match exactly, case included. Later words override earlier ones, so "ro,rw" ends
    // as read/write, and a value given to a plain switch is ignored.
    if (name == FIELD_RO) m_read_write = false;
    else if (name == FIELD_RW) m_read_write = true;
    else if (name == FIELD_SOFT) m_hard = false;
    else if (name == FIELD_HARD) m_hard = true;
    else if (name == FIELD_INTR) m_no_interrupts = false;
    else if (name == FIELD_NOINTR) m_no_interrupts = true;
    else if (name == FIELD_NOAC) m_attribute_caching = false;
    else if (name == FIELD_AUTO) m_auto = true;
    else if (name == FIELD_NOAUTO) m_auto = false;
    else if (name == FIELD_DNLC) m_name_caching = true;
    else if (name == FIELD_NODNLC) m_name_caching = false;
    else if (name == FIELD_SUID) m_set_uid = true;
    else if (name == FIELD_NOSUID) m_set_uid = false;
    else if (name == FIELD_PRIVATE || name == FIELD_PUBLIC) {
      // accepted; the mount access is kept elsewhere
    } else if (name == FIELD_RETRANS) m_retrans = to_field(value);
    else if (name == FIELD_TIMEO) m_timeo = to_field(value);
    else if (name == FIELD_ACDIRMIN) m_acdirmin = to_field(value);
    else if (name == FIELD_ACDIRMAX) m_acdirmax = to_field(value);
    else if (name == FIELD_ACREGMIN) m_acregmin = to_field(value);
    else if (name == FIELD_ACREGMAX) m_acregmax = to_field(value);
    else if (name == FIELD_ACTIMEO) {
      int32_t number = to_field(value);
      // actimeo has no field of its own, so scribe writes "actimeo=10" back as four separate
      // options. Order matters too: "actimeo=10,acregmin=5" leaves acregmin at 5, while the
      // reverse order leaves it at 10.
      m_acregmax = m_acdirmin = m_acdirmax = m_acregmin = number;
    } else if (name == FIELD_POOLMAP) {
      // The value is a slice of the text without its own terminator, so its length must go along
      // with the pointer.
      m_pool_map = RPO_PoolMap(st, GCL_String(value.data(), unsigned(value.size())), kPoolMapChunk);
    } else if (name == FIELD_EXPORT_ID) {
      m_export_id = to_field(value);
    } else {
      // The loop goes on after this, so each unknown option gets its own message and the options
      // behind it are still applied.
      st.set(RPO_E_FAILED);
      const std::string shown(name);
      imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_BAD_MOUNT_OPTION, shown.c_str());
    }
  }
}

void RPO_VobMountOptions::scribe(GCL_Status& st, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  std::ostringstream os;
  if (!m_read_write) os << FIELD_RO << ',';
  if (!m_hard) os << FIELD_SOFT << ',';
  if (!m_no_interrupts) os << FIELD_INTR << ',';
  if (!m_attribute_caching) os << FIELD_NOAC << ',';
  if (!m_auto) os << FIELD_NOAUTO << ',';
  if (!m_name_caching) os << FIELD_NODNLC << ',';
  if (!m_set_uid) os << FIELD_NOSUID << ',';
  struct Number {
    const char* keyword;
    int32_t value;
    int32_t by_default;
  } const numbers[] = {
      {FIELD_RETRANS, m_retrans, kDefaultRetrans},
      {FIELD_TIMEO, m_timeo, kDefaultTimeo},
      {FIELD_ACDIRMIN, m_acdirmin, kDefaultAcdirmin},
      {FIELD_ACDIRMAX, m_acdirmax, kDefaultAcdirmax},
      {FIELD_ACREGMIN, m_acregmin, kDefaultAcregmin},
      {FIELD_ACREGMAX, m_acregmax, kDefaultAcregmax},
  };
  for (const Number& n : numbers)
    if (n.value != n.by_default) os << n.keyword << '=' << n.value << ',';
  // The map is written to a string of its own first, so that a failure leaves the whole option out
  // rather than a bare "poolmap=".
  if (!m_pool_map.IsEmpty()) {
    GCL_String map_text;
    m_pool_map.scribe(st, map_text);
    if (st.is_ok()) {
      os << FIELD_POOLMAP << '=';
      os.write(map_text.c_str(), map_text.length());
      os << ',';
    }
  }
  if (m_export_id != kDefaultExportId) os << FIELD_EXPORT_ID << '=' << m_export_id << ',';

  const std::string built = os.str();
  // The text is added to what out already holds; out is not cleared first.
  out.append(built.data(), unsigned(built.size()));
  unsigned length = out.length();
  // Each item was written with a comma behind it, so "ro,soft," becomes "ro,soft". With all
  // defaults and an empty out there is nothing to cut, and the length test keeps the index from
  // going below zero.
  if (length && out.get_at(length - 1) == ',') out.remove(length - 1, 1);
}

// Unlike scribe this prints every value, defaults included, for people to read; apply cannot parse
// it back.
std::ostream& operator<<(std::ostream& os, const RPO_VobMountOptions& options) {
  GCL_Indent indent("Vob Mount Options");
  GCL_String map_text;
  GCL_Status local;
  options.m_pool_map.scribe(local, map_text);
  os << indent << "Mount All:            " << truth(options.m_auto) << std::endl;
  os << indent << "Read/Write:           " << truth(options.m_read_write) << std::endl;
  os << indent << "Hard Mount:           " << truth(options.m_hard) << std::endl;
  os << indent << "Interrrupts Disabled: " << truth(options.m_no_interrupts) << std::endl;
  os << indent << "Name Caching:         " << truth(options.m_name_caching) << std::endl;
  os << indent << "Set UID:              " << truth(options.m_set_uid) << std::endl;
  os << indent << "Attribute Caching:    " << truth(options.m_attribute_caching) << std::endl;
  os << indent << "Timeout:              " << options.m_timeo << std::endl;
  os << indent << "Retries:              " << options.m_retrans << std::endl;
  os << indent << "Directory Lookup MIN: " << options.m_acdirmin << std::endl;
  os << indent << "Directory Lookup MAX: " << options.m_acdirmax << std::endl;
  os << indent << "Filename Lookup MIN:  " << options.m_acregmin << std::endl;
  os << indent << "Filename Lookup MAX:  " << options.m_acregmax << std::endl;
  os << indent << "Pool Map:             " << map_text << std::endl;
  os << indent << "Export ID:            " << options.m_export_id << std::endl;
  return os;
}
