#pragma once
// Small rules the engine and its screens share: the note on documents left out of the comparison,
// months whose books look unsynced, the value of a books voucher, the default year to reconcile and
// whether the portal register belongs to another GSTIN.
#include "core/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace gst_recon {

struct GstUncomparedCount {
  qint64 docs = 0;
  double tax = 0;
  bool operator==(const GstUncomparedCount&) const = default;
};

QString gstUncomparedNote(const QMap<QString, GstUncomparedCount>& counts);
QStringList monthsBooksLookUnsynced(const QMap<QString, int>& booksByMonth, const QMap<QString, int>& portalByMonth);
double gstBooksInvoiceValue(double allCredit, double amount, double partyCredit, double totalAmount);
// ISO 8601 date (yyyy-mm-dd or yyyymmdd) with an optional time and zone; local time without a zone.
std::optional<QDateTime> gstBooksDate(const Json& value);
// years: oldest first, never empty. booksPeriod: the company map ("starting_from", "ending_at") or null.
QString defaultMatchYear(const QStringList& years, const Json& booksPeriod);
bool gstBooksPortalMismatch(const QString& companyGstin, const QStringList& recipientGstins);

}  // namespace gst_recon
