#pragma once
// The books-vs-portal screen's state: one financial year of the selected Tally company's purchase side
// against the documents the local GST engine downloaded. Start-up reads the register's years and the
// company row and runs; a run pages the register, loads the ledger set-up, reads the books from the
// cloud, runs the engine's stages away from the UI thread and lands every figure in one update.
#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_tax_sql.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_ledger_setup.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_register.h"
#include "gst_recon/gst_summary_model.h"
#include "screens/gst/books_match/bvp_frame_views.h"
#include "screens/gst/books_match/bvp_views.h"
#include "kits/base/screen_state.h"
#include "services/exporters/gst_match_export_row.h"
#include "services/gst/gst_books_match_stages.h"
#include "services/gst/gst_decision_case.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "services/gst_engine/gst_scraper_service.h"

#include "core/call_route.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class GstServerWorkingPapers;
struct GstReviewDecision;
class GstLedgerSetupSheetState;

// What the screen is given: the engine's reads (an engine client's: the program's one client unless given
// another), the company row, the cloud calls, the papers and the stages. A test derives and overrides the reads.
class GstBooksMatchServices {
 public:
  GstBooksMatchServices() = default;
  explicit GstBooksMatchServices(gst_engine::GstScraperService& engine) : engine_(&engine) {}
  virtual ~GstBooksMatchServices() = default;
  GstBooksMatchServices(const GstBooksMatchServices&) = delete;
  GstBooksMatchServices& operator=(const GstBooksMatchServices&) = delete;

  virtual QCoro::Task<gst_recon::GstRegister> registerPage(QString companyId, qint64 pageSize, gst_engine::GstRegisterFilter filter);
  virtual QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString companyId);
  // The selected company's row of the app database, or none.
  virtual QCoro::Task<std::optional<Json>> selectedCompany();

  // getGstBooksUniverse, getGstBillReferences, getGstVoucherTypeCensus and getPurchasesList; none: the cloud client.
  CallRoutePtr cloud;
  GstServerWorkingPapers* papers = nullptr;  // none: the program's working papers
  std::shared_ptr<const GstBooksMatchStages> stages;  // none: the program's stages
  // Posts one request to Tally, for reading the ledgers again; none: a new Tally client each time.
  GstTallySend tallySend;

 private:
  gst_engine::GstScraperService& engine() const;

  gst_engine::GstScraperService* engine_ = nullptr;
};

using GstBooksMatchServicesPtr = std::shared_ptr<GstBooksMatchServices>;

// The program's way to post one request to Tally: a new client each time.
QCoro::Task<QString> gstTallySendOverNewClient(QString request);

// The screen's fields, named as every part of the screen reads them.
struct GstBooksMatchFields {
  bool loading = true;
  QString error;
  QString progress;
  std::optional<QDateTime> ranAt;
  std::optional<std::vector<gst_engine::GstItcYear>> itcYears;
  QString itcError;
  int itcToken = 0;
  std::optional<gst_recon::GstReconciliationStatement> statement;
  int headSplitMismatches = 0;
  std::vector<gst_recon::GstMonthSummary> months;
  QMap<QString, gst_recon::GstUncomparedCount> uncomparedByDocType;
  std::optional<gst_recon::GstLedgerSetup> ledgerSetup;
  bool ledgerRefreshing = false;
  QString ledgerRefreshMessage;
  QString fy;
  QStringList years;
  gst_recon::GstBucket bucket = gst_recon::GstBucket::missingInPortal;
  QString query;
  // The search box's text, which runs ahead of `query` until its pause commits it.
  QString searchText;
  std::optional<int> expandedRow;  // index into rows
  QSet<int> selected;
  std::optional<int> selectionAnchor;
  bool bulkBusy = false;
  std::optional<int> drawerRow;
  std::optional<std::vector<Json>> drawerHistory;
  QString drawerHistoryError;
  QSet<int> closedRuns{1, 2};
  std::optional<GstReviewStatus> reviewView;
  QString month;
  bool summaryOpen = false;
  std::optional<Json> company;
  std::vector<gst_recon::GstBvpRow> rows;
  qint64 booksCount = 0;
  qint64 portalCount = 0;
  QStringList recipientGstins;
  bool mixedRecipients = false;
  qint64 skippedNoKey = 0;
  QMap<QString, gst_recon::GstUncomparedCount> uncomparedByKind;
  std::vector<Json> portalNotes;
  std::vector<Json> noteRecon;
  Json noteReconTotals;
  std::vector<Json> identity;
  Json identityTotals;
  QMap<QString, gst_recon::GstNoteEvidence> noteEvidence;
  QStringList unsyncedMonths;
  qint64 staleNotInBooks = 0;
  std::vector<gst_recon::GstDataQualityFinding> dataQuality;
  std::vector<GstDecisionCase> cases;
  std::optional<GstReviewSnapshot> review;
  QString papersError;
  QString answerError;
  QString rowNotice;
  bool selfCheckPassed = false;
  bool booksFallback = false;
  QString booksFallbackWhy;
  QString booksNoPurchaseWhy;
  QString portalNoDocumentsWhy;
  std::vector<gst_recon::GstUnparsedSection> unparsedSections;
  bool ownersUncertain = false;
  // Portal files on this computer that did not read: their documents are missing from the portal side.
  qint64 unreadableFiles = 0;
  QStringList unreadableFileList;
  QString booksTaxHeadsWhy;
  std::vector<gst_recon::GstBooksFinding> universeNotes;
  bool exporting = false;
};

// A year that holds more than one comparison reads: the run stops rather than compare a cut-off year.
class GstBooksMatchCapError : public RefusalError {
 public:
  explicit GstBooksMatchCapError(const QString& fy);
};

class GstBooksMatchScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId NOTIFY changed)

 public:
  static constexpr qint64 kRegisterCap = 60'000;
  static constexpr int kUniversePages = 40, kUniversePage = 1000;
  static constexpr int kPurchasePages = 40, kPurchasePage = 500;
  static constexpr int kBillRefPages = 100, kBillRefPage = 2000;

  explicit GstBooksMatchScreenState(QObject* parent = nullptr);
  GstBooksMatchScreenState(GstBooksMatchServicesPtr services, QObject* parent = nullptr);
  ~GstBooksMatchScreenState() override;

  QString companyId() const { return companyId_; }
  void setCompanyId(const QString& id);
  const GstBooksMatchFields& fields() const { return f_; }
  // A change of fields outside the state's own operations, as one update.
  void update(const std::function<void(GstBooksMatchFields&)>& change);

  // Start-up: the register's years and diagnostics, the company row, the default year, then a run.
  QCoro::Task<void> boot();
  // One run for the open year.
  QCoro::Task<void> match();
  // Opens another year and runs without waiting.
  Q_INVOKABLE void switchYear(const QString& fy);
  // The ITC position, beside every run; a reply after a newer request is dropped.
  QCoro::Task<void> loadItc();
  QCoro::Task<void> loadLedgerSetup(QString companyGuid);

  // The reads of a run.
  QCoro::Task<std::vector<gst_recon::GstDocPtr>> pageAll(QString fy);
  QCoro::Task<std::vector<gst_recon::GstBookRow>> fetchBooksUniverse(QString companyGuid, QString fromDate,
                                                                     QString toDate);
  QCoro::Task<QHash<QString, QStringList>> fetchBillReferences(QString companyGuid, QString fromDate, QString toDate);
  QCoro::Task<std::vector<gst_recon::GstVoucherTypeCensusRow>> fetchVoucherTypeCensus(QString companyGuid,
                                                                                     QString fromDate, QString toDate);

  // The small values several parts read.
  static QString nextFy(const QString& fy);
  // The year's first and last day as ISO dates; an unreadable label takes this calendar year.
  static std::pair<QString, QString> range(const QString& fy);
  static QString human(const std::optional<QDate>& date);
  static QString humanError(const std::exception_ptr& error);
  static QString plainLedgerRefusal(const QString& text);
  QString booksGstin() const;
  bool wrongCompany() const;
  bool mixedPortal() const;
  QString taxRuleLabel() const;
  gst_recon::GstTaxSqlPredicates taxPredicates() const;
  QString portalGapNote() const;
  // What a run says of the portal files that could not be read, or empty.
  QString unreadableFilesLine() const;
  QString unsyncedCaveat() const;
  GstReviewStatus rowStatus(const gst_recon::GstBvpRow& row) const;

  // ---- the tabs and their tallies ----
  // Rows by their index in `rows`; lists are worked out once per run and per loaded snapshot.
  const std::vector<int>& published(gst_recon::GstBucket bucket) const;
  int count(gst_recon::GstBucket bucket) const;
  int actionable(gst_recon::GstBucket bucket) const;
  double unrecordedTax() const;
  double unreportedTax() const;
  int unreportedTaxUnknown() const;
  double unreportedValue() const;
  GstBvpMatchedEvidence bvpMatchedEvidence() const;
  static bool restsOnDocNumber(const gst_recon::GstBvpRow& row);
  // "Summary" first, then the four buckets.
  std::vector<GstBvpTabView> bvpTabs(bool refused) const;
  void select(gst_recon::GstBucket bucket);
  void selectSummary();

  // ---- the row list ----
  const std::vector<int>& sorted(gst_recon::GstBucket bucket) const;
  bool rowShown(int row) const;
  bool rowInOpenRun(int row) const;
  const std::vector<int>& visibleRows() const;
  // The tab's sorted rows that pass the review view, the month and the search, folded runs included.
  const std::vector<int>& shownRows() const;
  QString explainText(gst_recon::GstBucket bucket) const;
  QStringList monthsPresent() const;
  void setListFilter(std::optional<QString> month, std::optional<QString> query = std::nullopt);
  // The search box changed: the query follows 300 ms after the last change.
  void setSearchText(const QString& text);
  void clearSearch();
  void clearFilters();
  void setReviewView(std::optional<GstReviewStatus> view);
  void toggleRun(int run);
  void pruneSelectionToVisible();
  void selectAllVisible();
  void clearSelection();
  void toggleSelect(int row);
  void extendSelectionTo(int row);
  void toggleRow(int row);
  void rowTapped(int row, Qt::KeyboardModifiers modifiers);
  // The list's entries (rows, and a divider before each run after the first), each worked out when asked.
  int listEntryCount() const;
  GstBvpListEntry listEntry(int index) const;
  std::vector<GstBvpListEntry> listEntries() const;
  GstBvpFilterBarView filterBar() const;
  GstBvpBody body() const;
  GstBvpEmptyView emptyBucketView() const;
  QString noRowsMatchCount() const;  // "This tab holds 12 rows."
  static bool compactAt(double width) { return width < 1280; }

  // ---- cards, panels, menus and the bulk bar ----
  std::optional<QString> provisionalMonthOf(const gst_recon::GstBvpRow& row) const;
  GstBvpCardView rowCard(int row, bool compact) const;
  GstBvpPanelView rowPanel(int row) const;
  QString panelWhy(const gst_recon::GstBvpRow& row, bool hasChips) const;
  std::optional<GstBvpChipView> decisionBadge(const gst_recon::GstBvpRow& row) const;
  static GstBvpChipView chipView(const gst_recon::GstBvpRow& row, const QString& label, int rank);
  GstBvpMenuButtonView rowMenuButton(int row) const;
  std::vector<GstBvpMenuEntry> rowMenuItems(int row) const;
  // Opens the row's menu at a point of the screen through the dialog host and files the choice.
  QCoro::Task<void> showRowMenuAt(int row, QPointF position);
  GstBvpBulkBarView bulkBar() const;

  // ---- decisions ----
  QCoro::Task<void> decideRow(int row, GstReviewStatus status, QString reason = {});
  QCoro::Task<void> drawerDecide(int row, GstReviewStatus status);
  QCoro::Task<std::optional<QString>> askForNote(int rows);
  QCoro::Task<void> addBulkNote();
  QCoro::Task<void> bulkDecide(GstReviewStatus status, bool keepStatus = false, QString reason = {});
  // The rows of a batch as they were when it was filed, with their statuses then.
  using Before = std::vector<std::pair<gst_recon::GstBvpRow, GstReviewStatus>>;
  QCoro::Task<void> undoBulk(Before before, QString fy);
  // The line over a batch's refusals (rows with their sentences, in order) among `targets` rows.
  static QString bulkRefusalLine(const std::vector<std::pair<const gst_recon::GstBvpRow*, QString>>& refusals,
                                 int targets);
  void snack(const QString& text);
  void refuseRowDecision(const QString& reason);
  QCoro::Task<void> loadDrawerHistory(int row);
  // The list label a decision records for a row.
  static QString listLabel(const gst_recon::GstBvpRow& row);

  // ---- the drawer ----
  void openDrawer(int row);
  void closeDrawer();
  void drawerStep(int step);
  GstBvpDrawerView drawerView() const;
  // A key-down (repeats and key-ups are the caller's to drop); true when handled.
  bool drawerKey(int key);
  QCoro::Task<void> drawerNote();

  // ---- the decisions dialog ----
  int pendingDecisions() const;
  GstBvpCaseView caseView(int index) const;
  QCoro::Task<void> answerCase(int index, GstReviewStatus status);
  QCoro::Task<void> showDecisions();

  // The GST ledger set-up: the app bar's button, the sheet and reading the ledgers from Tally again.
  QString ledgerButtonLabel() const;
  bool ledgerButtonWarns() const;
  // The sheet over the current set-up, kept current while it lives; null without a set-up or a company.
  // The screen owns it; the view shows it in a dialog and calls ledgerSheetClosed when that closes.
  GstLedgerSetupSheetState* showLedgerSetup();
  QCoro::Task<QString> decideLedger(gst_recon::GstLedgerDecisionInput input);
  QCoro::Task<void> refreshLedgerMetadata();
  // After the sheet closed: a run refused for unsettled ledgers runs again once they are settled.
  void ledgerSheetClosed();

  // ---- the frame: app bar, body, blocking cards and status bar ----
  // The engine refused this run: a figure of it is not shown anywhere.
  bool bvpRefused() const;
  GstBvpScreenBody screenBody() const;
  GstBvpAppBarView appBar() const;
  GstBvpStatusBarView statusBar() const;
  static QString stamp(const QDateTime& at);
  GstBvpBlockingView errorView() const;
  GstBvpBlockingView engineRefusedView() const;
  GstBvpBlockingView noBooksView() const;
  GstBvpBlockingView wrongCompanyView() const;
  // The blocking card the body shows, or none.
  std::optional<GstBvpBlockingView> blockingView() const;
  // A control of the frame was used.
  void act(GstBvpAction action, const QString& year = {});
  // The ledger set-up sheet through the dialog host, or a first read of the ledgers when there is no set-up.
  QCoro::Task<void> openLedgerSheet();

  // ---- the header and the key-figure tiles ----
  std::vector<GstBvpSourceGroup> identityStrip() const;
  static QString fyMonths(const QString& fy);
  static QString panReading(const QString& booksGstin, const QStringList& recipientGstins);
  std::vector<GstBvpLine> qualificationLines() const;
  std::vector<GstBvpTile> tiles(bool refused) const;
  GstBvpTile itcTile() const;
  // Over the published amount-mismatch rows, open or explained: the two directions apart, never netted.
  GstBvpDirectionSums amountDirections() const;
  static std::vector<GstBvpFact> factLines(const GstBvpBlockingView& card) { return card.facts; }

  // ---- the summary ----
  GstBvpOpenFirstView openFirstSection() const;
  GstBvpMonthSectionView monthSection() const;
  GstBvpMoneySectionView moneySection() const;
  GstBvpItcSectionView itcSection() const;
  GstBvpStatementView statementSection() const;
  GstBvpComparedView comparedSection() const;
  GstBvpNotesView notesSection() const;

  // ---- the export and the data-quality dialog ----
  GstMatchExportSummary exportSummary() const;
  std::vector<GstMatchExportRow> exportRows() const;
  QCoro::Task<void> exportExcel();
  std::vector<GstBvpFindingView> dataQualityView() const;
  QCoro::Task<void> showDataQuality();

 Q_SIGNALS:
  // One state update landed.
  void changed();
  // The frame's "Back to GST": the view leaves the page.
  void leaveRequested();

 private:
  class BooksMatchLedgerActions;
  QCoro::Task<Json> call(QString name, Json params) const;
  QString companyGuid() const;
  static GstReviewDecision rowDecision(const gst_recon::GstBvpRow& row, GstReviewStatus status, const QString& reason);
  void reportBulk(GstReviewStatus status, int filed, int refused, Before before, const QString& fy, bool keepStatus);
  const gst_recon::GstBvpRow* rowAt(int row) const;
  // Lists worked out from the rows and the snapshot, dropped when either is replaced.
  struct Derived;
  const Derived& derived() const;
  mutable std::shared_ptr<Derived> derived_;
  int searchToken_ = 0;
  void land(const std::function<void(GstBooksMatchFields&)>& change);
  // A read that failed: its sentence shows and the loading ends.
  void landFailure(const std::exception_ptr& failure);

  GstBooksMatchServicesPtr services_;
  // The services' cloud, papers, stages and Tally send, or the program's where none was given.
  CallRoutePtr cloud_;
  GstServerWorkingPapers* papers_ = nullptr;
  std::shared_ptr<const GstBooksMatchStages> stages_;
  GstTallySend tallySend_;
  QPointer<GstLedgerSetupSheetState> sheet_;
  QString companyId_;
  GstBooksMatchFields f_;
};
