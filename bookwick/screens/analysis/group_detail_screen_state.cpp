/*
 * Loads the ledgers of one group for a company and period and turns them into display rows with
 * one total line. `open` stores the request and starts `reload`, for which `fetch` supplies the
 * raw reply and `acceptReply` parses it. `ledgers_` keeps the numbers while `rows_` keeps their
 * texts in the same order, so a tapped row's position finds its ledger. The functions in
 * `group_figures` hold no state and do the parsing, adding and formatting.
 */
#include "screens/analysis/group_detail_screen_state.h"

#include "core/errors.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace group_figures {

QString formatAmount(double value) { return AmountFormatter::formatIndian(value); }

// The limit is half of the last decimal shown, so a balance that would print as zero names no
// side: 1500 gives "1,500.00 Cr", -250.5 gives "250.50 Dr" and 0.004 gives "0.00".
QString formatBalance(double value) {
  const QString digits = AmountFormatter::formatIndian(std::fabs(value));
  if (value >= 0.005) return digits + QStringLiteral(" Cr");
  if (value <= -0.005) return digits + QStringLiteral(" Dr");
  return digits;
}

namespace {
// The presence test must come before `row[key]`, because reading an absent key of a const JSON
// object is undefined. A number sent as text throws rather than counting as 0.
double numberAt(const Json& row, const char* key) {
  if (json::field(row, key) != json::Field::Present) return 0;
  if (!row[key].is_number())
    throw FormatError(QStringLiteral("The group's ledgers could not be read: \"%1\" must be a number.").arg(QLatin1String(key)));
  return row[key].get<double>();
}
}  // namespace

// One bad row throws away the whole reply, so a total is never made from part of a group.
std::vector<GroupLedger> ledgersOf(const QList<Json>& reply) {
  std::vector<GroupLedger> out;
  for (const Json& row : reply) {
    if (json::field(row, "ledger_name") != json::Field::Present || !row["ledger_name"].is_string())
      throw FormatError(QStringLiteral("The group's ledgers could not be read: \"ledger_name\" must be text."));
    out.push_back({json::textOf(row, "ledger_name"), numberAt(row, "opening_balance"), numberAt(row, "debit_total"),
                   numberAt(row, "credit_total"), numberAt(row, "closing_balance")});
  }
  return out;
}

// The position in the key keeps two ledgers of one name apart, as in "0|Cash" and "3|Cash".
GroupLedgerRow rowOf(const GroupLedger& l, int position) {
  return {QString::number(position) + u'|' + l.name, l.name, formatBalance(l.opening), formatAmount(l.debit),
          formatAmount(l.credit), formatBalance(l.closing)};
}

// Balances are added with their signs, so closings of 500 and -200 total "300.00 Cr".
GroupLedgerRow totalOf(const std::vector<GroupLedger>& ledgers) {
  GroupLedger t;
  for (const GroupLedger& l : ledgers) {
    t.opening += l.opening;
    t.debit += l.debit;
    t.credit += l.credit;
    t.closing += l.closing;
  }
  // Formatting the sums through `rowOf` keeps the total line in the same style as the rows; its
  // key "0|" and empty name are then replaced.
  GroupLedgerRow r = rowOf(t, 0);
  r.key.clear();
  r.name = QStringLiteral("Total (%1 ledgers)").arg(ledgers.size());
  return r;
}

}  // namespace group_figures

GroupDetailScreenState::GroupDetailScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<GroupLedgerRow>(
          {{"rowKey", &GroupLedgerRow::key}, {"name", &GroupLedgerRow::name}, {"opening", &GroupLedgerRow::opening},
           {"debit", &GroupLedgerRow::debit}, {"credit", &GroupLedgerRow::credit}, {"closing", &GroupLedgerRow::closing}},
          [](const GroupLedgerRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[ANALYSIS] "));
  services_ = AnalysisServices::defaults();
  // Gives the total line its zero texts and "Total (0 ledgers)" before the first reply arrives.
  total_ = group_figures::totalOf({});
}

void GroupDetailScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(QStringLiteral("companyGuid")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  groupName_ = p.value(QStringLiteral("groupName")).toString();
  fromDate_ = p.value(QStringLiteral("fromDate")).toString();
  toDate_ = p.value(QStringLiteral("toDate")).toString();
  setShown(true);
  Q_EMIT figuresChanged();
  launchAndLog(reload(), QStringLiteral("[ANALYSIS] "));
}

QString GroupDetailScreenState::subtitle() const {
  return PeriodLabel::formatPeriodLabel(fromDate_) + QStringLiteral(" to ") + PeriodLabel::formatPeriodLabel(toDate_);
}

QCoro::Task<Json> GroupDetailScreenState::fetch() {
  MetricsApi api(services_->route);
  // The group name stands between the two dates; all four arguments are strings, so a swapped pair
  // would still compile.
  auto reading = api.getLedgersForGroup(companyGuid_, fromDate_, groupName_, toDate_);
  const QList<Json> ledgers = co_await std::move(reading);
  Json out = Json::array();
  for (const Json& l : ledgers) out.push_back(l);
  co_return out;
}

bool GroupDetailScreenState::acceptReply(const Json& reply) {
  QList<Json> list;
  for (const Json& l : reply) list.append(l);
  // Parsing comes first: if it throws, the previous ledgers, rows and total are all left as they
  // were.
  ledgers_ = group_figures::ledgersOf(list);
  std::vector<GroupLedgerRow> rows;
  for (size_t i = 0; i < ledgers_.size(); ++i) rows.push_back(group_figures::rowOf(ledgers_[i], int(i)));
  rows_->setRows(std::move(rows));
  total_ = group_figures::totalOf(ledgers_);
  // The page shows "No ledgers found" with the total line itself, so an empty list is a loaded one.
  return true;
}

QString GroupDetailScreenState::failureText(const std::exception& error) {
  return UserMessages::friendly(&error, QStringLiteral("load these ledgers"));
}

void GroupDetailScreenState::openLedger(int position) {
  // The position counts from 0 in `ledgers_`, the same index `acceptReply` gave the row. One that
  // no longer fits, such as after a shorter reply, is ignored.
  if (position < 0 || size_t(position) >= ledgers_.size()) return;
  services_->openScreen(ScreenIds::ledgerDetail, {{QStringLiteral("companyGuid"), companyGuid_},
                                                 {QStringLiteral("companyName"), companyName_},
                                                 {QStringLiteral("ledgerName"), ledgers_[size_t(position)].name},
                                                 {QStringLiteral("fromDate"), fromDate_},
                                                 {QStringLiteral("toDate"), toDate_}});
}
