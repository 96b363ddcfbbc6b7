#pragma once
// The state of the customer snapshot page: loads through its loader for the current scope, applies a reply only
// while the page is shown, its token is the latest and the scope unchanged, keeps the last good reply under a
// failed refresh, and composes every row the view draws (header, tiles, habit, comparison, items, activity,
// folds, share) in C++ when a reply lands, so the view never meets an unread figure.
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "utils/export_saver/export_saver.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <set>

// The page's loader: the scope and the row counts in, the checked reply out.
class CustomerSnapshotLoad {
 public:
  virtual ~CustomerSnapshotLoad() = default;
  virtual QCoro::Task<CustomerSnapshotData> run(CustomerSnapshotScope scope, int activityLimit, int itemLimit,
                                                bool loadBalanceMovement) const = 0;
};
using CustomerSnapshotLoader = std::shared_ptr<const CustomerSnapshotLoad>;
// A loader over the snapshot call through `route` (the cloud client without one), asking for `focusQuestion`.
CustomerSnapshotLoader customerSnapshotLoaderOver(CallRoutePtr route, std::optional<QString> focusQuestion = std::nullopt);

class DialogHost;

// What the snapshot pages reach outside themselves; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class CustomerSnapshotServices {
 public:
  // `ledgerRoute`: the ledger entries page's call (the cloud client without one).
  explicit CustomerSnapshotServices(CallRoutePtr ledgerRoute = nullptr) : ledgerRoute_(std::move(ledgerRoute)) {}
  virtual ~CustomerSnapshotServices() = default;
  CustomerSnapshotServices(const CustomerSnapshotServices&) = delete;
  CustomerSnapshotServices& operator=(const CustomerSnapshotServices&) = delete;

  const CallRoutePtr& ledgerRoute() const { return ledgerRoute_; }
  // Pages the snapshot opens; each by id through the navigator.
  virtual void openVoucher(QString companyGuid, QString companyName, QString voucherGuid);
  virtual void openSalesBill(QString companyGuid, QString companyName, QString voucherGuid, QString dateYmd);
  virtual void openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName);
  virtual void openChaseList(CustomerSnapshotScope scope, QString companyName, CallRoutePtr customerRpc);
  // Any other page by its id: the item's bills, the customer analysis, the receipts by month.
  virtual void openScreen(QString screenId, QVariantMap properties);
  // The as-on picker on `host` on `toYmd`, no earlier than `fromYmd`; none when dismissed or without a host.
  virtual QCoro::Task<std::optional<QString>> pickAsOn(DialogHost* host, QString toYmd, QString fromYmd);
  virtual QCoro::Task<bool> openLink(QUrl link);
  // The number dialog on `host` for `kind`; none when dismissed, left blank or without a host.
  virtual QCoro::Task<std::optional<QString>> askNumber(DialogHost* host, QString kind);
  virtual void share(QString text);
  // Saves through the save dialog and shows its notice ("Saved · " and the path) through `context`.
  virtual void save(QByteArray bytes, QString fileName, ExportSaver::Context context);

 private:
  CallRoutePtr ledgerRoute_;
};

using CustomerSnapshotServicesPtr = std::shared_ptr<CustomerSnapshotServices>;

// A figure tile.
struct SnapshotTile {
  QString key, label, value, caption;
  bool attention = false;
};
// A row of the items, the activity or the net-sales sheet.
struct SnapshotRow {
  QString key, title, subtitle, value, guid;
  bool tappable = false;  // shows a chevron and reacts to taps
  QString note;           // a caption under the subtitle (a narration), at most two lines
  QString share;          // an item's share line
  double bar = -1;        // its bar's fill from 0 to 1; below 0 none
  QString secondKey;      // the subtitle is a tap target of its own under this key (the paying entries)
};

// The records the page reads, each filled when a reply is composed.
struct SnapshotHeader {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotHeader)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString customer MEMBER customer)
  Q_PROPERTY(QString place MEMBER place)
  Q_PROPERTY(QString supplierLabel MEMBER supplierLabel)
  Q_PROPERTY(QString supplierInformation MEMBER supplierInformation)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QString asOnLine MEMBER asOnLine)
 public:
  QString company, customer, place, supplierLabel, supplierInformation, asOn, asOnLine;
  bool operator==(const SnapshotHeader&) const = default;
};
// Which blocks show, by the focus.
struct SnapshotBlocks {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotBlocks)
  Q_PROPERTY(bool habitCard MEMBER habitCard)
  Q_PROPERTY(bool metrics MEMBER metrics)
  Q_PROPERTY(bool metricsExtras MEMBER metricsExtras)
  Q_PROPERTY(bool items MEMBER items)
  Q_PROPERTY(bool activity MEMBER activity)
  Q_PROPERTY(bool folds MEMBER folds)
  Q_PROPERTY(bool lastSaleFold MEMBER lastSaleFold)
  Q_PROPERTY(bool movementFold MEMBER movementFold)
  Q_PROPERTY(bool share MEMBER share)
 public:
  bool habitCard = false, metrics = false, metricsExtras = false, items = false, activity = false, folds = false,
       lastSaleFold = false, movementFold = false, share = false;
  bool operator==(const SnapshotBlocks&) const = default;
};
struct SnapshotHabit {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotHabit)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QStringList captions MEMBER captions)
 public:
  QString headline;
  QStringList captions;
  bool operator==(const SnapshotHabit&) const = default;
};
struct SnapshotComparison {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotComparison)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
 public:
  bool available = false;
  QStringList lines;
  QString period, unavailable;
  bool operator==(const SnapshotComparison&) const = default;
};
struct SnapshotFolds {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotFolds)
  Q_PROPERTY(bool lastSaleOpen MEMBER lastSaleOpen)
  Q_PROPERTY(bool movementOpen MEMBER movementOpen)
  Q_PROPERTY(bool movementLoading MEMBER movementLoading)
  Q_PROPERTY(bool movementStory MEMBER movementStory)
  Q_PROPERTY(QString movementText MEMBER movementText)
 public:
  bool lastSaleOpen = false, movementOpen = false, movementLoading = false, movementStory = false;
  QString movementText;
  bool operator==(const SnapshotFolds&) const = default;
};
// The sheet over the page; `shown` while one is open.
struct SnapshotSheet {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotSheet)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(bool monthButton MEMBER monthButton)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(QStringList after MEMBER after)
 public:
  bool shown = false;
  QString title, hero, caption, reason, note, heading;
  bool monthButton = false;
  QStringList lines, after;
  bool operator==(const SnapshotSheet&) const = default;
};
struct SnapshotLastSale {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotLastSale)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QStringList units MEMBER units)
  Q_PROPERTY(QString adjustments MEMBER adjustments)
  Q_PROPERTY(QString netSales MEMBER netSales)
  Q_PROPERTY(QStringList caveats MEMBER caveats)
  Q_PROPERTY(QString openBill MEMBER openBill)
 public:
  QString summary;
  bool available = false;
  QString unavailable, amount, caption;
  QStringList units;
  QString adjustments, netSales;
  QStringList caveats;
  QString openBill;
  bool operator==(const SnapshotLastSale&) const = default;
};
// The focused answer's card.
struct SnapshotFocused {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotFocused)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(bool viewEntries MEMBER viewEntries)
  Q_PROPERTY(QString vouchersHeading MEMBER vouchersHeading)
  Q_PROPERTY(bool moreVouchers MEMBER moreVouchers)
  Q_PROPERTY(bool openBills MEMBER openBills)
  Q_PROPERTY(QString stateLine MEMBER stateLine)
  Q_PROPERTY(QString information MEMBER information)
  Q_PROPERTY(QString evidenceHeading MEMBER evidenceHeading)
  Q_PROPERTY(QString notAvailable MEMBER notAvailable)
 public:
  QString label, hero, exact, unavailable, caption;
  bool viewEntries = false;
  QString vouchersHeading;
  bool moreVouchers = false, openBills = false;
  QString stateLine, information, evidenceHeading, notAvailable;
  bool operator==(const SnapshotFocused&) const = default;
};

class CustomerSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY frameChanged)
  Q_PROPERTY(bool refreshFailed READ refreshFailed NOTIFY frameChanged)
  Q_PROPERTY(QString loadingMessage READ loadingMessage NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(QString fromDate READ fromDate NOTIFY frameChanged)
  Q_PROPERTY(QString toDate READ toDate NOTIFY frameChanged)
  // Header and period.
  Q_PROPERTY(SnapshotHeader header READ header NOTIFY bodyChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY bodyChanged)
  Q_PROPERTY(FinalDateSelection comparisonSelection READ comparisonSelection NOTIFY bodyChanged)
  // Which blocks show, by the focus.
  Q_PROPERTY(SnapshotBlocks blocks READ blocks NOTIFY bodyChanged)
  Q_PROPERTY(KeyedListModelBase* tiles READ tiles CONSTANT)
  Q_PROPERTY(SnapshotHabit habit READ habit NOTIFY bodyChanged)
  Q_PROPERTY(SnapshotComparison comparison READ comparison NOTIFY bodyChanged)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
  Q_PROPERTY(QString itemsCaption READ itemsCaption NOTIFY bodyChanged)
  Q_PROPERTY(bool moreItems READ moreItems NOTIFY bodyChanged)
  Q_PROPERTY(KeyedListModelBase* activity READ activity CONSTANT)
  Q_PROPERTY(QStringList activityCaptions READ activityCaptions NOTIFY bodyChanged)
  Q_PROPERTY(bool moreActivity READ moreActivity NOTIFY bodyChanged)
  Q_PROPERTY(SnapshotFolds folds READ folds NOTIFY bodyChanged)
  Q_PROPERTY(KeyedListModelBase* sheetRows READ sheetRows CONSTANT)
  Q_PROPERTY(SnapshotSheet sheet READ sheet NOTIFY sheetChanged)
  Q_PROPERTY(QString snack READ snack NOTIFY sheetChanged)
  Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY frameChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool tilesInPairs READ tilesInPairs NOTIFY layoutChanged)
  // The period card's form, the last sale's body, the story's inputs and the focused answer.
  Q_PROPERTY(PeriodForm periodForm READ periodForm NOTIFY frameChanged)
  Q_PROPERTY(SnapshotLastSale lastSale READ lastSale NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* lastSaleRows READ lastSaleRows CONSTANT)
  Q_PROPERTY(QVariant storyInputs READ storyInputs NOTIFY answerChanged)
  Q_PROPERTY(SnapshotFocused focused READ focused NOTIFY answerChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* focusedRows READ focusedRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* notCountedRows READ notCountedRows CONSTANT)

 public:
  // First match wins: no reply yet (failed or loading), identity unavailable, the figures unreadable, the
  // focused answer, the snapshot.
  enum class Body { Failed, Loading, Unavailable, ReadFailed, Focused, Snapshot };
  Q_ENUM(Body)
  // The period card: the two-line comparison control; one as-on line with Change; the period control (with
  // the as-on caption under it for the last sale and the supplier answer).
  enum class PeriodForm { Comparison, AsOnLine, DateControl, DateControlAsOn };
  Q_ENUM(PeriodForm)
  // The focused answer's card.
  enum class Answer { None, Money, Closing, Overdue, Activity, LastSale, Movement, Habit, Supplier, NotAvailable };
  Q_ENUM(Answer)

  explicit CustomerSnapshotScreenState(QObject* parent = nullptr);

  void setServices(CustomerSnapshotServicesPtr services);
  // The page's inputs; the first call starts the first load. Later calls start afresh unless the scope is
  // `sameAs` the current one and the loader and focus are the same.
  void setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName,
                 CustomerSnapshotLoader loader = nullptr, QString focus = {}, QString title = {});
  // The same from the view's properties (any of the openers' names for them).
  Q_INVOKABLE void open(const QVariantMap& properties);

  Q_INVOKABLE void retry() override;
  // The period control's choices (maps of fromYmd, toYmd, label, key).
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  Q_INVOKABLE void applyComparison(const QVariantMap& period);
  Q_INVOKABLE void toggleFold(const QString& key);
  Q_INVOKABLE void loadMoreActivity();
  Q_INVOKABLE void loadMoreItems();
  Q_INVOKABLE void tileTapped(const QString& key);
  Q_INVOKABLE void openRow(const QString& guid);
  Q_INVOKABLE void openLastSale();
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void contact(const QString& kind);
  Q_INVOKABLE void showDetails();
  Q_INVOKABLE void closeSheet();
  Q_INVOKABLE void shareSummary();
  Q_INVOKABLE void downloadSummary();
  // The paying entries of a receipt left out, by the receipt's voucher GUID.
  Q_INVOKABLE void openPayments(const QString& receiptGuid);
  // The counted receipts by month.
  Q_INVOKABLE void openReceiptMonths();
  Q_INVOKABLE void openItem(const QString& itemKey);
  Q_INVOKABLE void openHabitSheet();
  Q_INVOKABLE void openAnalysis();
  Q_INVOKABLE void loadMoreVouchers();
  Q_INVOKABLE void changeAsOn();
  // A ledger story row's voucher: the sales bill for a sale with its day, else the voucher.
  void openStoryRow(const Json& row);
  QCoro::Task<void> asOnFlow();

  // One load; public so that a test awaits it.
  QCoro::Task<void> load();
  QCoro::Task<void> contactFlow(QString kind);

  QString title() const;
  Body body() const;
  bool refreshing() const { return busy() && data_ != nullptr; }
  bool refreshFailed() const { return failed() && data_ != nullptr; }
  // Busy until the first reply, as the page opens reading.
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  QString loadingMessage() const;
  QString unavailableText() const;
  QString companyGuid() const { return scope_.companyGuid; }
  QString fromDate() const { return scope_.fromDate; }
  QString toDate() const { return scope_.toDate; }
  SnapshotHeader header() const { return header_; }
  FinalDateSelection periodSelection() const;
  // None (not chosen) while no comparison is known.
  FinalDateSelection comparisonSelection() const;
  SnapshotBlocks blocks() const;
  KeyedListModelBase* tiles() const { return tiles_; }
  const std::vector<SnapshotTile>& tileList() const { return tiles_->rows(); }
  SnapshotHabit habit() const { return habit_; }
  SnapshotComparison comparison() const { return comparison_; }
  KeyedListModelBase* items() const { return items_; }
  const std::vector<SnapshotRow>& itemList() const { return items_->rows(); }
  QString itemsCaption() const { return itemsCaption_; }
  bool moreItems() const { return moreItems_; }
  KeyedListModelBase* activity() const { return activity_; }
  const std::vector<SnapshotRow>& activityList() const { return activity_->rows(); }
  QStringList activityCaptions() const { return activityCaptions_; }
  bool moreActivity() const { return moreActivity_; }
  SnapshotFolds folds() const { return folds_; }
  KeyedListModelBase* sheetRows() const { return sheetRows_; }
  const std::vector<SnapshotRow>& sheetList() const { return sheetRows_->rows(); }
  SnapshotSheet sheet() const { return sheet_; }
  QString snack() const { return snack_; }
  bool actionsEnabled() const { return data_ && !busy() && !failed(); }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool tilesInPairs() const;
  PeriodForm periodForm() const;
  SnapshotLastSale lastSale() const { return lastSale_; }
  KeyedListModelBase* lastSaleRows() const { return lastSaleRows_; }
  const std::vector<SnapshotRow>& lastSaleList() const { return lastSaleRows_->rows(); }
  QVariant storyInputs() const { return storyInputs_; }
  SnapshotFocused focused() const { return focused_; }
  Answer answer() const;
  KeyedListModelBase* focusedRows() const { return focusedRows_; }
  const std::vector<SnapshotRow>& focusedList() const { return focusedRows_->rows(); }
  KeyedListModelBase* notCountedRows() const { return notCountedRows_; }
  const std::vector<SnapshotRow>& notCountedList() const { return notCountedRows_->rows(); }
  int focusedVoucherRows() const { return focusedVoucherRows_; }
  void setAnalysisRoute(CallRoutePtr route) { analysisRoute_ = std::move(route); }

  const CustomerSnapshotScope& scope() const { return scope_; }
  int activityRows() const { return activityRows_; }
  int itemRows() const { return itemRows_; }
  const CustomerSnapshotData* data() const { return data_.get(); }
  QString summaryText() const;

 Q_SIGNALS:
  // The page around the body: title, which body, loading and failed.
  void frameChanged();
  // Every composed row and block.
  void bodyChanged();
  void sheetChanged();
  void layoutChanged();
  // The last sale, the story and the focused answer.
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  CustomerSnapshotLoader effectiveLoader() const;
  void start();
  void compose();
  void composeOrFail();
  void setSheet(SnapshotSheet sheet, std::vector<SnapshotRow> rows = {});
  bool tapsAllowed() const { return data_ && !busy() && !failed(); }
  CustomerSnapshotSection section(const char* name) const;
  QString name() const;
  void composeLastSale();
  void composeStory();
  void composeFocused();
  std::vector<SnapshotRow> notCountedRowsOf(const CustomerSnapshotSection& receipts) const;
  void openSaleBill(const QString& guid, const QString& day);
  // A notice at the page's foot for four seconds.
  void showSnack(QString text);

  CustomerSnapshotServicesPtr services_ = std::make_shared<CustomerSnapshotServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, customerName_, focus_, title_;
  CustomerSnapshotLoader loader_;
  std::optional<QVariantMap> pickedPeriod_;
  std::shared_ptr<const CustomerSnapshotData> data_;
  // The read's scope, and what its loader gave, kept for the reply check.
  CustomerSnapshotScope asked_;
  std::optional<CustomerSnapshotData> got_;
  bool started_ = false;
  // The held reply's figures could not be composed (on its arrival, or on a fold or a longer list over it):
  // the view shows the retry rather than a half-built body. The read itself is the base's.
  bool composeFailed_ = false;
  int activityRows_ = 2, itemRows_ = 2, focusedVoucherRows_ = 20;
  CallRoutePtr analysisRoute_;
  SnapshotLastSale lastSale_;
  SnapshotFocused focused_;
  QVariant storyInputs_;
  std::shared_ptr<const CustomerSnapshotData> storyOf_;  // the reply the story was built from
  int snackNumber_ = 0;
  std::set<QString> opened_;
  SnapshotHeader header_;
  SnapshotHabit habit_;
  SnapshotComparison comparison_;
  SnapshotFolds folds_;
  SnapshotSheet sheet_;
  QString itemsCaption_, snack_;
  QStringList activityCaptions_;
  bool moreItems_ = false, moreActivity_ = false;
  KeyedListModel<SnapshotTile>* tiles_;
  KeyedListModel<SnapshotRow>* items_;
  KeyedListModel<SnapshotRow>* activity_;
  KeyedListModel<SnapshotRow>* sheetRows_;
  KeyedListModel<SnapshotRow>* lastSaleRows_;
  KeyedListModel<SnapshotRow>* focusedRows_;
  KeyedListModel<SnapshotRow>* notCountedRows_;
  double layoutWidth_ = 358, textScale_ = 1.0;
};
