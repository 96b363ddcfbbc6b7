#pragma once
// The purchase dashboard of one company for one period, and the same page for one month of it. One read per
// load ("getFinalPurchaseDashboard": five purchase answers and the question directory); a search waits 280 ms
// on the clock and resets the row limit; every read takes the next request number, so a search, a new period
// or a closed page drops the reply still on its way. Every text and row the view draws is composed here.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/base/keyed_list_model.h"
#include "kits/report/onb_chart.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// A row of the dashboard's lists: the ledger breakup, the top card, the months and the questions.
struct PurchaseDashRow {
  QString key;       // its element key
  QString initials;  // the top card's badge
  QString label, secondary, note;
  QStringList extra;  // the GSTIN lines
  QString main, exact;
  bool first = false;  // the top row's red badge
  bool opens = false;  // a chevron, and a tap opens its drill
  int index = 0;       // its place in the answer's rows
};

// A ledger of a month page's summary: its texts are made when the list shows it, from the reply it keeps, so a
// month of 500 ledgers words only those on screen.
struct PurchaseMonthLedger {
  QString key;
  int index = 0;  // its place in the overview's rows
  std::shared_ptr<const Json> reply;
  const Json* row = nullptr;
  purchase_views::BreakupLine line() const { return purchase_views::breakupLine(*row); }
};

// An accounting evidence card as the dashboard draws it: its lines as the view reads them (key, label, opens,
// index, figure).
struct PurchaseEvidenceCardRow {
  QString key, title, period, reason, info;
  QVariantList lines;
  int cardIndex = 0;  // its place among the answer's cards
};

// The dashboard's headline: the company, the hero figure (compact and exact), whether it opens, the basis and
// the note when the monthly trend is missing.
struct PurchaseDashHero {
  Q_GADGET
  QML_VALUE_TYPE(purchaseDashHero)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString main MEMBER main)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool opens MEMBER opens)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString trendNote MEMBER trendNote)
 public:
  QString company, label, main, exact;
  bool opens = false;
  QString basis, trendNote;
  bool operator==(const PurchaseDashHero&) const = default;
};

// The ledger breakup's frame: heading, the empty line, the toggle's text ("" for none), whether "View all"
// shows, the caveats.
struct PurchaseDashBreakup {
  Q_GADGET
  QML_VALUE_TYPE(purchaseDashBreakup)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QString toggle MEMBER toggle)
  Q_PROPERTY(bool viewAll MEMBER viewAll)
  Q_PROPERTY(QStringList caveats MEMBER caveats)
 public:
  QString heading, empty, toggle;
  bool viewAll = false;
  QStringList caveats;
  bool operator==(const PurchaseDashBreakup&) const = default;
};

// The top card's total over the rows shown ("" texts when the tab has none).
struct PurchaseDashShownTotal {
  Q_GADGET
  QML_VALUE_TYPE(purchaseDashShownTotal)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString main MEMBER main)
  Q_PROPERTY(QString exact MEMBER exact)
 public:
  QString caption, main, exact;
  bool operator==(const PurchaseDashShownTotal&) const = default;
};

// A tab of the top card: its key, label and row count ("" for none).
struct PurchaseDashTab {
  QString key, label, count;
};

// The top card (its tabs are the state's topTabs): whether the tab's answer is there, its read card, the empty
// line, the totals, "Load more" and the "View all" text.
struct PurchaseDashTop {
  Q_GADGET
  QML_VALUE_TYPE(purchaseDashTop)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(PurchaseReadState readCard MEMBER readCard)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(PurchaseDashShownTotal shownTotal MEMBER shownTotal)
  Q_PROPERTY(QString fullMain MEMBER fullMain)
  Q_PROPERTY(QString fullExact MEMBER fullExact)
  Q_PROPERTY(bool more MEMBER more)
  Q_PROPERTY(QString viewAll MEMBER viewAll)
 public:
  bool available = false, unavailable = false;
  PurchaseReadState readCard;
  QString empty;
  PurchaseDashShownTotal shownTotal;
  QString fullMain, fullExact;
  bool more = false;
  QString viewAll;
  bool operator==(const PurchaseDashTop&) const = default;
};

// The reconciliation door: whether it shows, its line, whether it is open.
struct PurchaseDashBridge {
  Q_GADGET
  QML_VALUE_TYPE(purchaseDashBridge)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(bool open MEMBER open)
 public:
  bool shown = false;
  QString line;
  bool open = false;
  bool operator==(const PurchaseDashBridge&) const = default;
};

// What the dashboard reaches outside itself; each member's own body is the program's own, and a test derives
// and overrides what it substitutes.
class PurchaseDashboardServices {
 public:
  PurchaseDashboardServices() = default;
  virtual ~PurchaseDashboardServices() = default;
  PurchaseDashboardServices(const PurchaseDashboardServices&) = delete;
  PurchaseDashboardServices& operator=(const PurchaseDashboardServices&) = delete;

  // Pushes a page by id and completes when it closes.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  // The Question Bank router, for an entry whose destination is the item rate trend.
  virtual QCoro::Task<void> openBuilt(QPointer<QObject> context, CallRoutePtr call, QString companyGuid,
                                      QString companyName, Json entry, QString fromYmd, QString toYmd);
};

using PurchaseDashboardServicesPtr = std::shared_ptr<PurchaseDashboardServices>;

namespace purchase_dashboard {
// The badge's letters: the first two of a one-piece name, the first of each of the first two pieces, "·"
// for none; pieces are runs of A-Z, a-z and 0-9.
QString initials(const QString& name);
// "<with> bills with items · <without> without · difference <difference>".
QString bridgeLine(const Json& itemBridge);
// "Load more" shows when more rows exist and the next limit is a whole number above the one asked.
bool canLoadMore(const Json& part, qint64 limit);
}  // namespace purchase_dashboard

class FinalPurchaseScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(bool monthPage READ monthPage NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(bool askVelmora READ askVelmora NOTIFY inputsChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY flowChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flowChanged)
  Q_PROPERTY(bool shownReply READ shownReply NOTIFY flowChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY flowChanged)
  Q_PROPERTY(bool canCompare READ canCompare NOTIFY flowChanged)
  Q_PROPERTY(PurchaseReadState readCard READ readCard NOTIFY flowChanged)
  Q_PROPERTY(bool overviewAvailable READ overviewAvailable NOTIFY flowChanged)
  Q_PROPERTY(PurchaseDashHero hero READ hero NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(PurchaseDashBreakup breakup READ breakup NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* ledgerRows READ ledgerRows CONSTANT)
  // The month page's summary of the overview: heading, figure (exact only), heroOpens, basis, footer (more
  // ledgers than the reply holds), empty, caveats; and every one of its ledgers.
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* monthLedgers READ monthLedgers CONSTANT)
  Q_PROPERTY(PurchaseDashTop top READ top NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* topRows READ topRows CONSTANT)
  // The top card's tabs: roles key, label, count.
  Q_PROPERTY(KeyedListModelBase* topTabs READ topTabs CONSTANT)
  Q_PROPERTY(PurchaseDashBridge bridge READ bridge NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* questions READ questions CONSTANT)
  Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
  Q_PROPERTY(bool searchVisible READ searchVisible NOTIFY tabChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY tabChanged)
  Q_PROPERTY(PurchasePalette colours READ colours CONSTANT)
  Q_PROPERTY(QStringList information READ information NOTIFY flowChanged)
  // The accounting evidence cards: of the items part's bridge (under its door), of the overview, of the tab.
  Q_PROPERTY(KeyedListModelBase* bridgeEvidence READ bridgeEvidenceModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* overviewEvidence READ overviewEvidenceModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tabEvidence READ tabEvidenceModel CONSTANT)
  // The overview's monthly trend as the report charts draw it (charts, notes, the selected month).
  Q_PROPERTY(QVariantMap trendView READ trendView NOTIFY flowChanged)

 public:
  explicit FinalPurchaseScreenState(QObject* parent = nullptr);
  ~FinalPurchaseScreenState() override;
  void setServices(PurchaseDashboardServicesPtr s) { services_ = std::move(s); }

  // companyGuid, companyName, fromYmd, toYmd, supplierGuid, ledgerGuid, monthLabel, call. New inputs read
  // again only when the company, the period, the supplier, the ledger or the call changed.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close();
  Q_INVOKABLE void read();
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE void dateChanged(const QVariantMap& selection);
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void toggleSearch();
  Q_INVOKABLE void setTab(const QString& tab);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void toggleLedgers();
  Q_INVOKABLE void toggleBridge();
  // Opens: the hero, a breakup row, a top row (by its place in the answer), the overview's or the tab's own
  // question, a month (by its place in the trend), a directory entry, the comparison, the places.
  Q_INVOKABLE void openHero();
  Q_INVOKABLE void openLedger(int index);
  Q_INVOKABLE void openTopRow(int index);
  Q_INVOKABLE void openOverview();
  Q_INVOKABLE void openTab();
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openQuestion(int index);
  Q_INVOKABLE void openComparison();
  Q_INVOKABLE void openPlaces();
  // An evidence line of a card ("bridge", "overview" or "tab") opens its drill on the question page.
  Q_INVOKABLE void openEvidence(const QString& source, int card, int line);
  // The trend's chart points of a run, and a month picked on it (-1: none).
  Q_INVOKABLE QObject* trendPoints(int run) const;
  Q_INVOKABLE void selectMonth(int row);
  Q_INVOKABLE bool amountLineStacked(double width, double textScale) const;

  QCoro::Task<void> load();
  // The search's wait; public so a test on a fake clock can follow it.
  QCoro::Task<void> searchWait(quint64 wait);

  QString title() const;
  bool monthPage() const { return monthLabel_.has_value(); }
  QString companyName() const { return companyName_; }
  FinalDateSelection period() const { return period_; }
  QString periodText() const;
  bool askVelmora() const;
  // Reading until the first reply is checked.
  bool reading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  bool hasReply() const { return reply_ != nullptr; }
  bool shownReply() const { return reply_ && !reading() && !failed(); }
  bool canCompare() const { return hasReply(); }
  PurchaseReadState readCard() const;
  bool overviewAvailable() const;
  PurchaseDashHero hero() const { return hero_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<PurchaseDashRow>& monthList() const { return months_->rows(); }
  PurchaseDashBreakup breakup() const { return breakup_; }
  QVariantMap summary() const { return summary_; }
  KeyedListModelBase* monthLedgers() const { return monthLedgers_; }
  const std::vector<PurchaseMonthLedger>& monthLedgerList() const { return monthLedgers_->rows(); }
  KeyedListModelBase* ledgerRows() const { return ledgerRows_; }
  const std::vector<PurchaseDashRow>& ledgerList() const { return ledgerRows_->rows(); }
  PurchaseDashTop top() const { return top_; }
  KeyedListModelBase* topRows() const { return topRows_; }
  const std::vector<PurchaseDashRow>& topList() const { return topRows_->rows(); }
  KeyedListModelBase* topTabs() const { return topTabs_; }
  const std::vector<PurchaseDashTab>& topTabList() const { return topTabs_->rows(); }
  PurchaseDashBridge bridge() const { return bridge_; }
  KeyedListModelBase* questions() const { return questions_; }
  const std::vector<PurchaseDashRow>& questionList() const { return questions_->rows(); }
  QString tab() const { return tab_; }
  bool searchVisible() const { return searchOpen_ || !search_.isEmpty(); }
  QString searchText() const { return search_; }

  PurchasePalette colours() const;
  // The information sheet: the overview's basis, then its field information.
  QStringList information() const;
  KeyedListModelBase* bridgeEvidenceModel() const { return bridgeEvidence_; }
  const KeyedListModel<PurchaseEvidenceCardRow>& bridgeEvidence() const { return *bridgeEvidence_; }
  KeyedListModelBase* overviewEvidenceModel() const { return overviewEvidence_; }
  const KeyedListModel<PurchaseEvidenceCardRow>& overviewEvidence() const { return *overviewEvidence_; }
  KeyedListModelBase* tabEvidenceModel() const { return tabEvidence_; }
  const KeyedListModel<PurchaseEvidenceCardRow>& tabEvidence() const { return *tabEvidence_; }
  QVariantMap trendView() const { return trendView_; }

  qint64 limit() const { return limit_; }
  const Json* reply() const { return reply_.get(); }
  PurchaseQuestionScope scope() const;

 Q_SIGNALS:
  void inputsChanged();
  void flowChanged();
  void tabChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override {
    compose();
    announceFlow();
  }

 private:
  // A read, a tab or a search moves the flow and the tab's list together.
  void announceFlow() {
    Q_EMIT flowChanged();
    Q_EMIT tabChanged();
  }
  void reset();
  void compose();
  void composeHeadline(const Json& overview);
  void composeEvidence(const Json& overview);
  void composeBreakup(const Json& overview);
  void composeTop();
  void composeBridge();
  void composeQuestions();
  const Json& part(const char* key) const;
  QVariantMap questionProperties(const Json& part, const Json* question, const Json* row) const;
  void push(QString id, QVariantMap properties);

  PurchaseDashboardServicesPtr services_ = std::make_shared<PurchaseDashboardServices>();
  QString companyGuid_, companyName_, fromYmd_, toYmd_;
  std::optional<QString> supplierGuid_, ledgerGuid_, monthLabel_;
  QVariant call_;
  CallRoutePtr route_;
  bool opened_ = false;
  FinalDateSelection period_;
  QString tab_ = QStringLiteral("suppliers"), search_;
  std::shared_ptr<const Json> reply_;
  bool searchOpen_ = false, bridgeOpen_ = false, ledgersExpanded_ = false;
  quint64 searchWait_ = 0;
  qint64 limit_ = 3;
  QVariantMap summary_;
  PurchaseDashHero hero_;
  PurchaseDashBreakup breakup_;
  PurchaseDashTop top_;
  PurchaseDashBridge bridge_;
  KeyedListModel<PurchaseDashRow>* months_;
  KeyedListModel<PurchaseDashRow>* ledgerRows_;
  KeyedListModel<PurchaseMonthLedger>* monthLedgers_;
  KeyedListModel<PurchaseDashRow>* topRows_;
  KeyedListModel<PurchaseDashTab>* topTabs_;
  KeyedListModel<PurchaseDashRow>* questions_;
  KeyedListModel<PurchaseEvidenceCardRow>* bridgeEvidence_, *overviewEvidence_, *tabEvidence_;
  QVariantMap trendView_;
  std::optional<QString> selectedMonth_;
  std::vector<KeyedListModel<OnbPoint>*> trendPoints_;
};
