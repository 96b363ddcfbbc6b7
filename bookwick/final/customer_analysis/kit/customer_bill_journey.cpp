/*
 * Turns one bill or settlement-event record into the texts, figures and entry lines of a row, and
 * carries a tap onwards. setRow stores the record, settles the form and fills the line list before
 * it emits changed; the getters then work their results out from row_ on each call. Where a record
 * may name a thing in several ways, the field names are tried in a fixed order. A tap gives a
 * bill's properties to openJourney, or an event's record to the voucher opener.
 */
#include "final/customer_analysis/kit/customer_bill_journey.h"

#include "core/async.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "kits/base/navigator.h"

#include <nlohmann/json.hpp>

namespace {

using customer_readers::clean;
using customer_readers::number;

// The result points into m, so m must outlive it; callers that keep the pointer hold the map in a
// local first. A field holding JSON null still gives a pointer, which is why some callers test
// is_null() too.
const Json* billJourneyAt(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}
Json billJourneyMapAt(const Json& m, const char* key) { return customer_readers::map(billJourneyAt(m, key)); }
QString billJourneyFirstOf(const Json& m, std::initializer_list<const char*> keys, const QString& fallback) {
  for (const char* k : keys)
    if (auto t = clean(billJourneyAt(m, k))) return *t;
  return fallback;
}
// A value that is no number becomes an invalid QVariant, which QML sees as undefined, so it can't
// be mistaken for a real 0.
QVariant numberVariant(const Json* v) {
  const std::optional<double> n = number(v);
  return n ? QVariant(*n) : QVariant();
}
QString join(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(QStringLiteral(" • "));
}

}  // namespace

namespace customer_bill_journey {

QString sourceNames(const Json* value) {
  if (!value || !value->is_array()) return {};
  QStringList names;
  for (const Json& item : *value) {
    const std::optional<QString> n = item.is_object() ? clean(billJourneyAt(item, "ledger_name")) ? clean(billJourneyAt(item, "ledger_name"))
                                                        : clean(billJourneyAt(item, "label")) ? clean(billJourneyAt(item, "label"))
                                                                                   : clean(billJourneyAt(item, "name"))
                                                      : clean(&item);
    if (n) names << *n;
  }
  return names.join(QStringLiteral(", "));
}

bool stackExactMoney(double screenWidth, double textScale) { return screenWidth <= 360 && textScale >= 1.3; }

QString journeyAsOn(const Json& row, const QString& asOn) {
  if (!asOn.isEmpty()) return asOn;
  for (const char* holder : {"voucher_request", "voucher_scope"}) {
    const Json m = billJourneyMapAt(row, holder);
    // The first to_date that is there and not null ends the search, even an empty string;
    // voucher_scope is tried when voucher_request has none.
    if (const Json* to = billJourneyAt(m, "to_date"); to && !to->is_null())
      return to->is_string() ? json::toQString(to->get<std::string>()) : json::textForm(*to);
  }
  return {};
}

QString billTitle(const Json& row) { return billJourneyFirstOf(row, {"label", "reference", "voucher_number"}, u"Bill"_qs); }

QString billKey(const Json& row) {
  // The title stands in when neither key has text: a row with just the label A-12 gets bill-A-12.
  // Rows without keys that share a title therefore share this key.
  return QStringLiteral("bill-") + billJourneyFirstOf(row, {"invoice_key", "bill_key"}, billTitle(row));
}

}  // namespace customer_bill_journey

namespace cbj = customer_bill_journey;

CustomerBillJourneyState::CustomerBillJourneyState(QObject* parent)
    : QObject(parent),
      lines_(new KeyedListModel<CustomerBillLine>({{"key", &CustomerBillLine::key},
                                                   {"name", &CustomerBillLine::name},
                                                   {"amount", &CustomerBillLine::amount},
                                                   {"hasAmount", &CustomerBillLine::hasAmount}},
                                                  [](const CustomerBillLine& l) { return l.key; }, this)) {
  openJourney = [](QVariantMap p) { Navigator::instance().open(ScreenIds::billJourney, p); };
}

void CustomerBillJourneyState::open(const QVariantMap& p) {
  // A property left out reads as its type's default, such as empty text, false or an opener that
  // opens nothing, and an unreadable row becomes an empty object, so no key is required.
  setRow(bill_journey::billRecordOf(p.value(u"row"_qs)).value_or(Json::object()), p.value(u"companyName"_qs).toString(),
         p.value(u"asOn"_qs).toString(), p.value(u"rpc"_qs).value<CallRoutePtr>(),
         p.value(u"onVoucher"_qs).value<BillVoucherOpener>(), p.value(u"journeyOnly"_qs).toBool(),
         p.value(u"eventOnly"_qs).toBool());
}

void CustomerBillJourneyState::setRow(Json row, QString companyName, QString asOn, CallRoutePtr rpc,
                                      BillVoucherOpener onVoucher, bool journeyOnly, bool eventOnly) {
  row_ = row.is_object() ? std::move(row) : Json::object();
  companyName_ = std::move(companyName);
  asOn_ = std::move(asOn);
  rpc_ = std::move(rpc);
  onVoucher_ = std::move(onVoucher);
  // eventOnly wins when both flags are set.
  form_ = eventOnly ? Form::Event : journeyOnly ? Form::Journey : Form::Bill;
  std::vector<CustomerBillLine> lines;
  if (form_ == Form::Event)
    for (const Json& l : customer_readers::maps(billJourneyAt(billJourneyMapAt(row_, "source"), "original_lines"))) {
      CustomerBillLine line;
      // The position is the key (0, 1, 2), so two entries on the same ledger stay separate rows.
      line.key = QString::number(lines.size());
      line.name = billJourneyFirstOf(l, {"ledger_name", "label", "name"}, u"Recorded line"_qs);
      line.hasAmount = billJourneyAt(l, "amount") || billJourneyAt(l, "raw_amount");
      if (line.hasAmount) line.amount = numberVariant(billJourneyAt(l, "amount") ? billJourneyAt(l, "amount") : billJourneyAt(l, "raw_amount"));
      lines.push_back(std::move(line));
    }
  // hasLines reads this list but is announced by changed, so the rows go in before the signal. The
  // Bill and Journey forms pass an empty list, which clears the entries of an earlier event.
  lines_->setRows(std::move(lines));
  Q_EMIT changed();
}

QString CustomerBillJourneyState::key() const { return cbj::billKey(row_); }

QString CustomerBillJourneyState::title() const {
  if (form_ != Form::Event) return cbj::billTitle(row_);
  const Json source = billJourneyMapAt(row_, "source");
  if (auto l = clean(billJourneyAt(source, "label"))) return *l;
  return billJourneyFirstOf(row_, {"source_label", "source_noun", "label"}, u"Payment / settlement"_qs);
}

QString CustomerBillJourneyState::subtitle() const {
  const QString date = billJourneyFirstOf(row_, {"date_label"}, u"Date unavailable"_qs);
  // join drops empty parts: a date of 5 Apr 2024, no due label and an age of 40 days read "5 Apr
  // 2024 • 40 days".
  if (form_ != Form::Event)
    return join({date, clean(billJourneyAt(row_, "due_label")).value_or(QString()), clean(billJourneyAt(row_, "bill_age_label")).value_or(QString())});
  const Json source = billJourneyMapAt(row_, "source");
  QStringList words;
  for (const char* k : {"voucher_type", "voucher_number"})
    if (auto t = clean(billJourneyAt(source, k))) words << *t;
  return join({date, words.join(QLatin1Char(' ')), cbj::sourceNames(billJourneyAt(source, "counter_ledgers")),
               clean(billJourneyAt(source, "caveat")).value_or(QString())});
}

QVariant CustomerBillJourneyState::amount() const {
  if (form_ == Form::Event) return numberVariant(billJourneyAt(row_, "amount"));
  // The first field that is not null is final, even if it doesn't read as a number: with amount
  // null and remaining_principal 1200 the result is 1200, and outstanding is not looked at.
  for (const char* k : {"amount", "remaining_principal", "outstanding"})
    if (const Json* v = billJourneyAt(row_, k); v && !v->is_null()) return numberVariant(v);
  return {};
}

bool CustomerBillJourneyState::hasCashBank() const {
  const Json source = billJourneyMapAt(row_, "source");
  const Json* v = billJourneyAt(source, "cash_bank_received");
  return v && !v->is_null();
}
QVariant CustomerBillJourneyState::cashBank() const { return numberVariant(billJourneyAt(billJourneyMapAt(row_, "source"), "cash_bank_received")); }

bool CustomerBillJourneyState::tappable() const {
  // An event needs both a non-empty voucher request and an opener; the Journey form is never
  // tappable.
  return form_ == Form::Bill || (form_ == Form::Event && !billJourneyMapAt(row_, "voucher_request").empty() && onVoucher_);
}

QVariantMap CustomerBillJourneyState::journeyProperties() const {
  QVariantMap p{{u"bill"_qs, rowText()}, {u"companyName"_qs, companyName_}, {u"asOn"_qs, journeyAsOn()}};
  if (onVoucher_) p.insert(u"voucherOpener"_qs, QVariant::fromValue(onVoucher_));
  if (rpc_) p.insert(u"rpc"_qs, QVariant::fromValue(rpc_));
  return p;
}

void CustomerBillJourneyState::tap() {
  if (form_ == Form::Bill) {
    if (openJourney) openJourney(journeyProperties());
  } else if (form_ == Form::Event && tappable()) {
    // open takes the record by value, so the task has its own copy and a later setRow can't change
    // the row under it.
    launchAndLog(onVoucher_.open(row_), QStringLiteral("[BILL ROWS] "));
  }
}
