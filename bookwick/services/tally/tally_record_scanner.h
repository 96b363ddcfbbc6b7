#pragma once

#include "services/tally/tally_xml_internal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tally_xml {

// A forward pass over a reply's UTF-8 text that finds the records (elements named `record`) of a plain
// reply: the elements around them, the XML declaration, comments between elements and blanks. It reads
// what the parser would make of the text for the shapes it knows for certain (text only in elements
// without child elements, the five named entities and character references, line ends) and refuses all
// else: a document type, character data, instructions, text beside child elements, an unknown entity,
// names outside ASCII inside a record, a record inside a record, anything malformed or unbalanced, deep
// nesting, and what the reply check refuses (a LINEERROR near the top, a RESPONSE document, a header's
// status of 0). A refused text is read through its document, which judges it as it judges every reply.
class RecordScanner {
 public:
  // `mayHoldNul` false: the caller knows the text holds no NUL byte, so the scan does not look for one.
  RecordScanner(const char* begin, const char* end, std::string_view record, bool mayHoldNul = true)
      : p_(begin), end_(end), record_(record), mayHoldNul_(mayHoldNul) {
    shapeSlots_.fill(-1);
    shapes_[0] = TagShape{nullptr, 0, 0, 0, false, -1};
  }
  // Finds the next record and reads its elements into `elements` (the record first). False at the end of
  // the text or where it is refused (then refused() says so).
  bool next(std::vector<StreamElement>& elements);
  bool refused() const { return refused_; }
  // Where the scan stands in the text (past the last record read), and where that record began.
  const char* position() const { return p_; }
  const char* recordBegin() const { return recordBegin_; }
  // Attribute `name` of the element as the parser would give its value, into `out` (false: none). False in
  // `ok` where the value holds what the scan does not read for certain.
  static bool attribute(const StreamElement& el, std::string_view name, std::string& out, bool& ok);

  // The deepest element a scanned text may hold (the reply check refuses past kMaxDepth).
  static constexpr std::size_t kMostDepth = 200;
  // The longest start tag (name, attributes and end) known by its bytes (see TagShape).
  static constexpr std::size_t kShapeBytes = 48;

 private:
  bool refuse() {
    refused_ = true;
    return false;
  }
  bool readRecord(std::vector<StreamElement>& elements);
  // The steps of readRecord, inlined into it (the scan's hot loop).
  [[gnu::always_inline]] inline bool scanEndTag(std::vector<StreamElement>& els, const char*& q, std::int32_t at,
                                                int runs, const char* textBegin, const char* textEnd, bool special,
                                                bool unprintable);
  [[gnu::always_inline]] inline int scanStartTag(std::vector<StreamElement>& els, const char*& q, std::int32_t parent,
                                                 std::size_t depth0);
  // The start tag of `length` bytes at `tag` (past its "<"), read as a name of nameLength bytes, attributes of
  // attributesLength and `empty` or not, as a shape: its id, or -1 where it is not kept.
  int learnShape(const char* tag, std::size_t length, std::size_t nameLength, std::uint32_t attributesLength,
                 bool empty);
  const char* p_;
  const char* recordBegin_ = nullptr;
  const char* const end_;
  const std::string_view record_;
  const bool mayHoldNul_;
  bool started_ = false, rootSeen_ = false, refused_ = false, headerSeen_ = false, statusSeen_ = false;
  // An element around the records: its name, and what was seen in it.
  struct Outer {
    const char* name;
    std::size_t length;
    bool children = false, text = false, comment = false;
    bool header = false, status = false;  // the reply's (first) header, and the status in it
    int runs = 0;  // runs of text
    const char* textBegin = nullptr;
    const char* textEnd = nullptr;
  };
  std::vector<Outer> open_;
  std::string decoded_;  // the decoded texts of the current record
  std::vector<std::pair<std::int32_t, std::uint32_t>> decodedAt_;  // the elements whose text is there, and where
  // An open element of the record, with the text seen in it: its first run, whether that holds a "&" or
  // "\r", how many runs (beside a comment there can be two), and its last child element so far.
  struct Frame {
    std::int32_t at;
    std::int32_t lastChild = -1;
    int runs = 0;
    bool special = false;
    bool unprintable = false;
    bool blank = false;  // the first run holds blanks only
    bool comment = false;
    const char* textBegin = nullptr;
    const char* textEnd = nullptr;
  };
  std::vector<Frame> stack_;
  // The start tags of the records met so far, each with the one that followed it when last seen: records
  // of one kind write their tags (names and attributes) in the same order, so a tag is mostly told by one
  // compare of its bytes with the tag that came there before, not read again. The same bytes read the
  // same way wherever they stand, but for a LINEERROR (never kept). Each tag kept is in the text, with
  // kShapeBytes readable from it.
  struct TagShape {
    const char* tag;  // past its "<"
    std::uint8_t length;  // up to the end of its ">" or "/>"
    std::uint8_t nameLength;
    std::uint8_t attributesLength;
    bool empty;
    std::int16_t next;  // the shape of the start tag that followed it last, or -1
  };
  static constexpr std::size_t kShapes = 255, kShapeSlots = 512;
  std::array<TagShape, kShapes + 1> shapes_;  // [0]: the record's own tag, whatever its bytes
  std::array<std::int16_t, kShapeSlots> shapeSlots_;  // shapes by a hash of their bytes
  int shapeCount_ = 1;
  int lastShape_ = -1;  // the last start tag's shape in the current record, or -1
};

}  // namespace tally_xml
