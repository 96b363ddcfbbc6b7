/*
 * Holds one ledger closing or period question for a page and derives its texts from the last
 * accepted reply. The inputs sit in ask_ and route_; a change to them that matters goes through
 * retry(), fetch() and acceptReply(), which stores the reply the getters read.
 * ledger_closing::load() has already checked that reply, so the getters and the two door flows
 * lean on its guarantees. Those flows open other pages with the reply's ledger name and start day.
 */
#include "final/customer_questions/ledger_closing_question_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;

LedgerClosingQuestionScreenState::LedgerClosingQuestionScreenState(QObject* parent) : CustomerAnswerState(parent) {
  setLogPrefix(QStringLiteral("[LEDGER CLOSING] "));
}

void LedgerClosingQuestionScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  LedgerClosingAsk ask;
  ask.companyGuid = text(p, "companyGuid");
  ask.ledgerGuid = text(p, "ledgerGuid");
  ask.date = customer_questions::dayOr(text(p, "toYmd"));
  ask.questionId = text(p, "listingId");
  // The measure decides the type of question: without one this is a closing question, and fromYmd
  // is ignored even if it was given.
  if (const QString m = text(p, "measure"); !m.isEmpty()) {
    ask.measure = m;
    ask.fromDate = text(p, "fromYmd");
  }
  setShown(true);
  // A non-empty label takes precedence over the ledger's name.
  open(std::move(ask), text(p, "companyName"), text(p, "label").isEmpty() ? text(p, "ledgerName") : text(p, "label"),
       text(p, "title"), questionRouteOf(p));
}

void LedgerClosingQuestionScreenState::open(LedgerClosingAsk ask, QString companyName, QString ledgerName, QString title,
                                            CallRoutePtr route) {
  // The same settings keep the answer; others (another ledger, date, measure, question or call) read again.
  const bool same = opened_ && ask.companyGuid == ask_.companyGuid && ask.ledgerGuid == ask_.ledgerGuid &&
                    ask.date == ask_.date && ask.fromDate == ask_.fromDate && ask.measure == ask_.measure &&
                    ask.questionId == ask_.questionId && route == route_;
  // These captions are taken even when the question is the same, because they play no part in the
  // read.
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  title_ = std::move(title);
  // The comparison is with the inputs in force, including a date the user has since moved. Opening
  // again with the first day after such a move therefore reads again for that first day.
  if (same) {
    emit inputsChanged();
    return;
  }
  opened_ = true;
  ask_ = std::move(ask);
  route_ = std::move(route);
  // The date reads must use the same route as the question, so this is rebuilt whenever the route
  // is set.
  dates_ = std::make_shared<FinalDateApi>(route_);
  // A period picked for the earlier question would otherwise still be returned by selection().
  chosen_.reset();
  emit inputsChanged();
  retry();
}

QString LedgerClosingQuestionScreenState::ledgerName() const { return OnbLedgerName::displayCase(ledgerName_); }

QString LedgerClosingQuestionScreenState::asOnText() const { return QStringLiteral("As on ") + OnbFmt::date(ask_.date); }

FinalDateSelection LedgerClosingQuestionScreenState::selection() const {
  if (chosen_) return finalSelectionFromMap(*chosen_);
  FinalDateSelection s;
  // Without a start day both ends are the balance date, so a closing on "20250331" gives a range
  // of that one day.
  s.fromYmd = ask_.fromDate.value_or(ask_.date);
  s.toYmd = ask_.date;
  s.label = QStringLiteral("Custom range");
  s.key = QStringLiteral("custom");
  s.includesFuture = false;
  return s;
}

QCoro::Task<Json> LedgerClosingQuestionScreenState::fetch() {
  auto job = ledger_closing::load(route_, ask_);
  co_return co_await std::move(job);
}

bool LedgerClosingQuestionScreenState::acceptReply(const Json& reply) {
  // Unavailable replies are stored too, since unavailableText() takes its reason from here.
  reply_ = reply;
  emit answerChanged();
  return true;
}

void LedgerClosingQuestionScreenState::statusSettled() {
  // With the reply gone the getters return empty text, so an old figure is not shown beside a new
  // date while loading or after a failure.
  if (status() == Status::Failed || status() == Status::Loading) reply_.reset();
  emit answerChanged();
}

QString LedgerClosingQuestionScreenState::balanceLabel() const { return reply_ ? json::textAt(*reply_, "balance_label") : QString(); }

QString LedgerClosingQuestionScreenState::figureCompact() const {
  return reply_ ? QbMoney::compact(QbFields::number(member(*reply_, "display_amount"))) : QString();
}

QString LedgerClosingQuestionScreenState::figureExact() const {
  return reply_ ? QbMoney::exactText(member(*reply_, "display_amount")) : QString();
}

QString LedgerClosingQuestionScreenState::sideWord() const {
  if (!reply_ || !json::present(*reply_, "direction")) return {};
  // check() lets through only Dr or Cr, so whatever is not Dr here is Cr.
  return json::textIs(*reply_, "direction", QStringLiteral("Dr")) ? QStringLiteral("Debit") : QStringLiteral("Credit");
}

QString LedgerClosingQuestionScreenState::unavailableText() const {
  // Empty both before a reply and for an available one; the stock sentence appears only when the
  // reply gives no reason.
  if (!reply_ || available()) return {};
  const QString reason = json::textAt(*reply_, "reason");
  return reason.isEmpty() ? QStringLiteral("This ledger answer is unavailable.") : reason;
}

QString LedgerClosingQuestionScreenState::basisLine() const {
  // For this one basis the line is left off the page, though aboutFlow() still passes it to the
  // information sheet.
  if (!reply_ || !member(*reply_, "basis_line").is_string() || json::textIs(*reply_, "basis", QStringLiteral("saved_tally_closing")))
    return {};
  return json::textAt(*reply_, "basis_line");
}

QString LedgerClosingQuestionScreenState::fromLine() const {
  if (!reply_ || !member(*reply_, "accumulation_from").is_string()) return {};
  return QStringLiteral("From ") + OnbFmt::date(json::textAt(*reply_, "accumulation_from"));
}

namespace {
// The same test as in check(), so a door that counts as open here has had its kind and start day
// checked.
bool doorOpen(const Json& reply, const char* door) {
  const Json& on = member(member(reply, door), "available");
  return on.is_boolean() && on.get<bool>();
}
}  // namespace

QString LedgerClosingQuestionScreenState::snapshotLabel() const {
  // available() is tested first because the door is read through *reply_.
  if (!available() || !doorOpen(*reply_, "snapshot")) return {};
  // check() allows an open door only the kinds customer and cash_bank, so two labels are enough.
  return json::textIs(member(*reply_, "snapshot"), "kind", QStringLiteral("customer")) ? QStringLiteral("Open customer snapshot")
                                                                                       : QStringLiteral("Open cash / bank snapshot");
}

bool LedgerClosingQuestionScreenState::fullLedger() const { return available() && doorOpen(*reply_, "full_ledger"); }

bool LedgerClosingQuestionScreenState::hasInformation() const {
  if (!reply_) return false;
  const Json& info = member(*reply_, "information");
  return info.is_object() && !info.empty();
}

void LedgerClosingQuestionScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[LEDGER CLOSING] ")); }

// Moves only the date and leaves any start day alone. Nothing is read if the page is gone, the
// dialog was dismissed or the same day was picked.
QCoro::Task<void> LedgerClosingQuestionScreenState::changeDateFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickAsOn(dialogs(), ask_.date, QStringLiteral("Choose balance date"), route_);
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked || *picked == me->ask_.date) co_return;
  me->ask_.date = *picked;
  emit me->inputsChanged();
  me->retry();
}

void LedgerClosingQuestionScreenState::changePeriod(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  // Has to be worked out before ask_ is overwritten below. Picking a differently labelled period
  // with the same two days stores the choice for selection() but keeps the answer.
  const bool moved = s.fromYmd != ask_.fromDate.value_or(QString()) || s.toYmd != ask_.date;
  chosen_ = map;
  ask_.fromDate = s.fromYmd;
  ask_.date = s.toYmd;
  emit inputsChanged();
  if (moved) retry();
}

void LedgerClosingQuestionScreenState::attachPeriodControl(QObject* control) {
  // An object of another type, or null, is ignored. The control gets a plain pointer, while dates_
  // keeps the ownership.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

void LedgerClosingQuestionScreenState::openSnapshot() { launchAndLog(openSnapshotFlow(), QStringLiteral("[LEDGER CLOSING] ")); }

QCoro::Task<void> LedgerClosingQuestionScreenState::openSnapshotFlow() {
  if (!available()) co_return;
  const Json reply = *reply_;
  const QString name = json::textAt(member(reply, "identity"), "ledger_name");
  const QString from = json::textAt(reply, "detail_from");
  // These parameters go to either snapshot page; what differs between the two is added further
  // down.
  QVariantMap p{{QStringLiteral("companyGuid"), ask_.companyGuid}, {QStringLiteral("ledgerGuid"), ask_.ledgerGuid},
                {QStringLiteral("fromDate"), from},               {QStringLiteral("toDate"), ask_.date},
                {QStringLiteral("companyName"), companyName_},    {QStringLiteral("call"), QVariant::fromValue(route_)}};
  if (json::textIs(member(reply, "snapshot"), "kind", QStringLiteral("customer"))) {
    p.insert(QStringLiteral("customerName"), name);
    auto job = services_->push(ScreenIds::customerSnapshot, p);
    co_await std::move(job);
    // Ends the flow here, so the cash and bank page is not pushed after the customer page.
    co_return;
  }
  p.insert(QStringLiteral("ledgerName"), name);
  p.insert(QStringLiteral("fullLedger"), false);
  p.insert(QStringLiteral("periodApi"), true);
  auto job = services_->push(ScreenIds::cashBankLedgerSnapshot, p);
  co_await std::move(job);
}

void LedgerClosingQuestionScreenState::openLedger() { launchAndLog(openLedgerFlow(), QStringLiteral("[LEDGER CLOSING] ")); }

QCoro::Task<void> LedgerClosingQuestionScreenState::openLedgerFlow() {
  // fullLedger() includes available(), so the reply can be read below without another test.
  if (!fullLedger()) co_return;
  const QVariantMap p{{QStringLiteral("companyGuid"), ask_.companyGuid},
                      {QStringLiteral("companyName"), companyName_},
                      {QStringLiteral("ledgerGuid"), ask_.ledgerGuid},
                      {QStringLiteral("ledgerName"), json::textAt(member(*reply_, "identity"), "ledger_name")},
                      {QStringLiteral("fromYmd"), json::textAt(*reply_, "detail_from")},
                      {QStringLiteral("toYmd"), ask_.date},
                      {QStringLiteral("sourceLabel"), title_},
                      {QStringLiteral("movementLedger"), false}};
  auto job = services_->push(ScreenIds::universalLedgerDrilldown, p);
  co_await std::move(job);
}

void LedgerClosingQuestionScreenState::about() { launchAndLog(aboutFlow(), QStringLiteral("[LEDGER CLOSING] ")); }

QCoro::Task<void> LedgerClosingQuestionScreenState::aboutFlow() {
  // Unlike the date change, this needs a reply: the sheet's basis text and notes both come from
  // it.
  if (!reply_) co_return;
  Json info = Json::object();
  const Json& given = member(*reply_, "information");
  // Each note is wrapped in an object under "info", and without notes the sheet gets an empty
  // object.
  if (given.is_object())
    for (auto it = given.begin(); it != given.end(); ++it) info[it.key()] = Json{{"info", it.value()}};
  // A period question shows its whole window on the second line, a closing only its "As on" day.
  const QString second = period() ? OnbFmt::window(ask_.fromDate, ask_.date) : asOnText();
  auto job = services_->information(dialogs(), json::textAt(*reply_, "basis_line"), std::move(info), second, title_);
  co_await std::move(job);
}
