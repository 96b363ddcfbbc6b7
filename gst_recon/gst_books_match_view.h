#pragma once
// The reconciliation view the server sends to the phone: counts, months, the credit statement, the note
// and supplier-identity checks, the books-universe notes, the blocking sentences, the documents left out
// and the data-quality findings. Scalars take defaults; a list or object of the wrong shape is refused
// (FormatError), because the phone would otherwise show figures it did not receive.
#include "core/json.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_summary_model.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace gst_recon {

struct GstBooksMatchView {
  qint64 booksCount = 0;
  qint64 portalCount = 0;
  qint64 skippedNoKey = 0;
  QStringList unsyncedMonths;
  qint64 staleNotInBooks = 0;
  std::vector<GstMonthSummary> months;
  GstReconciliationStatement statement;
  std::vector<Json> noteRecon;  // objects, kept as received
  Json noteReconTotals = Json::object();
  std::vector<Json> identity;  // objects, kept as received
  Json identityTotals = Json::object();
  std::vector<GstBooksFinding> universeNotes;
  QString booksNoPurchaseWhy;
  QString portalNoDocumentsWhy;
  QString booksTaxHeadsWhy;
  QMap<QString, GstUncomparedCount> uncomparedByKind;
  QMap<QString, GstUncomparedCount> uncomparedByDocType;
  std::vector<GstDataQualityFinding> dataQuality;

  // Throws FormatError with the message of the first part that has the wrong shape.
  static GstBooksMatchView fromJson(const Json& map);
  // The same format: eighteen keys in the order above.
  Json toJson() const;
  bool operator==(const GstBooksMatchView&) const = default;
};

// The month key (yyyymm) of a date written yyyymmdd..., dd-mm-yyyy or yyyy-mm...; none otherwise.
std::optional<QString> gstYyyymm(const QString& date);

}  // namespace gst_recon
