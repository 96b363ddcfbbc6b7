#include "widgets/dashboard_cards/dashboard_money_cards_state.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/cash_bank_balance_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_headline_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/navigator.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"
#include "kits/dashboard_cards/dash_card_shell.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace dashboard_money_cards_state {

using json::member;
using json::textIs;

KeyedListModel<MoneyCardRow>* moneyRows(QObject* parent) {
  return new KeyedListModel<MoneyCardRow>({{"key", &MoneyCardRow::key},
                                           {"name", &MoneyCardRow::name},
                                           {"value", &MoneyCardRow::value},
                                           {"note", &MoneyCardRow::note},
                                           {"kind", [](const MoneyCardRow& r) { return int(r.kind); }}},
                                          [](const MoneyCardRow& r) { return r.key; }, parent);
}

// A value as text: absent or null as empty, a text as it is, anything else as its JSON form.
QString anyText(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
  return json::toQString(v.dump());
}

const QString kCashAction = QStringLiteral("load your cash position");
const QString kStockAction = QStringLiteral("load your stock value");

}  // namespace dashboard_money_cards_state

using namespace dashboard_money_cards_state;

MoneyCardOpen moneyCardNavigatorOpen() {
  return [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
}

QString moneyCardIcon(const QString& name, const QColor& colour) {
  if (name == u"bank")
    return dashIconSvg(QStringLiteral("<path d=\"M3 21h18\"/><path d=\"M3 10h18\"/><path d=\"M5 6l7-3 7 3\"/>"
                                      "<path d=\"M4 10v11\"/><path d=\"M20 10v11\"/><path d=\"M8 14v3\"/>"
                                      "<path d=\"M12 14v3\"/><path d=\"M16 14v3\"/>"),
                       colour);
  if (name == u"banknote")
    return dashIconSvg(QStringLiteral("<rect width=\"20\" height=\"12\" x=\"2\" y=\"6\" rx=\"2\"/>"
                                      "<circle cx=\"12\" cy=\"12\" r=\"2\"/><path d=\"M6 12h.01M18 12h.01\"/>"),
                       colour);
  if (name == u"box")
    return dashIconSvg(QStringLiteral("<path d=\"M21 8 12 3 3 8v8l9 5 9-5z\"/><path d=\"m3 8 9 5 9-5\"/>"
                                      "<path d=\"M12 13v8\"/>"),
                       colour);
  return {};
}

// ---- cash on hand ----------------------------------------------------------------------------------------

double cashNumber(const Json& v) {
  if (v.is_number()) {
    const double n = v.get<double>();
    if (std::isfinite(n)) return n;
  } else if (v.is_string()) {
    bool ok = false;
    const double n = json::toQString(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(n)) return n;
  }
  throw FormatError(QStringLiteral("Unreadable cash figure"));
}

int cashInt(const Json& v) {
  if (v.is_number_integer()) return int(v.get<std::int64_t>());
  if (v.is_number()) {
    const double n = v.get<double>();
    return std::isfinite(n) ? int(std::trunc(n)) : 0;
  }
  bool ok = false;
  const int n = anyText(v).toInt(&ok);
  return ok ? n : 0;
}

CashPositionSnapshot cashPositionSnapshot(const Json& bank, const Json& cash) {
  CashPositionSnapshot s;
  if (!textIs(bank, "state", QStringLiteral("available"))) {
    const Json& reason = member(bank, "reason");
    s.unavailable = reason.is_null() ? QStringLiteral("Bank balances are unavailable.") : anyText(reason);
    return s;
  }
  const Json& accounts = member(bank, "accounts");
  if (accounts.is_array()) {
    for (const Json& a : accounts) {
      if (!a.is_object()) continue;
      const QString name = anyText(member(a, "ledger_name")).trimmed();
      if (name.isEmpty()) continue;
      s.lines.push_back({name, cashNumber(member(a, "display_amount")),
                         textIs(a, "direction", QStringLiteral("Cr")) ? CashPositionKind::od : CashPositionKind::bank});
    }
  }
  const Json& history = member(bank, "history");
  if (history.is_array()) {
    for (const Json& h : history) {
      if (!h.is_object()) continue;
      const QString date = anyText(member(h, "date"));
      if (date.size() != 8) continue;
      CashPositionDay d{date, cashNumber(member(h, "balance_amount")), cashNumber(member(h, "credit_amount")),
                        cashNumber(member(h, "balance_fraction")), cashNumber(member(h, "credit_fraction"))};
      if (d.bankShare < 0 || d.bankShare > 1 || d.odShare < 0 || d.odShare > 1)
        throw FormatError(QStringLiteral("Unreadable cash figure"));
      s.days.push_back(d);
    }
  }
  if (textIs(cash, "state", QStringLiteral("available"))) {
    s.cashAccountCount = cashInt(member(cash, "account_count"));
    s.cashBalance = cashNumber(member(cash, "balance_amount"));
    s.cashCredit = cashNumber(member(cash, "credit_amount"));
  }
  s.hasCash = s.cashAccountCount > 0;
  s.bankBalance = cashNumber(member(bank, "balance_amount"));
  s.bankBalanceExact = member(bank, "balance_amount");
  s.bankAccountCount = cashInt(member(bank, "account_count"));
  return s;
}

MoneyHeroCardState::MoneyHeroCardState(QObject* parent, const QString& logPrefix, const QString& failureAction)
    : DashboardCardState(parent, logPrefix, failureAction),
      open_(moneyCardNavigatorOpen()),
      rowsModel_(moneyRows(this)) {
  connect(this, &MoneyHeroCardState::changed, this, [this] {
    const QList<MoneyCardRow> shown = rows();
    rowsModel_->setRows({shown.begin(), shown.end()});
  });
}

CashOnHandCardState::CashOnHandCardState(QObject* parent)
    : MoneyHeroCardState(parent, QStringLiteral("[CASH ON HAND] "), kCashAction),
      daysModel_(CashPositionDay::model(this)) {
  connect(this, &CashOnHandCardState::changed, this, [this] { daysModel_->setRows(days()); });
}

void CashOnHandCardState::setInputs(const QString& companyGuid, const QString& companyName, const QString& asOn,
                                    int reloadToken) {
  companyName_ = companyName;
  if (hasInputs_ && companyGuid == companyGuid_ && asOn == asOn_ && reloadToken == reloadToken_) return;
  hasInputs_ = true;
  companyGuid_ = companyGuid;
  asOn_ = asOn;
  reloadToken_ = reloadToken;
  retry();
}

QCoro::Task<Json> CashOnHandCardState::ask(QString reportId) const {
  Json args{{"report_id", json::toStd(reportId)}, {"company_guid", json::toStd(companyGuid_)}, {"as_on", json::toStd(asOn_)}};
  const CallRoutePtr route = orCloud(rpc_);
  co_return co_await route->call(QStringLiteral("getFinalBusinessQuestion"), std::move(args));
}

// Both questions asked together; the reply holds them as [bank, cash].
QCoro::Task<Json> CashOnHandCardState::fetch() {
  auto bankTask = ask(kBankBalanceQuestion);
  auto cashTask = ask(kCashBalanceQuestion);
  Json bank = co_await std::move(bankTask);
  Json cash = co_await std::move(cashTask);
  co_return Json::array({std::move(bank), std::move(cash)});
}

bool CashOnHandCardState::acceptReply(const Json& reply) {
  const Json& bank = reply.at(0);
  const Json& cash = reply.at(1);
  validateCashBankHomeBalance(bank, companyGuid_, asOn_);
  validateCashBankHomeBalance(cash, companyGuid_, asOn_, kCashBalanceQuestion, QStringLiteral("cash"));
  snap_ = cashPositionSnapshot(bank, cash);
  selectedDay_ = snap_.days.isEmpty() ? 0 : int(snap_.days.size()) - 1;
  return !snap_.unavailable && (snap_.bankAccountCount != 0 || snap_.cashAccountCount != 0);
}

void CashOnHandCardState::pickDay(int index) {
  if (index < 0 || index >= snap_.days.size() || index == selectedDay_) return;
  selectedDay_ = index;
  emit changed();
}

void CashOnHandCardState::openFull() {
  if (open_)
    open_(ScreenIds::bankGroupBalances, {{QStringLiteral("reportId"), kAllBalanceQuestion},
                                         {QStringLiteral("companyGuid"), companyGuid_},
                                         {QStringLiteral("companyName"), companyName_},
                                         {QStringLiteral("asOn"), asOn_}});
}

QString CashOnHandCardState::message() const {
  if (status() == Status::Failed) return errorText();
  if (status() != Status::Empty) return {};
  if (snap_.unavailable) return *snap_.unavailable;
  return QStringLiteral("No cash or bank ledgers in these books yet.");
}

QString CashOnHandCardState::footnote() const {
  if (status() == Status::Empty) return QStringLiteral("as on ") + dashDate(asOn_);
  if (status() == Status::Loaded) return QStringLiteral("as on ") + dashDate(asOn_) + QStringLiteral(" · ledger closing balances");
  return {};
}

QString CashOnHandCardState::badge() const {
  if (status() != Status::Loaded) return {};
  return QString::number(snap_.bankAccountCount) + QStringLiteral(" bank & OD ") +
         (snap_.bankAccountCount == 1 ? QStringLiteral("account") : QStringLiteral("accounts"));
}

QString CashOnHandCardState::heroValue() const { return status() == Status::Loaded ? QbMoney::compact(snap_.bankBalance) : QString(); }

QString CashOnHandCardState::heroCaption() const {
  return status() == Status::Loaded ? QbMoney::exactText(snap_.bankBalanceExact) + QStringLiteral(" money available in bank") : QString();
}

std::vector<CashPositionDay> CashOnHandCardState::days() const {
  if (status() != Status::Loaded) return {};
  return {snap_.days.begin(), snap_.days.end()};
}

QList<MoneyCardRow> CashOnHandCardState::rows() const {
  QList<MoneyCardRow> out;
  if (status() != Status::Loaded) return out;
  const auto row = [&](const QString& key, const QString& name, double amount, const QString& note, MoneyRowKind kind) {
    out.append({key, name, dashMoney(amount), note, kind});
  };
  if (snap_.hasCash) {
    row(QStringLiteral("cash-on-hand-cash"), QStringLiteral("Cash as per books"), snap_.cashBalance,
        QStringLiteral("Verify physical cash separately"), MoneyRowKind::cash);
    if (snap_.cashCredit >= 0.01)
      row(QStringLiteral("cash-on-hand-cash-credit"), QStringLiteral("Cash in credit (Cr)"), snap_.cashCredit,
          QStringLiteral("Cash cannot be negative · check the books"), MoneyRowKind::credit);
  }
  for (int i = 0; i < snap_.lines.size() && i < 4; ++i) {
    const CashPositionLine& l = snap_.lines[i];
    const bool od = l.kind == CashPositionKind::od;
    row(QStringLiteral("cash-on-hand-account-%1").arg(i), l.name, l.amount,
        od ? QStringLiteral("OD / CC used · money owed") : QStringLiteral("Money in bank"), od ? MoneyRowKind::od : MoneyRowKind::bank);
  }
  return out;
}

// ---- stock money -----------------------------------------------------------------------------------------

StockMoneyCardState::StockMoneyCardState(QObject* parent)
    : MoneyHeroCardState(parent, QStringLiteral("[STOCK CARD] "), kStockAction) {}

void StockMoneyCardState::setInputs(const QString& companyGuid, const QString& asOnDate, const QString& companyName,
                                    const QString& fromDate, const QString& toDate, int reloadToken) {
  companyName_ = companyName;
  fromDate_ = fromDate;
  toDate_ = toDate;
  if (hasInputs_ && companyGuid == companyGuid_ && asOnDate == asOnDate_ && reloadToken == reloadToken_) return;
  hasInputs_ = true;
  companyGuid_ = companyGuid;
  asOnDate_ = asOnDate;
  reloadToken_ = reloadToken;
  retry();
}

void StockMoneyCardState::checkItems(const Json& items, const QString& companyGuid, const QString& asOnDate) {
  if (!textIs(items, "company_guid", companyGuid) || !textIs(items, "as_on_date", asOnDate) ||
      !member(items, "rows").is_array())
    throw FormatError(QStringLiteral("Stock answer changed selection"));
}

// The headline and the first items asked together; the reply holds them as [headline, items].
QCoro::Task<Json> StockMoneyCardState::fetch() {
  const QString company = companyGuid_, asOn = asOnDate_;
  const CallRoutePtr route = orCloud(rpc_);
  const StockHeadlineApi headlineApi(rpc_);
  auto headlineTask = headlineApi.read(asOn, company);
  auto itemsTask = route->call(QStringLiteral("getFinalStockMoneyItems"),
                               Json{{"companyGuid", json::toStd(company)}, {"asOnDate", json::toStd(asOn)}, {"search", ""},
                                    {"offset", 0}, {"pageSize", 3}, {"sort", "high_value"}});
  Json headline = co_await std::move(headlineTask);
  Json items = co_await std::move(itemsTask);
  co_return Json::array({std::move(headline), std::move(items)});
}

bool StockMoneyCardState::acceptReply(const Json& reply) {
  checkItems(reply.at(1), companyGuid_, asOnDate_);
  headline_ = reply.at(0);
  items_ = reply.at(1);
  return !rowsOf(items_).isEmpty() || valueAvailable();
}

void StockMoneyCardState::openSummary() {
  if (!open_) return;
  // The names the home boxes open the stock dashboard with; the dashboard reads through the card's call.
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromYmd"), fromDate_},
                {QStringLiteral("toYmd"), toDate_},
                {QStringLiteral("initialSort"), QStringLiteral("high_value")},
                {QStringLiteral("asOnYmd"), asOnDate_},
                {QStringLiteral("all"), false}};
  if (rpc_) p.insert(QStringLiteral("call"), QVariant::fromValue(rpc_));
  open_(ScreenIds::stockDashboard, p);
}

bool StockMoneyCardState::valueAvailable() const {
  const Json& v = member(headline_, "value_available");
  return v.is_boolean() && v.get<bool>();
}

std::optional<QString> StockMoneyCardState::exactValue() const {
  const Json& v = member(member(headline_, "exact_decimal"), "value");
  if (v.is_null()) return std::nullopt;
  return anyText(v);
}

QString StockMoneyCardState::information() const {
  const Json& info = member(headline_, "information");
  return info.is_string() ? json::toQString(info.get_ref<const std::string&>()) : QString();
}

QString StockMoneyCardState::message() const {
  if (status() == Status::Failed) return errorText();
  if (status() == Status::Empty) return information().isEmpty() ? QStringLiteral("No stock on hand on this date.") : information();
  return {};
}

QString StockMoneyCardState::footnote() const {
  return status() == Status::Empty ? QStringLiteral("as on ") + dashDate(asOnDate_) : QString();
}

QString StockMoneyCardState::badge() const {
  const Json& n = member(items_, "total_item_count");
  if (status() != Status::Loaded || !n.is_number_integer()) return {};
  const std::int64_t count = n.get<std::int64_t>();
  return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString StockMoneyCardState::heroValue() const {
  if (status() != Status::Loaded) return {};
  const std::optional<QString> exact = exactValue();
  if (!valueAvailable() || !exact) return QStringLiteral("NA");
  return QbMoney::compact(QbFields::number(Json(json::toStd(*exact))));
}

QString StockMoneyCardState::heroCaption() const {
  if (status() != Status::Loaded) return {};
  const QString basis = QStringLiteral("value at cost as on ") + dashDate(asOnDate_);
  const std::optional<QString> exact = exactValue();
  if (!valueAvailable() || !exact) return basis;
  return QbMoney::exactText(*exact) + QStringLiteral(" · ") + basis;
}

QString StockMoneyCardState::note() const {
  if (status() != Status::Loaded) return {};
  const Json& c = member(items_, "concentration");
  const Json& share = member(c, "share_percent");
  const Json& top = member(c, "top_count");
  if (!textIs(c, "state", QStringLiteral("ready")) || !share.is_number() || !top.is_number_integer() ||
      top.get<std::int64_t>() != 2)
    return {};
  const double pct = share.get<double>();
  const Json& negative = member(c, "negative_item_count");
  const std::int64_t below = negative.is_number_integer() ? negative.get<std::int64_t>() : 0;
  const QString pctText = QString::number(pct, 'f', 1) + QLatin1Char('%');
  if (below > 0)
    return QStringLiteral("The two largest items hold ") + pctText + QStringLiteral(" of the value of items in stock; ") +
           QString::number(below) + (below == 1 ? QStringLiteral(" item holds") : QStringLiteral(" items hold")) +
           QStringLiteral(" negative stock, counted apart.");
  // More than the whole can only come from negative holdings the reply did not count apart.
  if (pct > 100)
    return QStringLiteral("The two largest items are worth more than the closing value: some items hold negative stock.");
  return QStringLiteral("The two largest items hold ") + pctText + QStringLiteral(" of the closing value.");
}

int StockMoneyCardState::noteTone() const {
  if (note().isEmpty()) return int(DashTone::neutral);
  return member(member(items_, "concentration"), "share_percent").get<double>() >= 50 ? int(DashTone::warn)
                                                                                         : int(DashTone::neutral);
}

QList<MoneyCardRow> StockMoneyCardState::rows() const {
  return status() == Status::Loaded ? rowsOf(items_) : QList<MoneyCardRow>();
}

QList<MoneyCardRow> StockMoneyCardState::rowsOf(const Json& items) const {
  QList<MoneyCardRow> out;
  const Json& rows = member(items, "rows");
  if (!rows.is_array()) return out;
  int i = 0;
  for (const Json& r : rows) {
    if (!r.is_object()) continue;
    // An "exact_decimal" that is not a map carries no value we can trust: it reads as absent.
    const Json& exact = member(r, "exact_decimal");
    const Json& value = member(exact, "value");
    const QString valueText = exact.is_object() && !value.is_null() ? OnbFmt::moneyText(value, true) : QStringLiteral("NA");
    const Json& qty = member(r, "quantity");
    QString note;
    if (qty.is_number()) {
      note = QbQty::format(qty.get<double>());
      const QString unit = anyText(member(r, "unit"));
      if (!unit.isEmpty()) note += QStringLiteral(" ") + unit;
    }
    out.append({QStringLiteral("stock-money-row-%1").arg(i++), anyText(member(r, "name")), valueText, note, {}});
  }
  return out;
}
