/*
 * Turns one bill's JSON record into the texts and list rows of a screen that tells how the bill
 * arose, what has been set against it and what is still owed. The free functions in bill_journey
 * read the record and keep no state. The screen state holds its inputs in in_: open() parses the
 * navigation properties and passes them to setInputs(), which replaces in_ and calls rebuild() to
 * fill prepared_ and the four list models. Header, status and closing texts are worked out from
 * in_ on each read. Row indexes coming back from the page point into prepared_ or timing_pieces,
 * so the models and the inputs have to change together.
 */
#include "final/customer_analysis/kit/bill_journey_screen.h"

#include "core/reply_check.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/due_track_check.h"
#include "kits/report/onb_period.h"

#include <QJsonDocument>

#include <QLocale>
#include <nlohmann/json.hpp>

namespace {

using customer_readers::clean;

Json mapAt(const Json& m, const char* key) { return customer_readers::map(json::find(m, key)); }
std::vector<Json> mapsAt(const Json& m, const char* key) { return customer_readers::maps(json::find(m, key)); }
QString cleanAt(const Json& m, const char* key) { return clean(json::find(m, key)).value_or(QString()); }
// Holds for a JSON true alone: a missing key, null, a number or the text "true" all give false.
// isFalse is therefore not its opposite, and for a missing key both answer false.
bool isTrue(const Json& m, const char* key) {
  const Json* v = json::find(m, key);
  return v && v->is_boolean() && v->get<bool>();
}
// Needs an explicit JSON false. rebuild() relies on this for named_the_invoice, so an event that
// does not carry the flag gets no Velmora note.
bool isFalse(const Json& m, const char* key) {
  const Json* v = json::find(m, key);
  return v && v->is_boolean() && !v->get<bool>();
}
// The first of the keys with clean text.
QString firstOf(const Json& m, std::initializer_list<const char*> keys, const QString& fallback) {
  for (const char* k : keys)
    if (auto t = clean(json::find(m, k))) return *t;
  return fallback;
}
QString typeOf(const Json& event) { return cleanAt(event, "event_type"); }
// The two sides of one bounce: the receipt that did not hold, and the entry that undid it. Rows of
// either type are muted and show their plain amount.
bool isBounce(const QString& type) { return type == u"bounced_receipt" || type == u"bounced_return"; }

// Puts the record into a QVariant as JSON text, the form billRecordOf() parses back when the
// screen opens.
QVariant jsonVariant(const Json& j) { return json::toQString(j.dump()); }

}  // namespace

namespace bill_journey {

// Formats money for display. A null pointer is passed on as JSON null, so callers can hand over a
// find() result unchecked. A closing ".00" is cut but other paise stay, and the first hyphen
// becomes a true minus sign: "-250.00" turns into "−250", while "250.50" is left alone.
QString exact(const Json* value) {
  QString t = QbMoney::exactText(value ? *value : Json(nullptr));
  if (t.endsWith(u".00")) t.chop(3);
  const qsizetype minus = t.indexOf(QLatin1Char('-'));
  if (minus >= 0) t.replace(minus, 1, QStringLiteral("−"));
  return t;
}

// Missing text and text that does not parse both end as "Date unavailable", so the result is never
// empty. The locale is fixed, which keeps month names in English, as in "5 Apr 2024", whatever the
// system language.
QString date(const Json* value) {
  const std::optional<QString> text = clean(value);
  const std::optional<QDate> d = text ? onbParseTypedDate(*text) : std::nullopt;
  if (!d) return QStringLiteral("Date unavailable");
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(*d, QStringLiteral("d MMM yyyy"));
}

// Either field is enough to close the bill. stateText() and late() ask this before they look at
// the chase band, so a closed bill is not shown as overdue even when its chase still says so.
bool closed(const Json& bill) {
  return cleanAt(bill, "status") == u"closed" || cleanAt(bill, "cleared_state") == u"cleared";
}

// Folds the several spellings of a band into three: "overdue", "dueNow" and "upcoming". An unknown
// or missing band gives an empty string, which stateText() words as "Payment timing unavailable".
QString band(const Json& chase) {
  const QString b = cleanAt(chase, "band");
  if (b == u"overdue") return b;
  if (b == u"dueNow" || b == u"due_now") return QStringLiteral("dueNow");
  if (b == u"upcoming" || b == u"notDue" || b == u"not_due" || b == u"notYetDue") return QStringLiteral("upcoming");
  return {};
}

// True when the due date rests on terms written down for the bill or the customer, false when it
// is an expectation drawn from payment habits or has no known basis. The wording of lateness and
// of the date label turns on this.
bool recorded(const Json& chase) {
  const QString b = cleanAt(chase, "chase_basis");
  return b == u"billTerms" || b == u"customerTerms";
}

QString basisText(const Json& chase) {
  const QString b = cleanAt(chase, "chase_basis");
  if (b == u"billTerms") return QStringLiteral("Recorded due date");
  if (b == u"customerTerms") return QStringLiteral("Customer credit terms");
  if (b == u"ownHabit") return QStringLiteral("Expected from customer payment history");
  if (b == u"bookHabit") return QStringLiteral("Expected from company payment pattern");
  return QStringLiteral("Payment timing unavailable");
}

// Prefers late_days and falls back to overdue_days when the first is missing or null. The value
// may be a string or a number, and the singular is chosen by comparing text, so "1" gives "1 day"
// and 12 gives "12 days". Call it when at least one of the two is present, as stateText() does.
QString lateDays(const Json& chase) {
  const Json* v = json::find(chase, "late_days");
  if (!v || v->is_null()) v = json::find(chase, "overdue_days");
  const QString n = v && !v->is_null() ? (v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v))
                                       : QString();
  return n + (n == u"1" ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// Picks the status sentence, with closure ahead of any band. For an overdue bill with late_days 12
// it reads "12 days late". With just overdue_days 12 the basis decides: recorded terms give
// "Payment is 12 days late", a habit gives "12 days past expected payment", because a missed
// expectation is not a missed due date.
QString stateText(const Json& bill) {
  const Json chase = mapAt(bill, "chase");
  if (closed(bill)) return QStringLiteral("Settled against bill");
  const QString b = band(chase);
  if (b == u"overdue") {
    const Json* lateV = json::find(chase, "late_days");
    const Json* overV = json::find(chase, "overdue_days");
    const bool hasLate = lateV && !lateV->is_null(), hasOver = overV && !overV->is_null();
    // With neither count present there is no number to show, so the plain word is used and
    // lateDays() is not called.
    if (!hasLate && !hasOver) return QStringLiteral("Overdue");
    if (hasLate) return lateDays(chase) + QStringLiteral(" late");
    if (recorded(chase)) return QStringLiteral("Payment is ") + lateDays(chase) + QStringLiteral(" late");
    return lateDays(chase) + QStringLiteral(" past expected payment");
  }
  if (b == u"dueNow") return QStringLiteral("Payment due now");
  if (b == u"upcoming") return QStringLiteral("Payment not due yet");
  return QStringLiteral("Payment timing unavailable");
}

bool late(const Json& bill) { return !closed(bill) && band(mapAt(bill, "chase")) == u"overdue"; }

// Tells whether the as-on date comes before the due date and so is to be placed first. Equal dates
// give false, and so does a date on either side that cannot be read.
bool asOnFirst(const Json* dueDate, const QString& asOn) {
  const std::optional<QString> dueText = clean(dueDate);
  const std::optional<QDate> due = dueText ? onbParseTypedDate(*dueText) : std::nullopt;
  const std::optional<QDate> on = onbParseTypedDate(asOn.trimmed());
  return due && on && *due > *on;
}

// Names the entries that are not sales bills. For these the screen shows the noun itself and says
// "Original amount" in place of the label that mentions GST. The match is exact, including
// capitals.
bool nonBillNoun(const Json* noun) {
  const QString n = clean(noun).value_or(QString());
  return n == u"Advance paid" || n == u"Receivable charge" || n == u"Opening balance";
}

// Gives the events with the bill's own voucher among them. If no event carries the bill's
// voucher_guid, a copy of the bill is put in front as an original_receivable event; without a guid
// there is nothing to compare, and the list is returned as it came. openEventVoucher() indexes
// this list, not the raw events.
std::vector<Json> preparedEvents(const Json& bill) {
  std::vector<Json> events = mapsAt(bill, "events");
  const QString own = cleanAt(mapAt(bill, "voucher_request"), "voucher_guid");
  if (own.isEmpty()) return events;
  for (const Json& e : events)
    if (cleanAt(mapAt(e, "voucher_request"), "voucher_guid") == own) return events;
  // Copying the whole bill lets the new row keep its voucher_request, date_label and source_noun,
  // which the row builder reads from an event by the same names.
  Json first = bill;
  first["event_type"] = "original_receivable";
  // The contains() test is needed because reading a missing key with [] on a const Json is
  // undefined. The amount is overwritten even when original_principal is absent, so that the
  // bill's own "amount" does not stand in for the original sum.
  first["amount"] = bill.contains("original_principal") ? bill["original_principal"] : Json(nullptr);
  events.insert(events.begin(), std::move(first));
  return events;
}

// Chooses the row's label from event_type first, then bounce_kind. What is left is treated as a
// settlement: a Receipt voucher is named as such, then the source's label is tried, then
// source_noun, then a general phrase.
QString eventLabel(const Json& e) {
  const QString type = typeOf(e), kind = cleanAt(e, "bounce_kind");
  const Json source = mapAt(e, "source");
  if (type == u"original_receivable")
    return nonBillNoun(json::find(e, "source_noun")) ? cleanAt(e, "source_noun") : QStringLiteral("Bill raised");
  if (type == u"later_debit_addition") return QStringLiteral("Later debit / bill reopened");
  if (type == u"adjustment_reduction") return QStringLiteral("Bill adjustment");
  if (type == u"bounced_receipt") {
    if (kind == u"reversal") return QStringLiteral("Receipt · reversed");
    if (kind == u"cheque_return") return QStringLiteral("Receipt · cheque came back");
    if (kind == u"refund") return QStringLiteral("Receipt · refunded");
    if (kind == u"paid_for") return QStringLiteral("Receipt · paid on for him");
    // Takes in "matched" as well as a missing or unknown kind. The bounced_return branch below
    // keeps those two apart, and puts its doubt about a bounce on the unknown case alone.
    return QStringLiteral("Receipt · paid back");
  }
  if (type == u"bounced_return") {
    if (kind == u"reversal") return QStringLiteral("Receipt reversed");
    if (kind == u"cheque_return") return QStringLiteral("Cheque returned");
    if (kind == u"refund") return QStringLiteral("Refund paid");
    if (kind == u"paid_for") return QStringLiteral("Paid on for him");
    if (kind == u"matched") return QStringLiteral("Paid back");
    return QStringLiteral("Paid back · probable cheque bounce?");
  }
  if (cleanAt(source, "voucher_type") == u"Receipt") return QStringLiteral("Receipt allocated");
  if (auto l = clean(json::find(source, "label"))) return *l;
  return firstOf(e, {"source_noun"}, QStringLiteral("Payment / settlement"));
}

// Explains an entry that did not name this bill, using its tally_tags. Tags "on_account" and
// "new_ref" end in "Tally has it as On Account and a New Ref."; "agst_ref" alone ends in "Tally
// has it against another bill reference." With no usable tag a general sentence is returned,
// without an amount.
QString velmoraApplied(const Json& e) {
  QStringList tags;
  if (const Json* t = json::find(e, "tally_tags"); t && t->is_array())
    for (const Json& v : *t)
      if (auto s = clean(&v)) tags << *s;
  if (tags.isEmpty()) return QStringLiteral("Applied to oldest unpaid bill; this entry did not name the bill.");
  const QString kind = typeOf(e) == u"adjustment_reduction" ? QStringLiteral("Adjustment") : QStringLiteral("Payment");
  QString s = kind + QStringLiteral(" of ") +
              QbMoney::exactText(json::find(e, "amount") ? *json::find(e, "amount") : Json(nullptr)) +
              QStringLiteral(" applied by Velmora to the oldest bill.");
  // "none" wins over any other tag in the list, since no kind of reference is then to be reported.
  if (tags.contains(u"none"_qs)) return s + QStringLiteral(" Tally did not name a bill.");
  QStringList phrases;
  for (const QString& t : tags) {
    if (t == u"on_account") phrases << QStringLiteral("On Account");
    else if (t == u"new_ref") phrases << QStringLiteral("a New Ref");
    else if (t == u"advance") phrases << QStringLiteral("an Advance");
    else if (t == u"agst_ref") phrases << QStringLiteral("against another bill reference");
    else phrases << QStringLiteral("another bill type");
  }
  // Safe to take the last phrase: tags is not empty here and each tag has added one phrase. Three
  // phrases join as "A, B and C".
  QString joined = phrases.last();
  if (phrases.size() > 1) joined = phrases.mid(0, phrases.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + joined;
  // A phrase starting with "against" cannot follow "as", so the lead-in depends on the first
  // phrase of the joined text.
  return s + (joined.startsWith(u"against") ? QStringLiteral(" Tally has it ") : QStringLiteral(" Tally has it as ")) + joined +
         QStringLiteral(".");
}

// Builds the voucher link's words from type and number, such as "Receipt 41". The bill's own row
// leaves the type out and shows just "41". The event's number goes before the source's, and an
// empty result makes rebuild() use "Open original voucher".
QString voucherWords(const Json& e) {
  const Json source = mapAt(e, "source");
  QStringList words;
  if (typeOf(e) != u"original_receivable")
    if (auto t = clean(json::find(source, "voucher_type"))) words << *t;
  if (auto n = clean(json::find(e, "voucher_number")))
    words << *n;
  else if (auto m = clean(json::find(source, "voucher_number")))
    words << *m;
  return words.join(QLatin1Char(' '));
}

// Lays out the details sheet as one flat list, a title for each event followed by its supporting
// lines and amounts. It reads the bill's raw events, so the row that preparedEvents() may add in
// front has no section here.
std::vector<SheetLine> sheetLines(const Json& bill) {
  std::vector<SheetLine> out;
  // The key is the line's position, taken before the push, so keys run "0", "1", "2" and stay
  // unique even when two lines have the same text.
  const auto line = [&out](BillSheetLine::Kind kind, const QString& text, const QString& money = {}) {
    out.push_back({QString::number(out.size()), int(kind), text, money});
  };
  line(BillSheetLine::Line, QStringLiteral("Original bill plus later debits, less recorded payments and adjustments, leaves the balance "
                              "remaining. Settled against bill is not necessarily cash received."));
  if (const Json* w = json::find(bill, "weighted_days"); w && !w->is_null())
    line(BillSheetLine::Line, (w->is_string() ? json::toQString(w->get<std::string>()) : json::textForm(*w)) +
                     QStringLiteral(" days to pay · Weighted for part-payments"));
  for (const Json& e : mapsAt(bill, "events")) {
    const Json source = mapAt(e, "source");
    const QString type = typeOf(e);
    QString name = cleanAt(source, "label");
    if (name.isEmpty()) name = firstOf(e, {"source_noun"}, QStringLiteral("Recorded entry"));
    line(BillSheetLine::Title, name);
    if (auto c = clean(json::find(source, "caveat"))) line(BillSheetLine::Support, *c);
    // counter_ledgers may mix plain texts and objects. This loop takes the plain ones as
    // supporting lines; the objects follow further down, with their amounts.
    if (const Json* cl = json::find(source, "counter_ledgers"); cl && cl->is_array())
      for (const Json& item : *cl)
        if (!item.is_object())
          if (auto t = clean(&item)) line(BillSheetLine::Support, *t);
    // A bounced receipt tells how it was undone, and its cash / bank figure is left out because
    // the money is not counted as paid. A bounced_return gets neither the sentence nor the figure.
    if (type == u"bounced_receipt") {
      const QString kind = cleanAt(e, "bounce_kind");
      // The starting text covers a missing or unknown kind. Its closing comma is meant to run into
      // " on " and the date added below.
      QString what = QStringLiteral("Probable cheque bounce, no reason written,");
      if (kind == u"cheque_return") what = QStringLiteral("Cheque came back");
      else if (kind == u"reversal") what = QStringLiteral("Reversed");
      else if (kind == u"refund") what = QStringLiteral("Refunded");
      else if (kind == u"paid_for") what = QStringLiteral("Paid on for him");
      else if (kind == u"matched") what = QStringLiteral("Paid back");
      // Without a ready label the returning entry is named by type and number, so type "Payment"
      // and number "41" give "Payment 41".
      QString by = cleanAt(e, "returned_by_label");
      if (by.isEmpty()) {
        by = firstOf(e, {"returned_by_type"}, QStringLiteral("Payment"));
        if (auto n = clean(json::find(e, "returned_by_number"))) by += QLatin1Char(' ') + *n;
      }
      line(BillSheetLine::Support, what + QStringLiteral(" on ") + date(json::find(e, "returned_on_ymd")) +
                                       QStringLiteral(" · ") + by + QStringLiteral(". Not counted as paid."));
    } else if (!isBounce(type) && json::find(source, "cash_bank_received") &&
               !json::find(source, "cash_bank_received")->is_null()) {
      line(BillSheetLine::Fact, QStringLiteral("Cash / bank received in this voucher"),
           exact(json::find(source, "cash_bank_received")));
    }
    for (const Json& c : mapsAt(source, "counter_ledgers"))
      line(BillSheetLine::Fact, firstOf(c, {"ledger_name", "name"}, QStringLiteral("Recorded ledger")),
           exact(json::find(c, "amount")));
    // These are the voucher's full entries, not just the part that touches this bill, hence the
    // heading with its sign rule. For each one, raw_amount is used when amount is missing or null.
    const std::vector<Json> lines = mapsAt(source, "original_lines");
    if (!lines.empty()) {
      line(BillSheetLine::Support, QStringLiteral("Whole voucher entries · Dr − / Cr +"));
      for (const Json& l : lines)
        line(BillSheetLine::Fact, firstOf(l, {"ledger_name", "name"}, QStringLiteral("Recorded ledger")),
             exact(json::find(l, "amount") && !json::find(l, "amount")->is_null() ? json::find(l, "amount")
                                                                                  : json::find(l, "raw_amount")));
    }
  }
  return out;
}

// Accepts a record as JSON text or as a QVariantMap, which is turned into JSON text first. Parsing
// runs with exceptions off, so broken text gives a discarded value that fails the object test.
// Arrays, plain values and other variant types also give nullopt.
std::optional<Json> billRecordOf(const QVariant& v) {
  QString text;
  if (v.typeId() == QMetaType::QString) text = v.toString();
  else if (v.typeId() == QMetaType::QVariantMap)
    text = QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
  else return std::nullopt;
  Json j = Json::parse(text.toStdString(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

}  // namespace bill_journey

namespace bj = bill_journey;

// An empty opener finishes without doing anything. The record is taken by value so that the
// coroutine owns it and does not depend on the caller's copy while it waits.
QCoro::Task<void> BillVoucherOpener::open(Json record) const {
  if (opening) co_await opening->open(std::move(record));
}

// The everyday wiring: both openings go through the Navigator. They are held as functions, and the
// callers below do nothing when one is empty.
BillJourneyScreenState::Services BillJourneyScreenState::Services::defaults() {
  Services s;
  s.openJourney = [](Inputs in) {
    // selectedReference is not among these properties; openStatus() clears it before coming here.
    QVariantMap p{{u"bill"_qs, jsonVariant(in.bill)},
                  {u"companyName"_qs, in.companyName},
                  {u"asOn"_qs, in.asOn},
                  {u"dueJourneyOnly"_qs, in.dueJourneyOnly}};
    if (in.onVoucher) p.insert(u"voucherOpener"_qs, QVariant::fromValue(in.onVoucher));
    if (in.rpc) p.insert(u"rpc"_qs, QVariant::fromValue(in.rpc));
    Navigator::instance().open(ScreenIds::billJourney, p);
  };
  s.openDueJourney = [](QVariantMap p) { Navigator::instance().open(u"billDueDateJourney"_qs, p); };
  return s;
}

// Sets up the four models with no rows. Each maps role names to row members and has a function
// that gives a row its key: facts and sheet lines carry their own, due links and events use their
// index. The role name need not match the member, as with "leftText" and left.
BillJourneyScreenState::BillJourneyScreenState(QObject* parent)
    : ScreenState(parent),
      barActions_(nullptr),
      facts_(new KeyedListModel<BillJourneyFact>({{"key", &BillJourneyFact::key},
                                                  {"label", &BillJourneyFact::label},
                                                  {"money", &BillJourneyFact::money},
                                                  {"muted", &BillJourneyFact::muted},
                                                  {"supporting", &BillJourneyFact::supporting}},
                                                 [](const BillJourneyFact& f) { return f.key; }, this)),
      dueLinks_(new KeyedListModel<BillJourneyDueLink>({{"index", &BillJourneyDueLink::index}, {"text", &BillJourneyDueLink::text}},
                                                       [](const BillJourneyDueLink& l) { return QString::number(l.index); }, this)),
      events_(new KeyedListModel<BillJourneyEventRow>({{"index", &BillJourneyEventRow::index},
                                                       {"heading", &BillJourneyEventRow::heading},
                                                       {"label", &BillJourneyEventRow::label},
                                                       {"money", &BillJourneyEventRow::money},
                                                       {"note", &BillJourneyEventRow::note},
                                                       {"leftText", &BillJourneyEventRow::left},
                                                       {"voucherText", &BillJourneyEventRow::voucherText},
                                                       {"velmoraNote", &BillJourneyEventRow::velmoraNote},
                                                       {"muted", &BillJourneyEventRow::muted},
                                                       {"hasVoucher", &BillJourneyEventRow::hasVoucher}},
                                                      [](const BillJourneyEventRow& r) { return QString::number(r.index); }, this)),
      sheet_(new KeyedListModel<bj::SheetLine>({{"key", &bj::SheetLine::key},
                                                {"kind", &bj::SheetLine::kind},
                                                {"lineText", &bj::SheetLine::text},
                                                {"money", &bj::SheetLine::money}},
                                               [](const bj::SheetLine& l) { return l.key; }, this)) {
  setLogPrefix(QStringLiteral("[BILL JOURNEY] "));
  auto* actions = QbBarAction::model(this);
  actions->setRows({{QStringLiteral("bill-journey-information"), QStringLiteral("Bill details"), QStringLiteral("info")}});
  barActions_ = actions;
}

// Reads the navigation properties. A bill that cannot be parsed becomes an empty object, so the
// screen still opens with its fallback texts, whereas an unreadable selectedReference stays unset,
// because timing() and dueJourneyFor() act on its presence.
void BillJourneyScreenState::open(const QVariantMap& p) {
  Inputs in;
  in.bill = bj::billRecordOf(p.value(u"bill"_qs)).value_or(Json::object());
  in.selectedReference = bj::billRecordOf(p.value(u"selectedReference"_qs));
  in.companyName = p.value(u"companyName"_qs).toString();
  in.asOn = p.value(u"asOn"_qs).toString();
  in.onVoucher = p.value(u"onVoucher"_qs).value<BillVoucherOpener>();
  in.rpc = p.value(u"rpc"_qs).value<CallRoutePtr>();
  // The call route is accepted under either name, with "rpc" first.
  if (!in.rpc) in.rpc = p.value(u"call"_qs).value<CallRoutePtr>();
  in.dueJourneyOnly = p.value(u"dueJourneyOnly"_qs).toBool();
  setShown(true);
  setInputs(std::move(in));
}

// The one place where inputs are replaced. It makes sure bill is a JSON object before rebuild()
// and the getters read it.
void BillJourneyScreenState::setInputs(Inputs inputs) {
  in_ = std::move(inputs);
  if (!in_.bill.is_object()) in_.bill = Json::object();
  rebuild();
}

// Recomputes prepared_ and all four models from in_. The models get whole new row lists, so
// running it again with the same inputs gives the same rows.
void BillJourneyScreenState::rebuild() {
  const Json& bill = in_.bill;
  prepared_ = bj::preparedEvents(bill);
  std::vector<BillJourneyFact> facts;
  const bool nonBill = bj::nonBillNoun(json::find(bill, "source_noun"));
  facts.push_back({u"original"_qs, nonBill ? u"Original amount"_qs : u"Original bill · including GST"_qs,
                   bj::exact(json::find(bill, "original_principal"))});
  if (isTrue(bill, "show_later_debits"))
    facts.push_back({u"later"_qs, u"Later debits"_qs, bj::exact(json::find(bill, "later_debit_additions"))});
  facts.push_back(
      {u"settled"_qs, u"Settled against bill"_qs, bj::exact(json::find(bill, "settled_or_adjusted_total"))});
  facts_->setRows(std::move(facts));

  std::vector<BillJourneyDueLink> links;
  // Links are listed just when the bill splits into two or more timing pieces. In the other cases
  // the list is emptied, which also clears links left from an earlier bill.
  if (timing() == Timing::Pieces) {
    const std::vector<Json> ps = pieces();
    for (size_t i = 0; i < ps.size(); ++i)
      links.push_back({int(i), QStringLiteral("See due-date journey · ") + firstOf(ps[i], {"label", "reference"}, u"Bill"_qs)});
  }
  dueLinks_->setRows(std::move(links));

  std::vector<BillJourneyEventRow> rows;
  for (size_t i = 0; i < prepared_.size(); ++i) {
    const Json& e = prepared_[i];
    const QString type = typeOf(e);
    const bool own = type == u"original_receivable", bounce = isBounce(type);
    BillJourneyEventRow r;
    // This index comes back through openEventVoucher(), so it must stay the position in prepared_.
    r.index = int(i);
    r.heading = cleanAt(e, "date_label");
    if (r.heading.isEmpty()) r.heading = bj::date(json::find(e, "date_ymd"));
    r.label = bj::eventLabel(e);
    const Json* effect = json::find(e, "balance_effect");
    // balance_effect says what the event did to this bill and is preferred. A bounce shows its
    // amount instead, and so does an event without an effect, such as the bill row added in front.
    r.money = bj::exact(bounce || !effect || effect->is_null() ? json::find(e, "amount") : effect);
    r.muted = bounce;
    if (type == u"bounced_receipt" && isTrue(e, "whole_account"))
      r.note = QStringLiteral("For the customer's whole account, not against this bill.");
    else if (type == u"bounced_return")
      r.note = QStringLiteral("Not counted as paid. Both entries are in Tally.");
    // The opening row shows no remainder, since nothing has been set against the bill at that
    // point.
    if (!own && clean(json::find(e, "balance_after")))
      r.left = bj::exact(json::find(e, "balance_after")) + QStringLiteral(" left");
    r.hasVoucher = !mapAt(e, "voucher_request").empty();
    const QString words = bj::voucherWords(e);
    r.voucherText = r.hasVoucher ? (words.isEmpty() ? u"Open original voucher"_qs : words) + QStringLiteral(" ›")
                                 : QStringLiteral("Original voucher unavailable");
    if (isFalse(e, "named_the_invoice")) r.velmoraNote = bj::velmoraApplied(e);
    rows.push_back(std::move(r));
  }
  events_->setRows(std::move(rows));
  sheet_->setRows(bj::sheetLines(bill));
  // Told last, once prepared_ and the models all belong to the new bill, so that a listener does
  // not read a mix of old and new.
  groups_.tell(this);
}

std::vector<Json> BillJourneyScreenState::pieces() const { return mapsAt(in_.bill, "timing_pieces"); }

BillJourneyHeader BillJourneyScreenState::header() const {
  const Json& b = in_.bill;
  QString billDate = cleanAt(b, "date_label");
  if (billDate.isEmpty()) billDate = bj::date(json::find(b, "invoice_date_ymd"));
  const Json asOn = json::toStd(in_.asOn);
  return {in_.companyName, cleanAt(b, "customer_name"),
          firstOf(b, {"label", "reference", "voucher_number"}, u"Bill"_qs),
          billDate + QStringLiteral(" · As on ") + bj::date(&asOn),
          bj::nonBillNoun(json::find(b, "source_noun")) ? cleanAt(b, "source_noun") : QString()};
}

// Without a selected reference this returns an empty value. The date is added after the timing
// label just when timing_date is a string, giving the form "label: 5 Apr 2024".
BillJourneySelected BillJourneyScreenState::selected() const {
  if (!in_.selectedReference) return {};
  const Json& r = *in_.selectedReference;
  QString timing = cleanAt(r, "timing_date_label");
  if (const Json* d = json::find(r, "timing_date"); d && d->is_string()) timing += QStringLiteral(": ") + bj::date(d);
  return {cleanAt(r, "label"), bj::exact(json::find(r, "remaining_principal")), cleanAt(r, "timing_basis_label"),
          timing, QStringLiteral("See due-date journey · ") + firstOf(r, {"label", "reference"}, u"Bill"_qs)};
}

// Shows what remains on the bill, and the bill's amount when the remainder is missing or null. A
// remainder of zero counts as present and is shown as such.
QString BillJourneyScreenState::heroMoney() const {
  const Json* v = json::find(in_.bill, "remaining_principal");
  return bj::exact(v && !v->is_null() ? v : json::find(in_.bill, "amount"));
}

// Chooses how the due date is presented. A selected reference wins when the bill has no chase data
// of its own. Otherwise zero or one timing piece gives the single card, and two or more give one
// link per piece.
BillJourneyScreenState::Timing BillJourneyScreenState::timing() const {
  if (in_.selectedReference && mapAt(in_.bill, "chase").empty()) return Timing::ByReference;
  return pieces().size() < 2 ? Timing::Card : Timing::Pieces;
}

// Gathers the status card in one value. The basis text comes last and is filled only when the date
// is an expectation, chase data exists and the track cannot be drawn; in the other cases it is
// empty.
BillJourneyStatus BillJourneyScreenState::status() const {
  const Json& b = in_.bill;
  const Json chase = mapAt(b, "chase");
  const Json journey = mapAt(b, "due_date_journey");
  const bool track = dueTrackDrawable(journey, in_.asOn);
  const bool rec = bj::recorded(chase), isClosed = bj::closed(b);
  // The as-on text is wrapped as Json so that date() can format it like the dates in the record.
  const Json asOn = json::toStd(in_.asOn);
  return {bj::stateText(b),
          bj::late(b),
          track,
          json::toQString(journey.dump()),
          cleanAt(b, "customer_last_payment_date"),
          bj::asOnFirst(json::find(chase, "chase_due_date"), in_.asOn),
          rec ? u"Payment due"_qs : u"Expected payment"_qs,
          bj::date(json::find(chase, "chase_due_date")),
          isClosed ? u"As on"_qs : u"Still unpaid as on"_qs,
          bj::date(&asOn),
          !rec && !chase.empty() && !track ? bj::basisText(chase) : QString()};
}

QString BillJourneyScreenState::closingHeading() const {
  const Json asOn = json::toStd(in_.asOn);
  return bj::date(&asOn);
}
QString BillJourneyScreenState::closingLabel() const {
  return bj::closed(in_.bill) ? QStringLiteral("Balance remaining") : QStringLiteral("Still unpaid");
}
QString BillJourneyScreenState::closingMoney() const { return bj::exact(json::find(in_.bill, "remaining_principal")); }

// Builds the inputs for the due-date page. The journey, label and amount come from the given
// piece, else the selected reference, else the bill; the customer name and voucher always come
// from the bill. The label falls back to the bill's label, then "Bill".
BillDueJourneyInputs BillJourneyScreenState::dueJourneyFor(const Json* piece) const {
  const Json& b = in_.bill;
  const Json& p = piece ? *piece : in_.selectedReference ? *in_.selectedReference : b;
  QString label = firstOf(p, {"label", "reference"}, QString());
  if (label.isEmpty()) label = firstOf(b, {"label"}, u"Bill"_qs);
  const Json* amount = json::find(p, "remaining_principal");
  if (!amount || amount->is_null()) amount = json::find(p, "amount");
  // The amount is passed as the value's own text, not as formatted money, and is empty when
  // neither field has a value.
  BillDueJourneyInputs m{json::toQString(mapAt(p, "due_date_journey").dump()), in_.companyName, cleanAt(b, "customer_name"), label,
                         in_.asOn, amount && !amount->is_null() ? json::textForm(*amount) : QString()};
  if (!mapAt(b, "voucher_request").empty() && in_.onVoucher) {
    // The action captures copies of the opener and the bill, so it still opens the right voucher
    // if setInputs() replaces in_ while the due-date page is in use.
    const BillVoucherOpener opener = in_.onVoucher;
    const Json bill = b;
    m.voucherAction = QVariant::fromValue(PageAction{[opener, bill] {
      launchAndLog(opener.open(bill), QStringLiteral("[BILL JOURNEY] "));
    }});
  }
  if (in_.rpc) m.call = QVariant::fromValue(in_.rpc);
  return m;
}

// Leaves out voucherAction and call when they are not set, so the receiving page sees no such key
// instead of an invalid value.
QVariantMap BillDueJourneyInputs::properties() const {
  QVariantMap m{{u"journey"_qs, journey}, {u"companyName"_qs, companyName}, {u"party"_qs, party},
                {u"reference"_qs, reference}, {u"asOn"_qs, asOn},         {u"amount"_qs, amount}};
  if (voucherAction.isValid()) m.insert(u"voucherAction"_qs, voucherAction);
  if (call.isValid()) m.insert(u"call"_qs, call);
  return m;
}

// Does nothing for an index outside prepared_, without an opener, or for a row with no
// voucher_request, which is the same test that sets hasVoucher. The whole event is handed over as
// the record, and the opening runs on after this call returns.
void BillJourneyScreenState::openEventVoucher(int index) {
  if (index < 0 || size_t(index) >= prepared_.size() || !in_.onVoucher) return;
  if (mapAt(prepared_[size_t(index)], "voucher_request").empty()) return;
  launchAndLog(in_.onVoucher.open(prepared_[size_t(index)]), QStringLiteral("[BILL JOURNEY] "));
}

// Opens this same screen again for the due journey alone. It works on a copy of in_, so the
// present screen keeps its selected reference.
void BillJourneyScreenState::openStatus() {
  if (!services_.openJourney) return;
  Inputs in = in_;
  in.selectedReference.reset();
  in.dueJourneyOnly = true;
  services_.openJourney(std::move(in));
}

// A negative index means the page's main link, where dueJourneyFor() chooses between the selected
// reference and the bill. Other indexes count through timing_pieces in the order rebuild() used
// for the links, and one past the end opens nothing.
void BillJourneyScreenState::openDueLink(int index) {
  if (!services_.openDueJourney) return;
  if (index < 0) {
    services_.openDueJourney(dueJourneyFor(nullptr).properties());
    return;
  }
  const std::vector<Json> ps = pieces();
  if (size_t(index) < ps.size()) services_.openDueJourney(dueJourneyFor(&ps[size_t(index)]).properties());
}

// Width and text scale are stored and announced without a rebuild(), as no row text or model
// depends on them.
void BillJourneyScreenState::setLayoutWidth(double w) {
  layoutWidth_ = w;
  groups_.tell(this);
}
void BillJourneyScreenState::setTextScale(double s) {
  textScale_ = s;
  groups_.tell(this);
}
