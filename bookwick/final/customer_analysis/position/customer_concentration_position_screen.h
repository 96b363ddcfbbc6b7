#pragma once
// "Customer concentration": one customer's share of the company's sales for the financial year to a position
// date, and of all customer outstanding on that date ("customer.concentration_position"). A reply is shown only
// when it names its question and echoes the company, ledger and position date; the date can move.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_as_on_picker.h"

#include <QVariantMap>
#include <functional>
#include <optional>

class DialogHost;

namespace concentration {
// The first word that is not M/S, M/S. or THE, when it has 3 letters or more; else "This customer".
QString shortCustomer(const QString& name);
// "31 Mar 2025" for a real day; else the full date form.
QString shortDate(const QString& ymd);
// "FY 2024–25 · through 31 Mar 2025", or "As at 31 March 2025" for a start that is not yyyyMMdd.
QString periodChip(const QString& fyFrom, const QString& asOn);
// "1 Apr–30 Nov 2024", "1 Apr 2024–31 Mar 2025", or "FY to date".
QString salesPeriod(const QString& fyFrom, const QString& asOn);
// A whole decimal text ("1250000.00") in whole rupees; anything else the exact money text.
QString exact(const Json* value);
}  // namespace concentration

// The page's one outside call; its own body is the program's own, and a test derives and overrides it.
class ConcentrationServices {
 public:
  ConcentrationServices() = default;
  virtual ~ConcentrationServices() = default;
  ConcentrationServices(const ConcentrationServices&) = delete;
  ConcentrationServices& operator=(const ConcentrationServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> chooseDate(DialogHost* host, QString date, FinalAsOnOptions options);
};

using ConcentrationServicesPtr = std::shared_ptr<ConcentrationServices>;

struct ConcentrationSection {
  Q_GADGET
  QML_VALUE_TYPE(customerConcentrationSection)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString periodLine MEMBER periodLine)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString share MEMBER share)
  Q_PROPERTY(bool fillShown MEMBER fillShown)
  Q_PROPERTY(double fill MEMBER fill)
  Q_PROPERTY(bool reasonShown MEMBER reasonShown)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(bool amountsShown MEMBER amountsShown)
  Q_PROPERTY(QString compactLine MEMBER compactLine)
  Q_PROPERTY(QString customerExact MEMBER customerExact)
  Q_PROPERTY(QString companyExact MEMBER companyExact)
 public:
  QString heading, periodLine, basisLine, share;
  bool fillShown = false;
  double fill = 0;
  bool reasonShown = false;
  QString reason;
  bool amountsShown = false;
  QString compactLine, customerExact, companyExact;
  bool operator==(const ConcentrationSection&) const = default;
};

class CustomerConcentrationPositionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loadedShown READ loadedShown NOTIFY figuresChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY figuresChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY figuresChanged)
  Q_PROPERTY(QString periodChip READ periodChip NOTIFY figuresChanged)
  Q_PROPERTY(QString salesHeadline READ salesHeadline NOTIFY figuresChanged)
  Q_PROPERTY(QString outstandingHeadline READ outstandingHeadline NOTIFY figuresChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY figuresChanged)
  // heading, periodLine, basisLine, share, fillShown, fill, reasonShown, reason, amountsShown, compactLine,
  // customerExact, companyExact
  Q_PROPERTY(ConcentrationSection sales READ sales NOTIFY figuresChanged)
  Q_PROPERTY(ConcentrationSection outstanding READ outstanding NOTIFY figuresChanged)
 public:
  explicit CustomerConcentrationPositionScreenState(QObject* parent = nullptr);
  void setServices(ConcentrationServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid, companyName, customer / customerName, fromYmd, toYmd, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyGuid, QString ledgerGuid, QString companyName, QString customerName, QString fromYmd,
            QString toYmd, CallRoutePtr rpc);
  Q_INVOKABLE void chooseDate();
  QCoro::Task<void> chooseDateFlow();
  // A new position date: read again; the same date changes nothing.
  void applyDate(const QString& ymd);

  Json request() const;
  QString asOn() const { return asOn_; }
  bool loadedShown() const { return reply_.has_value() && status() == Status::Loaded; }
  QString customerName() const { return customerName_; }
  QString companyName() const { return companyName_; }
  QString periodChip() const;
  QString salesHeadline() const;
  QString outstandingHeadline() const;
  QString explanation() const;
  ConcentrationSection sales() const { return section(true); }
  ConcentrationSection outstanding() const { return section(false); }
  const std::optional<Json>& held() const { return reply_; }

 Q_SIGNALS:
  void figuresChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  // Opened always for a known customer; an opener that gave none reads nothing.
  bool canFetch() const override { return rpc_ != nullptr && !ledgerGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  ConcentrationSection section(bool salesPart) const;
  QString fyFrom() const;
  ConcentrationServicesPtr services_ = std::make_shared<ConcentrationServices>();
  QString companyGuid_, ledgerGuid_, companyName_, customerName_, fromYmd_, toYmd_, asOn_;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
};
