#pragma once
// The "Money in vs Money out" card: the period's month-by-month money through cash, bank and OD accounts,
// checked against its request, and the texts the card shows around the chart.
#include "core/call_route.h"
#include "core/json.h"
#include "widgets/dashboard_cards/dashboard_card_state.h"
#include "kits/dashboard_cards/money_flow_trend_card.h"

#include <QList>
#include <QStringList>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

struct MoneyFlowMonths {
  std::optional<QString> unavailable;
  std::optional<double> net;
  QStringList months;
  QList<double> moneyIn, moneyOut;
};

// Throws FormatError "Money summary changed its scope" for another report, company or period or no list of
// months, and "Unreadable money flow" for a kept month whose money in or out is missing or not a finite
// number: a month we cannot read is never drawn as if nothing moved.
MoneyFlowMonths moneyFlowMonths(const Json& reply, const QString& companyGuid, const QString& fromDate,
                                const QString& toDate);

// Loaded: the chart; Empty: a message without retry (unavailable, no money moved, or a single month);
// Failed: the friendly sentence with "Try again".
class MoneyFlowTrendCardState : public DashboardCardState {
  Q_OBJECT
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString badge READ badge NOTIFY changed)
  Q_PROPERTY(int badgeTone READ badgeTone NOTIFY changed)
  Q_PROPERTY(QString caption READ caption NOTIFY changed)
  Q_PROPERTY(QStringList months READ months NOTIFY changed)
  Q_PROPERTY(QList<double> moneyIn READ moneyIn NOTIFY changed)
  Q_PROPERTY(QList<double> moneyOut READ moneyOut NOTIFY changed)
 public:
  explicit MoneyFlowTrendCardState(QObject* parent = nullptr);
  // Another company, day or tick reads again; the same four values read nothing.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& fromDate, const QString& toDate, int refreshTick);

  QString message() const;
  QString badge() const;
  int badgeTone() const;
  QString caption() const;
  QStringList months() const { return data_.months; }
  QList<double> moneyIn() const { return data_.moneyIn; }
  QList<double> moneyOut() const { return data_.moneyOut; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;

 private:
  bool moved() const;
  QString fromDate_, toDate_;
  int refreshTick_ = 0;
  bool hasInputs_ = false;
  MoneyFlowMonths data_;
};
