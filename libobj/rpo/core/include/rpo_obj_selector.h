// RPO_ObjSelector: an object selector text with its parsed pieces (kind,
// object specifier, context), and the context chosen when the text gives
// none. Parsing and composing are the VOB library's; this class keeps what
// they give.
#ifndef VELO_RPO_OBJ_SELECTOR_H
#define VELO_RPO_OBJ_SELECTOR_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"
#include "rpo_meta_type.h"
#include "vob.h"

class RPO_Vob;
class RPO_VobPathname;

class VELORPO_API RPO_ObjSelector {
 public:
  // A selector kind: a value of the VOB library's kind enumeration. Kinds
  // 0 none, 1 pathname, 2 object id, 3 database id and 4 VOB have a meaning
  // here; the others are named and converted by the VOB library only.
  class VELORPO_API Kind {
   public:
    Kind() : m_kind(VOB_OBJSEL_KIND_NONE) {}
    Kind(vob_objsel_kind_t kind) : m_kind(kind) {}
    explicit Kind(const GCL_String& name);
    explicit Kind(const RPO_MetaType& mtype);

    vob_objsel_kind_t kind() const { return m_kind; }
    RPO_MetaType metatype() const;
    GCL_String string() const;

    bool operator==(const Kind& other) const { return m_kind == other.m_kind; }
    bool operator!=(const Kind& other) const { return m_kind != other.m_kind; }
    bool operator==(vob_objsel_kind_t kind) const { return m_kind == kind; }
    bool operator!=(vob_objsel_kind_t kind) const { return m_kind != kind; }

   private:
    vob_objsel_kind_t m_kind;
  };

  // The null selector.
  RPO_ObjSelector();
  RPO_ObjSelector(const RPO_ObjSelector& other);
  // Parses text, starting as a pathname; a refused text leaves the parser's
  // code in st and a null selector.
  RPO_ObjSelector(GCL_Status& st, const GCL_String& text);
  // Parses text as a selector of kind.
  RPO_ObjSelector(GCL_Status& st, const GCL_String& text, const Kind& kind);
  // Composes a selector from its pieces; always ends with st ok (a failed
  // composition gives an empty, null selector).
  RPO_ObjSelector(GCL_Status& st, const GCL_String& name, const GCL_String& kind_name,
                  const GCL_String& context);
  // Parses text as a selector of kind; a text without a context takes the
  // name of vob's tag (the default-context flag then set). When that tag
  // cannot be read, st keeps the failure and the context stays ".".
  RPO_ObjSelector(GCL_Status& st, const GCL_String& text, const Kind& kind, const RPO_Vob& vob);
  // A pathname selector whose three texts are the path.
  RPO_ObjSelector(GCL_Status& st, const RPO_VobPathname& path);
  ~RPO_ObjSelector();

  RPO_ObjSelector& operator=(const RPO_ObjSelector& other);
  // By the whole text only.
  bool operator==(const RPO_ObjSelector& other) const;
  bool operator!=(const RPO_ObjSelector& other) const { return !(*this == other); }

  bool is_null() const { return m_string.length() == 0; }
  GCL_String string() const { return m_string; }
  GCL_String object_specifier() const { return m_object_specifier; }
  GCL_String context() const { return m_context; }
  Kind kind() const { return m_kind; }
  // Both tell whether the context was filled in rather than given.
  bool default_context() const { return m_default_context_flag; }
  bool default_vob() const { return m_default_context_flag; }

  void set_context(const GCL_String& context);
  void make_null();

  static const GCL_String m_default_context;  // "."
  static const Kind m_default_kind;           // pathname

 private:
  // Parses text from start_kind into this selector: the parser's code, or 0
  // with the pieces taken and set_context done (as_given: a returned kind 0
  // is kept rather than replaced by the start kind).
  int parse(GCL_Status& st, const GCL_String& text, vob_objsel_kind_t start_kind, bool as_given);

  GCL_String m_string;
  GCL_String m_object_specifier;
  GCL_String m_context;
  Kind m_kind;
  bool m_default_context_flag;
};

#endif
