#pragma once
// How both reviews read the rows of a books-to-portal comparison, so the desktop and the phone say the same:
// why a row sits in its bucket, whether it is explained, its chips and list order, the sentences around each
// list, the statement's one-line state and money text, and the flattened rows of the export.
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_bvp_row.h"
#include "services/exporters/gst_match_export_row.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gst_recon {
struct GstReconciliationStatement;
}

// The credit statement's amount: two decimals, grouped the Indian way from five digits, a negative amount
// in parentheses ("12,345.60", "1234.50", "(12,345.60)").
QString gstStatementMoney(double amount);

// A label shown on a row; a lower rank stands first.
struct GstChip {
  QString label;
  int rank = 0;
  bool operator==(const GstChip&) const = default;
};

// The bucket a row is listed under: its published bucket, or the engine's when a correction withdrew it.
gst_recon::GstBucket gstListedBucket(const gst_recon::GstBvpRow& row);
QString gstRowWhy(const gst_recon::GstBvpRow& row);
// The trimmed reason of a withdrawn row; "" for a row still in a bucket.
QString gstSettledBecause(const gst_recon::GstBvpRow& row);
// 0 open, 1 explained, 2 settled (withdrawn).
int gstListRun(const gst_recon::GstBvpRow& row);
bool gstRowExplained(const gst_recon::GstBvpRow& row);
std::vector<GstChip> gstRowChips(const gst_recon::GstBvpRow& row);
// The rows listed under `bucket`, in list order; the rows themselves stay where they are.
std::vector<const gst_recon::GstBvpRow*> gstSortedForList(const std::vector<gst_recon::GstBvpRow>& rows,
                                                          gst_recon::GstBucket bucket);

// The wording shown when a bucket's list is empty; `alarming` asks for an error mark instead of a tick.
struct GstEmptyBucket {
  bool alarming = false;
  QString body;
  QString title;
};

QString gstListHeader(const std::vector<gst_recon::GstBvpRow>& rows, gst_recon::GstBucket bucket, const QString& fy);
GstEmptyBucket gstEmptyBucket(const std::vector<gst_recon::GstBvpRow>& rows, gst_recon::GstBucket bucket,
                              const QString& fy);
QString gstScopeLine(qint64 vouchers, qint64 portalInvoices, qint64 vouchersWithoutGstin,
                     const QMap<QString, gst_recon::GstUncomparedCount>& leftOut, bool refused);
// The statement's state in one line: "" with no statement (nullptr), withheld, closing or not closing.
QString gstStatementStatus(const gst_recon::GstReconciliationStatement* statement);
// months: the unsynced month keys (yyyymm), in order.
QString gstUnsyncedCaveat(qint64 missingInBooks, qint64 inUnsyncedMonths, const QStringList& months);

bool gstRowActionable(const gst_recon::GstBvpRow& row);
GstMatchBucket gstExportBucket(const gst_recon::GstBvpRow& row);
// provisionalMonth: the month label when the row's date falls in an unsynced month, else "".
GstMatchExportRow gstExportRow(const gst_recon::GstBvpRow& row, const QString& provisionalMonth);
// Matched, amount-differs, missing-in-portal with GST then without, missing-in-books; each in list order.
std::vector<GstMatchExportRow> gstExportRows(
    const std::vector<gst_recon::GstBvpRow>& rows,
    const std::function<GstMatchExportRow(const gst_recon::GstBvpRow&)>& exportRow);
