#pragma once
// Reads JSON text into the project's Json several times faster than the general parser, for the large
// replies and cached answers of the cloud client. It gives the same values the general parser gives
// (unsigned for non-negative integers, 5.0 stays a real, the later of two equal keys wins in the first
// key's place), reads past a leading byte-order mark as it does, and refuses what it refuses, plus nesting
// deeper than kMaxDepth. Objects of any size decode in linear time.
#include "core/json.h"

#include <QByteArray>
#include <string_view>

namespace fast_json {

inline constexpr int kMaxDepth = json::kMaxDepth;

// Throws FormatError with `userSentence` on anything malformed.
Json parse(std::string_view text, const QString& userSentence = QStringLiteral("The reply could not be read."));
Json parse(const QByteArray& text, const QString& userSentence = QStringLiteral("The reply could not be read."));

// True when the text is the start of a JSON text that stops short: nothing in it is wrong, but more was
// needed (an empty text included). A reply with no length to check is cut off then.
bool endsEarly(std::string_view text);
inline bool endsEarly(const QByteArray& text) { return endsEarly(std::string_view(text.constData(), size_t(text.size()))); }

}  // namespace fast_json
