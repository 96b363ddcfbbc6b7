#pragma once
// Reads JSON text into the project's Json several times faster than the general parser, for the large
// replies and cached answers of the cloud client. It gives the same values the general parser gives
// (unsigned for non-negative integers, 5.0 stays a real, the later of two equal keys wins in the first
// key's place), reads past a leading byte-order mark as it does, and refuses what it refuses, plus nesting
// deeper than kMaxDepth. Objects of any size decode in linear time.
#include "core/json.h"

#include <QByteArray>
#include <string_view>
#include <utility>
#include <vector>

namespace fast_json {

inline constexpr int kMaxDepth = json::kMaxDepth;

// Throws FormatError with `userSentence` on anything malformed.
Json parse(std::string_view text, const QString& userSentence = QStringLiteral("The reply could not be read."));
Json parse(const QByteArray& text, const QString& userSentence = QStringLiteral("The reply could not be read."));

// The items of lists at one depth, each with its text: a parse given them notes the items it reads there,
// and takes an item offered whose text it meets word for word at such an item, rather than reading it again
// (a streamed bundle ends by repeating every piece it sent, tens of megabytes). Only maps and lists are
// noted or offered; an item offered is moved out when taken, once at most.
struct ListItems {
  int depth = 0;  // of the lists: 0 is the text's own value
  std::vector<std::pair<std::string_view, const Json*>> read;  // filled by the parse, in the order read
  std::vector<std::pair<std::string_view, Json*>> offered;    // each set to null once it is taken
};
Json parse(std::string_view text, ListItems& items, const QString& userSentence = QStringLiteral("The reply could not be read."));

// True when the text is the start of a JSON text that stops short: nothing in it is wrong, but more was
// needed (an empty text included). A reply with no length to check is cut off then.
bool endsEarly(std::string_view text);
inline bool endsEarly(const QByteArray& text) { return endsEarly(std::string_view(text.constData(), size_t(text.size()))); }

// Lets go of a value on a thread kept for it, so that freeing a reply of tens of megabytes (as long as reading
// it) does not hold up the thread that reads the next one. The value is left null.
void releaseAside(Json&& value);

}  // namespace fast_json
