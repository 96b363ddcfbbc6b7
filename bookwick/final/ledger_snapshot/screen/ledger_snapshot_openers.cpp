/*
 * Builds the property maps for the cash and bank, expense and income snapshot pages and pushes
 * those pages on a navigator. Each opener declares its screen ids, packs the scope, names and Api
 * into a map, and finishes with the result of the push. The income door sits in front of its
 * opener: it reads loosely keyed properties, fills in a missing Api, and turns a refused scope
 * into a log line and a notice.
 */
#include "final/ledger_snapshot/screen/ledger_snapshot_openers.h"

#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"

namespace {
// The six keys that the cash and bank and the expense pages share; each caller adds its Api on
// top.
QVariantMap scopeProperties(const QString& companyName, const QString& ledgerName, const CustomerSnapshotScope& scope) {
  return {{QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
          {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate},
          {QStringLiteral("companyName"), companyName},       {QStringLiteral("ledgerName"), ledgerName}};
}
}  // namespace

QVariantMap cashBankSnapshotProperties(std::shared_ptr<const CashBankLedgerApi> api, const QString& companyName,
                                       const QString& ledgerName, const CustomerSnapshotScope& scope) {
  QVariantMap p = scopeProperties(companyName, ledgerName, scope);
  // False asks for the snapshot; ledger_figures::fullLedgerProperties sets the same key to true.
  p.insert(QStringLiteral("fullLedger"), false);
  p.insert(QStringLiteral("ledgerApi"), QVariant::fromValue(std::move(api)));
  return p;
}

QVariantMap expenseSnapshotProperties(std::shared_ptr<const ExpenseLedgerApi> api, const QString& companyName,
                                      const QString& ledgerName, const CustomerSnapshotScope& scope) {
  QVariantMap p = scopeProperties(companyName, ledgerName, scope);
  p.insert(QStringLiteral("ledgerApi"), QVariant::fromValue(std::move(api)));
  return p;
}

QCoro::Task<QVariant> openFinalCashBankSnapshot(Navigator& navigator, std::shared_ptr<const CashBankLedgerApi> api,
                                                QString companyName, QString ledgerName, CustomerSnapshotScope scope) {
  // The ids are declared before one of them is used for the push.
  declareCashBankScreenIds();
  co_return co_await navigator.push(ScreenIds::cashBankLedgerSnapshot,
                                    cashBankSnapshotProperties(std::move(api), companyName, ledgerName, scope));
}

QCoro::Task<QVariant> openFinalExpenseSnapshot(Navigator& navigator, QString companyName, QString ledgerName,
                                               CustomerSnapshotScope scope) {
  declareHomeScreenIds();
  co_return co_await navigator.push(
      ScreenIds::expenseLedger,
      expenseSnapshotProperties(std::make_shared<const ExpenseLedgerApi>(), companyName, ledgerName, scope));
}

QCoro::Task<QVariant> openFinalIncomeSnapshot(Navigator& navigator, std::shared_ptr<const IncomeSnapshotApi> api,
                                              QString companyGuid, QString companyName, QString fromDate,
                                              std::optional<QString> ledgerGuid, QString ledgerName,
                                              std::optional<QString> rootGroupGuid, QString toDate) {
  // The fields are filled by position, in the struct's order and not the parameters' order: both
  // dates come before the two optional guids. Swapping two of them would still compile, as they
  // share types.
  const IncomeSnapshotScope scope{companyGuid, fromDate, toDate, ledgerGuid, rootGroupGuid};
  // A FormatError leaves from here, before the map is built or a page is pushed; the door below
  // relies on that to show a notice instead.
  scope.validate();
  declareLedgerSnapshotScreenIds();
  // The period service reuses the income Api's call, so both read over the same route. The Api is
  // dereferenced here and must not be null; the door makes one when it was given none.
  auto dateApi = std::make_shared<FinalDateApi>(api->rpc());
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid},    {QStringLiteral("fromDate"), fromDate},
                {QStringLiteral("toDate"), toDate},              {QStringLiteral("companyName"), companyName},
                {QStringLiteral("ledgerName"), ledgerName},      {QStringLiteral("rootGroupName"), QString()},
                {QStringLiteral("incomeApi"), QVariant::fromValue(api)}, {QStringLiteral("dateApi"), QVariant::fromValue(dateApi)}};
  // A guid that was not given leaves its key out of the map, so the page can tell a ledger from a
  // group by which key is present.
  if (ledgerGuid) p.insert(QStringLiteral("ledgerGuid"), *ledgerGuid);
  if (rootGroupGuid) p.insert(QStringLiteral("rootGroupGuid"), *rootGroupGuid);
  auto pushing = navigator.push(ScreenIds::incomeSnapshotPage, p);
  co_return co_await std::move(pushing);
}

namespace {
// None for a missing key or a null value, otherwise the value as text.
std::optional<QString> given(const QVariantMap& p, const char* key) {
  const QVariant v = p.value(QString::fromLatin1(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}
}  // namespace

QCoro::Task<QVariant> openIncomeSnapshotDoor(QVariantMap p) {
  auto api = p.value(QStringLiteral("incomeApi")).value<std::shared_ptr<const IncomeSnapshotApi>>();
  // An Api handed over by the caller wins; a new one is built on the passed route only when there
  // is none.
  if (!api) api = std::make_shared<const IncomeSnapshotApi>(ledger_figures::routeFrom(p));
  // The group may come under either key, and groupGuid is preferred when both are there.
  std::optional<QString> group = given(p, "groupGuid");
  if (!group) group = given(p, "rootGroupGuid");
  // The message is carried out of the handler because co_await is not allowed inside a catch
  // block, and the notice has to be awaited.
  QString refusal;
  try {
    auto opening = openFinalIncomeSnapshot(Navigator::instance(), api, p.value(QStringLiteral("companyGuid")).toString(),
                                           p.value(QStringLiteral("companyName")).toString(),
                                           ledger_figures::firstText(p, {"fromYmd", "fromDate"}), given(p, "ledgerGuid"),
                                           ledger_figures::firstText(p, {"ledgerName", "label"}), group,
                                           ledger_figures::firstText(p, {"toYmd", "toDate"}));
    // The await stays inside the try, since a refusal thrown in the opener's coroutine surfaces
    // only when its task is awaited. Other exception types are not caught here and reach the
    // caller.
    co_return co_await std::move(opening);
  } catch (const FormatError& e) {
    refusal = e.userMessage();
  }
  vlog::print(QStringLiteral("[INCOME] snapshot not opened: ") + refusal);
  auto notice = Navigator::instance().showNotice(ScreenRegistry::titleFor(ScreenIds::incomeSnapshot), refusal);
  co_await std::move(notice);
  // After a refusal the caller gets an invalid QVariant, and only once the notice has completed.
  co_return QVariant();
}
