/*
 * Words one reply about a ledger's latest entry, receipt or payment day into finished strings and
 * voucher rows. The free functions work only from the kind and the reply's JSON, while the state
 * object keeps the question, the scope and the results. Opening stores the inputs and ends in
 * retry(); fetch() reads with the scope in force, acceptReply() fills the fields and rows, and
 * statusSettled() announces the outcome. Moving the date swaps the scope and goes through retry()
 * again. The dialog and voucher flows are coroutines, so what they touch after a wait must be held
 * by the coroutine or checked again.
 */
#include "final/customer_questions/latest_ledger_day_screen.h"

#include "core/reply_check.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;

namespace latest_ledger_day {

namespace {
QString trimmedText(const Json& map, const char* key) { return json::valueText(member(map, key)).trimmed(); }
// The text "true" and the number 1 count as false. The type test has to come first, because
// get<bool>() throws on a value that is not a boolean.
bool exactlyTrue(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_boolean() && v.get<bool>();
}
}  // namespace

QString title(LatestLedgerDayKind kind) {
  switch (kind) {
    case LatestLedgerDayKind::entry: return QStringLiteral("Last entry");
    case LatestLedgerDayKind::receipt: return QStringLiteral("Last receipt");
    // Payment leaves the switch and takes the return below it, so the function returns on every
    // path. A new kind without its own case would be worded as a payment here, and likewise in
    // basis() and countLine().
    case LatestLedgerDayKind::payment: break;
  }
  return QStringLiteral("Last payment");
}

QString basis(LatestLedgerDayKind kind) {
  switch (kind) {
    case LatestLedgerDayKind::entry:
      return QStringLiteral("The latest day this ledger has an entry. Deleted, cancelled, optional and order vouchers are not entries.");
    case LatestLedgerDayKind::receipt:
      return QStringLiteral(
          "Counts every voucher where cash or bank money came in from this customer, whatever its type; money moved "
          "between our own accounts is not counted. Amounts are what each voucher records against the customer, "
          "including any TDS he deducted.");
    case LatestLedgerDayKind::payment: break;
  }
  return QStringLiteral(
      "Counts every voucher where cash or bank money went out to this supplier, whatever its type; money moved "
      "between our own accounts is not counted. Amounts are what each voucher records against the supplier, "
      "including any TDS we deducted.");
}

QString daysBefore(const Json& reply) {
  const QString d = OnbFmt::date(json::valueText(member(reply, "as_on")));
  const Json& days = member(reply, "days_before_as_on");
  // Without a whole-number count the wording claims no distance and says only "On or before".
  if (!days.is_number_integer()) return QStringLiteral("On or before ") + d;
  const qint64 n = days.get<qint64>();
  if (n == 0) return QStringLiteral("On the chosen date, ") + d;
  // The locale is fixed to Indian English, so the digit grouping does not follow the device's
  // settings. Only 1 takes the singular, giving "1 day before".
  return QLocale(QLocale::English, QLocale::India).toString(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
         QStringLiteral(" before ") + d;
}

// The format is strict: "20250305" becomes "5 Mar 2025", while "20250230" is no calendar day and
// goes to OnbFmt::date as it came. The month name follows the application's default locale.
QString heroDate(const QString& text) {
  const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
  if (d.isValid()) return QLocale().toString(d, QStringLiteral("d MMM yyyy"));
  return OnbFmt::date(text);
}

// Only 1 takes the singular, so 0 reads "0 receipts". The entry wording leaves the party out; the
// other two put its display name after "from" or "to".
QString countLine(LatestLedgerDayKind kind, qint64 n, const QString& party) {
  const bool one = n == 1;
  const QString count = QString::number(n) + QLatin1Char(' ');
  switch (kind) {
    case LatestLedgerDayKind::entry:
      return count + (one ? QStringLiteral("entry") : QStringLiteral("entries")) + QStringLiteral(" in this ledger on this day");
    case LatestLedgerDayKind::receipt:
      return count + (one ? QStringLiteral("receipt") : QStringLiteral("receipts")) + QStringLiteral(" from ") +
             OnbLedgerName::displayCase(party) + QStringLiteral(" on this day");
    case LatestLedgerDayKind::payment: break;
  }
  return count + (one ? QStringLiteral("payment") : QStringLiteral("payments")) + QStringLiteral(" to ") +
         OnbLedgerName::displayCase(party) + QStringLiteral(" on this day");
}

// Joins up to three pieces: the whole voucher's amount if the reply has one, the cash or bank
// ledgers, and the other parties. A payment through Bank that also covers A and B reads "Part of a
// … payment from Bank · also paid A, B". A piece whose list is missing or empty is left out.
QString sharedLine(LatestLedgerDayKind kind, const Json& entry) {
  const bool pay = kind == LatestLedgerDayKind::payment;
  const QString word = pay ? QStringLiteral("payment") : QStringLiteral("receipt");
  QString line = json::present(entry, "entry_money_amount")
                     ? QStringLiteral("Part of a ") + QbMoney::exactText(member(entry, "entry_money_amount")) + QLatin1Char(' ') + word
                     : QStringLiteral("Part of one ") + word;
  QStringList money, others;
  // The array test guards the lookup in the loop: on a const JSON object operator[] needs the key
  // to exist and does not add it.
  if (member(entry, "entry_money_ledgers").is_array())
    for (const Json& n : entry["entry_money_ledgers"]) money << OnbLedgerName::displayCase(json::valueText(n));
  if (member(entry, "other_party_names").is_array())
    for (const Json& n : entry["other_party_names"]) others << OnbLedgerName::displayCase(json::valueText(n));
  if (!money.isEmpty()) line += (pay ? QStringLiteral(" from ") : QStringLiteral(" into ")) + money.join(QStringLiteral(", "));
  if (!others.isEmpty()) {
    // At most three names are written out. With five, the first three are joined and 5 - 3 gives
    // "and 2 more".
    const QString named = others.size() <= 3 ? others.join(QStringLiteral(", "))
                                             : others.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                                                   QString::number(others.size() - 3) + QStringLiteral(" more");
    line += (pay ? QStringLiteral(" · also paid ") : QStringLiteral(" · also received from ")) + named;
  }
  return line;
}

// Builds one list row from one voucher; place is its position in the reply. Fields that do not
// apply to the kind keep their defaults, so receipts and payments have an empty side and
// cancelsOut stays false.
LedgerDayVoucherRow row(LatestLedgerDayKind kind, const Json& entry, int place) {
  LedgerDayVoucherRow r;
  r.voucherGuid = json::valueText(member(entry, "voucher_guid"));
  // The place keeps keys distinct when one voucher comes twice: GUID "abc" at places 0 and 1 gives
  // "abc#0" and "abc#1".
  r.key = r.voucherGuid + QLatin1Char('#') + QString::number(place);
  const QString number = trimmedText(entry, "voucher_number");
  // The number is trimmed before this test, so one made of spaces also shows "Voucher" and not a
  // bare "No. ".
  r.number = number.isEmpty() ? QStringLiteral("Voucher") : QStringLiteral("No. ") + number;
  r.type = OnbLedgerName::displayCase(trimmedText(entry, "voucher_type"));
  const bool isEntry = kind == LatestLedgerDayKind::entry;
  if (isEntry) {
    QString signedAmount = json::valueText(member(entry, "signed_amount")).trimmed();
    // Drops one leading minus, so "-1500.00" is worded from "1500.00"; the side below carries the
    // direction instead.
    if (signedAmount.startsWith(QLatin1Char('-'))) signedAmount.remove(0, 1);
    r.amount = QbMoney::exactText(signedAmount);
    // Any text other than Dr or Cr leaves the side empty. It still counts as a direction, so such
    // an entry is not marked as cancelling out: the next line looks only at whether a direction is
    // there.
    r.side = json::oneOf(member(entry, "direction"), {"Dr", "Cr"}) ? json::textAt(entry, "direction") : QString();
    r.cancelsOut = !json::present(entry, "direction");
  } else {
    r.amount = QbMoney::exactText(member(entry, "party_amount"));
  }
  if (exactlyTrue(entry, "shared_with_other_parties")) r.sharedLine = sharedLine(kind, entry);
  const Json& split = member(entry, "split");
  const QString moneyWord = kind == LatestLedgerDayKind::payment ? QStringLiteral("From ") : QStringLiteral("Into ");
  // One lone money line becomes a sentence in moneyLine. Any other array fills the two split
  // lists, including a single line that is not money; an empty array leaves both forms empty.
  if (split.is_array() && split.size() == 1 && split[0].is_object() && exactlyTrue(split[0], "is_money")) {
    r.moneyLine = moneyWord + OnbLedgerName::displayCase(json::valueText(member(split[0], "ledger_name")));
  } else if (split.is_array()) {
    // The side each kind expects goes unsaid; the other is written after the amount.
    const QString expected = kind == LatestLedgerDayKind::payment ? QStringLiteral("Cr") : QStringLiteral("Dr");
    for (const Json& line : split) {
      const QString name = OnbLedgerName::displayCase(json::valueText(member(line, "ledger_name")));
      // Each pass adds one name here and one amount below, so the same index in both lists belongs
      // to the same line. Skipping a line in only one of them would pair names with wrong amounts.
      r.splitNames << (exactlyTrue(line, "is_money") ? moneyWord + name : name);
      const QString direction = json::textAt(line, "direction");
      QString amount = QbMoney::exactText(member(line, "amount"));
      // On a receipt a Dr line shows the bare amount and a Cr line gets " Cr" after it; on a
      // payment it is the other way round. A line without a direction also stays bare.
      if (!direction.isEmpty() && direction != expected) amount += QLatin1Char(' ') + direction;
      r.splitAmounts << amount;
    }
  }
  const Json& remark = member(entry, "remark");
  if (remark.is_string()) r.remark = json::text(remark);
  return r;
}

QString bankLine(LatestLedgerDayKind kind, const Json& reply) {
  // The total has to be text because it is worded as exact money below. Entries never show this
  // line, whatever the reply says.
  if (kind == LatestLedgerDayKind::entry || !exactlyTrue(reply, "bank_differs") || !member(reply, "day_bank_total").is_string())
    return {};
  return (kind == LatestLedgerDayKind::payment ? QStringLiteral("From bank") : QStringLiteral("Into bank")) + QLatin1Char(' ') +
         QbMoney::exactText(member(reply, "day_bank_total")) + QStringLiteral(" · the rest is TDS or other lines on the entry");
}

}  // namespace latest_ledger_day

// The names on the left are the roles a delegate can bind to. voucherGuid is not among them: the
// page hands back a key, and openVoucher() finds the GUID from it.
LatestLedgerDayScreenState::LatestLedgerDayScreenState(QObject* parent)
    : CustomerAnswerState(parent),
      vouchers_(new KeyedListModel<LedgerDayVoucherRow>(
          {{"key", &LedgerDayVoucherRow::key},
           {"number", &LedgerDayVoucherRow::number},
           {"type", &LedgerDayVoucherRow::type},
           {"amount", &LedgerDayVoucherRow::amount},
           {"side", &LedgerDayVoucherRow::side},
           {"sharedLine", &LedgerDayVoucherRow::sharedLine},
           {"moneyLine", &LedgerDayVoucherRow::moneyLine},
           {"splitNames", &LedgerDayVoucherRow::splitNames},
           {"splitAmounts", &LedgerDayVoucherRow::splitAmounts},
           {"remark", &LedgerDayVoucherRow::remark},
           {"cancelsOut", &LedgerDayVoucherRow::cancelsOut}},
          [](const LedgerDayVoucherRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[LATEST DAY] "));
}

void LatestLedgerDayScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  const QString k = text(p, "kind");
  // An unknown or missing kind is treated as an entry question, so a misspelt "receipt" opens the
  // wrong question without an error.
  const LatestLedgerDayKind kind = k == QLatin1String("receipt")   ? LatestLedgerDayKind::receipt
                                   : k == QLatin1String("payment") ? LatestLedgerDayKind::payment
                                                                   : LatestLedgerDayKind::entry;
  setShown(true);
  open(kind, text(p, "wording"), text(p, "companyName"), text(p, "ledgerName"),
       {text(p, "companyGuid"), text(p, "ledgerGuid"), customer_questions::dayOr(text(p, "asOnYmd"))}, questionRouteOf(p));
}

void LatestLedgerDayScreenState::open(LatestLedgerDayKind kind, QString question, QString companyName, QString partyName,
                                      LatestLedgerDayScope scope, CallRoutePtr route) {
  // A rebuild with other settings reads nothing: the scope in force stays until the date changes.
  if (opened_) return;
  // Set before the signal and the read, so a handler that calls open() again during them returns
  // at the guard above.
  opened_ = true;
  kind_ = kind;
  question_ = std::move(question);
  companyName_ = std::move(companyName);
  partyName_ = std::move(partyName);
  scope_ = std::move(scope);
  route_ = std::move(route);
  // Sent before the read starts, so the title, party and date on the page already belong to the
  // new question while the answer is on its way.
  emit inputsChanged();
  retry();
}

QString LatestLedgerDayScreenState::partyName() const { return OnbLedgerName::displayCase(partyName_); }

QString LatestLedgerDayScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOn); }

int LatestLedgerDayScreenState::family() const {
  return kind_ == LatestLedgerDayKind::receipt   ? OnbKit::Income
         : kind_ == LatestLedgerDayKind::payment ? OnbKit::Expense
                                                 : OnbKit::Neutral;
}

QString LatestLedgerDayScreenState::basisLine() const {
  return latest_ledger_day::basis(kind_) + QStringLiteral(" Latest day on or before ") + OnbFmt::date(scope_.asOn) +
         QLatin1Char('.');
}

// The api object lives in this coroutine's frame and so outlasts the wait on its job.
QCoro::Task<Json> LatestLedgerDayScreenState::fetch() {
  const LatestLedgerDayApi api(route_);
  auto job = api.load(kind_, scope_);
  co_return co_await std::move(job);
}

bool LatestLedgerDayScreenState::acceptReply(const Json& reply) {
  namespace ld = latest_ledger_day;
  // Kept before the state is looked at, so about() can also explain an unavailable reply.
  lastReply_ = reply;
  available_ = json::textIs(reply, "state", QStringLiteral("available"));
  std::vector<LedgerDayVoucherRow> rows;
  if (available_) {
    // Clears the reason of an earlier unavailable reply, which would otherwise stay in
    // unansweredText().
    unanswered_.clear();
    heroDate_ = ld::heroDate(json::textAt(reply, "date"));
    daysBefore_ = ld::daysBefore(reply);
    // An available reply must carry "entries": reply is const, so operator[] cannot add a missing
    // key.
    countLine_ = ld::countLine(kind_, qint64(reply["entries"].size()), partyName_);
    if (kind_ != LatestLedgerDayKind::entry) {
      // The number is used only for the short form. The exact form is worded from the reply's own
      // value and does not pass through a double.
      const std::optional<double> total = QbFields::number(member(reply, "day_total"));
      dayCompact_ = QbMoney::compact(total);
      dayExact_ = QbMoney::exactText(member(reply, "day_total"));
    }
    bankLine_ = ld::bankLine(kind_, reply);
    // Counts from 0 in reply order and ends up in each row's key.
    int place = 0;
    for (const Json& e : reply["entries"]) rows.push_back(ld::row(kind_, e, place++));
  } else {
    // The date, count and total fields are not cleared here and may still hold an earlier answer.
    // answered() is false in this case, so a page has to test it before showing them.
    unanswered_ = json::textAt(reply, "reason").trimmed();
  }
  // Runs for both states: an unavailable reply sets an empty list, which removes the vouchers of
  // the day shown before.
  vouchers_->setRows(std::move(rows));
  emit answerChanged();
  return true;
}

void LatestLedgerDayScreenState::statusSettled() {
  // After a failed read the information sheet has no reply to show.
  if (status() == Status::Failed) lastReply_.reset();
  // answered() depends on status() as well as on the reply, so the page must be told again once
  // the status has settled, even though acceptReply() has already signalled.
  emit answerChanged();
}

void LatestLedgerDayScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[LATEST DAY] ")); }

QCoro::Task<void> LatestLedgerDayScreenState::changeDateFlow() {
  // The page can be closed while the date dialog is open. The pointer turns null when the object
  // is destroyed, and no member is touched after the wait until it has been tested.
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickAsOn(dialogs(), scope_.asOn, QStringLiteral("Choose date"), route_);
  const std::optional<QString> picked = co_await std::move(job);
  // The order matters: the page first, then whether a day was picked, and only then *picked. A
  // dismissed dialog or the day already in force ends here without a new read.
  if (!ScreenState::stillShown(self) || !picked || *picked == me->scope_.asOn) co_return;
  me->scope_ = me->scope_.withAsOn(*picked);
  emit me->inputsChanged();
  me->retry();
}

void LatestLedgerDayScreenState::about() { launchAndLog(aboutFlow(), QStringLiteral("[LATEST DAY] ")); }

// The sheet also opens without a reply, with the basis and date but no field notes. Each note is
// wrapped on its way: {"amount": "text"} becomes {"amount": {"info": "text"}}.
QCoro::Task<void> LatestLedgerDayScreenState::aboutFlow() {
  Json info = Json::object();
  if (lastReply_) {
    const Json& fields = member(*lastReply_, "field_info");
    if (fields.is_object())
      for (auto it = fields.begin(); it != fields.end(); ++it) info[it.key()] = Json{{"info", it.value()}};
  }
  auto job = services_->information(dialogs(), latest_ledger_day::basis(kind_), std::move(info),
                                    QStringLiteral("On or before ") + OnbFmt::date(scope_.asOn), title());
  co_await std::move(job);
}

// The place in the key means at most one row matches, and an unknown key does nothing. The flow
// takes the GUID by value, so it keeps its own copy if the rows are replaced while the voucher is
// open.
void LatestLedgerDayScreenState::openVoucher(const QString& key) {
  for (const LedgerDayVoucherRow& r : vouchers_->rows())
    if (r.key == key) launchAndLog(openVoucherFlow(r.voucherGuid), QStringLiteral("[LATEST DAY] "));
}

namespace {
// The voucher's detail through the page's own read over its route.
class LatestDayVoucherDetails final : public VoucherDetailSource {
 public:
  explicit LatestDayVoucherDetails(CallRoutePtr route) : route_(std::move(route)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const override {
    // Built anew for each load from the stored route and kept in the coroutine frame until the job
    // is done.
    const LatestLedgerDayApi api(route_);
    auto job = api.loadVoucher(std::move(request));
    co_return co_await std::move(job);
  }

 private:
  CallRoutePtr route_;
};
}  // namespace

QCoro::Task<void> LatestLedgerDayScreenState::openVoucherFlow(QString voucherGuid) {
  const CallRoutePtr route = route_;
  VoucherDrilldownOptions options;
  // The same route goes into the options and into the loader, so both use the one this page was
  // opened with. A new route given to only one of them would split the reads.
  options.snapshotRpc = route;
  options.load = std::make_shared<const LatestDayVoucherDetails>(route);
  QPointer<QObject> context(this);
  auto job = services_->voucher(context, {scope_.companyGuid, companyName_, voucherGuid}, std::move(options));
  // Nothing of this object is used after the wait, so no check that the page is still shown is
  // needed here.
  co_await std::move(job);
}
