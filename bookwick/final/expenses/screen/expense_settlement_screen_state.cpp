/*
 * Shows booked expenses against what was paid for them, on three levels. The company page asks the
 * server for one period and lists expense heads; a tap hands that head's part of the answer to a
 * head page, which in turn hands a party's part to a party page, so the lower levels make no
 * answer call of their own. Free functions turn the JSON into rows and a summary, and rebuild()
 * puts these into the models whenever the phase, answer or item has changed. Row keys are built
 * from ids in the JSON, and taps find their way back to the data by building the same keys again.
 */
#include "final/expenses/screen/expense_settlement_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/question_call_route.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"

#include <QPointer>
#include <QStringList>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace settlement_screen {

// Folds three cases into nullptr: the parent is no object, the key is missing, or its value is
// null. The pointer leads into `map`, so it is good only while `map` lives unchanged.
const Json* stAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
// A number yields an empty text here; stKeyText is the one to use where an id may arrive as a
// number.
QString stTextAtKey(const Json& map, const char* key) {
  const Json* v = stAt(map, key);
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}
// A key's text: a text as is, a number in its text form.
QString stKeyText(const Json& map, const char* key) {
  // Booking keys are built with this both when rows are made and in findBooking, so an id sent as
  // a number still matches its row.
  const Json* v = stAt(map, key);
  if (!v) return {};
  return v->is_string() ? QString::fromStdString(v->get<std::string>()) : json::textForm(*v);
}

// Money lines and sentences carry the same four keys, so a view can read either kind and tell them
// apart by "money".
QVariantMap stMoney(const QString& label, const Json& item, const char* key) {
  return {{u"money"_s, true}, {u"label"_s, label}, {u"amount"_s, expenseSettlementMoney(item, key)}, {u"text"_s, QString()}};
}
QVariantMap stSentence(const QString& text) {
  return {{u"money"_s, false}, {u"label"_s, QString()}, {u"amount"_s, QString()}, {u"text"_s, text}};
}
// While part of the amount is still unmatched, the unpaid figure covers only what has been
// identified, and the label says so.
QString stUnpaidLabel(const Json& item) { return expensePartlyMatched(item) ? u"Unpaid identified"_s : u"Unpaid to party"_s; }
void stPaidPair(QVariantList& lines, const Json& item) {
  lines << stMoney(u"Paid incl. TDS"_s, item, "settled_paid") << stMoney(stUnpaidLabel(item), item, "proved_unpaid");
}

const QString kStVoucherFailed = u"This voucher could not open. Please try again."_s;

// A missing property or one of another type gives null, which open() turns into the Failed phase
// when it concerns "item".
std::shared_ptr<const Json> stJsonOf(const QVariant& v) {
  if (v.canConvert<std::shared_ptr<const Json>>()) return v.value<std::shared_ptr<const Json>>();
  return nullptr;
}

// Marks the first row of a card with its title and the last as its end.
void stAsCard(std::vector<ExpenseSettlementRow>& into, std::vector<ExpenseSettlementRow> rows, const QString& title) {
  // An empty group adds nothing, so its title never appears without rows; front() and back() below
  // also need at least one row.
  if (rows.empty()) return;
  rows.front().cardTitle = title;
  rows.back().cardEnd = true;
  // With three rows, the first gets the title, the second and third a divider, and the third the
  // card end. A single row gets both title and end.
  for (std::size_t i = 1; i < rows.size(); ++i) rows[i].divided = true;
  for (ExpenseSettlementRow& r : rows) into.push_back(std::move(r));
}

// The order here is the order on screen. A fully matched booking with a party and no deductions
// gives four lines: the dated booked amount, the party, the paid amount and the unpaid amount.
QVariantList stBookingLines(const Json& b) {
  QVariantList lines;
  lines << stMoney(expenseBookingDate(stTextAtKey(b, "booking_date")), b, "booked");
  if (const QString party = stTextAtKey(b, "booking_party_name"); !party.isEmpty()) lines << stSentence(party);
  stPaidPair(lines, b);
  // The paid line above already includes tax deducted, so these two lines split that figure and
  // are not added to it. Without deductions the split would say nothing new.
  if (expenseAmountNonZero(b, "deductions"))
    lines << stMoney(u"Bank / cash payment"_s, b, "proved_paid") << stMoney(u"TDS / tax deducted"_s, b, "deductions");
  if (expensePartlyMatched(b))
    lines << stMoney(u"Still to be matched"_s, b, "unallocated_booked") << stSentence(expenseSettlementReason(stTextAtKey(b, "reason")));
  return lines;
}

// Lists the vouchers that settled the booking, leaving out the booking's own voucher and empty
// ids. For own "A" and a list of "A", "", "B", "C", the result is B with "-link-0" and C with
// "-link-1".
QVariantList stBookingLinks(const Json& b, const QString& key) {
  QVariantList out;
  const QString own = stTextAtKey(b, "voucher_guid");
  if (const Json* links = stAt(b, "settlement_voucher_guids"); links && links->is_array()) {
    int n = 0;
    for (const Json& g : *links) {
      if (!g.is_string()) continue;
      const QString guid = QString::fromStdString(g.get<std::string>());
      if (guid == own || guid.isEmpty()) continue;
      // The number advances only for kept links, and it keeps keys distinct even if the same guid
      // is listed twice.
      out << QVariantMap{{u"key"_s, key + u"-link-"_s + QString::number(n++)}, {u"guid"_s, guid}};
    }
  }
  return out;
}

// With `owner` (the map `b` lies in), the lines and links are left to be worded when read.
ExpenseSettlementRow stBookingRow(const Json& b, const std::shared_ptr<const Json>& owner) {
  using Kind = ExpenseSettlementScreenState::RowKind;
  ExpenseSettlementRow r;
  r.kind = int(Kind::BookingRow);
  r.key = u"booking-"_s + stKeyText(b, "expense_entry_id");
  const QString type = stTextAtKey(b, "voucher_type");
  r.title = (type.isEmpty() ? u"Voucher"_s : type) + u' ' + stKeyText(b, "voucher_number");
  // Without a voucher guid there is nothing to open, so tapRow ignores the row.
  r.tappable = !stTextAtKey(b, "voucher_guid").isEmpty();
  const QString narration = stTextAtKey(b, "narration").trimmed();
  if (!narration.isEmpty()) r.narration = u"Narration: "_s + narration;
  if (owner) {
    // This shared pointer points at `b` but shares ownership of the whole `owner` document.
    // Nothing is copied, and the row keeps the document alive; `b` must therefore really lie
    // inside `*owner`.
    r.booking = std::shared_ptr<const Json>(owner, &b);
  } else {
    r.lines = stBookingLines(b);
    r.links = stBookingLinks(b, r.key);
  }
  return r;
}

}  // namespace settlement_screen

using namespace settlement_screen;

// A missing "heads" or one that is not an array gives no rows and so no card.
std::vector<ExpenseSettlementRow> expenseSettlementHeadRows(const Json& answer) {
  std::vector<ExpenseSettlementRow> rows;
  const Json* heads = stAt(answer, "heads");
  if (!heads || !heads->is_array()) return rows;
  for (const Json& h : *heads) {
    ExpenseSettlementRow r;
    r.kind = int(ExpenseSettlementScreenState::RowKind::HeadRow);
    // tapRow rebuilds this key from the same prefix and "ledger_guid"; change both together or a
    // tap finds no head.
    r.key = u"expense-settlement-"_s + stKeyText(h, "ledger_guid");
    r.title = stTextAtKey(h, "name");
    r.tappable = true;
    r.lines << stMoney(u"Booked"_s, h, "booked");
    stPaidPair(r.lines, h);
    if (expensePartlyMatched(h)) r.lines << stSentence(u"Payment matching pending"_s);
    rows.push_back(std::move(r));
  }
  std::vector<ExpenseSettlementRow> out;
  stAsCard(out, std::move(rows), u"Head-wise bookings"_s);
  return out;
}

// A row made with an owner has empty `lines` and words them afresh at each call; other rows return
// the lines stored when they were built.
QVariantList expenseSettlementRowLines(const ExpenseSettlementRow& row) {
  return row.booking ? stBookingLines(*row.booking) : row.lines;
}

// The model role and tapLink both read links through here, so they see the same list for either
// kind of row.
QVariantList expenseSettlementRowLinks(const ExpenseSettlementRow& row) {
  return row.booking ? stBookingLinks(*row.booking, row.key) : row.links;
}

// Builds up to three cards in a fixed order: parties, bookings paid directly, and bookings whose
// party is not recorded. Groups without rows leave no card.
std::vector<ExpenseSettlementRow> expenseSettlementPartyRows(const Json& head, const std::shared_ptr<const Json>& owner) {
  const ExpenseHeadGroups g = expenseHeadGroups(head);
  std::vector<ExpenseSettlementRow> parties, direct, loose, out;
  for (const Json* p : g.parties) {
    ExpenseSettlementRow r;
    r.kind = int(ExpenseSettlementScreenState::RowKind::PartyRow);
    const QString guid = stTextAtKey(*p, "party_guid");
    // A party without a guid gets the fixed word "unidentified", giving
    // "expense-party-unidentified". tapRow uses the same word when it looks the party up.
    r.key = u"expense-party-"_s + (guid.isEmpty() ? u"unidentified"_s : guid);
    r.title = stTextAtKey(*p, "name");
    r.tappable = true;
    r.lines << stMoney(u"Booked"_s, *p, "booked");
    stPaidPair(r.lines, *p);
    if (expensePartlyMatched(*p)) r.lines << stMoney(u"Still to be matched"_s, *p, "unallocated_booked");
    parties.push_back(std::move(r));
  }
  for (const Json* b : g.direct) direct.push_back(stBookingRow(*b, owner));
  for (const Json* b : g.loose) loose.push_back(stBookingRow(*b, owner));
  stAsCard(out, std::move(parties), u"Party-wise bookings"_s);
  stAsCard(out, std::move(direct), u"Directly paid · no party booked"_s);
  stAsCard(out, std::move(loose), u"Party not recorded"_s);
  return out;
}

// Entries that are not objects are skipped, and a party without a "rows" array gives an empty
// list.
std::vector<ExpenseSettlementRow> expenseSettlementBookingRows(const Json& party, const std::shared_ptr<const Json>& owner) {
  std::vector<ExpenseSettlementRow> rows, out;
  if (const Json* list = stAt(party, "rows"); list && list->is_array())
    for (const Json& b : *list)
      if (b.is_object()) rows.push_back(stBookingRow(b, owner));
  stAsCard(out, std::move(rows), u"Bookings and payments"_s);
  return out;
}

// Gathers the figures for the top of a page. `hero` is true on the company page, which also gets
// the booked amount as a number beside its text.
ExpenseSettlementSummary expenseSettlementSummary(const Json& item, bool hero) {
  const Json* booked = stAt(item, "booked");
  ExpenseSettlementSummary s;
  s.hero = hero;
  // The number is set only when the amount passes the decimal check; a text such as "1250.50" then
  // becomes 1250.5. Otherwise hasHeroValue is not set here, while the worded amounts below are
  // still filled.
  if (hero && expenseSettlementDecimal(booked)) {
    s.hasHeroValue = true;
    s.heroValue = booked->is_number() ? booked->get<double>() : QString::fromStdString(booked->get<std::string>()).toDouble();
  }
  s.booked = expenseSettlementMoney(item, "booked");
  s.paid = expenseSettlementMoney(item, "settled_paid");
  s.unpaidLabel = stUnpaidLabel(item);
  s.unpaid = expenseSettlementMoney(item, "proved_unpaid");
  s.matching = expensePartlyMatched(item);
  s.unmatched = expenseSettlementMoney(item, "unallocated_booked");
  s.split = expenseAmountNonZero(item, "deductions");
  s.proved = expenseSettlementMoney(item, "proved_paid");
  s.deductions = expenseSettlementMoney(item, "deductions");
  return s;
}

// Most roles read a field of the row. "lines" and "links" name functions instead, so booking rows
// that hold a pointer into the answer are worded when the role is read.
ExpenseSettlementScreenState::ExpenseSettlementScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ExpenseSettlementRow>({{"key", &ExpenseSettlementRow::key},
                                                      {"kind", &ExpenseSettlementRow::kind},
                                                      {"cardTitle", &ExpenseSettlementRow::cardTitle},
                                                      {"cardEnd", &ExpenseSettlementRow::cardEnd},
                                                      {"divided", &ExpenseSettlementRow::divided},
                                                      {"title", &ExpenseSettlementRow::title},
                                                      {"tappable", &ExpenseSettlementRow::tappable},
                                                      {"narration", &ExpenseSettlementRow::narration},
                                                      {"lines", &expenseSettlementRowLines},
                                                      {"links", &expenseSettlementRowLinks}},
                                                     [](const ExpenseSettlementRow& r) { return r.key; }, this)),
      actions_(QbBarAction::model(this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

ExpenseSettlementScreenState::~ExpenseSettlementScreenState() = default;

KeyedListModelBase* ExpenseSettlementScreenState::rows() const { return rows_; }
KeyedListModelBase* ExpenseSettlementScreenState::actions() const { return actions_; }
const std::vector<ExpenseSettlementRow>& ExpenseSettlementScreenState::rowList() const { return rows_->rows(); }

void ExpenseSettlementScreenState::open(const QVariantMap& p) {
  // Has to come before read(), which drops its reply when the page is not shown.
  setShown(true);
  const QString company = p.value(u"companyGuid"_s).toString(), from = p.value(u"fromYmd"_s).toString(),
                to = p.value(u"toYmd"_s).toString();
  const QString level = p.value(u"level"_s).toString();
  // Head and party pages keep the item of their first opening; later calls leave them as they are.
  if (opened_) {
    // A new set of inputs reads again only when the company or a date changed.
    if (level_ != Level::Company || (company == companyGuid_ && from == inputFrom_ && to == inputTo_)) return;
  }
  opened_ = true;
  // Any other text, an empty one included, means the company level.
  level_ = level == u"head" ? Level::Head : level == u"party" ? Level::Party : Level::Company;
  route_ = routeOfCall(p.value(u"call"_s));
  reportId_ = p.value(u"listingId"_s).toString();
  wording_ = p.value(u"wording"_s).toString();
  tags_ = stJsonOf(p.value(u"tags"_s));
  companyGuid_ = company;
  companyName_ = p.value(u"companyName"_s).toString();
  // The opening dates are kept apart from period_, which applyPeriod changes. Opening again with
  // the same dates therefore does not undo a period picked on the page.
  inputFrom_ = from;
  inputTo_ = to;
  headName_ = p.value(u"headName"_s).toString();
  period_ = FinalDateSelection{};
  period_.fromYmd = from;
  period_.toYmd = to;
  if (level_ == Level::Company) {
    Q_EMIT frameChanged();
    launchAndLog(read(), u"[EXPENSES] "_s);
    return;
  }
  // The lower levels show what the page above handed over. Without an object there is nothing to
  // show and no call to repeat, so the phase is Failed.
  item_ = stJsonOf(p.value(u"item"_s));
  subjectName_ = item_ ? stTextAtKey(*item_, "name") : QString();
  phase_ = item_ && item_->is_object() ? Phase::Ready : Phase::Failed;
  Q_EMIT frameChanged();
  rebuild();
}

// Fetches the company answer for the current period. It clears the old answer first, so the page
// never shows one period's figures under another period's dates while waiting.
QCoro::Task<void> ExpenseSettlementScreenState::read() {
  // The page can be destroyed while the call is under way, so after the await members are reached
  // only once this pointer has been tested.
  QPointer<ExpenseSettlementScreenState> self(this);
  // If the period changes during read 1, read 2 raises the counter to 2. The late reply of read 1
  // still holds n = 1 and is dropped.
  const quint64 n = ++counter_;
  phase_ = Phase::Loading;
  answer_.reset();
  // Shown through the base's flag too: what waits on a page (its loading look, a walk over it) waits on it.
  setLoading(true);
  rebuild();
  // Taken before the await, so the reply is checked against what was asked even if the period has
  // moved on since.
  const ExpenseSettlementScope scope{reportId_, companyGuid_, period_.fromYmd, period_.toYmd, tags_};
  Json request{{"report_id", json::toStd(reportId_)},
               {"company_guid", json::toStd(companyGuid_)},
               {"from_date", json::toStd(period_.fromYmd)},
               {"to_date", json::toStd(period_.toYmd)}};
  std::shared_ptr<const Json> got;
  try {
    auto job = orCloud(route_)->call(u"getFinalBusinessQuestion"_s, std::move(request));
    Json reply = co_await std::move(job);
    if (self && self->isShown() && self->counter_ == n) {
      // Stands inside the try block: if the check throws, `got` stays null and the page ends in
      // Failed, just as after a failed call.
      expenseSettlementCheck(reply, scope);
      got = std::make_shared<const Json>(std::move(reply));
    }
  } catch (const std::exception& e) {
    // The page shows its own sentence; the cause goes to the log.
    vlog::print(u"[EXPENSES] booked against paid: "_s + QString::fromUtf8(e.what()));
  }
  // A read overtaken by a newer one leaves without touching the loading flag, because the newer
  // read is still using it.
  if (!self || !self->isShown() || self->counter_ != n) co_return;
  self->setLoading(false);
  self->answer_ = std::move(got);
  // An unavailable answer is kept, not discarded, since messageText() takes its reason from it.
  self->phase_ = !self->answer_                                           ? Phase::Failed
                 : stTextAtKey(*self->answer_, "state") == u"unavailable" ? Phase::Unavailable
                                                                         : Phase::Ready;
  self->rebuild();
}

// Does nothing on head and party pages, which have no read to repeat.
void ExpenseSettlementScreenState::retry() {
  if (level_ == Level::Company) launchAndLog(read(), u"[EXPENSES] "_s);
}

void ExpenseSettlementScreenState::applyPeriodMap(const QVariantMap& period) {
  launchAndLog(applyPeriod(finalSelectionFromMap(period)), u"[EXPENSES] "_s);
}

// Reads again only on the company page and only when a date differs. frameChanged goes out before
// the read, so the new dates show during loading.
QCoro::Task<void> ExpenseSettlementScreenState::applyPeriod(FinalDateSelection period) {
  if (level_ != Level::Company) co_return;
  if (period.fromYmd == period_.fromYmd && period.toYmd == period_.toYmd) co_return;
  period_ = std::move(period);
  Q_EMIT frameChanged();
  co_await read();
}

QString ExpenseSettlementScreenState::title() const {
  switch (level_) {
    case Level::Company: return u"Expenses"_s;
    case Level::Head: return u"Expense head"_s;
    case Level::Party: return u"Party bookings"_s;
  }
  return {};
}

QString ExpenseSettlementScreenState::periodText() const { return OnbFmt::window(period_.fromYmd, period_.toYmd); }
FinalDateSelection ExpenseSettlementScreenState::selection() const { return period_; }

// Empty while loading and when ready, and also if an unavailable answer carries no reason text.
QString ExpenseSettlementScreenState::messageText() const {
  if (phase_ == Phase::Failed) return u"Expense payment status could not be read."_s;
  if (phase_ == Phase::Unavailable && answer_) return stTextAtKey(*answer_, "reason");
  return {};
}

void ExpenseSettlementScreenState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  Q_EMIT layoutChanged();
}

// Derives the summary, empty text, rows and actions from the level, phase, answer and item. Call
// it after those are set; it reads them and does not change them.
void ExpenseSettlementScreenState::rebuild() {
  std::vector<ExpenseSettlementRow> rows;
  std::vector<QbBarAction> actions;
  // Cleared first, so Loading, Failed and Unavailable leave no figures behind from an earlier
  // answer.
  summary_ = {};
  emptyText_.clear();
  if (level_ == Level::Company) {
    if (answer_) {
      // stAt goes first because operator[] on a const JSON object must not be used with a key that
      // is absent.
      if (stAt(*answer_, "export") && (*answer_)["export"].is_object())
        actions.push_back({u"expense-settlement-export"_s, u"Export exact figures"_s, u"share"_s});
      actions.push_back({u"expense-settlement-info"_s, u"What is counted?"_s, u"info"_s});
    }
    // The actions above depend on the answer alone, so an unavailable answer still offers "What is
    // counted?". On this level Ready implies an answer, as read() sets it only then.
    if (phase_ == Phase::Ready) {
      summary_ = expenseSettlementSummary(*answer_, true);
      const Json* count = stAt(*answer_, "booking_count");
      // Only a numeric zero counts as no bookings. A count that is missing or sent as text falls
      // through to the head rows.
      if (count && count->is_number() && count->get<double>() == 0)
        emptyText_ = u"No expense bookings in this period."_s;
      else
        rows = expenseSettlementHeadRows(*answer_);
    }
  } else if (phase_ == Phase::Ready) {
    // item_ can be read without a test here, since open() sets Ready on these levels only for an
    // item that is an object.
    summary_ = expenseSettlementSummary(*item_, false);
    // A party's thousands of bookings: only the rows a view shows word their lines.
    rows = level_ == Level::Head ? expenseSettlementPartyRows(*item_, item_) : expenseSettlementBookingRows(*item_, item_);
  }
  rows_->setRows(std::move(rows));
  actions_->setRows(std::move(actions));
  Q_EMIT answerChanged();
}

// Booking rows open their voucher; head and party rows open the next level down. Unknown keys and
// rows that are not tappable are ignored.
void ExpenseSettlementScreenState::tapRow(const QString& key) {
  const auto& list = rows_->rows();
  const auto it = std::find_if(list.begin(), list.end(), [&](const ExpenseSettlementRow& r) { return r.key == key; });
  if (it == list.end() || !it->tappable) return;
  // Rebuilds each entry's row key and returns the first that matches. The word for a missing id
  // applies to parties only, as in expenseSettlementPartyRows.
  const auto find = [](const Json* items, const char* idKey, const QString& id, const QString& prefix) -> const Json* {
    if (!items || !items->is_array()) return nullptr;
    for (const Json& m : *items) {
      const QString own = stTextAtKey(m, idKey);
      if (prefix + (own.isEmpty() && QLatin1String(idKey) == u"party_guid" ? u"unidentified"_s : own) == id) return &m;
    }
    return nullptr;
  };
  if (it->kind == int(RowKind::BookingRow)) {
    if (const Json* b = findBooking(key)) launchAndLog(openVoucher(stTextAtKey(*b, "voucher_guid")), u"[EXPENSES] "_s);
    return;
  }
  const bool head = it->kind == int(RowKind::HeadRow);
  const Json* map = head ? (answer_ ? find(stAt(*answer_, "heads"), "ledger_guid", key, u"expense-settlement-"_s) : nullptr)
                         : (item_ ? find(stAt(*item_, "parties"), "party_guid", key, u"expense-party-"_s) : nullptr);
  if (!map || !services_.open) return;
  // The child page gets its own copy of the entry, so it keeps its figures when this page reads
  // again and resets its answer. The route goes along too, because the child opens vouchers
  // through it.
  QVariantMap p{{u"level"_s, head ? u"head"_s : u"party"_s},
                {u"item"_s, QVariant::fromValue(std::make_shared<const Json>(*map))},
                {u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_},
                {u"fromYmd"_s, period_.fromYmd},
                {u"toYmd"_s, period_.toYmd},
                {u"call"_s, QVariant::fromValue(route_)},
                {u"headName"_s, head ? stTextAtKey(*map, "name") : subjectName_}};
  services_.open(head ? ScreenIds::expenseSettlementHead : ScreenIds::expenseSettlementParty, p);
}

// A party page searches its own rows, a head page the rows of each of its parties until one
// matches. The company page has no item and gets null. The result points into item_.
const Json* ExpenseSettlementScreenState::findBooking(const QString& key) const {
  const auto search = [&](const Json* rows) -> const Json* {
    if (!rows || !rows->is_array()) return nullptr;
    for (const Json& b : *rows)
      if (u"booking-"_s + stKeyText(b, "expense_entry_id") == key) return &b;
    return nullptr;
  };
  if (!item_) return nullptr;
  if (level_ == Level::Party) return search(stAt(*item_, "rows"));
  if (const Json* parties = stAt(*item_, "parties"); parties && parties->is_array())
    for (const Json& p : *parties)
      if (const Json* b = search(stAt(p, "rows"))) return b;
  return nullptr;
}

// Opens the voucher only if the guid is among the links of the row with that key; otherwise
// nothing happens.
void ExpenseSettlementScreenState::tapLink(const QString& rowKey, const QString& guid) {
  for (const ExpenseSettlementRow& r : rows_->rows())
    if (r.key == rowKey)
      for (const QVariant& l : expenseSettlementRowLinks(r))
        if (l.toMap().value(u"guid"_s).toString() == guid) {
          launchAndLog(openVoucher(guid), u"[EXPENSES] "_s);
          return;
        }
}

// The guid is taken by value because the coroutine can outlive the caller's string across the
// await.
QCoro::Task<void> ExpenseSettlementScreenState::openVoucher(QString guid) {
  QPointer<ExpenseSettlementScreenState> self(this);
  VoucherDrilldownOptions options;
  options.snapshotRpc = route_;
  // Asked through the guarded pointer, so a page that was closed or hidden in the meantime answers
  // no instead of being touched.
  options.canPresent = [self] { return self && self->isShown(); };
  bool failed = false;
  try {
    auto job = openVoucherThroughDoor(self.get(), {companyGuid_, companyName_, guid}, std::move(options));
    co_await std::move(job);
  } catch (const std::exception&) {
    failed = true;
  }
  // The failure is told only on a page that still exists and is shown.
  if (failed && self && self->isShown())
    MessageHelper::show(self.get(), MessageHelper::Kind::Error, kStVoucherFailed, std::chrono::seconds(4));
}

// Empty without an answer or an "export" object; triggerAction then opens no export sheet.
QString ExpenseSettlementScreenState::csv() const {
  if (!answer_) return {};
  const Json* block = stAt(*answer_, "export");
  if (!block || !block->is_object()) return {};
  return expenseSettlementCsv(*block, companyName_, period_.fromYmd, period_.toYmd);
}

// The names are the action keys set in rebuild(), so both places must change together.
void ExpenseSettlementScreenState::triggerAction(const QString& name) {
  if (!answer_) return;
  if (name == u"expense-settlement-export") {
    const QString text = csv();
    if (!text.isEmpty()) launchAndLog(showQbExport(dialogs(), text, wording_), u"[EXPENSES] "_s);
  } else if (name == u"expense-settlement-info") {
    QStringList paragraphs;
    // Entries that are not text are passed over; without any, the sheet opens with its title and
    // no paragraphs.
    if (const Json* info = stAt(*answer_, "field_info"); info && info->is_object())
      for (auto it = info->begin(); it != info->end(); ++it)
        if (it.value().is_string()) paragraphs << QString::fromStdString(it.value().get<std::string>());
    if (DialogHost* host = dialogs()) {
      ModalRequest request;
      request.view = QUrl(u"qrc:/Velmora/QbKit/QbInformationSheet.qml"_s);
      request.properties = {{u"title"_s, u"What is counted?"_s}, {u"paragraphs"_s, paragraphs}};
      // Host and request are parameters, not captures: parameters live in the coroutine's frame,
      // while captures would go with the temporary lambda once it is destroyed. The guarded
      // pointer covers a host that has gone before the sheet opens.
      launchAndLog([](QPointer<DialogHost> h, ModalRequest r) -> QCoro::Task<void> {
        if (!h) co_return;
        auto job = h->open(std::move(r));
        co_await std::move(job);
      }(host, std::move(request)),
                   u"[EXPENSES] "_s);
    }
  }
}
