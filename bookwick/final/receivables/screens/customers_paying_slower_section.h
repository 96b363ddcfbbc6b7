#pragma once
// Customers paying slower, or faster: one direction's read for a company and period, shown only once
// paying_speed_reply's checks pass; a customer's row opens his payment-speed screen with the row's drill.
// The receivables home and the Question Bank's frame hold it, in either direction.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What the section reaches outside itself; each member's own body is the program's own, a test derives and
// overrides.
class PayingSlowerServices {
 public:
  PayingSlowerServices() = default;
  virtual ~PayingSlowerServices() = default;
  PayingSlowerServices(const PayingSlowerServices&) = delete;
  PayingSlowerServices& operator=(const PayingSlowerServices&) = delete;

  // Pushes the payment-speed screen; completes when it closes, throws when it cannot be pushed.
  virtual QCoro::Task<void> openPaymentSpeed(QVariantMap properties);
  virtual QCoro::Task<void> showInformation(DialogHost* host, QString title, QString body);
};

using PayingSlowerServicesPtr = std::shared_ptr<PayingSlowerServices>;

struct PayingSlowerRow {
  QString key, ledgerGuid, name, change, earlier, recent, balanceLabel, sample;
  double amount = 0;  // the balance with its sign, drawn by the customer kit's money view
  bool operator==(const PayingSlowerRow&) const = default;
};

class CustomersPayingSlowerSectionState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString direction READ direction NOTIFY changed)
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString reason READ reason NOTIFY changed)
  Q_PROPERTY(bool informationShown READ informationShown NOTIFY changed)
  Q_PROPERTY(QString count READ count NOTIFY changed)
  Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
  Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  enum class Phase { Loading, Failed, Unavailable, Ready };
  Q_ENUM(Phase)
  struct Inputs {
    QString companyGuid, companyName, fromDate, toDate;
    CallRoutePtr rpc;  // none: the app's own client
    bool faster = false;
  };

  explicit CustomersPayingSlowerSectionState(QObject* parent = nullptr);
  ~CustomersPayingSlowerSectionState() override;
  void setServices(PayingSlowerServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromDate / fromYmd, toDate / toYmd, rpc / call / api, faster. Reads again
  // only when the company, a day, the call or the direction changed.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setInputs(Inputs inputs);
  Q_INVOKABLE void close();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openCustomer(const QString& ledgerGuid);
  Q_INVOKABLE void information();
  QCoro::Task<void> openFlow(Json row);
  QCoro::Task<void> load() { return reload(); }

  QString direction() const;
  QString countKey() const;
  QString title() const;
  QString from() const;
  QString to() const;
  Phase phase() const;
  QString reason() const;
  bool informationShown() const { return phase() == Phase::Ready; }
  QString count() const;
  QStringList lines() const;
  QString loadMoreLabel() const;
  KeyedListModelBase* rows() const { return rows_; }
  bool opening() const { return opening_; }
  const std::optional<Json>& reply() const { return reply_; }
  // The dialog's paragraphs: field_info's values in their order.
  QStringList informationParagraphs() const;

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  void statusSettled() override;

 private:
  void showRows();

  Inputs in_;
  bool started_ = false;
  bool ownClient_ = false;
  PayingSlowerServicesPtr services_ = std::make_shared<PayingSlowerServices>();
  std::optional<Json> reply_;
  int shown_ = 5;
  bool opening_ = false;
  quint64 generation_ = 0;
  KeyedListModel<PayingSlowerRow>* rows_;
};
