#pragma once
// One reconciliation row as the server sends it to the phone. Scalars take defaults, but an unknown bucket
// or tier name and a missing "published" are refused: a defaulted one would put a wrong sentence in front
// of the person who signs the reconciliation.
#include "core/errors.h"
#include "core/json.h"
#include "gst_recon/gst_bvp_row.h"

#include <QString>

namespace gst_recon {

class GstWireFormatException : public FormatError {
 public:
  // The user text is "GstWireFormatException: " and the message.
  explicit GstWireFormatException(const QString& message);
  const QString& message() const noexcept { return message_; }

 private:
  QString message_;
};

// Throws GstWireFormatException; a refused row leaves nothing behind.
GstBvpRow gstBvpRowFromJson(const Json& row);
// The row as the server sends it; gstBvpRowFromJson reads it back unchanged.
Json gstBvpRowToJson(const GstBvpRow& row);
// Refuses no value; a "replacement" that is neither absent, null nor an object ends the read.
GstNoteEvidence gstNoteEvidenceFromJson(const Json& evidence);

// The value rules both wire readers share.
namespace wire {
// The member, or nullptr when the key is absent.
const Json* at(const Json& obj, const char* key);
// A number as a double; anything else read from its text form, 0 when that is no number.
double amount(const Json* value);
// The value's text form; "" when absent or null.
QString text(const Json* value);
// True only for the JSON boolean true.
bool flag(const Json* value);
// A number truncated toward zero (held within 64 bits); nothing else.
std::optional<qint64> truncated(const Json& value);
}  // namespace wire

}  // namespace gst_recon
