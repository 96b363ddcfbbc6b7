#pragma once
// The Sundry Debtors group as on a day: what customers owe with their credits and the net, then the debit,
// credit and nil sections that fold open, each paged by "Load more"; a customer opens his details for the
// same period. The read and its echo check are receivables_loaders::DebtorsGroupRead's.
#include "core/call_route.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/report_lines.h"
#include "kits/base/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What the page reaches outside itself; each member's own body is the program's own, a test derives and overrides.
class DebtorsGroupServices {
 public:
  DebtorsGroupServices() = default;
  virtual ~DebtorsGroupServices() = default;
  DebtorsGroupServices(const DebtorsGroupServices&) = delete;
  DebtorsGroupServices& operator=(const DebtorsGroupServices&) = delete;

  // The as-on picker on the current day; the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString day);
  virtual void push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> showInformation(DialogHost* host, QString title, QString body);
};

using DebtorsGroupServicesPtr = std::shared_ptr<DebtorsGroupServices>;

// The debtors group's panel: the total owed (compact and exact), the count line, whether customers hold
// credits with their total and the net, and the answer's information.
struct DebtorsPanel {
  Q_GADGET
  QML_VALUE_TYPE(debtorsPanel)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(bool credits MEMBER credits)
  Q_PROPERTY(QString creditTotal MEMBER creditTotal)
  Q_PROPERTY(QString net MEMBER net)
  Q_PROPERTY(QString information MEMBER information)
 public:
  QString compact, exact, count;
  bool credits = false;
  QString creditTotal, net, information;
  bool operator==(const DebtorsPanel&) const = default;
};

class DebtorsGroupState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(DebtorsPanel panel READ panel NOTIFY changed)
  // The sections as one list: each header (kind "header"), then when open its "empty" line or "debtor" rows
  // and its "more" button; a line's action names its section.
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  enum class Phase { Loading, Failed, Loaded };
  Q_ENUM(Phase)

  explicit DebtorsGroupState(QObject* parent = nullptr);
  ~DebtorsGroupState() override;

  void setServices(DebtorsGroupServicesPtr services) { services_ = std::move(services); }
  // companyGuid, companyName, fromYmd / fromDate, toYmd / toDate, call / rpc / api. Reads again only for
  // another scope or route.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const CustomerSnapshotScope& scope, const QString& companyName, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  QCoro::Task<void> load();

  Q_INVOKABLE void toggle(const QString& section);
  Q_INVOKABLE void loadMore(const QString& section);
  Q_INVOKABLE void openCustomer(const QString& section, int row);
  Q_INVOKABLE void change();
  QCoro::Task<void> applyDate(std::optional<QString> picked);
  Q_INVOKABLE void info();

  Phase phase() const;
  QString companyName() const { return companyName_; }
  QString asOnLine() const;
  DebtorsPanel panel() const;
  std::vector<receivables_screens::ReportLine> sections() const;
  KeyedListModelBase* lines() const { return lines_; }
  const CustomerSnapshotScope& scope() const { return scope_; }
  const std::set<QString>& openSections() const { return open_; }
  const receivables_loaders::DebtorsGroupRead* read() const { return read_.get(); }

 Q_SIGNALS:
  void changed();

 private:
  void restart();
  void newRead();

  DebtorsGroupServicesPtr services_ = std::make_shared<DebtorsGroupServices>();
  CustomerSnapshotScope scope_;
  QString companyName_;
  CallRoutePtr rpc_;
  bool started_ = false;
  std::set<QString> open_{QStringLiteral("debit")};
  std::unique_ptr<receivables_loaders::DebtorsGroupRead> read_;
  // The debtor lines worded from the read's reply so far, by section (the first of its rows, in order).
  mutable std::map<QString, std::vector<receivables_screens::ReportLine>> worded_;
  KeyedListModel<receivables_screens::ReportLine>* lines_;
};
