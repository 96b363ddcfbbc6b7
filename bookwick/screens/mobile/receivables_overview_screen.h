#pragma once
// The phone's receivables page: who owes the company and who holds a credit with it as on one date, from
// the R1 answer. The net worked out from debits and credits, the debtors in two tabs a page at a time, a
// search over every debtor ledger, the doors to the chase list, ageing, collections and the explore
// pages, the as-on date that can move, and the three totals shared as text. Loads take a token; an
// answer that comes after a newer load or after the page left is dropped, and a failed reload keeps the
// overview on screen.
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/receivables_overview_texts.h"
#include "screens/mobile/screen_pusher.h"
#include "services/api/receivables_overview.h"

#include <QColor>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>


// One debtor to open: a credit party opens the customer ledger, any other the customer analysis.
struct FinalCustomerPage {
  QString companyGuid, companyName, customerName, fromDate, ledgerGuid, toDate;
  bool inCredit = false;
};
// The page and its properties; none for a blank ledger GUID.
std::optional<std::pair<QString, QVariantMap>> finalCustomerPageDestination(const FinalCustomerPage& page);
// Opens the debtor's page and completes when it closes (at once when nothing opens). `pusher` defaults to the
// navigator's.
QCoro::Task<void> openFinalCustomerPage(FinalCustomerPage page, ScreenPusherPtr pusher = nullptr);

// What the page calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class ReceivablesOverviewServices : public ScreenPusher {
 public:
  // The overview read through `route`; none: the cloud client.
  explicit ReceivablesOverviewServices(CallRoutePtr route = nullptr) : route_(std::move(route)) {}

  virtual QCoro::Task<ReceivablesOverview> load(QString company, QString from, QString asOn);
  // The as-on picker on the current day; the picked day (yyyyMMdd) or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString current);
  // Answers a sentence when the system cannot share.
  virtual QCoro::Task<std::optional<QString>> share(QString text, QString subject);

 private:
  CallRoutePtr route_;
};

using ReceivablesOverviewServicesPtr = std::shared_ptr<ReceivablesOverviewServices>;

struct DebtorRow {
  QString key;
  int position = 0;  // into the owing parties followed by the credit parties
  QString name, amount, creditLine, spoken;
  bool operator==(const DebtorRow&) const = default;
};

class ReceivablesOverviewScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString fromDate READ fromDate NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnDate READ asOnDate NOTIFY inputsChanged)
  Q_PROPERTY(QString slowerKey READ slowerKey NOTIFY inputsChanged)

  Q_PROPERTY(Body body READ body NOTIFY framed)
  Q_PROPERTY(QString companyTitle READ companyTitle NOTIFY framed)
  Q_PROPERTY(QString booksLine READ booksLine NOTIFY framed)
  Q_PROPERTY(bool shareEnabled READ shareEnabled NOTIFY framed)
  Q_PROPERTY(bool changeEnabled READ changeEnabled NOTIFY framed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY framed)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY framed)
  Q_PROPERTY(QString resultsAsOn READ resultsAsOn NOTIFY framed)

  Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY heroChanged)
  Q_PROPERTY(QString heroFigure READ heroFigure NOTIFY heroChanged)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY heroChanged)
  Q_PROPERTY(bool heroCredit READ heroCredit NOTIFY heroChanged)
  Q_PROPERTY(QString owingCaption READ owingCaption NOTIFY heroChanged)
  Q_PROPERTY(QString owingValue READ owingValue NOTIFY heroChanged)
  Q_PROPERTY(QString creditCaption READ creditCaption NOTIFY heroChanged)
  Q_PROPERTY(QString creditValue READ creditValue NOTIFY heroChanged)
  Q_PROPERTY(QString netValue READ netValue NOTIFY heroChanged)

  Q_PROPERTY(bool advances READ advances NOTIFY listChanged)
  Q_PROPERTY(QString owingTab READ owingTab NOTIFY listChanged)
  Q_PROPERTY(QString creditTab READ creditTab NOTIFY listChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
  Q_PROPERTY(QString loadMoreText READ loadMoreText NOTIFY listChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

  Q_PROPERTY(QString query READ query NOTIFY searchChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
  Q_PROPERTY(QString resultsHeading READ resultsHeading NOTIFY searchChanged)
  Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY searchChanged)
  Q_PROPERTY(KeyedListModelBase* results READ results CONSTANT)

  Q_PROPERTY(QColor creditTone READ creditTone CONSTANT)
  Q_PROPERTY(QColor tabGround READ tabGround CONSTANT)
  Q_PROPERTY(QColor tabInk READ tabInk CONSTANT)

 public:
  // Skeleton: no overview yet (first load, or after a date change). Failed: no overview and the load failed.
  enum class Body { Skeleton, Failed, Page };
  Q_ENUM(Body)

  explicit ReceivablesOverviewScreenState(QObject* parent = nullptr);
  ~ReceivablesOverviewScreenState() override;
  void setServices(ReceivablesOverviewServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd / fromDate, toYmd / asOnDate; clears the overview and loads.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The page left: a load still on its way is dropped.
  Q_INVOKABLE void close();
  QCoro::Task<void> load();
  Q_INVOKABLE void retry() override;
  // Pull to refresh: a new section of paying slower and a new load; nothing while a query is active.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void chooseDate();
  QCoro::Task<void> changeDate();
  // A picked as-on date: a new one clears the page to the skeleton and loads.
  void applyDate(const std::optional<QString>& picked);
  Q_INVOKABLE void selectView(bool advances);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void setQuery(const QString& text);
  Q_INVOKABLE void clearQuery() { setQuery(QString()); }
  // The keyboard's search action: opens the only match.
  Q_INVOKABLE void submitSearch();
  Q_INVOKABLE void openDebtor(int position);
  QCoro::Task<void> openDebtorFlow(int position);
  Q_INVOKABLE void share();
  QCoro::Task<void> shareFlow();
  // The doors: "chase", "ageing", "collections".
  Q_INVOKABLE void openDoor(const QString& door);
  std::optional<std::pair<QString, QVariantMap>> doorDestination(const QString& door) const;

  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  QString fromDate() const { return fromDate_; }
  QString asOnDate() const { return asOnDate_; }
  QString dateChoice() const { return dateChoice_; }
  int refreshCount() const { return refreshCount_; }
  QString slowerKey() const;
  Body body() const;
  QString companyTitle() const;
  QString booksLine() const;
  bool shareEnabled() const { return overview_.has_value(); }
  bool changeEnabled() const { return !loading(); }
  QString asOnLine() const;
  QString searchHint() const;
  QString resultsAsOn() const { return QStringLiteral("As on ") + receivables_overview::spacedDate(asOnDate_); }
  QString heroTitle() const;
  QString heroFigure() const;
  QString heroExact() const;
  bool heroCredit() const;
  QString owingCaption() const;
  QString owingValue() const;
  QString creditCaption() const;
  QString creditValue() const;
  QString netValue() const;
  bool advances() const { return view_ == receivables_overview::BalanceView::Advances; }
  QString owingTab() const;
  QString creditTab() const;
  QString emptyText() const;
  QString loadMoreText() const;
  int shownCount() const { return shown_; }
  QString footer() const;
  KeyedListModelBase* rows() const { return rows_; }
  QString query() const { return query_; }
  bool searching() const { return !normalised_.isEmpty(); }
  QString resultsHeading() const;
  QString noMatchText() const;
  KeyedListModelBase* results() const { return results_; }
  const std::optional<ReceivablesOverview>& overview() const { return overview_; }
  // How many times the debtors were ranked (a keystroke that leaves the normal form alone ranks nothing).
  int rankings() const { return rankings_; }
  // Name and amount share a line from 420 wide while 16 points of text stay at most 20.
  Q_INVOKABLE static bool rowSideBySide(double width, double textScale) { return width >= 420 && 16 * textScale <= 20; }
  static QColor creditTone() { return QColor(0xC2, 0x70, 0x5F); }
  static QColor tabGround() { return QColor(0xE8, 0xF1, 0xFD); }
  // The tab's blue, deepened just enough to read on its ground.
  static QColor tabInk();

 Q_SIGNALS:
  void inputsChanged();
  void framed();
  void heroChanged();
  void listChanged();
  void searchChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override {
    if (status() != Status::Loading) everythingChanged();
  }

 private:
  const QList<ReceivablesParty>& selectedParties() const;
  void rebuildRows();
  void rebuildResults();
  void everythingChanged();

  ReceivablesOverviewServicesPtr services_ = std::make_shared<ReceivablesOverviewServices>();
  QString companyGuid_, companyName_, fromDate_, asOnDate_;
  QString dateChoice_ = QStringLiteral("today");
  std::optional<ReceivablesOverview> overview_;
  std::optional<ReceivablesOverview> read_;  // what the running read found, kept for its reply check
  QList<ReceivablesParty> all_;
  receivables_overview::BalanceView view_ = receivables_overview::BalanceView::Owing;
  int shown_ = 5;
  int refreshCount_ = 0;
  int rankings_ = 0;
  QString query_, normalised_;
  std::vector<int> matches_;
  std::unique_ptr<entity_search::EntitySearchTextPreparation> preparation_;
  KeyedListModel<DebtorRow>* rows_;
  KeyedListModel<DebtorRow>* results_;
};
