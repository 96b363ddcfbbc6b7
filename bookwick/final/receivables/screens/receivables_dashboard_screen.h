#pragma once
// The receivables home: one streamed read of the company's receivables with the prepared answers of its
// related reads, drawn as the hero with its workings and bill-age split, the party ageing cards, the chase
// list's card, the customers card, the balances list that takes the page's place, the embedded ageing card
// and the doors to the collection reports. Every report it holds or opens reads through its lent route.
#include "core/json.h"
#include "final/receivables/receivables_home_read.h"
#include "final/receivables/screens/party_ageing_cards.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct FinalDateSelection;
struct FinalDatePickerInputs;

// What the dashboard reaches outside itself; each member's own body is the program's own, a test derives and
// overrides.
class ReceivablesDashboardServices {
 public:
  // The home read's services: the cloud's, with the date service's as-on day.
  ReceivablesDashboardServices();
  virtual ~ReceivablesDashboardServices() = default;
  ReceivablesDashboardServices(const ReceivablesDashboardServices&) = delete;
  ReceivablesDashboardServices& operator=(const ReceivablesDashboardServices&) = delete;

  virtual QCoro::Task<std::optional<FinalDateSelection>> chooseDates(DialogHost* host, FinalDatePickerInputs inputs);
  // Pushes a page by id; completes when it closes.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> showInformation(DialogHost* host, QString title, QString body);

  // The streamed read, the books epoch, the as-on service and the lent route's source.
  ReceivablesHomeServicesPtr home;
};

using ReceivablesDashboardServicesPtr = std::shared_ptr<ReceivablesDashboardServices>;

struct DashboardCustomerLine {
  QString key, ledgerGuid, initials, name, amount;
  bool credit = false;
  bool operator==(const DashboardCustomerLine&) const = default;
};

struct DashboardBalanceLine {
  QString key, ledgerGuid, name, side;
  Json amount;  // worded only when a drawn row asks for it: the list may hold every debtor
  double fraction = 0;
  bool credit = false;
  bool operator==(const DashboardBalanceLine&) const = default;
};

struct DashboardDoor {
  QString key, title, subtitle, icon;
  bool operator==(const DashboardDoor&) const = default;
};

// The bill-age card: its mode (bill_age_views::SummaryMode), line, legend rows (band, label, compact,
// exact), bridge and, for a split, the bar's segments and spoken label.
struct ReceivablesBillAges {
  Q_GADGET
  QML_VALUE_TYPE(receivablesBillAges)
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QVariantList legend MEMBER legend)
  Q_PROPERTY(QString bridge MEMBER bridge)
  Q_PROPERTY(QVariantList segments MEMBER segments)
  Q_PROPERTY(QString spoken MEMBER spoken)
 public:
  int mode = 0;
  QString line;
  QVariantList legend;
  QString bridge;
  QVariantList segments;
  QString spoken;
  bool operator==(const ReceivablesBillAges&) const = default;
};

// What the dashboard hands the ageing page in its slot; the slot takes them as `inputs()`, one page
// property each. rpc holds the read's route; netReceivable the dashboard's figure as sent, when it is for
// the same day (else invalid and not handed).
struct ReceivablesAgeingInputs {
  Q_GADGET
  QML_VALUE_TYPE(receivablesAgeingInputs)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString companyGuid MEMBER companyGuid)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString fromDate MEMBER fromDate)
  Q_PROPERTY(QString toDate MEMBER toDate)
  Q_PROPERTY(bool needsToday MEMBER needsToday)
  Q_PROPERTY(bool deferLoad MEMBER deferLoad)
  Q_PROPERTY(int reloadToken MEMBER reloadToken)
 public:
  bool shown = false;
  QString companyGuid, companyName, fromDate, toDate;
  bool needsToday = false, deferLoad = false;
  int reloadToken = 0;
  QVariant rpc, netReceivable;
  bool operator==(const ReceivablesAgeingInputs&) const = default;
  Q_INVOKABLE QVariantMap inputs() const;
};

// What the dashboard hands the chase list's preview in its slot, as `inputs()`.
struct ReceivablesChaseInputs {
  Q_GADGET
  QML_VALUE_TYPE(receivablesChaseInputs)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString companyGuid MEMBER companyGuid)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString fromDate MEMBER fromDate)
  Q_PROPERTY(QString asOn MEMBER asOn)
 public:
  bool shown = false;
  QString companyGuid, companyName, fromDate, asOn;
  QVariant rpc;
  bool operator==(const ReceivablesChaseInputs&) const = default;
  Q_INVOKABLE QVariantMap inputs() const;
};

class ReceivablesDashboardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY framed)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY framed)
  Q_PROPERTY(bool busy READ busy NOTIFY framed)
  Q_PROPERTY(bool failed READ failed NOTIFY framed)
  Q_PROPERTY(bool partial READ partial NOTIFY framed)
  Q_PROPERTY(bool balancesOpen READ balancesOpen NOTIFY framed)
  Q_PROPERTY(bool infoEnabled READ infoEnabled NOTIFY framed)
  Q_PROPERTY(int generation READ generation NOTIFY framed)
  Q_PROPERTY(QString footerLine READ footerLine NOTIFY framed)
  Q_PROPERTY(QString heroLabel READ heroLabel NOTIFY answered)
  Q_PROPERTY(QColor heroColour READ heroColour NOTIFY answered)
  Q_PROPERTY(QString heroFigure READ heroFigure NOTIFY answered)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY answered)
  Q_PROPERTY(QString owedText READ owedText NOTIFY answered)
  Q_PROPERTY(QString creditText READ creditText NOTIFY answered)
  Q_PROPERTY(QString netText READ netText NOTIFY answered)
  Q_PROPERTY(ReceivablesBillAges billAges READ billAges NOTIFY billAgesChanged)
  Q_PROPERTY(bool customersReadable READ customersReadable NOTIFY answered)
  Q_PROPERTY(bool credits READ credits NOTIFY answered)
  Q_PROPERTY(QString debitTab READ debitTab NOTIFY answered)
  Q_PROPERTY(QString creditTab READ creditTab NOTIFY answered)
  Q_PROPERTY(QString customersFooter READ customersFooter NOTIFY answered)
  Q_PROPERTY(QString viewAll READ viewAll NOTIFY answered)
  Q_PROPERTY(KeyedListModelBase* customers READ customers CONSTANT)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY listed)
  Q_PROPERTY(QString listTotal READ listTotal NOTIFY listed)
  Q_PROPERTY(bool listReconciled READ listReconciled NOTIFY listed)
  Q_PROPERTY(QString listAsOn READ listAsOn NOTIFY listed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listed)
  Q_PROPERTY(QString listEmpty READ listEmpty NOTIFY listed)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY listed)
  Q_PROPERTY(KeyedListModelBase* balances READ balances CONSTANT)
  Q_PROPERTY(KeyedListModelBase* doors READ doorModel CONSTANT)
  Q_PROPERTY(ReceivablesAgeingInputs ageingProperties READ ageingProperties NOTIFY framed)
  Q_PROPERTY(ReceivablesChaseInputs chaseProperties READ chaseProperties NOTIFY framed)
  Q_PROPERTY(PartyAgeingCardsState* partyCards READ partyCards NOTIFY partyCardsChanged)

 public:
  explicit ReceivablesDashboardState(QObject* parent = nullptr);
  ~ReceivablesDashboardState() override;

  void setServices(ReceivablesDashboardServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, fromDate / fromYmd, asOn / asOnYmd / toYmd. The first call reads; later ones
  // start afresh only when the company or a date changed.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The page went away: every read under way is dropped and the memory emptied.
  Q_INVOKABLE void close();

  // The error card's "Try again" (the generation kept); the partial note's and the pull's (raised).
  Q_INVOKABLE void tryAgain();
  Q_INVOKABLE void refresh();
  QCoro::Task<> refreshed();
  Q_INVOKABLE void chooseDates();
  Q_INVOKABLE void showBalances(bool credits, bool searchAll = false, bool ledgerReconciliation = false);
  // The bar's back, the system back: closes the open balances list and keeps the page (true), else false.
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void setCredits(bool credits);
  void setSearch(const QString& text);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openCustomerLine(int index);
  Q_INVOKABLE void openBalanceLine(int index);
  Q_INVOKABLE void openDoor(int index);
  Q_INVOKABLE void info();
  Q_INVOKABLE void billAgeInfo();
  Q_INVOKABLE void retryBillAges();
  Q_INVOKABLE void openBillAgeBand(const QString& band);

  // A customer row of any list: a credit row opens its ledger, a debtor his analysis with the age card.
  QCoro::Task<QVariant> openCustomer(Json row);
  QCoro::Task<QVariant> openCustomerBillAgeBand(Json row, std::optional<std::vector<int>> edges, QString band);
  // What the about dialog says.
  QString infoText() const;

  QString companyName() const { return companyName_; }
  QString asOnText() const;
  bool busy() const { return read_ && read_->loading(); }
  bool failed() const { return read_ && !read_->loading() && read_->failed(); }
  bool partial() const { return read_ && read_->partial(); }
  bool balancesOpen() const { return read_ && read_->balancesOpen(); }
  bool infoEnabled() const { return read_ && read_->answer(); }
  int generation() const { return read_ ? int(read_->generation()) : 0; }
  QString footerLine() const;
  QString heroLabel() const;
  QColor heroColour() const;
  QString heroFigure() const;
  QString heroExact() const;
  QString owedText() const;
  QString creditText() const;
  QString netText() const;
  ReceivablesBillAges billAges() const { return billAges_; }
  bool customersReadable() const;
  bool credits() const { return read_ && read_->credits(); }
  QString debitTab() const;
  QString creditTab() const;
  QString customersFooter() const;
  QString viewAll() const;
  KeyedListModelBase* customers() const { return customers_; }
  QString listTitle() const;
  QString listTotal() const;
  bool listReconciled() const { return read_ && read_->ledgerReconciliation(); }
  QString listAsOn() const;
  QString search() const { return read_ ? read_->searchText : QString(); }
  QString listEmpty() const { return listEmpty_; }
  bool moreShown() const { return moreShown_; }
  KeyedListModelBase* balances() const { return balances_; }
  QVariantList doors() const;
  KeyedListModelBase* doorModel() const { return doors_; }
  ReceivablesAgeingInputs ageingProperties() const;
  ReceivablesChaseInputs chaseProperties() const;
  PartyAgeingCardsState* partyCards() const { return cards_; }
  PartyAgeingFeedSource* feed() const { return feed_; }
  ReceivablesHomeRead* read() const { return read_.get(); }
  // Runs once the work of a change is laid out: lists, feed. The bench counts them.
  quint64 rebuilds() const { return rebuilds_; }
  quint64 relists() const { return relists_; }

 Q_SIGNALS:
  void framed();
  void answered();
  void listed();
  void billAgesChanged();
  void partyCardsChanged();
  void scrollToTop();

 private:
  void changed();
  void rebuild();
  void relist();
  void publishLater();
  QString countText(const char* key) const;

  ReceivablesDashboardServicesPtr services_ = std::make_shared<ReceivablesDashboardServices>();
  std::unique_ptr<ReceivablesHomeRead> read_;
  QString companyName_;
  KeyedListModel<DashboardCustomerLine>* customers_;
  KeyedListModel<DashboardBalanceLine>* balances_;
  KeyedListModel<DashboardDoor>* doors_;
  std::vector<Json> customerRows_;
  // The list's rows read in place in listedAnswer_, which holds them (null where a row is no object).
  std::vector<const Json*> balanceRows_;
  QString listEmpty_;
  bool moreShown_ = false;
  ReceivablesBillAges billAges_;
  PartyAgeingCardsState* cards_ = nullptr;
  PartyAgeingFeedSource* feed_;
  // What the lists were made from, so a change that leaves them alone does no work.
  std::shared_ptr<const Json> listedAnswer_;
  std::shared_ptr<const bill_age_split::BillAgeSplit> listedSplit_;
  quint64 listedKey_ = ~quint64(0), cardsGeneration_ = ~quint64(0);
  QString listedSearch_;
  bool publishQueued_ = false;
  quint64 rebuilds_ = 0, relists_ = 0;
};

// The home's small layout decisions for its views: the hero figure's size, a band's colour, large text.
class ReceivablesHomeKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ReceivablesHomeKit(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE static double heroSize(double width, double textScale);
  Q_INVOKABLE static QColor bandColour(const QString& band, bool dark);
  Q_INVOKABLE static bool largeText(double textScale);
};
