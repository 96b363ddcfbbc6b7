#pragma once
// The home "your money" cards' state: the highlights strip (per company the sales reader, the company's
// type and a revision that makes the cards start over), the top sellers card and the outstanding card
// (both sides' tiles and one side's ageing). Each asynchronous step checks that its view is still shown,
// its load number unchanged and its company the same before it changes anything.
#include "core/shared_outcome.h"
#include "kits/dashboard_cards/home_age_band.h"
#include "kits/final_shared/final_date_control.h"
#include "models/company_archetype.h"
#include "kits/report/onb_outstanding.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/one_signal_screen_state.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// What the strip asks outside itself; each member's own body is the program's own, and a test derives.
class HomeUspStripServices {
 public:
  HomeUspStripServices() = default;
  virtual ~HomeUspStripServices() = default;
  HomeUspStripServices(const HomeUspStripServices&) = delete;
  HomeUspStripServices& operator=(const HomeUspStripServices&) = delete;

  // Whether the local store holds the company's copy.
  virtual QCoro::Task<bool> hasLocalCopy(QString companyGuid);
  // The company type resolver's answer.
  virtual QCoro::Task<std::optional<CompanyType>> companyType(QString companyGuid);
  // The reads' database over the cloud client.
  virtual std::shared_ptr<OnbRemoteDb> db(const QString& companyGuid);
};
using HomeUspStripServicesPtr = std::shared_ptr<HomeUspStripServices>;

class HomeUspStripState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY companyChanged)
  Q_PROPERTY(int refreshTick READ refreshTick WRITE setRefreshTick NOTIFY refreshTickChanged)
  Q_PROPERTY(int revision READ revision NOTIFY partsChanged)
  Q_PROPERTY(QString companyType READ companyTypeText NOTIFY partsChanged)
  Q_PROPERTY(QObject* sales READ salesObject NOTIFY partsChanged)
  Q_PROPERTY(bool showsCards READ showsCards NOTIFY companyChanged)

 public:
  explicit HomeUspStripState(QObject* parent = nullptr);
  ~HomeUspStripState() override;

  void setServices(HomeUspStripServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();

  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& guid);
  int refreshTick() const { return refreshTick_; }
  void setRefreshTick(int tick);
  int revision() const { return revision_; }
  std::optional<CompanyType> companyType() const { return type_; }
  QString companyTypeText() const;
  OnbSalesRepository* sales() const { return sales_.get(); }
  QObject* salesObject() const { return sales_.get(); }
  bool showsCards() const { return !companyGuid_.isEmpty(); }

  // The keys the cards read: every "sales:" read of the company and both light outstanding reads.
  static void forgetCachedAnswers(const QString& companyGuid);

 Q_SIGNALS:
  void companyChanged();
  void refreshTickChanged();
  void partsChanged();

 private:
  void build();
  void refresh();
  void sourceChanged();
  QCoro::Task<void> useLocalIfAvailable();
  QCoro::Task<void> resolveType();

  QString companyGuid_;
  int refreshTick_ = 0;
  int revision_ = 0;
  bool shown_ = false;
  std::optional<CompanyType> type_;
  std::unique_ptr<OnbSalesRepository> sales_;
  HomeUspStripServicesPtr services_ = std::make_shared<HomeUspStripServices>();
  QMetaObject::Connection storeWatch_;
};

// Loaded: the rows; Empty: a message without retry (no sales, no item lines, no named customer);
// Failed: "Couldn't read your sales." with "Try again".
// One of the top three sellers.
struct TopSellerRow {
  int rank = 0;
  QString name;
  QString share;  // "12.5% of sales", "NA of sales"
  QString amount;
  bool operator==(const TopSellerRow&) const = default;
};

class HomeTopSellersCardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* sales READ salesObject WRITE setSalesObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(QString companyType READ companyTypeText WRITE setCompanyTypeText NOTIFY inputsChanged)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
  Q_PROPERTY(QString periodFrom READ periodFrom NOTIFY changed)
  Q_PROPERTY(QString periodTo READ periodTo NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)

 public:
  explicit HomeTopSellersCardState(QObject* parent = nullptr);

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop() { setShown(false); }
  // A period the selector gave back.
  Q_INVOKABLE void pick(const QString& fromYmd, const QString& toYmd, const QString& label);
  // Reads the period afresh (the kept answer forgotten).
  void retry() override;
  // Asks the host for the sales deck on its rankings.
  Q_INVOKABLE void open();
  // The period pill: opens the shared period selector over `dialogs` (a DialogHost) on the current period
  // and picks what it gives back while the card is still shown.
  Q_INVOKABLE void changePeriod(QObject* dialogs);
  // Default: the shared period selector.
  void setPeriodOpener(FinalDatePickerOpenerPtr opener) { opener_ = std::move(opener); }

  void setSales(OnbSalesRepository* r) { sales_ = r; }
  QObject* salesObject() const { return sales_; }
  void setSalesObject(QObject* o) { sales_ = qobject_cast<OnbSalesRepository*>(o); Q_EMIT inputsChanged(); }
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g) { companyGuid_ = g; Q_EMIT inputsChanged(); }
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& n) { companyName_ = n; Q_EMIT inputsChanged(); }
  void setCompanyType(std::optional<CompanyType> t) { type_ = t; }
  QString companyTypeText() const;
  void setCompanyTypeText(const QString& t);

  // The whole snapshot's key, shared with the sales deck; and the key of the card's own read of its rows.
  QString key() const;
  QString topRowsKey() const;
  static constexpr int kShownRows = 3;
  const OnbPeriod& period() const { return period_; }
  QString title() const;
  QString periodLabel() const { return period_.label; }
  QString periodFrom() const { return period_.from; }
  QString periodTo() const { return period_.to; }
  QString message() const { return status() == Status::Failed ? errorText() : message_; }
  QString footnote() const { return footnote_; }
  const QList<TopSellerRow>& rows() const { return rows_; }
  KeyedListModelBase* rowsModel() const { return rowsModel_; }
  int loads() const { return loadNumber_; }

  // dd-MM-yyyy each side of " to "; a date that is not eight characters stays as it is.
  static QString windowText(const OnbPeriod& p);
  static QString basisText(const OnbSalesSnapshot& s, const TopSellerChoice& choice, int shown, int total);

 Q_SIGNALS:
  void inputsChanged();
  void changed();
  void openRequested(const QString& screenId, const QVariantMap& args);

 protected:
  // The reply is the sales snapshot, kept in `fetched_` (the Json it gives is null).
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  void load();
  QCoro::Task<void> changeFlow(QPointer<DialogHost> dialogs);

  QPointer<OnbSalesRepository> sales_;
  QString companyGuid_, companyName_;
  std::optional<CompanyType> type_;
  OnbPeriod period_, openingPeriod_;
  int loadNumber_ = 0;
  std::shared_ptr<const OnbSalesSnapshot> fetched_;
  QString message_, footnote_;
  std::optional<TopSellerLens> lens_;
  QList<TopSellerRow> rows_;
  KeyedListModel<TopSellerRow>* rowsModel_;
  FinalDatePickerOpenerPtr opener_;
};

// The status is the ageing's, for the side shown: Loaded with the bands, Empty (nothing outstanding,
// without retry) or Failed ("Couldn't read what is outstanding." with "Try again"). The tiles show both
// sides as each read ends.
// One of the two outstanding tiles: money to collect, then money to pay.
struct OutstandingTile {
  QString key;
  QString label;
  bool pending = true;
  bool failed = false;
  QString value;
  QString unit;
  QString basis;
  bool operator==(const OutstandingTile&) const = default;
};

// The biggest party of the outstanding card, once loaded with a party (`shown`).
struct HomeOutstandingBiggest {
  Q_GADGET
  QML_VALUE_TYPE(homeOutstandingBiggest)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString since MEMBER since)
  Q_PROPERTY(QString amount MEMBER amount)
 public:
  bool shown = false;
  QString name;
  QString since;
  QString amount;
  bool operator==(const HomeOutstandingBiggest&) const = default;
};

class HomeOutstandingCardState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(int reloadToken READ reloadToken WRITE setReloadToken NOTIFY inputsChanged)
  // "receivable" or "payable".
  Q_PROPERTY(QString side READ sideText NOTIFY changed)
  // Collect first, then pay.
  Q_PROPERTY(KeyedListModelBase* tiles READ tilesModel CONSTANT)
  Q_PROPERTY(QString ageingTitle READ ageingTitle NOTIFY changed)
  Q_PROPERTY(QString ageingMessage READ ageingMessage NOTIFY changed)
  // Each {label, amount, colour, share (thousandths), oldest}; `barShown` says whether the age bar is drawn.
  Q_PROPERTY(KeyedListModelBase* bands READ bandsModel CONSTANT)
  Q_PROPERTY(bool barShown READ barShown NOTIFY changed)
  // {name, since, amount} of the first party, or empty.
  Q_PROPERTY(HomeOutstandingBiggest biggest READ biggest NOTIFY changed)

 public:
  explicit HomeOutstandingCardState(QObject* parent = nullptr);
  ~HomeOutstandingCardState() override;

  // Default: the cloud route.
  void setRpc(CallRoutePtr rpc) { rpc_ = std::move(rpc); }
  void setInitialSide(OnbOsSide s) { side_ = s; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void swap(const QString& side);
  // Reads again the side shown and any side that failed.
  void retry() override;
  Q_INVOKABLE void openReport(const QString& side);
  Q_INVOKABLE void openBand(const QString& label);
  Q_INVOKABLE void openBiggest();

  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g) { companyGuid_ = g; Q_EMIT inputsChanged(); }
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& n) { companyName_ = n; Q_EMIT inputsChanged(); }
  int reloadToken() const { return reloadToken_; }
  void setReloadToken(int token);
  OnbOsSide side() const { return side_; }
  QString sideText() const { return side_ == OnbOsSide::payable ? QStringLiteral("payable") : QStringLiteral("receivable"); }
  QList<OutstandingTile> tiles() const;
  KeyedListModelBase* tilesModel() const { return tiles_; }
  QString ageingTitle() const;
  QString ageingMessage() const;
  std::vector<HomeAgeBand> bands() const;
  KeyedListModelBase* bandsModel() const { return bands_; }
  bool barShown() const;
  HomeOutstandingBiggest biggest() const;

  QString asOnYmd() const;
  QString fromYmd() const;
  QString drillStart() const;
  // How many times each side's loader ran.
  int loadsOf(OnbOsSide s) const { return loaderRuns_[int(s)]; }
  bool sideDone(OnbOsSide s) const;

 Q_SIGNALS:
  void inputsChanged();
  void openRequested(const QString& screenId, const QVariantMap& args);

 protected:
  // The reply is the shown side's snapshot, kept in `fetched_` (the Json it gives is null).
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  struct Read {
    SharedOutcome<std::shared_ptr<const OnbOutstandingSnapshot>> future;
    bool done = false;
    std::shared_ptr<const OnbOutstandingSnapshot> snapshot;
    QString error;
    int rereads = 0;  // after the cloud said the books moved under the read
    qint64 refreshAtStart = 0;  // the read cache's refresh count when the read began
  };
  static constexpr int kMostRereads = 3;
  // The parties the card shows of a side: the biggest.
  static constexpr int kShownParties = 1;
  void loadBothSides();
  void loadSide(OnbOsSide s, int rereads = 0);
  QCoro::Task<void> watch(OnbOsSide s, SharedOutcome<std::shared_ptr<const OnbOutstandingSnapshot>> f);
  QCoro::Task<void> restoreSide();
  void dateMoved();
  const Read* current() const;
  OnbOutstandingRepository repositoryFor(OnbOsSide s) const;
  void openParty(const OnbOsParty& p, OnbOsSide s);

  QString companyGuid_, companyName_;
  int reloadToken_ = 0;
  OnbOsSide side_ = OnbOsSide::receivable;
  std::shared_ptr<const OnbOutstandingSnapshot> fetched_, ageing_;
  std::map<OnbOsSide, Read> reads_;
  QSet<int> failedSides_;
  QString loadedAsOn_;
  CallRoutePtr rpc_;
  KeyedListModel<OutstandingTile>* tiles_;
  KeyedListModel<HomeAgeBand>* bands_ = HomeAgeBand::model(this);
  int loaderRuns_[2] = {0, 0};
  QMetaObject::Connection dateWatch_;
};
