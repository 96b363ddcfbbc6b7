/*
 * Asks which customer money is expected by a chosen day and lays the answer out as a summary, a
 * bar, section cards and lists kept apart from the total. Opening the screen or picking a period
 * sets the company, period key and end day; these go out in the request, and a reply is kept only
 * when it echoes them. What the page shows is worked out from that kept reply by const methods.
 * changed() then pushes the lists into the keyed models and signals the view, so a step that
 * alters the period, the row counts or the open list ends with it.
 */
#include "final/question_bank/cash_bank/money_coming_in_screen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"

#include <QDate>
#include <QLocale>

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace money_coming_in {

// Compares the reply with the same three values request() sends, so an answer for another company
// or period is thrown out rather than shown. The end day is compared only when one was sent: with
// a custom end of 20250430, a reply that says 20250429 throws. The containers the page walks
// through are checked here too, so the methods below can read totals, sections and period_options
// without testing their type again.
void validate(const Json& reply, const QString& companyGuid, const QString& periodKey, const std::optional<QString>& toDate) {
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", kExpectedReceiptsQuestion) || !s.is_object() ||
      !textIs(s, "company_guid", companyGuid) || !textIs(s, "period_key", periodKey) ||
      (toDate && !textIs(s, "to_date", *toDate)) || !member(reply, "totals").is_object() || !member(reply, "sections").is_array() ||
      !member(reply, "period_options").is_array())
    throw FormatError(QStringLiteral("Money coming in scope mismatch"));
}

namespace {
const QRegularExpression& eightDigits() {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  return eight;
}
// Text that is not eight digits, or is no real day such as 20250230, becomes a dash instead of an
// empty string. The locale is fixed, so day and month names stay English whatever the device is
// set to.
QString dateAs(const QString& ymd, const char* pattern) {
  if (!eightDigits().match(ymd).hasMatch()) return QStringLiteral("—");
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QString::fromLatin1(pattern)) : QStringLiteral("—");
}
// A whole number as sent (5 or 5.0), else none: 21.5 and "21" are not.
std::optional<qint64> wholeOf(const Json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<qint64>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The finite test and the 1e15 bound keep the cast to qint64 within its range.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15) return qint64(d);
  }
  return std::nullopt;
}
double n(const Json& v) { return QbFields::number(v).value_or(0); }
}  // namespace

QString day(const QString& ymd) { return dateAs(ymd, "ddd d MMM"); }
QString shortDay(const QString& ymd) { return dateAs(ymd, "d MMM yyyy"); }

// The section key picks the sentence, and a key without its own wording falls through to the bill
// count. For overdue, with oldest_late_days 12 and a last payment on 20250405, the result is
// "Oldest 12 days late · last paid 5 Apr 2025".
QString cue(const QString& key, const Json& party, const Json& totals) {
  const QString last = json::textAt(party, "last_payment_date");
  const QString paid = last.size() == 8 ? QStringLiteral("last paid ") + shortDay(last) : QStringLiteral("never paid");
  // Says where the expected date comes from, and is run only for the next and due_now sections.
  // The usual days are read from two places: the company-wide figure is in totals, the customer's
  // own in the party. A figure that is not whole is left out and the sentence without a number is
  // used.
  const auto basis = [&] {
    const QString b = json::textAt(party, "basis");
    if (b == u"tally_date") return QStringLiteral("Due date written in Tally");
    if (b == u"company_habit") {
      if (const auto days = wholeOf(member(totals, "company_usual_days")))
        return QStringLiteral("No paying record yet · your customers' usual %1 days").arg(*days);
      return QStringLiteral("No paying record yet");
    }
    if (const auto days = wholeOf(member(party, "habit_days"))) return QStringLiteral("Usually pays in %1 days").arg(*days);
    return QStringLiteral("Expected from his paying habit");
  };
  const QString expected = day(json::textAt(party, "earliest_expected_date"));
  if (key == u"overdue") return QStringLiteral("Oldest %1 days late · %2").arg(json::textOf(party, "oldest_late_days"), paid);
  if (key == u"next") return QStringLiteral("Expected %1 · %2 · %3").arg(expected, basis(), paid);
  if (key == u"due_now") return basis() + QStringLiteral(" · ") + paid;
  if (key == u"paid_out") return QStringLiteral("Money you paid them · not a sale");
  if (key == u"own_branches") return QStringLiteral("Your own branch");
  if (key == u"stuck")
    return last.isEmpty() ? QStringLiteral("No payment on record") : QStringLiteral("Last paid ") + OnbFmt::fullDate(std::optional<QString>(last));
  if (key == u"later") return QStringLiteral("Expected ") + expected;
  if (key == u"small") return QStringLiteral("Small leftover on a paid bill");
  if (key == u"unbilled") return QStringLiteral("Balance with no open bill behind it");
  return QStringLiteral("%1 bills").arg(json::textOf(party, "bill_count"));
}

// Weights are whole hundredths of the amount: 1250.50 gives 125050. The result stays between 1 and
// kMost, so a tiny part still has some width and the cast cannot overflow.
qint64 barWeight(double amount) {
  constexpr double kMost = 1099511627776.0;
  const double w = std::round(amount * 100);
  // Written as a negation so that a NaN, for which every comparison is false, also ends up as 1.
  if (!(w >= 1)) return 1;
  return w >= kMost ? qint64(kMost) : qint64(w);
}

// Parts come out in the fixed order due now, next, overdue. An amount of 0.005 or less, negative
// ones included, gives no part at all, so the result may be empty. The middle label is passed in
// because it names the end day of the window.
std::vector<BarPart> barParts(const Json& totals, const QString& nextLabel) {
  const struct {
    QString label;
    const char* key;
    Tone tone;
  } parts[] = {{QStringLiteral("Due now"), "due_now", Tone::Ink}, {nextLabel, "next", Tone::Muted},
               {QStringLiteral("Already overdue"), "overdue", Tone::Danger}};
  std::vector<BarPart> out;
  for (const auto& p : parts) {
    const double amount = n(member(totals, p.key));
    if (amount > 0.005) out.push_back({p.label, QbMoney::compact(amount), barWeight(amount), p.tone});
  }
  return out;
}

// Stacks once 15 units of text grow past 20, or when the width is under 350. At width 360 a scale
// of 1.3 gives 19.5 and stays side by side, while 1.4 gives 21 and stacks.
bool stacked(double textScale, double width) { return 15 * textScale > 20 || width < 350; }

}  // namespace money_coming_in

void MoneyComingInServices::openChaseList(QVariantMap p) { Navigator::instance().open(ScreenIds::chaseList, p); }

QCoro::Task<std::optional<FinalDateSelection>> MoneyComingInServices::pickPeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  auto job = showFinalDateSelector(host, std::move(inputs));
  co_return co_await std::move(job);
}

// The models are made once and owned by this object; later answers only replace their rows. The
// apart page's model has a single role, row, which hands the view the whole map, and takes its row
// identity from the map's key value.
MoneyComingInScreenState::MoneyComingInScreenState(QObject* parent)
    : ScreenState(parent),
      sections_(makeCashBankRecordModel(this)),
      bar_(makeCashBankRecordModel(this)),
      apart_(makeCashBankRecordModel(this)),
      apartPageRows_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                                     [](const QVariantMap& m) { return m.value(QStringLiteral("key")).toString(); }, this)) {
  setLogPrefix(QStringLiteral("[MONEY COMING IN] "));
  // changed() looks a section's model up by these names, so they have to match the keys in
  // kCounted.
  for (const char* k : {"due_now", "next", "overdue"}) rows_.insert(QString::fromLatin1(k), makeCashBankRecordModel(this));
}

// Unpacks the opener's map and passes it to the typed overload. An empty endYmd counts as no end
// day, which leaves the period key as it stands.
void MoneyComingInScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  std::optional<QString> to;
  if (const QString end = text(p, "endYmd"); !end.isEmpty()) to = end;
  periodApi_ = p.value(QStringLiteral("periodApi")).toBool();
  open(text(p, "companyGuid"), text(p, "companyName"), routeOf(p.value(QString::fromLatin1(kCall))), to);
}

// The first call sets everything and reads. Later calls take the new name and route but do not
// look at toDate, so a period picked on the screen survives an update from the opener.
void MoneyComingInScreenState::open(QString companyGuid, QString companyName, CallRoutePtr route, std::optional<QString> toDate) {
  companyName_ = std::move(companyName);
  route_ = std::move(route);
  if (opened_) {
    // An update reads again only for another company.
    if (companyGuid == companyGuid_) return;
    companyGuid_ = std::move(companyGuid);
    retry();
    return;
  }
  opened_ = true;
  companyGuid_ = std::move(companyGuid);
  // An end day goes together with the key "custom"; request() then sends both.
  if (toDate) {
    periodKey_ = QStringLiteral("custom");
    toDate_ = std::move(toDate);
  }
  changed();
  retry();
}

// A named period is sent by its key alone, and to_date is added only for a custom one. The start
// day is never sent, which is why pick() turns down a window that does not start on the as-on day.
Json MoneyComingInScreenState::request() const {
  Json r{{"report_id", json::toStd(kExpectedReceiptsQuestion)},
         {"company_guid", json::toStd(companyGuid_)},
         {"period_key", json::toStd(periodKey_)}};
  if (toDate_) r["to_date"] = json::toStd(*toDate_);
  return r;
}

QCoro::Task<Json> MoneyComingInScreenState::fetch() {
  auto job = cash_bank_inputs::businessQuestion(route_, request());
  co_return co_await std::move(job);
}

// The check runs first and throws on a mismatch, so the earlier reply, row counts and open list
// are still intact in that case. After a good reply the extra rows and the open apart list are
// reset, as they belonged to the previous answer.
bool MoneyComingInScreenState::acceptReply(const Json& reply) {
  money_coming_in::validate(reply, companyGuid_, periodKey_, toDate_);
  reply_ = reply;
  shown_.clear();
  apartKey_.clear();
  return true;
}

QString MoneyComingInScreenState::failureText(const std::exception&) {
  return QStringLiteral("Money coming in could not be loaded. Retry");
}

void MoneyComingInScreenState::pickPeriod(const QVariantMap& period) { pick(finalSelectionFromMap(period)); }

// The tests run in order: the days already shown, then a start other than the as-on day, then a
// match among the reply's own periods, and last a custom window. Only the final two change the
// period and read again.
void MoneyComingInScreenState::pick(const FinalDateSelection& picked) {
  // The conditional yields a temporary Json in both cases, and the const reference keeps it alive
  // to the end of the method.
  const Json& sel = reply_ ? member(*reply_, "selections") : Json();
  // The same two days as shown read nothing.
  if (reply_ && picked.fromYmd == json::textAt(sel, "from_date") && picked.toYmd == json::textAt(sel, "to_date")) return;
  const QString asOn = reply_ ? json::textAt(sel, "as_on") : QString();
  // Without a reply there is no as-on day to compare with, and the start is let through.
  if (!asOn.isEmpty() && picked.fromYmd != asOn) {
    notice(kStartToday);
    return;
  }
  // Both days must match an option. The first match wins, and its key is then sent instead of an
  // end day.
  std::optional<QString> named;
  if (reply_)
    for (const Json& o : member(*reply_, "period_options"))
      if (textIs(o, "from_date", picked.fromYmd) && textIs(o, "to_date", picked.toYmd)) {
        named = json::textAt(o, "key");
        break;
      }
  if (named) {
    periodKey_ = *named;
    // An end day left over from an earlier custom window would otherwise still be sent and
    // compared with the reply.
    toDate_.reset();
  } else {
    periodKey_ = QStringLiteral("custom");
    toDate_ = picked.toYmd;
  }
  changed();
  retry();
}

// The text is cleared after four seconds, but only if it is still the one showing, so the timer of
// an older notice does not wipe out a newer one with different words.
void MoneyComingInScreenState::notice(const QString& text) {
  snack_ = text;
  emit snackChanged();
  afterSleep(std::chrono::milliseconds(4000), this, [this, text] {
    if (snack_ != text) return;
    snack_.clear();
    emit snackChanged();
  });
}

void MoneyComingInScreenState::changePeriod() { launchAndLog(changePeriodFlow(), QStringLiteral("[MONEY COMING IN] ")); }

// Offers the reply's periods in the picker and hands the choice to pick(). Without a reply there
// is nothing to offer, and the method ends at once.
QCoro::Task<void> MoneyComingInScreenState::changePeriodFlow() {
  if (!reply_) co_return;
  const Json sel = member(*reply_, "selections");
  const QString asOn = json::textAt(sel, "as_on");
  FinalDatePickerInputs in;
  try {
    for (const Json& o : member(*reply_, "period_options")) in.additionalQuickPeriods.push_back(FinalDateSelection::fromJson(o));
    // The current window goes in as the starting choice, labelled from the reply's day count: days
    // 30 gives "Next 30 days".
    Json current{{"from_date", sel.value("from_date", Json())}, {"to_date", sel.value("to_date", Json())},
                 {"key", json::toStd(periodKey_)}, {"label", json::toStd(QStringLiteral("Next %1 days").arg(json::textOf(sel, "days")))}};
    in.initial = FinalDateSelection::fromJson(current);
  } catch (const std::exception& e) {
    // A window that does not read keeps the picker shut; say so rather than do nothing.
    vlog::print(QStringLiteral("[MONEY COMING IN] period choices not offered: ") + QString::fromUtf8(e.what()));
    notice(kDatesNotOffered);
    co_return;
  }
  in.title = QStringLiteral("Money coming in");
  // The as-on day is the earliest offered for both ends of the window; pick() still checks the
  // start itself.
  in.earliestYmd = asOn;
  in.earliestToYmd = asOn;
  // The screen state may be destroyed while the picker is open, so after the wait it is reached
  // through this guarded pointer and only once the test below has passed.
  QPointer<MoneyComingInScreenState> self(this);
  // Copied now because the inputs are moved into the picker on the next line and the starting days
  // are needed afterwards.
  const FinalDateSelection before = in.initial;
  auto picking = services_->pickPeriod(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  if (!picked || !stillShown(QPointer<ScreenState>(self.data()))) co_return;
  if (picked->fromYmd == before.fromYmd && picked->toYmd == before.toYmd) co_return;
  self->pick(*picked);
}

// Opens the chase list as of the same day as this page, starting from the period that OnbPeriod
// builds for that day. An as-on day that does not parse gives an empty start. With an empty
// ledgerGuid the entry is left out and no single customer is named; likewise, call is added only
// when there is a route.
void MoneyComingInScreenState::openCustomer(const QString& ledgerGuid) {
  if (!reply_) return;
  const QString asOn = json::textAt(member(*reply_, "selections"), "as_on");
  const QDate day = QDate::fromString(asOn, QStringLiteral("yyyyMMdd"));
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromYmd"), day.isValid() ? OnbPeriod::build(OnbPeriodKind::thisFy, day).from : QString()},
                {QStringLiteral("asOnYmd"), asOn},
                {QStringLiteral("periodApi"), periodApi_}};
  if (route_) p.insert(QStringLiteral("call"), QVariant::fromValue(route_));
  if (!ledgerGuid.isEmpty()) p.insert(QStringLiteral("ledgerGuid"), ledgerGuid);
  services_->openChaseList(std::move(p));
}

void MoneyComingInScreenState::openApartList(const QString& key) {
  if (!reply_) return;
  apartKey_ = key;
  changed();
}

// Leaves the open apart list, if there is one. The result is false when there was none, so the
// caller can tell whether the step back was used up here.
bool MoneyComingInScreenState::takeBack() {
  if (apartKey_.isEmpty()) return false;
  apartKey_.clear();
  changed();
  return true;
}

void MoneyComingInScreenState::info() {
  infoOpen_ = true;
  emit infoChanged();
}
void MoneyComingInScreenState::closeInfo() {
  infoOpen_ = false;
  emit infoChanged();
}

// The window of 3 days before to 10 days after is worded again in sectionCards(), so the two texts
// have to change together. The dates and late days come with the reply and are not worked out
// here.
QString MoneyComingInScreenState::infoText() const {
  return QStringLiteral(
      "Each bill gets an expected date: the due date written in Tally if there is one; otherwise the bill date plus the "
      "customer's usual paying days; if he has no paying record yet, your customers' usual days.\n\n"
      "Due now: from 3 days before that date to 10 days after it (for a due date written in Tally, up to the date itself).\n"
      "Already overdue: after that. Days late count from the end of the due-now window.\n"
      "Stuck money: nothing billed, bought or paid for twice his paying time or 180 days, whichever is longer. Not in the total.\n"
      "Money you paid: Payment entries on a customer's account. Not in the total and never called late.\n"
      "Your own branches are not counted.\n"
      "Collections from future sales are not included.");
}

// The count may run past the number of parties, since sectionCards() cuts it back to what exists.
// It lasts until the next accepted reply.
void MoneyComingInScreenState::loadMore(const QString& section) {
  shown_[section] = shownRows(section) + 10;
  changed();
}

// The reply, the period and the opened_ flag are not reset here, so the next open() takes the
// update path.
void MoneyComingInScreenState::close() {
  dropRequest();
  infoOpen_ = false;
  setShown(false);
}

namespace {
// A decimal as sent (number or text); 0 when it does not read.
double moneyComingAmountOf(const Json& v) { return QbFields::number(v).value_or(0); }
QString dayText(const QString& ymd) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (!eight.match(ymd).hasMatch()) return QStringLiteral("—");
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("ddd d MMM")) : QStringLiteral("—");
}
// These sections are listed below the counted ones in this order. A section whose key is neither
// here nor in kCounted gets no card or row, though tieLine() still names it.
const char* const kApartKeys[] = {"own_branches", "stuck", "paid_out", "later", "undated", "small", "unbilled"};
}  // namespace

// Gives a copy; the methods here use sectionAt() to avoid that cost.
Json MoneyComingInScreenState::section(const QString& key) const { return sectionAt(key); }

// The reference points into the kept reply or into missing_, so it must not be held across a new
// reply. Callers need no null test, because an absent section reads as amount 0 with no parties.
const Json& MoneyComingInScreenState::sectionAt(const QString& key) const {
  if (reply_)
    for (const Json& s : member(*reply_, "sections"))
      if (s.is_object() && textIs(s, "key", key)) return s;
  // A section the answer lacks, made once per key (a section of a year can hold a thousand parties: none is copied).
  auto [at, made] = missing_.try_emplace(key);
  // The entry depends on the key alone, so it stays right for later replies and does not have to
  // be cleared with them.
  if (made) at->second = Json{{"key", json::toStd(key)}, {"amount", 0}, {"parties", Json::array()}};
  return at->second;
}

QString MoneyComingInScreenState::label(const QString& key) const { return labelOf(sectionAt(key)); }

// The next and later headings are built from the window's end and ignore the label in the reply:
// with to_date 20250430, next reads "Due by Wed 30 Apr". The other sections use the reply's label.
QString MoneyComingInScreenState::labelOf(const Json& section) const {
  const QString key = json::textAt(section, "key");
  const QString to = reply_ ? json::textAt(member(*reply_, "selections"), "to_date") : QString();
  if (key == QLatin1String("next")) return QStringLiteral("Due by ") + dayText(to);
  if (key == QLatin1String("later")) return QStringLiteral("Due after ") + dayText(to);
  const QString own = json::textAt(section, "label");
  // A counted section the answer lacks still needs its heading.
  if (own.isEmpty() && key == QLatin1String("due_now")) return QStringLiteral("Due now");
  if (own.isEmpty() && key == QLatin1String("overdue")) return QStringLiteral("Already overdue");
  return own;
}

QStringList MoneyComingInScreenState::apartKeys() const {
  QStringList out;
  for (const char* k : kApartKeys)
    if (std::abs(moneyComingAmountOf(member(sectionAt(QString::fromLatin1(k)), "amount"))) > 0.005) out << QString::fromLatin1(k);
  return out;
}

// Spells out how the sections make up the amount owed, in the order the reply sends them. Nothing
// is summed here: the total is the reply's own figure, and the terms are shown in compact form.
// Sections within 0.005 of zero are left out.
QString MoneyComingInScreenState::tieLine() const {
  if (!reply_) return {};
  const Json& totals = member(*reply_, "totals");
  QStringList terms;
  for (const Json& s : member(*reply_, "sections")) {
    if (!s.is_object()) continue;
    const double amount = moneyComingAmountOf(member(s, "amount"));
    if (std::abs(amount) <= 0.005) continue;
    terms << labelOf(s) + QLatin1Char(' ') + QbMoney::compact(amount);
  }
  // The three texts are filled in by one arg call, so a percent marker inside a section label
  // would not be taken for a placeholder.
  QString line = QStringLiteral("Adds up to the %1 owed by customers with a debit balance (%2): %3.")
                     .arg(QbMoney::compact(moneyComingAmountOf(member(totals, "owed"))), QbMoney::exactText(member(totals, "owed")),
                          terms.join(QStringLiteral(" + ")));
  if (moneyComingAmountOf(member(totals, "advances")) > 0.005)
    line += QStringLiteral(" Advances held %1; net %2, as in Tally.")
                .arg(QbMoney::compact(moneyComingAmountOf(member(totals, "advances"))), QbMoney::compact(moneyComingAmountOf(member(totals, "net_in_tally"))));
  return line;
}

namespace {
int toneOf(money_coming_in::Tone t) {
  switch (t) {
    case money_coming_in::Tone::Muted: return CashBankTone::Muted;
    case money_coming_in::Tone::Danger: return CashBankTone::Danger;
    case money_coming_in::Tone::Ink: break;
  }
  return CashBankTone::Ink;
}
// The order of the cards. A key added here also needs a model in the constructor, or its card
// would have no row model to fill.
const char* const kCounted[] = {"due_now", "next", "overdue"};
}  // namespace

QVariantMap MoneyComingInScreenState::partyRow(const QString& sectionKey, const Json& party) const {
  const Json& totals = reply_ ? member(*reply_, "totals") : Json();
  const QString guid = json::textAt(party, "ledger_guid");
  // The row key joins section and ledger, so a customer who appears in two sections has a
  // different key in each.
  return {{QStringLiteral("key"), QStringLiteral("money-coming-in-%1-%2").arg(sectionKey, guid)},
          {QStringLiteral("guid"), guid},
          {QStringLiteral("name"), OnbLedgerName::displayCase(json::textAt(party, "party"))},
          {QStringLiteral("cue"), money_coming_in::cue(sectionKey, party, totals)},
          {QStringLiteral("danger"), sectionKey == u"overdue" || sectionKey == u"stuck"},
          {QStringLiteral("compact"), QbMoney::compact(moneyComingAmountOf(member(party, "amount")))},
          {QStringLiteral("exact"), QbMoney::exactText(member(party, "amount"))}};
}

// Builds the page's texts afresh from the reply on each call, and returns an empty page before the
// first reply. The advances, books and new-customer texts stay empty when their condition does not
// hold.
MoneyComingInPage MoneyComingInScreenState::page() const {
  if (!reply_) return {};
  const Json& sel = member(*reply_, "selections");
  const Json& totals = member(*reply_, "totals");
  const QString to = json::textAt(sel, "to_date"), asOn = json::textAt(sel, "as_on"), booksEnd = json::textAt(sel, "books_end");
  MoneyComingInPage p;
  p.window = QStringLiteral("Next %1 days").arg(json::textOf(sel, "days"));
  p.windowDays = money_coming_in::day(json::textAt(sel, "from_date")) + QStringLiteral(" to ") + money_coming_in::day(to);
  p.company = OnbLedgerName::displayCase(companyName_) + QStringLiteral(" · as on ") + OnbFmt::fullDate(std::optional<QString>(asOn));
  p.should = QStringLiteral("Should come in by ") + money_coming_in::day(to);
  p.hero = QbMoney::compact(moneyComingAmountOf(member(totals, "coming_in")));
  p.heroExact = QbMoney::exactText(member(totals, "coming_in"));
  p.customers = QStringLiteral("%1 customers").arg(json::textOf(totals, "customers"));
  p.tie = tieLine();
  if (moneyComingAmountOf(member(totals, "advances")) > 0.005)
    p.advances = QStringLiteral("Advances held %1 · net %2, as in Tally")
                     .arg(QbMoney::compact(moneyComingAmountOf(member(totals, "advances"))),
                          QbMoney::compact(moneyComingAmountOf(member(totals, "net_in_tally"))));
  // Days written as yyyyMMdd sort as text in date order: 20250328 comes before 20250401, so the
  // line is shown. The length test is needed because an empty text would also compare as earlier.
  if (booksEnd.size() == 8 && booksEnd < asOn)
    p.booksEnd = QStringLiteral("Tally entries up to ") + OnbFmt::fullDate(std::optional<QString>(booksEnd));
  // The summary sentence in three runs: the plain text between two named figures.
  p.sayDue = QbMoney::compact(moneyComingAmountOf(member(totals, "due_now"))) + QStringLiteral(" is due now");
  p.sayNext = QStringLiteral(" and %1 falls due by %2. ").arg(QbMoney::compact(moneyComingAmountOf(member(totals, "next"))), money_coming_in::day(to));
  p.sayOverdue = QbMoney::compact(moneyComingAmountOf(member(totals, "overdue"))) + QStringLiteral(" is already overdue.");
  QString& newer = p.sayNew;
  if (moneyComingAmountOf(member(totals, "new_customers_amount")) > 0.005) {
    newer = QStringLiteral(" %1 of it is from %2 customers with no paying record yet")
                .arg(QbMoney::compact(moneyComingAmountOf(member(totals, "new_customers_amount"))), json::textOf(totals, "new_customers"));
    const Json& usual = member(totals, "company_usual_days");
    // Only a whole figure is quoted: 21 and 21.0 both give "21 days", while 21.5 leaves the clause
    // out.
    if (usual.is_number_integer() || usual.is_number_unsigned() ||
        (usual.is_number_float() && usual.get<double>() == std::floor(usual.get<double>())))
      newer += QStringLiteral(", so their dates use your customers' usual %1 days").arg(qint64(usual.get<double>()));
    newer += QLatin1Char('.');
  }
  // Adds up the same parts bar() returns, so the weights there are shares of this total. Amounts
  // of 100 and 50 weigh 10000 and 5000, for a total of 15000.
  for (const auto& part : money_coming_in::barParts(totals, label(QStringLiteral("next")))) p.barTotal += double(part.weight);
  return p;
}

QVariantList MoneyComingInScreenState::bar() const {
  QVariantList out;
  if (!reply_) return out;
  for (const auto& part : money_coming_in::barParts(member(*reply_, "totals"), label(QStringLiteral("next"))))
    out << QVariantMap{{QStringLiteral("label"), part.label},
                       {QStringLiteral("amount"), part.amount},
                       {QStringLiteral("weight"), double(part.weight)},
                       {QStringLiteral("tone"), toneOf(part.tone)}};
  return out;
}

// Makes one card for each counted section, even an empty one, with only as many party rows as have
// been asked for.
QVariantList MoneyComingInScreenState::sectionCards() const {
  QVariantList out;
  if (!reply_) return out;
  const QString days = json::textOf(member(*reply_, "selections"), "days");
  for (const char* k : kCounted) {
    const QString key = QString::fromLatin1(k);
    const Json& s = sectionAt(key);
    const Json& parties = member(s, "parties");
    const int count = parties.is_array() ? int(parties.size()) : 0;
    // With 37 parties and 20 rows asked for, the card says "Showing 20 of 37" and offers more; at
    // 40 the count is cut to 37 and the offer goes away.
    const int shown = std::min(shownRows(key), count);
    QVariantList rows;
    for (int i = 0; i < shown; ++i)
      if (parties[size_t(i)].is_object()) rows << partyRow(key, parties[size_t(i)]);
    const QString explain = key == u"due_now"
                                ? QStringLiteral("From 3 days before the expected date to 10 days after it (for a due date written in "
                                                 "Tally, up to that date). Not late yet.")
                            : key == u"next" ? QStringLiteral("Expected in the next %1 days. Ask before the date comes.").arg(days)
                                             : QStringLiteral("Past the customer's usual window, or past the due date written in Tally.");
    out << QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("label"), label(key)},
                       {QStringLiteral("tone"), toneOf(key == u"due_now"  ? money_coming_in::Tone::Ink
                                                         : key == u"next" ? money_coming_in::Tone::Muted
                                                                          : money_coming_in::Tone::Danger)},
                       {QStringLiteral("count"), QStringLiteral("%1 · %2").arg(count).arg(QbMoney::compact(moneyComingAmountOf(member(s, "amount"))))},
                       {QStringLiteral("explain"), explain},
                       {QStringLiteral("rows"), rows},
                       {QStringLiteral("empty"), count == 0},
                       {QStringLiteral("showing"), QStringLiteral("Showing %1 of %2").arg(shown).arg(count)},
                       {QStringLiteral("more"), shown < count}};
  }
  return out;
}

QVariantList MoneyComingInScreenState::apartRows() const {
  QVariantList out;
  for (const QString& key : apartKeys()) {
    const Json& s = sectionAt(key);
    const Json& parties = member(s, "parties");
    out << QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("text"), QStringLiteral("%1 · %2").arg(label(key)).arg(parties.is_array() ? parties.size() : 0)},
                       {QStringLiteral("amount"), QbMoney::compact(moneyComingAmountOf(member(s, "amount")))}};
  }
  return out;
}

// Unlike the cards, this list holds all of the section's party records without paging. It is empty
// while no apart list is open.
MoneyComingInApartPage MoneyComingInScreenState::apartPage() const {
  if (apartKey_.isEmpty() || !reply_) return {};
  const Json& s = sectionAt(apartKey_);
  QVariantList rows;
  for (const Json& party : member(s, "parties"))
    if (party.is_object()) rows << partyRow(apartKey_, party);
  return {label(apartKey_), QbMoney::compact(moneyComingAmountOf(member(s, "amount"))), QbMoney::exactText(member(s, "amount")), rows};
}

// Brings the models in line with the current reply and state. The signal comes last, so a view
// that reacts to it finds the rows already replaced.
void MoneyComingInScreenState::changed() {
  const QVariantList cards = sectionCards();
  for (const QVariant& c : cards) {
    const QVariantMap card = c.toMap();
    if (CashBankRecordModel* rows = rows_.value(card.value(QStringLiteral("key")).toString()))
      setCashBankRecords(rows, card.value(QStringLiteral("rows")).toList());
  }
  setCashBankRecords(sections_, cards);
  // The maps from bar() carry no key value, so their label identifies the row.
  setCashBankRecords(bar_, bar(), "label");
  setCashBankRecords(apart_, apartRows());
  std::vector<QVariantMap> partiesApart;
  // The loop binds to a member of the returned page, which keeps that whole temporary alive until
  // the loop ends. With no apart list open nothing is added, and the call after it empties the
  // model.
  for (const QVariant& v : apartPage().rows) partiesApart.push_back(v.toMap());
  apartPageRows_->setRows(std::move(partiesApart));
  emit frameChanged();
}
