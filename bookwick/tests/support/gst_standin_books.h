#pragma once
// The books side of the GST engine stand-in's portal, for tests that reconcile the sample books against it:
// a gate that points the engine client at the stand-in, and one financial year's purchases, journals and
// payments as the books universe holds them.
#include "gst_recon/gst_books_side.h"
#include "tests/support/gst_standin_gate.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <vector>

namespace gst_standin_books {

using gst_recon::GstBookRow;

using StandinGate = gst_standin_gate::StandinGate;

// The books' side of one financial year: every purchase, journal and payment, as the books universe holds them.
inline std::vector<GstBookRow> booksRows(const sample_books::Books& books, const QString& fy) {
  QHash<QString, bool> duty;
  for (const auto& l : books.ledgers)
    if (!l.gstDutyHead.empty()) duty.insert(QString::fromStdString(l.name), true);
  std::vector<GstBookRow> rows;
  for (const auto& v : books.vouchers) {
    using K = sample_books::VoucherKind;
    if (v.isCancelled || v.isOptional || v.isDeleted) continue;
    if (v.kind != K::Purchase && v.kind != K::Journal && v.kind != K::Payment) continue;
    const QDate date = QDate::fromString(QString::fromStdString(v.date), QStringLiteral("yyyyMMdd"));
    if (gst_engine_standin::financialYearOf(date.toString(QStringLiteral("MMyyyy"))) != fy) continue;
    GstBookRow r;
    r.voucherGuid = QString::fromStdString(v.guid);
    r.date = date.toString(Qt::ISODate);
    r.voucherType = QString::fromStdString(v.voucherType);
    r.baseType = r.rootReserved = QString::fromLatin1(sample_books::voucherKindName(v.kind));
    r.voucherNumber = QString::fromStdString(v.voucherNumber);
    r.reference = QString::fromStdString(v.reference);
    r.narration = QString::fromStdString(v.narration);
    r.partyLedgerName = QString::fromStdString(v.partyLedgerName);
    r.partyGstin = QString::fromStdString(v.partyGstin);
    for (const auto& line : v.ledgerLines) {
      const double amount = double(line.amount) / 100.0;
      if (line.isPartyLedger) r.value = std::abs(amount);
      if (duty.contains(QString::fromStdString(line.ledgerName)) && line.amount < 0) r.gst += -amount;
    }
    r.gst = std::round(r.gst * 100) / 100;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace gst_standin_books
