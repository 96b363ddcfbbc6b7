#include "final/payables/payables_view_rows.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_outstanding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace payables_view {

namespace pw = payables_words;
using pw::at;
using pw::text;

bool Tap::operator==(const Tap& o) const {
  return what == o.what && voucherGuid == o.voucherGuid && rowCompany == o.rowCompany && pageId == o.pageId &&
         inputs == o.inputs && action == o.action && arg == o.arg;
}

Row make(const QString& key, const QString& kind, const QString& t, const QString& style) {
  Row r;
  r.key = key;
  r.kind = kind;
  r.text = t;
  r.style = style;
  return r;
}

Row makeBody(const QString& key, const QString& kind, const QString& t, const QString& style) { return make(key, kind, t, style); }

Tap action(const QString& name, const QString& arg) {
  Tap t;
  t.what = Tap::What::Action;
  t.action = name;
  t.arg = arg;
  return t;
}

Row& RowList::add(Row r) {
  r.inCard = (keepRowCard && r.inCard) || inCard;
  if (uniqueKeys) {
    const int n = used_.value(r.key);
    used_.insert(r.key, n + 1);
    if (n > 0) r.key += QStringLiteral("~%1").arg(n);
  }
  index_.insert(r.key, b.rows.size());
  b.rows.push_back(std::move(r));
  return b.rows.back();
}

Row& RowList::text(const QString& key, const QString& t, const QString& style) { return add(make(key, QStringLiteral("text"), t, style)); }

Row& RowList::note(const QString& key, const QString& t) { return add(make(key, QStringLiteral("note"), t, QStringLiteral("reportBody"))); }

void RowList::gap(const QString& key) { add(make(key, QStringLiteral("gap"))); }

void RowList::divider(const QString& key) { add(make(key, QStringLiteral("divider"))); }

void RowList::openCard() {
  inCard = true;
  cardStart = b.rows.size();
}

void RowList::closeCard(const QString& emptyKey) {
  if (b.rows.size() == cardStart && !emptyKey.isEmpty()) add(make(emptyKey, QStringLiteral("gap")));
  if (b.rows.size() > cardStart) {
    b.rows[cardStart].cardFirst = true;
    b.rows.back().cardLast = true;
  }
  inCard = false;
}

void RowList::closeCard(Tap tap) {
  for (size_t i = cardStart; i < b.rows.size(); ++i) {
    b.rows[i].tappable = true;
    b.taps[b.rows[i].key] = tap;
  }
  closeCard();
}

void RowList::tap(const QString& key, Tap t) {
  if (const auto it = index_.constFind(key); it != index_.constEnd()) b.rows[*it].tappable = true;
  b.taps[key] = std::move(t);
}

void RowList::button(const QString& key, const QString& t, Tap tp, const QString& kind, const QString& style) {
  const QString k = add(make(key, kind, t, style)).key;
  tap(k, std::move(tp));
}

void RowList::failure(const QString& key) {
  add(failureRow(key));
  b.taps[key] = action(QStringLiteral("retry"));
}

void RowList::take(Built&& other) {
  for (Row& r : other.rows) {
    index_.insert(r.key, b.rows.size());
    b.rows.push_back(std::move(r));
  }
  for (auto& [k, t] : other.taps) b.taps[k] = std::move(t);
}

const Row* Built::find(const QString& key) const {
  for (const Row& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}
const Row* Built::firstOf(const QString& kind) const {
  for (const Row& r : rows)
    if (r.kind == kind) return &r;
  return nullptr;
}
std::vector<const Row*> Built::allOf(const QString& kind) const {
  std::vector<const Row*> out;
  for (const Row& r : rows)
    if (r.kind == kind) out.push_back(&r);
  return out;
}
const Tap* Built::tapOf(const QString& key) const {
  const auto it = taps.find(key);
  return it == taps.end() ? nullptr : &it->second;
}

double Layout::measure(const QString& amount) const {
  if (figureWidth) return figureWidth(amount);
  return amount.size() * 9.0 * (textScale > 0 ? textScale : 1.0);
}

namespace {

const QString kChevron = QStringLiteral("chevron");

QString exact(const Json& v) { return v.is_null() ? QStringLiteral("—") : QbMoney::exactText(v); }
std::optional<double> num(const Json& v) { return QbFields::number(v); }
QString name(const Json& m, const char* key) { return OnbLedgerName::displayCase(text(m, key)); }
bool large(double scale, double past) { return 14.0 * scale > past + 1e-9; }
double finiteShare(double s) { return std::isfinite(s) ? s : -1; }

// The view's own pages build their rows as every payables page does.
using Rows = RowList;

Tap voucher(const Json& row, const char* guidKey = "voucher_guid") {
  Tap t;
  t.what = Tap::What::Voucher;
  t.voucherGuid = text(row, guidKey);
  t.rowCompany = text(row, "company_guid");
  return t;
}
Tap page(const QString& id, Json inputs) {
  Tap t;
  t.what = Tap::What::Page;
  t.pageId = id;
  t.inputs = std::move(inputs);
  return t;
}
// The due-date journey page, with the bill's voucher when it has one (opened through the page's opener).
Tap journey(const Json& map, const PageInputs& in, const QString& party, const QString& title, const Json& amount,
            const Json& voucherRow) {
  Tap t;
  t.what = Tap::What::Journey;
  t.pageId = page_ids::journey;
  t.inputs = Json{{"journey", map},
                  {"companyName", json::toStd(in.companyName)},
                  {"party", json::toStd(party)},
                  {"reference", json::toStd(title)},
                  {"asOn", json::toStd(in.asOn)},
                  {"amount", amount.is_null() ? std::string() : json::toStd(json::textForm(amount))}};
  if (!text(voucherRow, "voucher_guid").isEmpty())
    t.inputs["voucher"] = Json{{"voucher_guid", json::toStd(text(voucherRow, "voucher_guid"))},
                               {"company_guid", json::toStd(text(voucherRow, "company_guid"))}};
  return t;
}
Row journeyLink(const QString& key) { return make(key, QStringLiteral("button"), QStringLiteral("See due-date journey"), QStringLiteral("reportAction")); }

Json str(const QString& s) { return json::toStd(s); }

}  // namespace

// Layout choices.

bool moneyRowStacked(double width, double amountWidth) { return !(width - amountWidth - 30 >= 110); }
bool graphRowStacked(double width, double amountWidth, double textScale) {
  return large(textScale, 20) || amountWidth + 120 > width;
}
bool ageingRowStacked(double textScale) { return large(textScale, 19.6); }
bool dueSummaryOneLine(double width, double textScale) { return !large(textScale, 20) && width >= 300; }
bool timingOneLine(double width, double amountWidth, double textScale) {
  return !large(textScale, 20) && width - amountWidth >= 130;
}
bool tabsStacked(double textScale) { return large(textScale, 20); }

// Shares and weights.

namespace {
// The rows' amounts read once, and the order of the rows kept: largest first, equal amounts as given.
std::vector<size_t> rankedOrder(const std::vector<std::optional<double>>& amounts, int limit) {
  std::vector<size_t> order(amounts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return amounts[a].value_or(0) > amounts[b].value_or(0); });
  if (limit >= 0 && order.size() > size_t(limit)) order.resize(size_t(limit));
  return order;
}
std::vector<std::optional<double>> amountsOf(const std::vector<Json>& rows, const char* key) {
  std::vector<std::optional<double>> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out.push_back(num(at(r, key)));
  return out;
}
}  // namespace

std::vector<Json> rankedRows(const std::vector<Json>& rows, bool debitSide, int limit) {
  std::vector<Json> out;
  for (size_t i : rankedOrder(amountsOf(rows, debitSide ? "overpaid_amount" : "amount"), limit)) out.push_back(rows[i]);
  return out;
}

std::vector<int> bucketWeights(const std::vector<double>& amounts) {
  double total = 0;
  for (double a : amounts) total += a;
  std::vector<int> out;
  for (double a : amounts)
    out.push_back(a > 0 && total > 0 ? int(std::clamp<long long>(std::llround(a / total * 10000), 1, 10000)) : 0);
  return out;
}

QString timingWords(const QString& status) {
  if (status == u"dueNow") return QStringLiteral("Due now");
  if (status == u"overdue") return QStringLiteral("Overdue / past usual time");
  if (status == u"notYetDue") return QStringLiteral("Not due");
  return QStringLiteral("Timing unknown");
}

QString billTiming(const Json& bill) {
  const QString basis = text(bill, "pending_basis"), due = text(bill, "pending_due_date"), band = text(bill, "band");
  const bool recorded = basis == u"billTerms" || basis == u"customerTerms";
  QString words = band == u"overdue"     ? (recorded ? QStringLiteral("Overdue") : QStringLiteral("Past usual paying time"))
                  : band == u"dueNow"    ? QStringLiteral("Due now")
                  : band == u"notYetDue" ? QStringLiteral("Not due")
                                         : QStringLiteral("Timing unknown");
  if (due.isEmpty()) return words + QStringLiteral(" · no usable due date or paying habit");
  return words + (recorded ? QStringLiteral(" · Recorded terms · ") : QStringLiteral(" · Estimated from paying habit · ")) +
         OnbFmt::date(due);
}

Json dueBillJourney(const Json& entry) {
  Json j = pw::payablesMap(&at(entry, "due_date_journey"));
  const Json& label = at(entry, "reference_label");
  j["reference_label"] = label.is_null() ? at(entry, "reference") : label;
  for (const char* k : {"voucher_number", "voucher_date", "transfer"}) j[k] = at(entry, k);
  if (text(entry, "voucher_guid").isEmpty())
    j["original_voucher_unavailable_reason"] = "No original voucher is available for this balance in the synced books.";
  return j;
}

Json priorityBillJourney(const Json& bill) {
  Json j = pw::map(&at(bill, "due_date_journey"));
  j["reference_label"] = at(bill, "reference");
  j["voucher_number"] = at(bill, "voucher_number");
  j["voucher_date"] = at(bill, "bill_date");
  if (text(bill, "voucher_guid").isEmpty()) j["original_voucher_unavailable_reason"] = "Opening balance · no original voucher";
  return j;
}

// Small views.

Row moneyRow(const QString& key, const QString& label, const Json& amount, const QString& detail, bool tappable,
             const Layout& layout) {
  Row r = make(key, QStringLiteral("money"), label, QStringLiteral("reportName"));
  r.amount = exact(amount);
  r.detail = detail;
  r.chevron = tappable;
  r.tappable = tappable;
  r.stacked = moneyRowStacked(layout.width, layout.measure(r.amount));
  return r;
}

void voucherRow(Built& b, const QString& key, const QString& title, const QString& label, const Json& amount,
                const QString& detail, std::optional<Tap> tap, const Layout& layout) {
  Row t = make(key + QStringLiteral("-title"), QStringLiteral("text"), title, QStringLiteral("reportName"));
  Row m = moneyRow(key, label, amount, detail, bool(tap), layout);
  t.tappable = bool(tap);
  const bool card = !b.rows.empty() && b.rows.back().inCard;
  t.inCard = m.inCard = card;
  b.rows.push_back(t);
  b.rows.push_back(m);
  Row d = make(key + QStringLiteral("-rule"), QStringLiteral("divider"));
  d.inCard = card;
  b.rows.push_back(d);
  if (tap) b.taps[t.key] = b.taps[m.key] = *tap;
}

Row emptyRow(const QString& key, const QString& t) {
  Row r = make(key, QStringLiteral("empty"), t, QStringLiteral("reportBody"));
  r.inCard = r.cardFirst = r.cardLast = true;
  return r;
}

Row failureRow(const QString& key) {
  Row r = make(key, QStringLiteral("failure"), QStringLiteral("This answer could not be read."), QStringLiteral("reportBody"));
  r.caption = QStringLiteral("Try again");
  r.inCard = r.cardFirst = r.cardLast = true;
  return r;
}

Row headingRow(const QString& key, const QString& title, const QString& actionLabel) {
  Row r = make(key, QStringLiteral("heading"), title, QStringLiteral("reportSection"));
  r.caption = actionLabel;
  r.tappable = !actionLabel.isEmpty();
  return r;
}

Row linkRow(const QString& key, const QString& title, const QString& subtitle, const QString& icon) {
  Row r = make(key, QStringLiteral("link"), title, QStringLiteral("reportName"));
  r.caption = subtitle;
  r.figure = icon;
  r.tappable = true;
  return r;
}

Row dateRow(const QString& key, const QString& text, const QString& actionWord) {
  Row r = make(key, QStringLiteral("dateRow"), text, QStringLiteral("reportName"));
  r.note = actionWord;
  r.tappable = true;
  return r;
}

Row graphRow(const QString& key, const QString& label, const Json& amount, double share, bool neutral, bool prominent,
             const QString& note, std::optional<double> space, const Layout& layout) {
  Row r = make(key, QStringLiteral("graph"), label, prominent ? QStringLiteral("reportName") : QStringLiteral("reportBody"));
  r.amount = exact(amount);
  r.share = finiteShare(share);
  r.neutral = neutral;
  r.prominent = prominent;
  r.note = note;
  r.space = space.value_or(prominent ? 16 : 8);
  r.stacked = prominent || graphRowStacked(layout.width, layout.measure(r.amount), layout.textScale);
  r.tone = neutral ? QStringLiteral("neutral") : QStringLiteral("expense");
  r.tappable = r.chevron = true;
  return r;
}

Row ageingAmountRow(const QString& key, const QString& title, const QString& caption, const Json& amount,
                    std::optional<double> share, bool neutral, const QString& note, bool nothingToPay,
                    const Layout& layout) {
  Row r = make(key, QStringLiteral("ageing"), title, QStringLiteral("reportName"));
  r.caption = caption;
  r.figure = nothingToPay ? QStringLiteral("Nothing to pay") : QbMoney::compact(num(amount));
  r.amount = exact(amount);
  r.tone = nothingToPay ? QStringLiteral("support") : QString();
  r.share = share && std::isfinite(*share) ? std::clamp(*share, 0.0, 1.0) : -1;
  r.neutral = neutral || nothingToPay;
  r.note = note;
  r.stacked = ageingRowStacked(layout.textScale);
  r.tappable = r.chevron = true;
  return r;
}

Row clockChoice(bool dueDate, bool tallyReferences) {
  Row r = make(QStringLiteral("payables-ageing-clock"), QStringLiteral("clock"), QStringLiteral("Age measured from"));
  r.items = {QVariantMap{{"key", QStringLiteral("payables-ageing-clock-bill")}, {"clock", QStringLiteral("bill_date")},
                         {"text", QStringLiteral("From bill date")}, {"selected", !dueDate}},
             QVariantMap{{"key", QStringLiteral("payables-ageing-clock-due")}, {"clock", QStringLiteral("due_date")},
                         {"text", QStringLiteral("From due date")}, {"selected", dueDate}}};
  if (tallyReferences)
    r.caption = QStringLiteral("Bills as Tally links them. A payment not linked to a bill stays separate, so a supplier paid on "
                               "account shows all his bills here.");
  return r;
}

Built clockChoiceView(bool dueDate, bool tallyReferences) {
  Built b;
  b.rows.push_back(clockChoice(dueDate, tallyReferences));
  if (dueDate) b.taps[QStringLiteral("payables-ageing-clock-bill")] = action(QStringLiteral("choose"), QStringLiteral("bill_date"));
  else b.taps[QStringLiteral("payables-ageing-clock-due")] = action(QStringLiteral("choose"), QStringLiteral("due_date"));
  return b;
}

Built ageingRowsView(const Json& reply, bool tallyReferences, const Layout& layout) {
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "ageing")), "totals"));
  const bool dueDate = text(totals, "clock") == u"dueDate";
  Built b = clockChoiceView(dueDate, tallyReferences);
  const Json amounts = pw::payablesMap(&at(totals, "band_amounts"));
  const Json counts = pw::payablesMap(&at(totals, "band_counts"));
  QHash<QString, QString> labels;
  const Json labelMap = pw::payablesMap(&at(totals, "band_labels"));
  for (const auto& [k, v] : labelMap.items()) labels.insert(QString::fromStdString(k), v.is_null() ? QString() : json::textForm(v));
  std::vector<std::optional<double>> all;
  for (const auto& [k, v] : amounts.items()) all.push_back(num(v));
  const Json& bands = at(totals, "bands");
  if (bands.is_array())
    for (const Json& bandValue : bands) {
      const QString band = bandValue.is_null() ? QString() : json::textForm(bandValue);
      const std::string key = json::toStd(band);
      const Json& amount = at(amounts, key.c_str());
      const QString k = QStringLiteral("payables-ageing-band-") + band;
      b.rows.push_back(ageingAmountRow(k, payablesBandWords(band, labels, dueDate), pw::count(at(counts, key.c_str())), amount,
                                       QbRankedRow::fraction(num(amount), all), band == u"Date not recorded", {}, false, layout));
      b.taps[k] = action(QStringLiteral("band"), band);
    }
  const std::vector<Json> nil = pw::payablesRows(&at(totals, "nil_suppliers"));
  if (!nil.empty()) {
    b.rows.push_back(nilLine(qint64(nil.size()), QStringLiteral("supplier"), QStringLiteral("suppliers"), false, true));
    b.taps[b.rows.back().key] = action(QStringLiteral("toggleNil"));
  }
  if (std::optional<Row> items = tallyItems(pw::payablesRows(&at(totals, "tally_open_items")))) b.rows.push_back(*items);
  return b;
}

Row nilLine(qint64 count, const QString& one, const QString& several, bool open, bool toggle) {
  Row r = make(QStringLiteral("payables-nil-line"), QStringLiteral("nil"),
               OnbFmt::count(double(count)) + u' ' + (count == 1 ? one : several) +
                   QStringLiteral(" with nothing open and a nil balance"),
               QStringLiteral("reportBody"));
  if (toggle) r.caption = QStringLiteral(" · ") + (open ? QStringLiteral("Hide") : QStringLiteral("Show"));
  r.open = open;
  r.tappable = toggle;
  return r;
}

std::optional<Row> tallyItems(const std::vector<Json>& items) {
  if (items.empty()) return std::nullopt;
  Row r = make(QStringLiteral("payables-tally-items"), QStringLiteral("foldout"),
               QStringLiteral("See the %1 %2 in Tally").arg(items.size()).arg(items.size() == 1 ? u"item" : u"items"),
               QStringLiteral("reportAction"));
  for (const auto& [side, title] : {std::pair{"favour", QStringLiteral("In our favour")}, std::pair{"open", QStringLiteral("Still open in Tally")}}) {
    QStringList lines;
    for (const Json& i : items)
      if (text(i, "side") == QLatin1String(side)) lines << text(i, "line");
    if (!lines.isEmpty()) r.items.push_back(QVariantMap{{"title", title}, {"lines", lines}});
  }
  return r;
}

Row dueSummaryRow(const QString& key, const QString& title, const QString& caption, const Json& summary, bool overdue,
                  const Layout& layout) {
  Row r = make(key, QStringLiteral("summary"), title, QStringLiteral("reportName"));
  r.caption = caption;
  const std::optional<double> a = pw::amount(at(summary, "amount"));
  r.figure = QbMoney::compact(a);
  r.amount = QbMoney::exact(a);
  r.tint = overdue;
  r.tone = overdue ? QStringLiteral("danger") : QString();
  r.stacked = !dueSummaryOneLine(layout.width, layout.textScale);
  r.tappable = r.chevron = true;
  return r;
}

Row timingAmount(const QString& key, const QString& label, const Json& amount, const QString& tone, const Layout& layout) {
  Row r = make(key, QStringLiteral("timing"), label, QStringLiteral("reportBody"));
  r.amount = exact(amount);
  r.tone = tone;
  r.stacked = !timingOneLine(layout.width, layout.measure(r.amount), layout.textScale);
  return r;
}

void dueSupplierRow(Built& b, const Json& s, const Layout& layout) {
  const QString key = QStringLiteral("due-supplier-") + text(s, "ledger_guid");
  Row head = make(key, QStringLiteral("text"), name(s, "supplier"), QStringLiteral("reportName"));
  head.chevron = head.tappable = true;
  b.rows.push_back(head);
  b.taps[key] = action(QStringLiteral("open"), text(s, "ledger_guid"));
  const auto tapped = [&](Row r) {
    r.tappable = true;
    b.taps[r.key] = b.taps[key];
    b.rows.push_back(std::move(r));
  };
  const QString status = text(s, "timing_status");
  if (!status.isEmpty()) {
    if (at(s, "old_balance") == Json(true)) {
      Row n = make(key + QStringLiteral("-old"), QStringLiteral("note"), QStringLiteral("Old balance"), QStringLiteral("reportBody"));
      tapped(n);
    }
    tapped(timingAmount(key + QStringLiteral("-timing"), timingWords(status), at(s, "timing_amount"), QStringLiteral("ink"), layout));
  } else {
    tapped(timingAmount(key + QStringLiteral("-overdue"), QStringLiteral("Overdue / past usual time"), at(s, "pending_overdue_amount"),
                        QStringLiteral("danger"), layout));
    tapped(timingAmount(key + QStringLiteral("-due"), QStringLiteral("Due now"), at(s, "due_now_amount"), QStringLiteral("expense"), layout));
    if (num(at(s, "unassessed_amount")).value_or(0) > 0)
      tapped(timingAmount(key + QStringLiteral("-unknown"), QStringLiteral("Timing unknown"), at(s, "unassessed_amount"),
                          QStringLiteral("muted"), layout));
    const char* keys[] = {"pending_overdue_amount", "due_now_amount", "not_due_amount", "unassessed_amount"};
    const QString tones[] = {QStringLiteral("danger"), QStringLiteral("expense"), QStringLiteral("muted"), QStringLiteral("border")};
    std::vector<double> amounts;
    for (const char* k : keys) amounts.push_back(std::max(0.0, num(at(s, k)).value_or(0)));
    const std::vector<int> weights = bucketWeights(amounts);
    Row bar = make(key + QStringLiteral("-bar"), QStringLiteral("segments"));
    for (size_t i = 0; i < weights.size(); ++i)
      if (weights[i] > 0) bar.items.push_back(QVariantMap{{"weight", weights[i]}, {"tone", tones[i]}});
    if (!bar.items.isEmpty()) tapped(bar);
  }
  b.rows.push_back(make(key + QStringLiteral("-rule"), QStringLiteral("divider")));
}

Row detailValue(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount) {
  Row r = make(key, QStringLiteral("detail"), label, QStringLiteral("reportBody"));
  r.amount = value ? *value : exact(amount);
  r.prominent = !value;
  return r;
}

Row laneLine(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount) {
  Row r = detailValue(key, label, value, amount);
  r.kind = QStringLiteral("line");
  return r;
}

void reviewIssue(Built& b, const Json& row, const QString& p) {
  Rows r;
  r.openCard();
  r.line(p + QStringLiteral("-supplier"), name(row, "supplier"), QStringLiteral("reportName"));
  int i = 0;
  if (const Json& reasons = at(row, "review_reasons"); reasons.is_array())
    for (const Json& reason : reasons)
      if (const QString t = reason.is_null() ? QString() : json::textForm(reason); !t.isEmpty()) r.note(p + QStringLiteral("-reason-%1").arg(i++), t);
  if (!at(row, "unpaid_amount").is_null()) r.add(detailValue(p + QStringLiteral("-unpaid"), QStringLiteral("Unpaid amount"), {}, at(row, "unpaid_amount")));
  if (!at(row, "unapplied_amount").is_null())
    r.add(detailValue(p + QStringLiteral("-unapplied"), QStringLiteral("Payments / adjustments not matched to bills"), {},
                      at(row, "unapplied_amount")));
  r.closeCard();
  for (Row& x : r.b.rows) b.rows.push_back(std::move(x));
}

Built laneFrame(const QString& question, const QString& companyName, const std::optional<Json>& reply, bool failed, Built body) {
  Rows r;
  r.line(QStringLiteral("lane-question"), question, QStringLiteral("reportTitle"));
  r.line(QStringLiteral("lane-company"), companyName, QStringLiteral("reportName"));
  if (failed) {
    r.note(QStringLiteral("lane-failed"), QStringLiteral("This answer could not be read."));
    r.add(make(QStringLiteral("lane-retry"), QStringLiteral("action"), QStringLiteral("Try again"), QStringLiteral("reportAction")));
    r.tap(QStringLiteral("lane-retry"), action(QStringLiteral("retry")));
    return r.b;
  }
  if (!reply) {
    r.add(make(QStringLiteral("lane-pending"), QStringLiteral("spinner")));
    return r.b;
  }
  if (const QString reason = text(*reply, "reason"); !reason.isEmpty()) r.note(QStringLiteral("lane-reason"), reason);
  for (Row& x : body.rows) r.add(std::move(x));
  for (auto& [k, t] : body.taps) r.b.taps[k] = std::move(t);
  return std::move(r.b);
}

// Dashboard views.

Built rankedBalances(const std::vector<Json>& rows, bool debitSide, int limit, bool compact, const Layout& layout) {
  const char* key = debitSide ? "overpaid_amount" : "amount";
  const std::vector<std::optional<double>> all = amountsOf(rows, key);
  Built b;
  for (size_t i : rankedOrder(all, limit)) {
    const Json& r = rows[i];
    const QString k = QStringLiteral("payables-ranked-") + text(r, "ledger_guid");
    const Json& refusal = at(r, "refusal_line");
    b.rows.push_back(graphRow(k, name(r, "supplier"), at(r, key), QbRankedRow::fraction(all[i], all), debitSide, true,
                              refusal.is_string() ? QString::fromStdString(refusal.get<std::string>()) : QString(),
                              compact ? std::optional<double>(12) : std::nullopt, layout));
    b.taps[k] = action(QStringLiteral("open"), text(r, "ledger_guid"));
    b.rows.push_back(make(k + QStringLiteral("-rule"), QStringLiteral("divider")));
  }
  return b;
}

Built balancePanel(const Json& reply, bool debitSide, const Layout& layout) {
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "position")), "totals"));
  Rows r;
  r.openCard();
  Row tabs = make(QStringLiteral("payables-tabs"), QStringLiteral("tabs"));
  tabs.items = {QVariantMap{{"key", QStringLiteral("payables-tab-credit")}, {"text", QStringLiteral("Payables")}, {"selected", !debitSide}, {"value", false}},
                QVariantMap{{"key", QStringLiteral("payables-tab-debit")}, {"text", QStringLiteral("Advances &\nreceivables")}, {"selected", debitSide}, {"value", true}}};
  tabs.stacked = tabsStacked(layout.textScale);
  r.add(tabs);
  Row title = make(QStringLiteral("payables-panel-title"), QStringLiteral("titleInfo"),
                   debitSide ? QStringLiteral("Balances in our favour") : QStringLiteral("We owe suppliers"), QStringLiteral("reportTitle"));
  title.caption = QStringLiteral("About these figures");
  r.add(title);
  const std::optional<double> figure = num(at(totals, debitSide ? "supplier_overpaid_total" : "total_owed"));
  Row hero = make(QStringLiteral("payables-panel-figure"), QStringLiteral("figure"), QbMoney::compact(figure), QStringLiteral("reportHero"));
  hero.amount = QbMoney::exact(figure);
  hero.prominent = true;
  r.add(hero);
  const Json& count = at(totals, debitSide ? "suppliers_overpaid" : "suppliers_owed");
  r.line(QStringLiteral("payables-panel-count"), (count.is_null() ? QString() : json::textForm(count)) + QStringLiteral(" creditors · all subgroups"),
         QStringLiteral("reportBody"));
  if (debitSide)
    r.line(QStringLiteral("payables-panel-advances"), QStringLiteral("Includes advances, returns and other debit balances."), QStringLiteral("reportBody"));
  r.divider(QStringLiteral("payables-panel-rule"));
  Row largest = make(QStringLiteral("payables-panel-largest"), QStringLiteral("titleSearch"), QStringLiteral("Largest balances"),
                     QStringLiteral("reportSection"));
  largest.caption = QStringLiteral("Search creditors");
  r.add(largest);
  const std::vector<Json> rows = pw::payablesRows(&at(reply, debitSide ? "debit_rows" : "owed_rows"));
  if (rows.empty()) r.note(QStringLiteral("payables-panel-empty"), QStringLiteral("No creditors in this balance group."));
  Built ranked = rankedBalances(rows, debitSide, 5, false, layout);
  for (Row& x : ranked.rows) r.add(std::move(x));
  for (auto& [k, t] : ranked.taps) r.b.taps[k] = t;
  r.add(make(QStringLiteral("payables-view-all"), QStringLiteral("action"),
             QStringLiteral("View all ") + (count.is_null() ? QString() : json::textForm(count)) + QStringLiteral(" ›"), QStringLiteral("reportAction")));
  r.closeCard();
  r.tap(QStringLiteral("payables-tab-credit"), action(QStringLiteral("tab"), QStringLiteral("false")));
  r.tap(QStringLiteral("payables-tab-debit"), action(QStringLiteral("tab"), QStringLiteral("true")));
  r.tap(QStringLiteral("payables-panel-title"), action(QStringLiteral("info")));
  r.tap(QStringLiteral("payables-panel-largest"), action(QStringLiteral("viewAll")));
  r.tap(QStringLiteral("payables-view-all"), action(QStringLiteral("viewAll")));
  return std::move(r.b);
}

Built ageChart(const Json& reply, const Layout& layout) {
  const Json ageing = pw::payablesMap(&at(reply, "ageing"));
  const Json totals = pw::payablesMap(&at(ageing, "totals"));
  const Json amounts = pw::payablesMap(&at(totals, "band_amounts"));
  Rows r;
  r.openCard();
  Row head = make(QStringLiteral("payables-age-heading"), QStringLiteral("titleChevron"), QStringLiteral("How old is the payable balance?"),
                  QStringLiteral("reportSection"));
  head.caption = QStringLiteral("Explore creditor ageing");
  r.add(head);
  r.line(QStringLiteral("payables-age-subtitle"), QStringLiteral("Days since the bill date · tap a band for its suppliers"), QStringLiteral("reportChart"));
  if (text(ageing, "state") == u"unavailable" || amounts.empty()) {
    const QString reason = text(ageing, "reason");
    r.note(QStringLiteral("payables-age-empty"), reason.isEmpty() ? QStringLiteral("Ageing is not available for these books.") : reason);
    r.closeCard();
    r.tap(QStringLiteral("payables-age-heading"), action(QStringLiteral("explore")));
    return r.b;
  }
  QHash<QString, QString> labels;
  const Json labelMap = pw::payablesMap(&at(totals, "band_labels"));
  for (const auto& [k, v] : labelMap.items()) labels.insert(QString::fromStdString(k), v.is_null() ? QString() : json::textForm(v));
  const bool dueDate = text(totals, "clock") == u"dueDate";
  std::vector<std::optional<double>> all;
  for (const auto& [k, v] : amounts.items()) all.push_back(num(v));
  const Json& bands = at(totals, "bands");
  if (bands.is_array())
    for (const Json& bandValue : bands) {
      const QString band = bandValue.is_null() ? QString() : json::textForm(bandValue);
      const bool undated = band == u"Date not recorded";
      const QString k = QStringLiteral("payables-band-") + band;
      if (undated) r.divider(k + QStringLiteral("-rule"));
      const Json& amount = at(amounts, json::toStd(band).c_str());
      Row row = graphRow(k, payablesBandWords(band, labels, dueDate), amount, QbRankedRow::fraction(num(amount), all), undated, false,
                         undated ? QStringLiteral("No bill date recorded") : QString(), std::nullopt, layout);
      r.add(row);
      r.b.taps[k] = action(QStringLiteral("band"), band);
    }
  r.divider(QStringLiteral("payables-age-rule"));
  r.line(QStringLiteral("payables-age-note"), QStringLiteral("Age does not mean overdue. Money received without a bill date stays under Not aged."),
         QStringLiteral("reportChart"));
  r.add(make(QStringLiteral("payables-age-explore"), QStringLiteral("action"), QStringLiteral("Explore ageing ›"), QStringLiteral("reportAction")));
  r.closeCard();
  r.tap(QStringLiteral("payables-age-heading"), action(QStringLiteral("explore")));
  r.tap(QStringLiteral("payables-age-explore"), action(QStringLiteral("explore")));
  return std::move(r.b);
}

// Pushed pages.

Built closingEntryPage(const PageInputs& in, const Layout& layout) {
  const Json entry = pw::payablesMap(&at(in.map, "entry"));
  Rows r;
  r.b.title = QStringLiteral("Balance entry");
  r.line(QStringLiteral("entry-supplier"), name(entry, "supplier_name"), QStringLiteral("reportTitle"));
  r.note(QStringLiteral("entry-company"), in.companyName + QStringLiteral(" · As on ") + OnbFmt::date(in.asOn));
  const QString title = pw::entryTitle(entry);
  r.line(QStringLiteral("entry-title"), title, QStringLiteral("reportSection"));
  if (const QString d = text(entry, "invoice_date_ymd"); !d.isEmpty()) r.note(QStringLiteral("entry-date"), OnbFmt::date(d));
  r.note(QStringLiteral("entry-voucher-number"), QStringLiteral("Tally voucher ") + text(entry, "voucher_number"));
  const bool received = text(entry, "source_noun") == u"Money received from him";
  r.openCard();
  r.add(moneyRow(QStringLiteral("entry-original"), received ? QStringLiteral("Money received") : QStringLiteral("Original amount"),
                 at(entry, "original_principal"), {}, false, layout));
  const Json& later = at(entry, "later_debit_additions");
  if (num(later) != 0.0)
    r.add(moneyRow(QStringLiteral("entry-later"), QStringLiteral("Later additions"), later, {}, false, layout));
  r.add(moneyRow(QStringLiteral("entry-matched"), QStringLiteral("Payments / adjustments matched"), at(entry, "settled_or_adjusted_total"), {}, false, layout));
  r.add(moneyRow(QStringLiteral("entry-remaining"), QStringLiteral("Balance remaining"), at(entry, "remaining_principal"), {}, false, layout));
  r.closeCard();
  r.note(QStringLiteral("entry-note"), text(in.map, "note"));
  if (at(entry, "due_date_journey").is_object()) {
    r.add(journeyLink(QStringLiteral("entry-journey")));
    r.tap(QStringLiteral("entry-journey"), journey(at(entry, "due_date_journey"), in, text(entry, "supplier_name"), title,
                                                   at(entry, "remaining_principal"), entry));
  }
  if (!text(entry, "voucher_guid").isEmpty()) {
    r.add(make(QStringLiteral("supplier-original-voucher"), QStringLiteral("outlined"), QStringLiteral("Open Tally voucher")));
    r.tap(QStringLiteral("supplier-original-voucher"), voucher(entry));
  } else {
    r.note(QStringLiteral("entry-no-voucher"), QStringLiteral("This opening balance has no original voucher."));
  }
  const auto section = [&](const char* key, const QString& heading) {
    const Json& list = at(entry, key);
    if (!list.is_array() || list.empty()) return;
    r.add(make(QStringLiteral("entry-%1").arg(QLatin1String(key)), QStringLiteral("text"), heading, QStringLiteral("pageHeading")));
    r.openCard();
    int i = 0;
    for (const Json& m : pw::payablesRows(&list)) {
      const QString k = QStringLiteral("entry-%1-%2").arg(QLatin1String(key)).arg(i++);
      const Json& d = at(m, "date_ymd");
      const bool opens = !text(m, "voucher_guid").isEmpty();
      r.add(moneyRow(k, text(m, "source_noun") + QStringLiteral(" · ") + text(m, "voucher_number"), at(m, "amount"),
                     OnbFmt::date(d.is_null() ? QString() : json::textForm(d)), opens, layout));
      if (opens) {
        Tap t = voucher(m);
        t.rowCompany = text(entry, "company_guid");
        r.b.taps[k] = t;
      }
    }
    r.closeCard();
  };
  section("additions", QStringLiteral("Later additions"));
  section("reductions", QStringLiteral("Payments and adjustments"));
  // Every voucher of the page is the entry's company's.
  for (auto& [k, t] : r.b.taps)
    if (t.what == Tap::What::Voucher) t.rowCompany = text(entry, "company_guid");
  return std::move(r.b);
}

Built dueEvidencePage(const PageInputs& in, const Layout& layout) {
  const Json data = pw::payablesMap(&at(in.map, "data"));
  const QString section = text(in.map, "section");
  const bool supplierLevel = at(in.map, "supplierLevel") == Json(true);
  const bool unknown = section == u"unknown";
  Rows r;
  r.b.title = text(in.map, "title");
  r.line(QStringLiteral("due-company"), in.companyName, QStringLiteral("reportName"));
  r.openCard();
  r.line(QStringLiteral("due-heading"), supplierLevel ? text(data, "supplier") : r.b.title, QStringLiteral("reportSection"));
  Row exactRow = make(QStringLiteral("due-amount"), QStringLiteral("exact"), QbMoney::exact(pw::amount(at(data, "amount"))));
  exactRow.prominent = true;
  r.add(exactRow);
  r.line(QStringLiteral("due-count"), pw::count(at(data, "count"), unknown), QStringLiteral("reportBody"));
  if (!unknown)
    r.line(QStringLiteral("due-period"),
           section == u"selected" ? pw::date(at(in.map, "from")) + QStringLiteral(" – ") + pw::date(at(in.map, "to"))
                                  : QStringLiteral("Before ") + pw::date(str(in.asOn)),
           QStringLiteral("reportBody"));
  r.line(QStringLiteral("due-unpaid"), QStringLiteral("Unpaid as on ") + pw::date(str(in.asOn)), QStringLiteral("reportBody"));
  r.closeCard();
  if (!supplierLevel && !text(data, "reason").isEmpty()) r.line(QStringLiteral("due-reason"), text(data, "reason"), QStringLiteral("reportBody"));
  if (section == u"past_estimated")
    r.note(QStringLiteral("due-past-estimated"), QStringLiteral("Estimated payment dates have passed. These are not contractual overdue dates."));
  r.openCard();
  if (!supplierLevel) {
    const std::vector<Json> parties = pw::payablesRows(&at(data, "parties"));
    if (parties.empty()) r.note(QStringLiteral("due-no-entries"), QStringLiteral("No entries in this section."));
    int i = 0;
    for (const Json& p : parties) {
      const QString k = QStringLiteral("due-party-%1").arg(i++);
      r.add(moneyRow(k, text(p, "supplier"), at(p, "amount"), pw::count(at(p, "count"), unknown), true, layout));
      Json inputs = in.map;
      inputs["title"] = unknown ? "Supplier entries" : "Supplier bills";
      inputs["data"] = p;
      inputs["supplierLevel"] = true;
      r.b.taps[k] = page(page_ids::dueEvidence, std::move(inputs));
    }
  } else {
    int i = 0;
    for (const Json& e : pw::payablesRows(&at(data, "entries"))) {
      const QString k = QStringLiteral("due-entry-%1").arg(i++);
      const QString pay = text(e, "payment_date");
      const QString label = pay.isEmpty() ? QStringLiteral("Cannot estimate")
                                          : (at(e, "estimated") == Json(true) ? QStringLiteral("Est. ") : QStringLiteral("Due ")) +
                                                pw::date(at(e, "payment_date"));
      QString billTitle = text(e, "label");
      if (billTitle.isEmpty()) billTitle = text(e, "reference");
      if (billTitle.isEmpty()) billTitle = QStringLiteral("Bill");
      voucherRow(r.b, k, text(e, "label"), label, at(e, "amount"), text(e, "basis"),
                 journey(dueBillJourney(e), in, text(e, "supplier"), billTitle, at(e, "amount"), e), layout);
      r.b.rows[r.b.rows.size() - 3].inCard = r.b.rows[r.b.rows.size() - 2].inCard = r.b.rows.back().inCard = true;
    }
  }
  r.closeCard(QStringLiteral("due-empty-card"));
  return std::move(r.b);
}

Built supplierDueDetailPage(const PageInputs& in, const Layout& layout) {
  const Json s = pw::map(&at(in.map, "row"));
  Rows r;
  r.b.title = QStringLiteral("Payment timing");
  r.line(QStringLiteral("detail-supplier"), name(s, "supplier"), QStringLiteral("reportTitle"));
  r.note(QStringLiteral("detail-company"), in.companyName + QStringLiteral(" · As on ") + OnbFmt::date(in.asOn));
  r.openCard();
  r.line(QStringLiteral("detail-total-label"), QStringLiteral("Total ledger balance we owe"), QStringLiteral("reportBody"));
  const std::optional<double> total = num(at(s, "amount"));
  Row hero = make(QStringLiteral("detail-total"), QStringLiteral("figure"), QbMoney::compact(total), QStringLiteral("reportHero"));
  hero.amount = QbMoney::exact(total);
  hero.prominent = true;
  r.add(hero);
  r.add(timingAmount(QStringLiteral("detail-overdue"), QStringLiteral("Overdue / past usual time"), at(s, "pending_overdue_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-due"), QStringLiteral("Due now"), at(s, "due_now_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-not-due"), QStringLiteral("Not due"), at(s, "not_due_amount"), {}, layout));
  r.add(timingAmount(QStringLiteral("detail-unknown"), QStringLiteral("Timing unknown"), at(s, "unassessed_amount"), {}, layout));
  r.closeCard();
  if (!at(s, "reason").is_null()) r.note(QStringLiteral("detail-reason"), text(s, "reason"));
  const QString status = text(s, "timing_status");
  if (status.isEmpty()) {
    r.line(QStringLiteral("detail-bills-heading"), QStringLiteral("Supporting bills and entries"), QStringLiteral("reportSection"));
  } else {
    r.line(QStringLiteral("detail-bills-heading"), timingWords(status) + QStringLiteral(" bills"), QStringLiteral("reportSection"));
    r.add(timingAmount(QStringLiteral("detail-bills-total"), QStringLiteral("Total of these bills"), at(s, "timing_amount"), {}, layout));
  }
  const std::vector<Json> bills = pw::rows(s.contains("visible_bills") ? &at(s, "visible_bills") : &at(s, "supporting_bills"));
  int i = 0;
  for (const Json& bill : bills) {
    const QString k = QStringLiteral("due-bill-%1").arg(i++);
    QString title = text(bill, "entry_label");
    if (title.isEmpty()) title = text(bill, "reference");
    if (title.isEmpty()) title = QStringLiteral("Opening balance");
    r.openCard();
    r.line(k + QStringLiteral("-title"), title, QStringLiteral("rowName"));
    if (const QString inv = text(bill, "supplier_invoice_number"); !inv.isEmpty())
      r.note(k + QStringLiteral("-invoice"), QStringLiteral("Supplier invoice ") + inv);
    QString d = text(bill, "display_date");
    if (d.isEmpty()) d = text(bill, "bill_date");
    const QString label = d.isEmpty() ? QStringLiteral("No bill date")
                          : text(bill, "display_date_basis") == u"Entry date" ? QStringLiteral("Entry date · ") + OnbFmt::date(d)
                                                                             : OnbFmt::date(d);
    r.add(timingAmount(k + QStringLiteral("-amount"), label, at(bill, "remaining_amount"), {}, layout));
    r.note(k + QStringLiteral("-timing"), billTiming(bill));
    const QString guid = text(bill, "voucher_guid");
    const QString journeyKey = QStringLiteral("due-journey-") + guid + u'-' + text(bill, "reference");
    const QString linkKey = r.has(journeyKey) ? journeyKey + QStringLiteral("-%1").arg(i) : journeyKey;
    r.add(journeyLink(linkKey));
    Json voucherRow = bill;
    voucherRow["company_guid"] = at(s, "company_guid");
    r.tap(linkKey, journey(priorityBillJourney(bill), in, text(s, "supplier"), title, at(bill, "remaining_amount"), voucherRow));
    if (!guid.isEmpty()) {
      const QString vk = r.has(QStringLiteral("due-voucher-") + guid) ? QStringLiteral("due-voucher-%1-%2").arg(guid).arg(i)
                                                                         : QStringLiteral("due-voucher-") + guid;
      r.add(make(vk, QStringLiteral("action"), QStringLiteral("Open Tally voucher"), QStringLiteral("reportAction")));
      r.tap(vk, voucher(voucherRow));
    } else {
      r.note(k + QStringLiteral("-no-voucher"), QStringLiteral("Opening balance · no original voucher"));
    }
    r.closeCard();
  }
  r.add(make(QStringLiteral("detail-explain"), QStringLiteral("action"), QStringLiteral("Explain closing balance"), QStringLiteral("reportAction")));
  r.tap(QStringLiteral("detail-explain"),
        page(page_ids::supplierClosing, Json{{"companyGuid", text(s, "company_guid").toStdString()},
                                             {"companyName", json::toStd(in.companyName)},
                                             {"ledgerGuid", json::toStd(text(s, "ledger_guid"))},
                                             {"supplier", json::toStd(text(s, "supplier"))},
                                             {"asOn", json::toStd(in.asOn)}}));
  return std::move(r.b);
}

Built itcBillPage(const PageInputs& in, const Layout& layout) {
  (void)layout;
  const Json bill = pw::payablesMap(&at(in.map, "bill"));
  Rows r;
  r.b.title = QStringLiteral("Bill review");
  r.line(QStringLiteral("itc-company"), in.companyName, QStringLiteral("reportBody"));
  r.note(QStringLiteral("itc-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.asOn));
  r.openCard();
  r.line(QStringLiteral("itc-supplier"), name(bill, "supplier"), QStringLiteral("reportName"));
  const QString reference = pw::reference(bill);
  r.line(QStringLiteral("itc-reference"), reference, QStringLiteral("reportBody"));
  if (const QString inv = text(bill, "supplier_invoice_number"); !inv.isEmpty())
    r.note(QStringLiteral("itc-invoice"), QStringLiteral("Supplier invoice ") + inv);
  r.add(detailValue(QStringLiteral("itc-book-date"), QStringLiteral("Book date"), OnbFmt::date(text(bill, "book_date")), {}));
  r.add(detailValue(QStringLiteral("itc-age"), QStringLiteral("Age from book date"), text(bill, "age_days") + QStringLiteral(" days"), {}));
  r.add(detailValue(QStringLiteral("itc-unpaid"), QStringLiteral("Unpaid amount"), {}, at(bill, "unpaid_amount")));
  if (!at(bill, "unapplied_amount").is_null())
    r.add(detailValue(QStringLiteral("itc-unapplied"), QStringLiteral("Supplier payments / adjustments not matched to bills"), {},
                      at(bill, "unapplied_amount")));
  r.add(detailValue(QStringLiteral("itc-gst-booked"), QStringLiteral("GST booked"), QStringLiteral("Check original voucher"), {}));
  r.add(detailValue(QStringLiteral("itc-claimed"), QStringLiteral("ITC claimed"), QStringLiteral("Not verified"), {}));
  r.add(detailValue(QStringLiteral("itc-reversed"), QStringLiteral("ITC already reversed"), QStringLiteral("Not verified"), {}));
  r.add(detailValue(QStringLiteral("itc-reversal"), QStringLiteral("ITC reversal required"), QStringLiteral("Not verified"), {}));
  int i = 0;
  if (const Json& reasons = at(bill, "review_reasons"); reasons.is_array())
    for (const Json& reason : reasons)
      if (const QString t = reason.is_null() ? QString() : json::textForm(reason); !t.isEmpty()) r.note(QStringLiteral("itc-reason-%1").arg(i++), t);
  r.closeCard();
  r.note(QStringLiteral("itc-source"), QStringLiteral("The unpaid balance comes from Tally’s bill references. Supplier invoice date and GST "
                                                      "treatment must be checked before treating this as a reversal."));
  if (at(bill, "due_date_journey").is_object()) {
    r.add(journeyLink(QStringLiteral("itc-journey")));
    r.tap(QStringLiteral("itc-journey"), journey(at(bill, "due_date_journey"), in, text(bill, "supplier"), reference, at(bill, "unpaid_amount"), bill));
  }
  if (!text(bill, "voucher_guid").isEmpty()) {
    r.add(make(QStringLiteral("itc-original-voucher"), QStringLiteral("action"), QStringLiteral("Open original Tally voucher"), QStringLiteral("reportAction")));
    r.tap(QStringLiteral("itc-original-voucher"), voucher(bill));
  } else {
    r.note(QStringLiteral("itc-no-voucher"), QStringLiteral("No original voucher is available for this entry."));
  }
  return std::move(r.b);
}

Built oldBillsPage(const PageInputs& in, const Layout& layout) {
  const Json supplier = pw::payablesMap(&at(in.map, "supplier"));
  Rows r;
  r.b.title = QStringLiteral("Bills older than ") + text(in.map, "days") + QStringLiteral(" days");
  r.line(QStringLiteral("old-supplier"), name(supplier, "supplier"), QStringLiteral("reportName"));
  r.note(QStringLiteral("old-as-on"), QStringLiteral("As on ") + OnbFmt::date(in.asOn));
  r.add(laneLine(QStringLiteral("old-total"), QStringLiteral("Total of these bills"), {}, at(supplier, "amount")));
  int i = 0;
  for (const Json& bill : pw::payablesRows(&at(in.map, "bills"))) {
    QString k = QStringLiteral("older-bill-") + text(bill, "voucher_guid") + u'-' + text(bill, "reference_occurrence");
    if (r.has(k)) k += QStringLiteral("-%1").arg(i);
    ++i;
    QString reference = text(bill, "tally_reference");
    if (reference.isEmpty()) reference = text(bill, "reference");
    const bool opens = !text(bill, "voucher_guid").isEmpty();
    r.openCard();
    Row caption = make(k, QStringLiteral("text"), QStringLiteral("Bill ") + reference, QStringLiteral("reportName"));
    r.add(caption);
    r.add(laneLine(k + QStringLiteral("-line"), QStringLiteral("Bill date ") + OnbFmt::date(text(bill, "bill_date")) + QStringLiteral(" · ") +
                                                    text(bill, "bill_age_days") + QStringLiteral(" days"),
                   {}, at(bill, "amount")));
    if (at(bill, "due_date_journey").is_object()) {
      r.add(journeyLink(k + QStringLiteral("-journey")));
      r.tap(k + QStringLiteral("-journey"),
            journey(at(bill, "due_date_journey"), in, text(supplier, "supplier"), QStringLiteral("Bill ") + reference, at(bill, "amount"), bill));
    }
    if (opens) r.add(make(k + QStringLiteral("-open"), QStringLiteral("linkLine"), QStringLiteral("Open original Tally voucher ›")));
    else r.note(k + QStringLiteral("-note"), QStringLiteral("Opening balance: no original voucher."));
    r.closeCard();
    if (opens)
      for (const QString& key : {k, k + QStringLiteral("-line"), k + QStringLiteral("-open")}) r.tap(key, voucher(bill));
  }
  (void)layout;
  return std::move(r.b);
}

Built entryListPage(const PageInputs& in, const Layout& layout, size_t upTo) {
  (void)layout;
  Rows r;
  size_t made = 0;
  r.b.title = text(in.map, "title");
  int s = 0;
  // The map's own sections and entries, read in place: a list of thousands is not copied on the way.
  static const Json kNone = Json::array();
  const Json& listed = at(in.map, "sections");
  const Json& sections = listed.is_array() ? listed : kNone;
  for (const Json& section : sections) {
    if (!section.is_object()) continue;
    const Json& entries = at(section, "entries");
    ++s;
    if (!entries.is_array() || std::none_of(entries.begin(), entries.end(), [](const Json& e) { return e.is_object(); })) continue;
    r.add(make(QStringLiteral("entry-section-%1").arg(s), QStringLiteral("text"), text(section, "heading"), QStringLiteral("pageHeading")));
    r.reserve(entries.size());
    int i = 0;
    for (const Json& e : entries) {
      if (!e.is_object()) continue;
      if (made++ == upTo) {
        r.b.partial = true;
        return std::move(r.b);
      }
      QString k = QStringLiteral("entry-") + text(e, "voucher_guid");
      if (r.has(k)) k += QStringLiteral("-%1-%2").arg(s).arg(i);
      ++i;
      // One row per card: a list of thousands of entries holds one model row for each.
      r.openCard();
      Row card = make(k, QStringLiteral("entry"), text(e, "voucher_type") + u' ' + text(e, "voucher_number"), QStringLiteral("reportName"));
      card.caption = OnbFmt::date(text(e, "voucher_date"));
      card.amount = exact(at(e, "amount"));
      card.prominent = true;
      r.add(std::move(card));
      r.closeCard();
      Tap t = voucher(e);
      t.rowCompany = in.companyGuid;
      r.tap(k, std::move(t));
    }
  }
  return std::move(r.b);
}

Built habitBillsPage(const PageInputs& in, const Layout& layout) {
  (void)layout;
  const Json s = pw::payablesMap(&at(in.map, "row"));
  Rows r;
  r.b.title = QStringLiteral("Bills behind his payment time");
  r.line(QStringLiteral("habit-supplier"), name(s, "supplier"), QStringLiteral("reportName"));
  r.note(QStringLiteral("habit-terms"), QStringLiteral("Credit terms ") + pw::days(at(s, "credit_days")) + QStringLiteral(" · we pay in ") +
                                            pw::days(at(s, "habit_days")) + QStringLiteral(" · as on ") + OnbFmt::date(in.asOn));
  const std::vector<Json> bills = pw::payablesRows(&at(s, "habit_invoices"));
  if (bills.empty()) r.note(QStringLiteral("habit-none"), QStringLiteral("None of his own bills: this time is not his, so it is not judged."));
  int i = 0;
  for (const Json& bill : bills) {
    QString k = QStringLiteral("terms-payment-bill-") + text(bill, "voucher_guid") + u'-' + text(bill, "reference");
    if (r.has(k)) k += QStringLiteral("-%1").arg(i);
    ++i;
    const Json& invoice = at(bill, "supplier_invoice_number");
    QString number = invoice.is_string() ? QString::fromStdString(invoice.get<std::string>()) : QString();
    if (number.isEmpty()) number = text(bill, "voucher_number");
    if (number.isEmpty()) number = text(bill, "reference");
    const bool opens = !text(bill, "voucher_guid").isEmpty();
    r.openCard();
    r.add(make(k, QStringLiteral("text"), QStringLiteral("Bill ") + number, QStringLiteral("reportName")));
    const Json& counted = at(bill, "counted_days");
    Row paid = laneLine(k + QStringLiteral("-paid"), QStringLiteral("Bill date ") + OnbFmt::date(text(bill, "bill_date")),
                        QStringLiteral("Paid in ") + pw::days(counted.is_null() ? at(bill, "weighted_days") : counted), {});
    paid.prominent = true;  // the value in the figure style
    r.add(paid);
    Row amount = laneLine(k + QStringLiteral("-amount"), QStringLiteral("Bill amount"), OnbFmt::moneyText(at(bill, "original_amount"), true), {});
    amount.kind = QStringLiteral("line");
    r.add(amount);
    if (at(bill, "due_date_journey").is_object()) {
      QString jt = text(bill, "voucher_number");
      if (jt.isEmpty()) jt = text(bill, "reference");
      r.add(journeyLink(k + QStringLiteral("-journey")));
      r.tap(k + QStringLiteral("-journey"), journey(at(bill, "due_date_journey"), in, text(s, "supplier"), QStringLiteral("Bill ") + jt, Json(), bill));
    }
    if (opens) r.add(make(k + QStringLiteral("-open"), QStringLiteral("linkLine"), QStringLiteral("Open original Tally voucher ›")));
    r.closeCard();
    if (opens)
      for (const QString& key : {k, k + QStringLiteral("-paid"), k + QStringLiteral("-amount"), k + QStringLiteral("-open")}) r.tap(key, voucher(bill));
  }
  return std::move(r.b);
}

}  // namespace payables_view
