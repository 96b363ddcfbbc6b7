#pragma once
// The voucher-type names Tally creates in every company, looked up by a normalised form.
#include <QString>
#include <optional>

namespace gst_recon {

class TallyReservedName {
 public:
  // White-space runs made one space, trimmed, lower-cased.
  static QString normalise(const QString& text);
  // The reserved name as Tally writes it, or none.
  static std::optional<QString> primaryFor(const QString& text);
};

}  // namespace gst_recon
