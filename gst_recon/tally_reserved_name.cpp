/*
 * Recognises a reserved voucher-type name however it is spaced or cased, and returns its standard
 * spelling from a fixed table.
 */
#include "gst_recon/tally_reserved_name.h"

#include <QHash>

namespace gst_recon {

namespace {
// Built on the first call and only read afterwards; the returned reference stays valid until the
// program's static objects are destroyed.
const QHash<QString, QString>& primaryByNormalised() {
  static const QHash<QString, QString> map = [] {
    QHash<QString, QString> m;
    for (const char* name :
         {"Attendance", "Contra", "Credit Note", "Debit Note", "Delivery Note", "Job Work In Order",
          "Job Work Out Order", "Journal", "Material In", "Material Out", "Memorandum", "Payment", "Payroll",
          "Physical Stock", "Purchase", "Purchase Order", "Receipt", "Receipt Note", "Rejections In",
          "Rejections Out", "Reversing Journal", "Sales", "Sales Order", "Stock Journal"}) {
      const QString n = QString::fromLatin1(name);
      // Keys go through the same normalise() as lookups, so "  credit   NOTE" becomes "credit
      // note" and finds "Credit Note".
      m.insert(TallyReservedName::normalise(n), n);
    }
    return m;
  }();
  return map;
}
}  // namespace

QString TallyReservedName::normalise(const QString& text) { return text.simplified().toLower(); }

std::optional<QString> TallyReservedName::primaryFor(const QString& text) {
  // Text of spaces alone passes this check but normalises to an empty key, which isn't in the
  // table, so it also yields none.
  if (text.isEmpty()) return std::nullopt;  // the common case for synced books: no reserved name at all
  const auto it = primaryByNormalised().constFind(normalise(text));
  if (it == primaryByNormalised().constEnd()) return std::nullopt;
  return *it;
}

}  // namespace gst_recon
