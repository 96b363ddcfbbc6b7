#pragma once
// "Who owes us, by place" on one day: the hero with its counts and credits, the states, and pages pushed
// for a state's districts and a district's customers, each from the maps held when the reply came; a
// customer opens his snapshot; the CSV of every customer. The read and its scope check are ByPlaceRead's.
#include "core/call_route.h"
#include "core/json.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/report_lines.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class ByPlaceServices {
 public:
  ByPlaceServices() = default;
  virtual ~ByPlaceServices() = default;
  ByPlaceServices(const ByPlaceServices&) = delete;
  ByPlaceServices& operator=(const ByPlaceServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString asOn);
  virtual void push(QString id, QVariantMap properties);
  // The customer snapshot (openReceivablesCustomerSnapshot).
  virtual QCoro::Task<void> openSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc);
  virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString title);
};

using ByPlaceServicesPtr = std::shared_ptr<ByPlaceServices>;

// A place page's hero: its label, the compact and exact amount, the lines under it and the note.
struct ReceivablesPlaceHero {
  Q_GADGET
  QML_VALUE_TYPE(receivablesPlaceHero)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QStringList lines MEMBER lines)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString label, value, exact;
  QStringList lines;
  QString note;
  bool operator==(const ReceivablesPlaceHero&) const = default;
};

// A pushed place page as its owner held it; shown: the place was found.
struct ReceivablesPlacePage {
  Q_GADGET
  QML_VALUE_TYPE(receivablesPlacePage)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString asOnLine MEMBER asOnLine)
  Q_PROPERTY(ReceivablesPlaceHero hero MEMBER hero)
  Q_PROPERTY(QString listTitle MEMBER listTitle)
  Q_PROPERTY(bool district MEMBER district)
 public:
  bool shown = false;
  QString title, companyName, asOnLine;
  ReceivablesPlaceHero hero;
  QString listTitle;
  bool district = false;
  bool operator==(const ReceivablesPlacePage&) const = default;
};

class ByPlaceState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString asOn READ asOn NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(bool shareShown READ shareShown NOTIFY changed)
  Q_PROPERTY(ReceivablesPlaceHero hero READ hero NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* states READ states CONSTANT)
  Q_PROPERTY(QString placeBasis READ placeBasis NOTIFY changed)
  Q_PROPERTY(QStringList caveats READ caveats NOTIFY changed)

 public:
  // Answered: the hero and the states; Note: "unavailable" or "zero", one note alone.
  enum class Phase { Loading, Failed, Note, Answered };
  Q_ENUM(Phase)

  explicit ByPlaceState(QObject* parent = nullptr);
  ~ByPlaceState() override;

  void setServices(ByPlaceServicesPtr services) { services_ = std::move(services); }
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const QVariantMap& properties, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  QCoro::Task<void> load();
  Q_INVOKABLE void chooseDate();
  QCoro::Task<void> applyDate(std::optional<QString> picked);
  Q_INVOKABLE void openState(int state);
  Q_INVOKABLE void openDistrict(int state, int district);
  Q_INVOKABLE void openCustomer(int state, int district, int customer);
  QCoro::Task<void> openCustomerFlow(int state, int district, int customer);
  Q_INVOKABLE void exportList();

  // A state's page (district -1) or a district's: title, company, as-on line, hero and list title; its rows.
  ReceivablesPlacePage page(int state, int district) const;
  std::vector<receivables_screens::ReportLine> pageRows(int state, int district) const;
  QString csv() const;

  Phase phase() const;
  QString companyName() const { return companyName_; }
  QString asOn() const { return read_ ? read_->asOn() : QString(); }
  QString fromDate() const { return fromDate_; }
  QString note() const;
  bool shareShown() const;
  ReceivablesPlaceHero hero() const;
  KeyedListModelBase* states() const { return states_; }
  QString placeBasis() const;
  QStringList caveats() const;

  // "1 customer owes" / "N customers owe", then " · M in credit" when M is above 0.
  static QString counts(const Json& place);
  static receivables_screens::ReportLine placeRow(const Json& place, int index);

 Q_SIGNALS:
  void changed();

 private:
  const Json* reply() const;
  std::vector<Json> stateMaps() const;

  ByPlaceServicesPtr services_ = std::make_shared<ByPlaceServices>();
  CallRoutePtr rpc_;
  QString companyGuid_, companyName_, fromDate_;
  bool started_ = false;
  std::unique_ptr<receivables_loaders::ByPlaceRead> read_;
  KeyedListModel<receivables_screens::ReportLine>* states_;
};

// A pushed page of the by-place screen: the maps of one state or one district, as its owner held them.
class PlacePageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ReceivablesPlacePage content READ content NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit PlacePageState(QObject* parent = nullptr) : ScreenState(parent), rows_(receivables_screens::makeReportLines(this)) {}
  // owner (the ByPlaceState), stateIndex, districtIndex (-1 on a state page).
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void tap(int row);
  ReceivablesPlacePage content() const { return content_; }
  KeyedListModelBase* rows() const { return rows_; }

 Q_SIGNALS:
  void changed();

 private:
  QPointer<ByPlaceState> owner_;
  int state_ = -1, district_ = -1;
  ReceivablesPlacePage content_;
  KeyedListModel<receivables_screens::ReportLine>* rows_;
};
