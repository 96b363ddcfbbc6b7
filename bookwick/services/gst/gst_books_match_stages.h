#pragma once
// The engine's stages of one books-vs-portal run, from the two sides read to every figure the screen
// lands: pure work over copies of its inputs, so the screen runs it away from the UI thread.
#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_summary_model.h"
#include "services/gst/gst_decision_case.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct GstBooksMatchInputs {
  QString fy;
  std::vector<gst_recon::GstBookRow> books;          // universe and note vouchers as read
  std::vector<gst_recon::GstDocPtr> yearInvoices;    // the year's register, invoices only
  std::vector<gst_recon::GstDocPtr> yearOthers;      // the year's other documents
  std::vector<gst_recon::GstDocPtr> nextYearInvoices;
  std::vector<Json> portalNotes;
  QHash<QString, QStringList> billRefs;
  std::vector<gst_recon::GstVoucherTypeCensusRow> census;
  bool registerRead = false;  // the year's register returned at least one document
  // The books came from the purchases list: no voucher states its tax (the rows carry -1). A voucher of
  // the books universe may net to a negative tax (a debit note), which is no fallback.
  bool booksFallback = false;
};

struct GstBooksMatchOutcome {
  // Set when the consistency check refused: the console line; nothing below the check is filled then.
  std::optional<QString> consistencyFailure;

  std::vector<Json> noteRecon;
  Json noteReconTotals;
  std::vector<Json> identity;
  Json identityTotals;
  QString booksNoPurchaseWhy;
  std::vector<gst_recon::GstBooksFinding> universeNotes;
  QString portalNoDocumentsWhy;
  QString booksTaxHeadsWhy;
  QMap<QString, gst_recon::GstNoteEvidence> noteEvidence;
  std::vector<GstDecisionCase> cases;

  std::vector<gst_recon::GstBvpRow> rows;  // by portal tax, largest first
  gst_recon::GstReconciliationStatement statement;
  std::vector<gst_recon::GstMonthSummary> months;
  qint64 booksCount = 0;
  qint64 portalCount = 0;
  qint64 skippedNoKey = 0;
  QStringList unsyncedMonths;
  qint64 staleNotInBooks = 0;
  std::vector<gst_recon::GstDataQualityFinding> dataQuality;
};

class GstBooksMatchStages {
 public:
  virtual ~GstBooksMatchStages() = default;
  // Throws only what the engine raises for an internal fault.
  virtual GstBooksMatchOutcome run(const GstBooksMatchInputs& in) const;
};

// The no-purchase refusal of a year whose vouchers hold no purchase, or empty.
QString gstNoPurchaseSentence(const std::vector<gst_recon::GstBookRow>& universe);
