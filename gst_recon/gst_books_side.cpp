#include "gst_recon/gst_books_side.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_recon_error.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace gst_recon {

namespace {
struct DocChoice {
  QString docNo;
  bool fromRef;
};

DocChoice chooseDocNo(const GstBookRow& row) {
  const QString ref = gstStripTallyCounter(row.reference.trimmed());
  if (!ref.isEmpty()) return {ref, true};
  return {row.voucherNumber.trimmed(), false};
}

// The date part is the raw books date read through gstYmd: the server keys it the same way.
QString valueKey(const QString& gstin, const GstBookRow& row) {
  return gstin.toUpper() + u'|' + QString::number(gstCheckedWhole(row.value, row.value)) + u'|' + gstYmd(row.date);
}

// A primary bill of one GSTIN: its day and value, kept by day so a posting reads only its week.
using DatedBill = std::pair<int, double>;
}  // namespace

GstBooksSide gstBooksSide(const std::vector<GstBookRow>& rows) {
  QSet<QString> billKeys;
  QHash<QString, std::vector<DatedBill>> billsByGstin;
  std::vector<char> primary(rows.size());
  // Each row's GSTIN and number, read once for both passes.
  std::vector<QString> gstins(rows.size());
  std::vector<DocChoice> docs(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    primary[i] = rows[i].primary();
    gstins[i] = rows[i].partyGstin.trimmed();
    docs[i] = chooseDocNo(rows[i]);
  }
  // Only a keyed row that is not a bill looks a bill's keys up, so only the keys those rows ask for are kept.
  // An amount too large for a key is refused where the rows are read in order below, as before.
  QSet<QString> asked;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!primary[i] && !gstins[i].isEmpty() && !docs[i].docNo.isEmpty()) {
      asked.insert(normalizeDocKey(gstins[i], docs[i].docNo));
      try {
        asked.insert(valueKey(gstins[i], rows[i]));
      } catch (const GstAmountRangeError&) {
      }
    }
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!primary[i]) continue;
    const QString& gstin = gstins[i];
    const auto& doc = docs[i];
    if (!gstin.isEmpty() && !doc.docNo.isEmpty()) {
      if (asked.isEmpty()) {
        gstCheckedWhole(row.value, row.value);  // the value key's own refusal of an amount past whole paise
      } else {
        if (QString key = normalizeDocKey(gstin, doc.docNo); asked.contains(key)) billKeys.insert(std::move(key));
        if (QString key = valueKey(gstin, row); asked.contains(key)) billKeys.insert(std::move(key));
      }
    }
    if (!gstin.isEmpty() && row.value > 0)
      if (const auto day = gstDayNumber(gstYmd(row.date))) billsByGstin[gstin.toUpper()].emplace_back(*day, row.value);
  }
  for (auto& bills : billsByGstin) std::sort(bills.begin(), bills.end());

  GstBooksSide side;
  // Room for every row at once: an entry is large, and moving the list as it grows writes it several times over.
  side.withSupplierGstin.reserve(rows.size());
  gstPreferHugePages(side.withSupplierGstin.data(), side.withSupplierGstin.capacity() * sizeof(GstBooksEntry));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const QString gstin = std::move(gstins[i]);
    auto doc = std::move(docs[i]);
    const bool hasKey = !gstin.isEmpty() && !doc.docNo.isEmpty();
    if (!primary[i] && hasKey &&
        (billKeys.contains(normalizeDocKey(gstin, doc.docNo)) || billKeys.contains(valueKey(gstin, row)))) {
      ++side.journalDupes;
      continue;
    }
    if (!primary[i] && !gstin.isEmpty() && row.gst == 0 && row.value > 0) {
      if (const auto d = gstDayNumber(gstYmd(row.date))) {
        const auto it = billsByGstin.constFind(gstin.toUpper());
        bool settles = false;
        if (it != billsByGstin.constEnd()) {
          for (auto bill = std::lower_bound(it->begin(), it->end(), DatedBill{*d - 7, -HUGE_VAL});
               bill != it->end() && bill->first <= *d + 7; ++bill) {
            if (std::fabs(bill->second - row.value) <= tol(row.value)) {
              settles = true;
              break;
            }
          }
        }
        if (settles) {
          ++side.journalDupes;
          continue;
        }
      }
    }
    if (hasKey && row.value > 0) {
      side.withSupplierGstin.push_back(GstBooksEntry{std::move(doc.docNo), doc.fromRef, gstin, row});
      continue;
    }
    ++side.noKey;
    if (row.value > 0 && (row.gst > 0 || !row.partyLedgerName.trimmed().isEmpty())) side.noGstin.push_back(row);
  }
  return side;
}

}  // namespace gst_recon
