/*
 * Keeps one cash and bank page in step with a single reply for a company, a period and a money
 * scope. setInputs, choosePeriod and chooseScope change that selection and then call retry; fetch
 * sends it, and acceptReply checks the whole reply before storing answer_, daily_ and directory_.
 * statusSettled drops those three when a new read is loading and has rebuild derive the cards, the
 * balance history and the question list from whatever is left. The open methods look their
 * question up in directory_, so they do nothing until a reply has been accepted.
 */
#include "final/home/cash_bank/cash_bank_dashboard.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/cash_bank_balance_check.h"
#include "kits/qb/final_question_open.h"
#include "kits/qb/qb_widgets.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/cash_bank_history.h"
#include "kits/report/onb_fmt.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/api/cloud_route.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using json::member;
using json::textIs;

// Each id does three jobs: the reply's answer must carry it, the directory must list it as
// callable, and openQuestion picks the target screen by it.
const QString kSpend = QStringLiteral("cash_bank.cash_spent.v1");
const QString kReceipts = QStringLiteral("cash_bank.received.all.v1");

[[noreturn]] void dashboardFail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// A map where one must stand: anything else fails as a value of the wrong kind.
const Json& dashboardMapOf(const Json& v) {
  if (!v.is_object()) throw FormatError(QStringLiteral("Unexpected value"));
  return v;
}
// Null gives no rows, so an absent list reads as an empty one; a value that is not an array, or a
// row that is not a map, throws. The pointers lead into v, so v must outlive the returned vector.
std::vector<const Json*> dashboardRowsOf(const Json& v) {
  std::vector<const Json*> out;
  if (v.is_null()) return out;
  if (!v.is_array()) throw FormatError(QStringLiteral("Unexpected value"));
  for (const Json& r : v) out.push_back(&dashboardMapOf(r));
  return out;
}

// True only when all four values match what was asked. An answer for "cash" when "bank" was asked
// gives false even if company and dates agree, which keeps one scope's figures from being shown
// under another's label.
bool echoes(const Json& s, const QString& company, const FinalDateSelection& period, const QString& scope) {
  return textIs(s, "company_guid", company) && textIs(s, "from_date", period.fromYmd) && textIs(s, "to_date", period.toYmd) &&
         textIs(s, "money_scope", scope);
}

// The fallback is used when the reason is absent, not text, or empty, so a card has a sentence to
// show when its answer gives none.
QString reasonOr(const Json& answer, const QString& fallback) {
  const Json& r = member(answer, "reason");
  return r.is_string() && !json::text(r).isEmpty() ? json::text(r) : fallback;
}

}  // namespace

// With no route of its own this falls back to the base class's call. The route is copied into the
// coroutine first, so the call does not reach back into this object for it after the wait.
QCoro::Task<Json> DashboardQuestionApi::customerRpc(QString name, Json params) const {
  const CallRoutePtr route = route_;
  if (!route) co_return co_await FinalQuestionApi::customerRpc(std::move(name), std::move(params));
  // An absent map reaches the page's call function as an empty one.
  if (params.is_null()) params = Json::object();
  auto job = route->call(std::move(name), std::move(params));
  co_return co_await std::move(job);
}

// Besides giving label, balance question and balance scope, this is the test for a valid key:
// anything but the exact words "bank", "cash" or "all", the empty string included, gives none.
// setInputs and chooseScope store a key only after this test, which is what lets other methods
// dereference the result for scope_ directly.
std::optional<CashBankMoneyScope> cashBankMoneyScope(const QString& key) {
  if (key == QLatin1String("bank"))
    return CashBankMoneyScope{key, QStringLiteral("Bank & OD"), kBankBalanceQuestion, kBankBalanceScope};
  if (key == QLatin1String("cash"))
    return CashBankMoneyScope{key, QStringLiteral("Cash only"), kCashBalanceQuestion, QStringLiteral("cash")};
  if (key == QLatin1String("all"))
    return CashBankMoneyScope{key, QStringLiteral("Cash, bank & OD"), kAllBalanceQuestion, QStringLiteral("all")};
  return std::nullopt;
}

// The second opener starts the question's task without waiting for it; a failure there goes to the
// log under the given prefix instead of back to the page.
CashBankDashboardServices CashBankDashboardServices::defaults() {
  return {cashBankNavigatorOpen(), [](FinalQuestionOpen open) {
            launchAndLog(openFinalQuestionThroughDoor(std::move(open)), QStringLiteral("[CASH BANK] "));
          }};
}

CashBankDashboardScreenState::CashBankDashboardScreenState(QObject* parent)
    : ScreenState(parent),
      services_(CashBankDashboardServices::defaults()),
      scopes_(new KeyedListModel<CashBankScopeChoice>({{"value", &CashBankScopeChoice::value}, {"label", &CashBankScopeChoice::label}},
                                                      [](const CashBankScopeChoice& c) { return c.value; }, this)),
      questions_(new KeyedListModel<CashBankQuestionRow>({{"key", &CashBankQuestionRow::key},
                                                         {"questionId", &CashBankQuestionRow::questionId},
                                                         {"wording", &CashBankQuestionRow::wording},
                                                         {"callable", &CashBankQuestionRow::callable},
                                                         {"note", &CashBankQuestionRow::note}},
                                                        [](const CashBankQuestionRow& q) { return q.key; }, this)),
      history_(new CashBankBalanceHistoryState(this)) {
  // The choices are the same for the life of the page, so they are filled once here. They come
  // from the same lookup that validates a choice, so a listed value is one chooseScope accepts.
  std::vector<CashBankScopeChoice> scopes;
  for (const char* key : {"bank", "cash", "all"}) {
    const CashBankMoneyScope s = *cashBankMoneyScope(QString::fromLatin1(key));
    scopes.push_back({s.key, s.label});
  }
  scopes_->setRows(std::move(scopes));
}

CashBankDashboardScreenState::~CashBankDashboardScreenState() = default;

CashBankBalanceHistoryState* CashBankDashboardScreenState::history() const { return history_; }

// Only the shown name is put in display case; the screens opened from here are sent companyName_
// as it was given.
QString CashBankDashboardScreenState::companyName() const { return OnbLedgerName::displayCase(companyName_); }

// An unchanged scale returns early, so the view is not told to redraw for nothing. The scale
// decides figuresStacked and does not start a read.
void CashBankDashboardScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  emit changed();
}

bool CashBankDashboardScreenState::figuresStacked() const { return cashBankFiguresStacked(textScale_); }

void CashBankDashboardScreenState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                             const QString& toYmd, const QString& moneyScope, CallRoutePtr rpc) {
  // The route and the name are taken on every call, even when no new read follows, so later reads
  // and opened screens use the latest ones.
  rpc_ = std::move(rpc);
  companyName_ = companyName;
  // Only company and dates decide whether to read again. A repeated call that differs just in
  // name, scope or route redraws the page and keeps the figures it has.
  const bool again = hasInputs_ && companyGuid == companyGuid_ && fromYmd == period_.fromYmd && toYmd == period_.toYmd;
  // The scope passed in counts on the first call only, and only if it is a known key. After that
  // the user's choice stands: having picked "cash", a repeated call with "bank" leaves "cash" in
  // place.
  if (!hasInputs_ && cashBankMoneyScope(moneyScope)) scope_ = moneyScope;
  emit changed();
  if (again) return;
  hasInputs_ = true;
  // Company and period must be stored before retry, because fetch builds its request from these
  // members.
  companyGuid_ = companyGuid;
  period_ = FinalDateSelection{.fromYmd = fromYmd, .toYmd = toYmd};
  retry();
}

void CashBankDashboardScreenState::open(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                        const QString& toYmd, const QString& moneyScope, const QVariant& rpc) {
  // The page is marked as shown before the inputs are set, since setInputs may start the first
  // read at once. A variant that does not hold a route becomes a null one.
  setShown(true);
  setInputs(companyGuid, companyName, fromYmd, toYmd, moneyScope,
            rpc.canConvert<CallRoutePtr>() ? rpc.value<CallRoutePtr>() : nullptr);
}

void CashBankDashboardScreenState::retry() {
  ++requests_;
  ScreenState::retry();
}

// Picking the period already shown costs no read. Otherwise changed goes out before retry, so the
// view can show the new dates ahead of the figures.
void CashBankDashboardScreenState::choosePeriod(const QVariantMap& map) {
  const FinalDateSelection chosen = finalSelectionFromMap(map);
  if (chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd) return;
  period_ = chosen;
  emit changed();
  retry();
}

void CashBankDashboardScreenState::chooseScope(const QString& scope) {
  // Empty, unchanged and unknown scopes are dropped here, before scope_ is written; an unknown one
  // would leave the later lookups of scope_ with nothing to dereference.
  if (scope.isEmpty() || scope == scope_ || !cashBankMoneyScope(scope)) return;
  scope_ = scope;
  emit changed();
  retry();
}

// Throws at the first thing that does not fit and writes no member, so the caller can check a
// reply before keeping any of it. What was asked comes in as arguments, and the parsed directory
// is returned so it need not be parsed twice.
FinalQuestionShelf CashBankDashboardScreenState::checkReply(const Json& reply, const QString& companyGuid,
                                                            const FinalDateSelection& period, const CashBankMoneyScope& scope) {
  const Json& selections = member(reply, "selections");
  if (!selections.is_object() || !echoes(selections, companyGuid, period, scope.key)) dashboardFail("Dashboard scope changed");
  // A balance stands at one day, so it is checked against the period's end only, and with the
  // question and scope that belong to the chosen money scope.
  validateCashBankHomeBalance(dashboardMapOf(member(reply, "balance")), companyGuid, period.toYmd, scope.balanceQuestion,
                              scope.balanceScope);
  const std::pair<const char*, QString> answers[] = {{"receipts", kReceipts}, {"spend", kSpend}};
  for (const auto& [key, id] : answers) {
    const Json& a = member(reply, key);
    const Json& s = member(a, "selections");
    // Each answer must repeat the selection itself, not just the reply around it. One carrying a
    // money_ledger_guid is refused, as the page asks for a whole scope and not a single ledger.
    if (!a.is_object() || !s.is_object() || !textIs(a, "question_id", id) || !echoes(s, companyGuid, period, scope.key) ||
        json::field(s, "money_ledger_guid") == json::Field::Present || !member(a, "tags").is_object())
      dashboardFail("Question scope changed");
  }
  for (const auto& [key, id] : answers) {
    const Json& a = member(reply, key);
    // An unavailable answer may lack a total, because its card shows a reason instead. Any other
    // state needs a finite number; a total of 0 passes, since the test is whether a number is
    // there and not whether it is nonzero.
    if (textIs(a, "state", QStringLiteral("unavailable"))) continue;
    const std::optional<double> total = QbFields::number(member(a, "total"));
    if (!total || !std::isfinite(*total)) dashboardFail("Missing question amount");
  }
  const FinalQuestionShelf shelf = FinalQuestionShelf::fromJson(dashboardMapOf(member(reply, "directory")));
  const QList<FinalQuestionListing> listings = questionsOf(shelf);
  // The three questions behind the cards must be listed and callable, or the whole read fails.
  // Without this a card could show a figure whose question has no listing to open.
  for (const QString& id : {scope.balanceQuestion, kReceipts, kSpend}) {
    bool found = false;
    for (const FinalQuestionListing& l : listings)
      if (l.id() == id && l.callable()) found = true;
    if (!found) dashboardFail("Missing question destination");
  }
  // The cards' rows are read now, so a row of the wrong kind fails the read rather than the drawing.
  dashboardRowsOf(member(member(reply, "spend"), "purpose_rows"));
  dashboardRowsOf(member(member(reply, "receipts"), "rows"));
  return shelf;
}

QList<FinalQuestionListing> CashBankDashboardScreenState::questionsOf(const FinalQuestionShelf& shelf) {
  // Depth first without recursion: a shelf's own questions, then each section the same way.
  QList<FinalQuestionListing> out;
  // The stack holds pointers into the shelf passed in, which must stay unchanged during the walk;
  // the listings are copied out, so the result does not depend on it afterwards.
  std::vector<const FinalQuestionShelf*> todo{&shelf};
  while (!todo.empty()) {
    const FinalQuestionShelf* s = todo.back();
    todo.pop_back();
    out += s->questions();
    // Sections are pushed last to first so that the first is popped next. With sections A, holding
    // A1, and B, the order is the shelf's own questions, then A, A1 and B.
    for (auto it = s->sections().rbegin(); it != s->sections().rend(); ++it) todo.push_back(&*it);
  }
  return out;
}

QCoro::Task<Json> CashBankDashboardScreenState::fetch() {
  Json args{{"company_guid", json::toStd(companyGuid_)},
            {"from_date", json::toStd(period_.fromYmd)},
            {"to_date", json::toStd(period_.toYmd)},
            {"money_scope", json::toStd(scope_)}};
  // The route pointer is held locally across the wait, so a setInputs call that replaces rpc_
  // meanwhile affects the next read and not this one.
  const CallRoutePtr route = orCloud(rpc_);
  co_return co_await route->call(QStringLiteral("getFinalCashBankDashboard"), std::move(args));
}

bool CashBankDashboardScreenState::acceptReply(const Json& reply) {
  // checkReply throws before anything below is written, so a bad reply never leaves a half-filled
  // page. It compares with the current selection, so a reply to an earlier period or scope that
  // got this far would fail here.
  FinalQuestionShelf shelf = checkReply(reply, companyGuid_, period_, *cashBankMoneyScope(scope_));
  answer_ = std::make_shared<const Json>(reply);
  const Json& daily = member(member(reply, "spend"), "daily_series");
  // The series is optional: when it is not a map daily_ becomes null, and the rest of the reply is
  // still accepted.
  daily_ = daily.is_object() ? std::make_shared<const Json>(daily) : nullptr;
  directory_.emplace(std::move(shelf));
  return true;
}

QString CashBankDashboardScreenState::failureText(const std::exception& e) {
  error_ = ::errorText(e);
  return error_;
}

// A new read clears the page's cards; every move redraws them.
void CashBankDashboardScreenState::statusSettled() {
  // The three are cleared together because rebuild dereferences directory_ whenever answer_ is
  // set. A read that then fails leaves them empty, so no old figures stand under a new selection.
  if (status() == Status::Loading) {
    answer_.reset();
    daily_.reset();
    directory_.reset();
  }
  rebuild();
}

FinalDateSelection CashBankDashboardScreenState::period() const { return period_; }

QString CashBankDashboardScreenState::scopeLabel() const { return cashBankMoneyScope(scope_)->label; }

// Gives a copy of the first listing with this id, or none while no directory is held; the open
// methods use that to ignore taps during a read.
std::optional<FinalQuestionListing> CashBankDashboardScreenState::listing(const QString& id) const {
  if (!directory_) return std::nullopt;
  for (const FinalQuestionListing& l : questionsOf(*directory_))
    if (l.id() == id) return l;
  return std::nullopt;
}

void CashBankDashboardScreenState::rebuild() {
  // Everything starts empty and is filled only if there is an answer, so the same pass both clears
  // the page and draws it.
  balanceCard_ = {};
  spendCard_ = {};
  receiptsCard_ = {};
  std::vector<CashBankQuestionRow> questions;
  history_->setRows(nullptr, true);
  if (answer_) {
    const CashBankMoneyScope scope = *cashBankMoneyScope(scope_);
    const Json& balance = member(*answer_, "balance");
    // The balance must say "available" to be shown, while spend and receipts below are shown
    // unless they say "unavailable". A missing state therefore hides the balance card's figures
    // but not the other two.
    const bool available = textIs(balance, "state", QStringLiteral("available"));
    const auto figure = [&](const char* label, const char* key) {
      return QVariantMap{{QStringLiteral("label"), QString::fromUtf8(label)},
                         {QStringLiteral("compact"), QbMoney::compact(QbFields::number(member(balance, key)))},
                         {QStringLiteral("exact"), QbMoney::exactText(member(balance, key))}};
    };
    balanceCard_ = {scope.balanceQuestion, QStringLiteral("As on ") + OnbFmt::date(period_.toYmd) + QStringLiteral(" · ") + scope.label,
                    available, reasonOr(balance, QStringLiteral("Balances unavailable")), {}};
    if (available) {
      balanceCard_.figures = QVariantList{figure("Money held", "balance_amount"), figure("Credit balances", "credit_amount")};
      Json rows = Json::array();
      for (Json& r : cashBankHomeHistory(balance)) rows.push_back(std::move(r));
      history_->setRows(std::make_shared<const Json>(std::move(rows)), true);
    }

    const Json& spend = member(*answer_, "spend");
    const bool spendOn = !textIs(spend, "state", QStringLiteral("unavailable"));
    QVariantList purposes;
    if (spendOn)
      for (const Json* r : dashboardRowsOf(member(spend, "purpose_rows"))) {
        // The card keeps the first four purposes in the order the reply gives them; nothing is
        // sorted here.
        if (purposes.size() == 4) break;
        purposes << QVariantMap{{QStringLiteral("label"), json::textOf(*r, "label")},
                                {QStringLiteral("amount"), QbMoney::compact(QbFields::number(member(*r, "amount")).value_or(0))}};
      }
    spendCard_ = {kSpend,
                  spendOn,
                  reasonOr(spend, QStringLiteral("Money movement unavailable for these dates.")),
                  QbMoney::compact(QbFields::number(member(spend, "total"))),
                  QbMoney::exactText(member(spend, "total")),
                  member(spend, "daily_series").is_object(),
                  purposes,
                  {},
                  {}};

    const Json& receipts = member(*answer_, "receipts");
    const bool receiptsOn = !textIs(receipts, "state", QStringLiteral("unavailable"));
    QVariantList ranked;
    if (receiptsOn) {
      const std::vector<const Json*> rows = dashboardRowsOf(member(receipts, "rows"));
      std::vector<std::optional<double>> amounts;
      // Amounts are taken from all rows, not just the four shown, because each bar's fraction is
      // worked out against the full list. A missing amount counts as 0, so every entry holds a
      // value and can be dereferenced below.
      for (const Json* r : rows) amounts.push_back(QbFields::number(member(*r, "amount")).value_or(0));
      for (size_t i = 0; i < rows.size() && i < 4; ++i) {
        const double amount = *amounts[i];
        // The position starts at 0 in the key and at 1 in the rank, so the first row is
        // cash-bank-receipt-0 with rank 1. The minus sign is put on by hand because the amount is
        // formatted without its sign: -500 becomes "-" followed by the compact form of 500.
        ranked << QVariantMap{{QStringLiteral("key"), QStringLiteral("cash-bank-receipt-%1").arg(i)},
                              {QStringLiteral("rank"), int(i + 1)},
                              {QStringLiteral("name"), json::textOf(*rows[i], "ledger_name")},
                              {QStringLiteral("value"), (amount < 0 ? QStringLiteral("-") : QString()) +
                                                            OnbFmt::compact(std::abs(amount))},
                              {QStringLiteral("fraction"), QbRankedRow::fraction(amounts[i], amounts)},
                              {QStringLiteral("group"), json::textOf(*rows[i], "group")}};
      }
    }
    receiptsCard_ = {kReceipts,
                     receiptsOn,
                     reasonOr(receipts, QStringLiteral("Money movement unavailable for these dates.")),
                     QbMoney::compact(QbFields::number(member(receipts, "total"))),
                     QbMoney::exactText(member(receipts, "total")),
                     false,
                     {},
                     ranked,
                     ranked.isEmpty() ? QStringLiteral("No party receipts in this period.") : QString()};

    for (const FinalQuestionListing& l : questionsOf(*directory_)) {
      const bool callable = l.callable();
      QString note;
      // A callable question has no note. Of the rest, only built_not_verified is described as
      // being checked; every other state gets the owner rule sentence.
      if (!callable)
        note = l.state() == QStringLiteral("built_not_verified") ? QStringLiteral("This answer is being checked against the books.")
                                                               : QStringLiteral("Not connected: awaiting an owner rule.");
      questions.push_back({QStringLiteral("cash-bank-related-") + l.id(), l.id(), l.wording(), callable, note});
    }
  }
  // This stands outside the answer test so that the question list is emptied too when the page is
  // cleared.
  questions_->setRows(std::move(questions));
  emit changed();
}

void CashBankDashboardScreenState::openQuestion(const QString& id) {
  const std::optional<FinalQuestionListing> l = listing(id);
  if (!l || !services_.open) return;
  const CashBankMoneyScope scope = *cashBankMoneyScope(scope_);
  // Only the current scope's balance question opens the balances screen. The balance question of
  // another scope falls through to the general opener at the end, as the figures held here are not
  // for it. Only the period's end is sent, since a balance has no start date.
  if (id == scope.balanceQuestion) {
    services_.open(ScreenIds::bankGroupBalances, {{QStringLiteral("reportId"), id},
                                                  {QStringLiteral("companyGuid"), companyGuid_},
                                                  {QStringLiteral("companyName"), companyName_},
                                                  {QStringLiteral("asOn"), period_.toYmd},
                                                  {QStringLiteral("call"), QVariant::fromValue(rpc_)}});
  } else if (id == kSpend) {
    openPaymentPurpose(period_.fromYmd, period_.toYmd);
  } else if (id == kReceipts) {
    openCounterparty(nullptr);
  } else if (l->callable() && services_.openQuestion) {
    // The general opener gets an api built around this page's route, so the question's own calls
    // take the same road as the page's. A question that is not callable does nothing.
    services_.openQuestion(FinalQuestionOpen{this, std::make_shared<const DashboardQuestionApi>(rpc_), companyGuid_,
                                             companyName_, period_.fromYmd, period_.toYmd, *l});
  }
}

// The dates are arguments so that one opener serves both the whole period and a single day;
// company, scope and route come from the page.
void CashBankDashboardScreenState::openPaymentPurpose(const QString& fromYmd, const QString& toYmd) {
  const std::optional<FinalQuestionListing> l = listing(kSpend);
  if (!l) return;
  services_.open(ScreenIds::paymentPurpose, {{QStringLiteral("questionId"), l->id()},
                                             {QStringLiteral("companyGuid"), companyGuid_},
                                             {QStringLiteral("companyName"), companyName_},
                                             {QStringLiteral("fromDate"), fromYmd},
                                             {QStringLiteral("toDate"), toYmd},
                                             {QStringLiteral("moneyScope"), scope_},
                                             {QStringLiteral("rpc"), QVariant::fromValue(rpc_)}});
}

// A null party opens the answer for all parties; a row narrows it to that party.
void CashBankDashboardScreenState::openCounterparty(const Json* party) {
  const std::optional<FinalQuestionListing> l = listing(kReceipts);
  if (!l) return;
  // The names every opener of the counterparty answer sends; its side and mode come from the listing.
  QVariantMap p{{QStringLiteral("listingId"), l->id()},
                {QStringLiteral("wording"), l->wording()},
                {QStringLiteral("basisLine"), l->basisLine()},
                {QStringLiteral("destination"), l->destination().value_or(QStringLiteral("cash_bank_counterparties"))},
                {QStringLiteral("companyGuid"), companyGuid_},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromYmd"), period_.fromYmd},
                {QStringLiteral("toYmd"), period_.toYmd},
                {QStringLiteral("moneyScope"), scope_},
                {QStringLiteral("showFilters"), true},
                {QStringLiteral("call"), QVariant::fromValue(rpc_)}};
  // The defaults pointer comes from the local listing, so the map is copied into a shared object
  // that can outlive this call.
  if (const Json* d = l->defaults()) p.insert(QStringLiteral("defaults"), QVariant::fromValue(std::make_shared<const Json>(*d)));
  if (party) {
    // The guid and the name are added separately and only when they are text, so a row with just a
    // name still opens with that name.
    if (const Json& g = member(*party, "ledger_guid"); g.is_string()) p.insert(QStringLiteral("partyGuid"), json::text(g));
    if (const Json& n = member(*party, "ledger_name"); n.is_string()) p.insert(QStringLiteral("partyName"), json::text(n));
  }
  services_.open(ScreenIds::cashBankCounterparty, p);
}

void CashBankDashboardScreenState::openReceipt(int index) {
  // The negative test must come before the cast below, which would turn -1 into a huge index. The
  // card keeps the reply's order, so position 2 on it is also rows[2] here.
  if (!answer_ || index < 0) return;
  const std::vector<const Json*> rows = dashboardRowsOf(member(member(*answer_, "receipts"), "rows"));
  if (size_t(index) >= rows.size()) return;
  openCounterparty(rows[size_t(index)]);
}

// A day is sent as a period that starts and ends on it; the page's own period stays as it was.
void CashBankDashboardScreenState::openSpendDay(const QString& ymd) { openPaymentPurpose(ymd, ymd); }

