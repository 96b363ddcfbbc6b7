/*
 * Loads one company's bank position for one day and turns the reply into three account lists with
 * their totals. The first open stores the inputs and calls retry; fetch builds the request from
 * them, and acceptReply checks the reply against the same fields before it fills view_ and the
 * three models. A newly picked day replaces asOn_ and starts another read. Totals and lists thus
 * come from one reply, and view relies on check having passed first.
 */
#include "final/question_bank/cash_bank/bank_balance_position_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/base/dialog_host.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace bank_position {

using json::member;
using json::textIs;

// Compares the echoed company and day with those passed in, and tests the shapes that view depends
// on. It does not test whether the amounts read as numbers: a total of "abc" passes here and is
// worded as unreadable by view.
void check(const Json& reply, const QString& companyGuid, const QString& asOnYmd) {
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", kBankPositionQuestion) || !s.is_object() ||
      !textIs(s, "company_guid", companyGuid) || !textIs(s, "as_on", asOnYmd) || !member(reply, "accounts").is_array() ||
      !member(reply, "money_in_bank").is_string() || !member(reply, "od_used").is_string() ||
      !member(reply, "tags").is_object())
    throw FormatError(QStringLiteral("Bank balance changed its scope."));
}

namespace {
// The amount as its text reads as a number; "—" when it does not.
std::optional<double> amountOf(const Json& v) {
  // check requires both totals to be text, so this branch serves display_amount, whose type is not
  // checked.
  if (v.is_number()) return v.get<double>();
  return QbFields::number(v);
}
}  // namespace

BankPositionView view(const Json& reply) {
  BankPositionView v;
  const std::optional<double> total = amountOf(member(reply, "money_in_bank"));
  v.totalCompact = QbMoney::compact(total);
  v.totalExact = QbMoney::exact(total);
  const std::optional<double> od = amountOf(member(reply, "od_used"));
  v.odCompact = QbMoney::compact(od);
  v.odExact = QbMoney::exact(od);
  int place = 0;
  for (const Json& a : member(reply, "accounts")) {
    // Counted before any row is skipped, so the number is the place in the reply and the keys stay
    // unique. A bank row, an entry that is not an object and an "od" row give "bank-1" and "od-3".
    ++place;
    if (!a.is_object()) continue;
    const QString section = json::textAt(a, "section");
    const bool bank = section == QLatin1String("bank"), credit = section == QLatin1String("od");
    // Cash ledgers at zero belong to another answer.
    const bool zero = section == QLatin1String("zero_balance") && !textIs(a, "root_group", QStringLiteral("Cash-in-Hand"));
    // A row of an unknown section is dropped without an error.
    if (!bank && !credit && !zero) continue;
    BankPositionAccountRow row{section + QLatin1Char('-') + QString::number(place),
                               OnbLedgerName::displayCase(json::textAt(a, "ledger_name")),
                               QbMoney::exact(amountOf(member(a, "display_amount"))), credit};
    (bank ? v.bank : credit ? v.od : v.zero).push_back(std::move(row));
  }
  v.odShown = !v.od.empty();
  return v;
}

}  // namespace bank_position

namespace {
// Each list has its own model with the same four roles. The parent owns the model, as the state
// keeps only plain pointers.
KeyedListModel<BankPositionAccountRow>* accountModel(QObject* parent) {
  return new KeyedListModel<BankPositionAccountRow>({{"key", &BankPositionAccountRow::key},
                                                     {"name", &BankPositionAccountRow::name},
                                                     {"amount", &BankPositionAccountRow::amount},
                                                     {"credit", &BankPositionAccountRow::credit}},
                                                    [](const BankPositionAccountRow& r) { return r.key; }, parent);
}
}  // namespace

BankBalancePositionScreenState::BankBalancePositionScreenState(QObject* parent)
    : ScreenState(parent), bankRows_(accountModel(this)), odRows_(accountModel(this)), zeroRows_(accountModel(this)) {
  setLogPrefix(QStringLiteral("[BANK POSITION] "));
}

void BankBalancePositionScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  // Only this form marks the screen as shown; the one with separate arguments does not.
  setShown(true);
  open(text(p, "companyGuid"), text(p, "companyName"), dayOr(text(p, "asOn")), routeOf(p.value(QString::fromLatin1(kCall))),
       p.value(QStringLiteral("periodApi")).toBool());
}

void BankBalancePositionScreenState::open(QString companyGuid, QString companyName, QString asOnYmd, CallRoutePtr route,
                                          bool periodApi) {
  // The screen has no update handling: the first inputs hold.
  if (opened_) return;
  // Set before retry(), because canFetch() answers with this flag.
  opened_ = true;
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  asOn_ = std::move(asOnYmd);
  route_ = std::move(route);
  periodApi_ = periodApi;
  emit inputsChanged();
  retry();
}

QString BankBalancePositionScreenState::companyName() const { return OnbLedgerName::displayCase(companyName_); }

QString BankBalancePositionScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(asOn_); }

// Sends the fields as they stand at the call, and acceptReply compares with them as they stand on
// arrival. A reply for 20250401 that comes when asOn_ is already 20250402 therefore throws instead
// of being shown under the wrong day.
QCoro::Task<Json> BankBalancePositionScreenState::fetch() {
  Json params{{"report_id", json::toStd(kBankPositionQuestion)},
              {"company_guid", json::toStd(companyGuid_)},
              {"as_on", json::toStd(asOn_)}};
  auto job = cash_bank_inputs::businessQuestion(route_, std::move(params));
  co_return co_await std::move(job);
}

bool BankBalancePositionScreenState::acceptReply(const Json& reply) {
  // Comes first, so that a reply that fails leaves the previous view and rows untouched.
  bank_position::check(reply, companyGuid_, asOn_);
  view_ = bank_position::view(reply);
  bankRows_->setRows(view_.bank);
  odRows_->setRows(view_.od);
  zeroRows_->setRows(view_.zero);
  // Emitted after the models are filled, so a listener finds totals and rows of the same reply.
  emit answerChanged();
  return true;
}

// Ignores the exception, so a failed call and a reply of another scope read the same to the user.
QString BankBalancePositionScreenState::failureText(const std::exception&) {
  return QStringLiteral("Bank balance could not be loaded. Retry");
}

void BankBalancePositionScreenState::pickDate() {
  launchAndLog(pickDateFlow(), QStringLiteral("[BANK POSITION] "));
}

QCoro::Task<void> BankBalancePositionScreenState::pickDateFlow() {
  // The state can be destroyed while the date dialog is open, so nothing of it may be touched
  // after the wait until this pointer has been tested.
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = picker_->pick(dialogs(), asOn_, periodApi_, route_);
  const std::optional<QString> picked = co_await std::move(job);
  // The order matters: the first test stops the chain before asOn_ is read through a dead object.
  // A cancelled dialog or the same day again starts no read.
  if (!ScreenState::stillShown(self) || !picked || *picked == me->asOn_) co_return;
  // Stored before retry(), as fetch takes the day from this field.
  me->asOn_ = *picked;
  emit me->inputsChanged();
  me->retry();
}
