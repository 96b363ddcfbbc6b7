/*
 * Drives the ranked balance list and the evidence of one party. A new scope goes through reload(),
 * which reads again; acceptReply() turns the rows into all_, and refill() cuts these by search and
 * limit into the list model. openPartyFlow() passes the scope, route and the party's own JSON to
 * the evidence screen, which reads once and feeds its ledger story when the reply says it is
 * reconciled. Replies are cleared while a read is loading or has failed, so the getters cope with
 * having none.
 */
#include "final/customer_questions/party_balance_question_screen.h"

#include "core/reply_check.h"
#include "final/customer_questions/customer_question_screen_ids.h"
#include "final/stories/ledger_story.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;

namespace party_balance {

QString title(const PartyBalanceScope& s) {
  if (s.debitCreditors()) return QStringLiteral("Creditor debit balances");
  return s.side == QLatin1String("payable") ? QStringLiteral("Biggest payable") : QStringLiteral("Biggest receivable");
}

QString heading(const PartyBalanceScope& s) {
  if (s.debitCreditors()) return QStringLiteral("Balances in our favour");
  return s.side == QLatin1String("payable") ? QStringLiteral("Largest amount to pay") : QStringLiteral("Largest amount to collect");
}

namespace {
// Reads a count sent as a number or as text: 12 and "12" both give 12, 3.7 is cut to 3, and text
// that is not a whole number, such as "3.5", gives 0.
qint64 integerOf(const Json& v) {
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number()) return qint64(v.get<double>());
  return json::valueText(v).toLongLong();
}
}  // namespace

// Debit creditors are counted plainly: 1 gives "1 creditor · Debit balances". Otherwise the number
// of leaders picks the wording: none gives "No payable balance"; one leader with count 12 on the
// receivable side gives "12 debtors with balances"; several with tie_count 3 give "3 parties share
// the largest balance".
QString countLine(const PartyBalanceScope& s, const Json& reply) {
  const qint64 count = integerOf(member(reply, "count"));
  if (s.debitCreditors())
    return QString::number(count) + (count == 1 ? QStringLiteral(" creditor") : QStringLiteral(" creditors")) +
           QStringLiteral(" · Debit balances");
  const std::vector<Json> leaders = PartyBalanceApi::rows(member(reply, "leaders"));
  if (leaders.empty()) return QStringLiteral("No ") + s.side + QStringLiteral(" balance");
  if (leaders.size() == 1) {
    const bool payable = s.side == QLatin1String("payable");
    const QString party = count == 1 ? (payable ? QStringLiteral("creditor") : QStringLiteral("debtor"))
                                     : (payable ? QStringLiteral("creditors") : QStringLiteral("debtors"));
    return QString::number(count) + QLatin1Char(' ') + party + QStringLiteral(" with ") +
           (count == 1 ? QStringLiteral("a balance") : QStringLiteral("balances"));
  }
  return QString::number(integerOf(member(reply, "tie_count"))) + QStringLiteral(" parties share the largest balance");
}

// Either matched state gives the dated line. In any other state the reply's reason is shown, and
// the "synced entries" wording stands in when it has none.
QString verification(const Json& reply) {
  const Json& v = member(reply, "saved_verification");
  if (!v.is_object()) return {};
  if (json::oneOf(member(v, "state"), {"matched", "matched_recorded_rows"}))
    return QStringLiteral("Saved Tally balances checked at ") + OnbFmt::date(json::textAt(v, "as_on"));
  const QString reason = json::textAt(v, "reason");
  return reason.isEmpty() ? QStringLiteral("Calculated from synced entries.") : reason;
}

QString emptyText(const PartyBalanceScope& s) {
  if (s.debitCreditors()) return QStringLiteral("No creditors have a debit balance on this date.");
  return QStringLiteral("No ") + s.side + QStringLiteral(" balances on this date.");
}

}  // namespace party_balance

// The model takes its roles from the row's members and its identity from key, which must therefore
// be unique within a list. The model is a child of this object.
PartyBalanceQuestionScreenState::PartyBalanceQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<PartyBalanceRow>({{"key", &PartyBalanceRow::key},
                                                 {"name", &PartyBalanceRow::name},
                                                 {"amount", &PartyBalanceRow::amount},
                                                 {"direction", &PartyBalanceRow::direction}},
                                                [](const PartyBalanceRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PARTY BALANCE] "));
}

void PartyBalanceQuestionScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  QString asOn = text(p, "asOnYmd");
  if (asOn.isEmpty()) asOn = text(p, "toYmd");
  QString side = text(p, "side");
  // Any word but "receivable" becomes "payable", an empty one too, so chooseSide() starts from one
  // of the two sides it accepts.
  if (side != QLatin1String("receivable")) side = QStringLiteral("payable");
  setShown(true);
  open({text(p, "companyGuid"), customer_questions::dayOr(asOn), text(p, "questionId"), side}, text(p, "companyName"),
       questionRouteOf(p));
}

void PartyBalanceQuestionScreenState::open(PartyBalanceScope scope, QString companyName, CallRoutePtr route) {
  companyName_ = std::move(companyName);
  // The same scope over the same route keeps the answer, the search and the rows. The signal still
  // goes out because the company name may have changed.
  if (opened_ && scope == scope_ && route == route_) {
    emit scopeChanged();
    return;
  }
  // Must be set before reload(), as canFetch() refuses a read until then. The route too must be in
  // place, since fetch() uses it.
  opened_ = true;
  route_ = std::move(route);
  search_.clear();
  reload(std::move(scope));
}

// Stores the scope before retry(), because fetch() reads it from the member. The search is left
// alone here: a new date keeps it, while open() and chooseSide() clear it first.
void PartyBalanceQuestionScreenState::reload(PartyBalanceScope scope) {
  scope_ = std::move(scope);
  emit scopeChanged();
  retry();
}

QString PartyBalanceQuestionScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOn); }

QCoro::Task<Json> PartyBalanceQuestionScreenState::fetch() {
  // A local of this coroutine, so the API object outlives the job that runs as its member.
  const PartyBalanceApi api(route_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

// Fills all_ and rowMaps_ in step, one entry of each per row; openPartyFlow() relies on the shared
// index. The reply's order is kept, with no sorting here.
bool PartyBalanceQuestionScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  all_.clear();
  rowMaps_ = PartyBalanceApi::rows(member(reply, "rows"));
  int place = 0;
  for (const Json& r : rowMaps_) {
    const QString guid = json::textAt(r, "ledger_guid");
    // The place makes the key unique even when a ledger GUID comes twice: "abc" in the first and
    // third rows gives "abc#0" and "abc#2".
    all_.push_back({guid + QLatin1Char('#') + QString::number(place++), guid, json::textAt(r, "ledger_name"),
                    QbMoney::exactText(member(r, "display_amount")), json::valueText(member(r, "direction"))});
  }
  refill();
  emit answerChanged();
  return true;
}

void PartyBalanceQuestionScreenState::statusSettled() {
  // Every read clears the reply: the information button waits for the new one.
  if (status() == Status::Loading || status() == Status::Failed) {
    // The rows go with the reply, so an old scope's parties cannot be opened under the new one.
    // The limit returns to the first ten; the search text stays and is applied to the next rows.
    reply_.reset();
    all_.clear();
    rowMaps_.clear();
    limit_ = 10;
    refill();
  }
  emit answerChanged();
}

// "no_data" and "zero" count as answers, shown with their own wording. Another state leaves
// hasReply() true but this false, and unavailableText() then supplies the reason.
bool PartyBalanceQuestionScreenState::answerShown() const {
  return reply_ && json::oneOf(member(*reply_, "state"), {"available", "no_data", "zero"});
}

QString PartyBalanceQuestionScreenState::unavailableText() const {
  if (!reply_ || answerShown()) return {};
  const QString reason = json::textAt(*reply_, "reason");
  return reason.isEmpty() ? QStringLiteral("These balances are unavailable.") : reason;
}

QString PartyBalanceQuestionScreenState::leaderName() const {
  if (!reply_ || !sided()) return {};
  const std::vector<Json> leaders = PartyBalanceApi::rows(member(*reply_, "leaders"));
  // A tie names nobody; countLine() tells how many share the balance.
  return leaders.size() == 1 ? json::textAt(leaders[0], "ledger_name") : QString();
}

QString PartyBalanceQuestionScreenState::headlineValue() const {
  if (!reply_) return {};
  // A side's headline is the leader's amount; for debit creditors it is the total. headlineExact()
  // must choose the same field, or the two figures would disagree.
  return QbMoney::compact(QbFields::number(member(*reply_, sided() ? "leader_amount" : "total_amount")));
}

QString PartyBalanceQuestionScreenState::headlineExact() const {
  if (!reply_) return {};
  return QbMoney::exactText(member(*reply_, sided() ? "leader_amount" : "total_amount"));
}

QString PartyBalanceQuestionScreenState::basis() const {
  if (!reply_) return {};
  const Json& b = member(*reply_, "basis_line");
  // The root group stands in when the reply carries no basis text.
  return b.is_string() ? json::text(b) : json::textAt(*reply_, "root_group");
}

QString PartyBalanceQuestionScreenState::listHeading() const {
  return scope_.debitCreditors() ? QStringLiteral("Creditors · largest balance first") : QStringLiteral("Parties · largest balance first");
}

// Rebuilds the visible rows from all_ by a case-insensitive match on the name. Call it after a
// change to all_, search_ or limit_, or the model and the "more" state go stale.
void PartyBalanceQuestionScreenState::refill() {
  const QString q = search_.trimmed().toLower();
  std::vector<PartyBalanceRow> shown;
  matched_ = 0;
  for (const PartyBalanceRow& r : all_) {
    if (!q.isEmpty() && !r.name.toLower().contains(q)) continue;
    // Counts every match, also those past the limit. With 25 matches and a limit of 10, ten rows
    // are shown and matched_ ends at 25, so moreShown() is true; at a limit of 30 it is false.
    if (matched_++ < limit_) shown.push_back(r);
  }
  rows_->setRows(std::move(shown));
  emit listChanged();
}

void PartyBalanceQuestionScreenState::searchEdited(const QString& text) {
  // Kept as typed, spaces included; refill() trims its own copy, so the field does not change
  // under the user's hands.
  search_ = text;
  limit_ = 10;
  refill();
}

void PartyBalanceQuestionScreenState::showMore() {
  limit_ += 10;
  refill();
}

void PartyBalanceQuestionScreenState::chooseSide(const QString& side) {
  // Ignores the side already shown, unknown words, and the debit creditors question, which has no
  // side to choose.
  if (!sided() || side == scope_.side || (side != QLatin1String("payable") && side != QLatin1String("receivable"))) return;
  PartyBalanceScope next = scope_;
  next.side = side;
  search_.clear();
  reload(std::move(next));
}

void PartyBalanceQuestionScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[PARTY BALANCE] ")); }

QCoro::Task<void> PartyBalanceQuestionScreenState::changeDateFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickAsOn(dialogs(), scope_.asOn, QStringLiteral("Choose balance date"), route_);
  const std::optional<QString> picked = co_await std::move(job);
  // The screen may be gone after the wait, so this test must come before any use of `me`. No pick,
  // or the same day again, keeps the present answer.
  if (!ScreenState::stillShown(self) || !picked || *picked == me->scope_.asOn) co_return;
  // Copies the scope as it is after the wait, so a side changed meanwhile is kept.
  PartyBalanceScope next = me->scope_;
  next.asOn = *picked;
  me->reload(std::move(next));
}

void PartyBalanceQuestionScreenState::about() { launchAndLog(aboutFlow(), QStringLiteral("[PARTY BALANCE] ")); }

QCoro::Task<void> PartyBalanceQuestionScreenState::aboutFlow() {
  if (!reply_) co_return;
  Json info = Json::object();
  const Json& fields = member(*reply_, "field_info");
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it)
      info[it.key()] = it.value().is_object() ? it.value() : Json{{"info", it.value()}};
  auto job =
      services_->information(dialogs(), json::textAt(*reply_, "basis_line"), std::move(info), asOnLine(), title());
  // No member is used after this wait, so the flow needs no check that the screen still exists.
  co_await std::move(job);
}

void PartyBalanceQuestionScreenState::openParty(const QString& key) {
  launchAndLog(openPartyFlow(key), QStringLiteral("[PARTY BALANCE] "));
}

// Finds the party by key and sends its untouched JSON along. A key no longer in the list, after a
// new read for instance, opens nothing.
QCoro::Task<void> PartyBalanceQuestionScreenState::openPartyFlow(QString key) {
  for (size_t i = 0; i < all_.size(); ++i) {
    if (all_[i].key != key) continue;
    // The scope in force now: a changed side or date goes with the party.
    const QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid},
                        {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("asOnYmd"), scope_.asOn},
                        {QStringLiteral("questionId"), scope_.questionId},
                        {QStringLiteral("side"), scope_.side},
                        {QStringLiteral("rowJson"), QString::fromStdString(rowMaps_[i].dump())},
                        {QStringLiteral("call"), QVariant::fromValue(route_)}};
    auto job = services_->push(ScreenIds::partyBalanceEvidence, p);
    co_await std::move(job);
    co_return;
  }
}

// ---- the evidence ----------------------------------------------------------------------------------------

PartyBalanceEvidenceScreenState::PartyBalanceEvidenceScreenState(QObject* parent)
    : CustomerAnswerState(parent), story_(new LedgerStoryState(this)) {
  setLogPrefix(QStringLiteral("[PARTY BALANCE] "));
}

PartyBalanceEvidenceScreenState::~PartyBalanceEvidenceScreenState() = default;

void PartyBalanceEvidenceScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  // Parsing without exceptions: bad text gives a discarded value, which is not an object and so
  // becomes an empty row.
  Json row = Json::parse(text(p, "rowJson").toStdString(), nullptr, false);
  if (!row.is_object()) row = Json::object();
  setShown(true);
  open({text(p, "companyGuid"), text(p, "asOnYmd"), text(p, "questionId"), text(p, "side")}, text(p, "companyName"),
       std::move(row), questionRouteOf(p));
}

// A later call is ignored even for another party or date, so a different party needs a new screen
// state.
void PartyBalanceEvidenceScreenState::open(PartyBalanceScope scope, QString companyName, Json row, CallRoutePtr route) {
  // Not read again when rebuilt.
  if (opened_) return;
  opened_ = true;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  row_ = std::move(row);
  route_ = std::move(route);
  emit inputsChanged();
  retry();
}

QString PartyBalanceEvidenceScreenState::ledgerName() const { return json::textAt(row_, "ledger_name"); }

QString PartyBalanceEvidenceScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOn); }

QCoro::Task<Json> PartyBalanceEvidenceScreenState::fetch() {
  const PartyBalanceApi api(route_);
  auto job = api.evidence(scope_, json::valueText(member(row_, "ledger_guid")));
  co_return co_await std::move(job);
}

bool PartyBalanceEvidenceScreenState::acceptReply(const Json& reply) {
  // Stored first, because reconciled() below reads the member and not the argument.
  reply_ = reply;
  if (reconciled()) {
    const Json ledger = PartyBalanceApi::map(member(reply, "ledger"));
    // Debit creditors are still creditors, so they take the payable wording: a debit there reads
    // "Dr · In our favour" and not "Dr · Receivable".
    const bool payable = scope_.debitCreditors() || scope_.side == QLatin1String("payable");
    LedgerStoryInputs in;
    // The scope's JSON and the ledger GUID together tell one story from another, so the same
    // ledger on another day has another id.
    in.storyId = QString::fromStdString(scope_.request().dump()) + QLatin1Char('/') + json::valueText(member(row_, "ledger_guid"));
    in.groupings = LedgerStoryGroupings::fromJson(PartyBalanceApi::map(member(ledger, "story_views")));
    // Absent balances leave the story's pointers unset, which keeps "not given" apart from zero.
    if (const Json* o = json::present(ledger, "opening_raw")) in.openingBalance = std::make_shared<const Json>(*o);
    if (const Json* c = json::present(ledger, "closing_raw")) in.closingBalance = std::make_shared<const Json>(*c);
    in.aboveZeroLabel = payable ? QStringLiteral("Cr · Payable") : QStringLiteral("Cr · Customer credit");
    in.belowZeroLabel = payable ? QStringLiteral("Dr · In our favour") : QStringLiteral("Dr · Receivable");
    in.signNote = payable ? QStringLiteral("+ increases payable · − reduces payable")
                          : QStringLiteral("+ increases receivable · − reduces receivable");
    in.initialView = QStringLiteral("voucher");
    QPointer<PartyBalanceEvidenceScreenState> self(this);
    // The guarded pointer turns a voucher press after this screen's end into nothing; a bare
    // `this` would dangle.
    in.onVoucher = [self](const Json& row) {
      if (self) self->openVoucher(row);
    };
    story_->setInputs(std::move(in));
  }
  emit answerChanged();
  return true;
}

void PartyBalanceEvidenceScreenState::statusSettled() {
  if (status() == Status::Loading || status() == Status::Failed) reply_.reset();
  emit answerChanged();
}

QString PartyBalanceEvidenceScreenState::entriesLine() const {
  // Needs exactly "available", as detail_from is read for the start of the range. The end is the
  // scope's own date.
  if (!reply_ || !json::textIs(*reply_, "state", QStringLiteral("available"))) return {};
  return QStringLiteral("Entries: ") + OnbFmt::date(json::textAt(*reply_, "detail_from")) + QStringLiteral(" to ") +
         OnbFmt::date(scope_.asOn);
}

QString PartyBalanceEvidenceScreenState::unavailableText() const {
  if (!reply_ || !json::textIs(*reply_, "state", QStringLiteral("unavailable"))) return {};
  const QString reason = json::textAt(*reply_, "reason");
  return reason.isEmpty() ? QStringLiteral("This balance evidence is unavailable.") : reason;
}

// Decides whether the story receives inputs. It needs a true boolean: a missing ledger, a missing
// flag or the text "true" all count as not reconciled.
bool PartyBalanceEvidenceScreenState::reconciled() const {
  if (!reply_ || json::textIs(*reply_, "state", QStringLiteral("unavailable"))) return false;
  const Json& r = member(member(*reply_, "ledger"), "reconciled");
  return r.is_boolean() && r.get<bool>();
}

void PartyBalanceEvidenceScreenState::openVoucher(const Json& row) {
  VoucherDrilldownOptions options;
  // The drilldown gets the route the evidence came through.
  options.snapshotRpc = route_;
  launchAndLog(services_->voucher(QPointer<QObject>(this),
                                  {scope_.companyGuid, companyName_, json::valueText(member(row, "voucher_guid"))},
                                  std::move(options)),
               QStringLiteral("[PARTY BALANCE] "));
}
