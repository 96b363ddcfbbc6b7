#pragma once
// Reads the receivables dashboard answer (who owes us, who is in credit, company totals), refusing an
// incomplete answer rather than showing partial totals.
#include "core/call_route.h"
#include "core/json.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

struct ReceivablesParty {
  QString ledgerGuid;
  QString name;
  double amount = 0;  // positive when the party owes, negative when in credit
};

struct ReceivablesOverview {
  QString asOn;
  QList<ReceivablesParty> owing;
  QList<ReceivablesParty> inCredit;
  double totalOwed = 0;
  double customerCreditTotal = 0;
  double netReceivable = 0;
  int owingCount = 0;
  int inCreditCount = 0;

  int debtorLedgerCount() const { return owingCount + inCreditCount; }
  QList<ReceivablesParty> allDebtorLedgers() const { return owing + inCredit; }

  // Throws FormatError with a fixed sentence on any gap.
  static ReceivablesOverview fromFinalR1(const Json& answer);
};

class ReceivablesOverviewApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit ReceivablesOverviewApi(CallRoutePtr route = {});
  static ReceivablesOverviewApi& instance();

  // `fromDate` is the screen's period start; the dashboard read is scoped by the as-on date alone.
  QCoro::Task<ReceivablesOverview> load(QString companyGuid, QString fromDate, QString asOnDate,
                                        std::optional<QString> order = std::nullopt,
                                        std::optional<double> owedAbove = std::nullopt);

 private:
  CallRoutePtr route_;
};
