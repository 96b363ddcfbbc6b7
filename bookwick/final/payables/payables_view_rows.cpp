/*
 * Turns JSON maps about supplier dues, ageing and bills into flat lists of drawable rows, with the
 * taps those rows run held beside them. Small makers fill one Row each and pick its stacked or
 * one-line form from Layout; larger builders read several fields of a map and append a group of
 * rows. RowList collects rows in order, marks which lie on a card and remembers where each key
 * sits. A row and its tap meet through the row's key, so a key changed on one side has to change
 * on the other. Builders that push straight into a Built, such as dueSupplierRow, bypass RowList's
 * card and key handling.
 */
#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_view_parts.h"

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
  // The fields are compared by hand, unlike Row's defaulted comparison, so a field added to Tap
  // has to be added here too, or taps differing only in it would compare equal. The inputs compare
  // by JSON content.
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

// Returns a reference into the rows vector, which the next add can invalidate when the vector
// grows, so use it at once and don't keep it.
Row& RowList::add(Row r) {
  // The row's own card flag counts only under keepRowCard; otherwise it is overwritten, so a maker
  // that set inCard loses it outside an open card.
  r.inCard = (keepRowCard && r.inCard) || inCard;
  if (uniqueKeys) {
    // The count is kept under the key as given, before the suffix goes on. Three rows added as "a"
    // become "a", "a~1" and "a~2".
    const int n = used_.value(r.key);
    used_.insert(r.key, n + 1);
    if (n > 0) r.key += QStringLiteral("~%1").arg(n);
  }
  // The index is taken before the push, so it is the place the row is about to get. A repeated key
  // replaces the earlier entry, which is how tap() finds the latest row of that key.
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
  // The card's start is held as an index, not a pointer, because adding rows can move the vector's
  // storage.
  cardStart = b.rows.size();
}

void RowList::closeCard(const QString& emptyKey) {
  // The gap goes in while the card is still open, so it is marked as lying on the card and then
  // becomes both its first and last row.
  if (b.rows.size() == cardStart && !emptyKey.isEmpty()) add(make(emptyKey, QStringLiteral("gap")));
  // Still false for an empty card closed without a key. The check keeps rows[cardStart] from
  // reading past the end, and keeps cardLast off a row that came before the card.
  if (b.rows.size() > cardStart) {
    b.rows[cardStart].cardFirst = true;
    b.rows.back().cardLast = true;
  }
  inCard = false;
}

void RowList::closeCard(Tap tap) {
  // Runs from the card's start to the last row held, so call this before adding rows that belong
  // below the card. Gaps and dividers in the card become tappable as well, and a tap set earlier
  // for one of these rows is replaced.
  for (size_t i = cardStart; i < b.rows.size(); ++i) {
    b.rows[i].tappable = true;
    b.taps[b.rows[i].key] = tap;
  }
  closeCard();
}

void RowList::tap(const QString& key, Tap t) {
  // The tap is stored even when no row has the key yet, but a row added later is not marked
  // tappable by this call. Add the row first, then its tap.
  if (const auto it = index_.constFind(key); it != index_.constEnd()) b.rows[*it].tappable = true;
  b.taps[key] = std::move(t);
}

void RowList::button(const QString& key, const QString& t, Tap tp, const QString& kind, const QString& style) {
  // The key is read back from the added row because uniqueKeys may have put a suffix on it. With
  // the key as passed in, the tap would land on the earlier row of that name.
  const QString k = add(make(key, kind, t, style)).key;
  tap(k, std::move(tp));
}

void RowList::failure(const QString& key) {
  add(failureRow(key));
  b.taps[key] = action(QStringLiteral("retry"));
}

void RowList::take(Built&& other) {
  for (Row& r : other.rows) {
    // These rows don't pass through add, so their keys and card flags stay as the other view set
    // them, even while a card is open here. The index entry is shifted by the rows already held,
    // so has() and tap() find them.
    index_.insert(r.key, b.rows.size());
    b.rows.push_back(std::move(r));
  }
  // When both sides hold a tap for the same key, the incoming one wins.
  for (auto& [k, t] : other.taps) b.taps[k] = std::move(t);
}

// Searches from the front and returns the first row of the key, while RowList::tap works on the
// latest. The pointer is good only until the rows vector changes; the same goes for firstOf and
// allOf.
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
  // Without a measuring function each UTF-16 unit counts as 9 wide at scale 1, so a 10-unit amount
  // at scale 1.5 is taken as 135. A scale of zero or less counts as 1, so the estimate can't
  // collapse to nothing.
  return amount.size() * 9.0 * (textScale > 0 ? textScale : 1.0);
}

// Layout choices.

bool moneyRowStacked(double width, double amountWidth) { return !(width - amountWidth - 30 >= 110); }

bool graphRowStacked(double width, double amountWidth, double textScale) {
  // At normal text in a row 358 wide, an amount of 238 still fits beside its label, since 238 +
  // 120 is exactly 358; 239 stacks. At scale 1.5 the text is 21 pt and the row stacks whatever the
  // width.
  return large(textScale, 20) || amountWidth + 120 > width;
}

// The limit is 14 pt at scale 1.4. The small tolerance in large() keeps a scale of exactly 1.4 on
// one line despite floating-point rounding.
bool ageingRowStacked(double textScale) { return large(textScale, 19.6); }

bool dueSummaryOneLine(double width, double textScale) { return !large(textScale, 20) && width >= 300; }

bool timingOneLine(double width, double amountWidth, double textScale) {
  // In a row 358 wide, an amount of 228 leaves exactly 130 and stays on one line; 229 doesn't.
  return !large(textScale, 20) && width - amountWidth >= 130;
}

bool tabsStacked(double textScale) { return large(textScale, 20); }

// Shares and weights.

std::vector<Json> rankedRows(const std::vector<Json>& rows, bool debitSide, int limit) {
  std::vector<Json> out;
  // A missing amount ranks as 0 and equal amounts keep their given order. Amounts 5, none, 9, 5
  // with a limit of 3 give rows 2, 0, 3. A negative limit keeps every row.
  for (size_t i : rankedOrder(amountsOf(rows, debitSide ? "overpaid_amount" : "amount"), limit)) out.push_back(rows[i]);
  return out;
}

// Weights are parts of 10000, one per amount in the same order, so callers can match them by
// index. Amounts 600, 300, 100 and 0 give 6000, 3000, 1000 and 0. A positive amount gets at least
// 1, so a tiny bucket next to a huge one is still drawn; with that minimum and rounding, the sum
// may not be exactly 10000.
std::vector<int> bucketWeights(const std::vector<double>& amounts) {
  double total = 0;
  for (double a : amounts) total += a;
  std::vector<int> out;
  for (double a : amounts)
    out.push_back(a > 0 && total > 0 ? int(std::clamp<long long>(std::llround(a / total * 10000), 1, 10000)) : 0);
  return out;
}

// An unrecognised or empty status falls through to "Timing unknown".
QString timingWords(const QString& status) {
  if (status == u"dueNow") return QStringLiteral("Due now");
  if (status == u"overdue") return QStringLiteral("Overdue / past usual time");
  if (status == u"notYetDue") return QStringLiteral("Not due");
  return QStringLiteral("Timing unknown");
}

QString billTiming(const Json& bill) {
  const QString basis = text(bill, "pending_basis"), due = text(bill, "pending_due_date"), band = text(bill, "band");
  // Only these two bases count as recorded terms; with any other, empty included, the words speak
  // of an estimate. A band of "overdue" therefore reads "Overdue · Recorded terms · " and the
  // date, or "Past usual paying time · Estimated from paying habit · " and the date.
  const bool recorded = basis == u"billTerms" || basis == u"customerTerms";
  QString words = band == u"overdue"     ? (recorded ? QStringLiteral("Overdue") : QStringLiteral("Past usual paying time"))
                  : band == u"dueNow"    ? QStringLiteral("Due now")
                  : band == u"notYetDue" ? QStringLiteral("Not due")
                                         : QStringLiteral("Timing unknown");
  // Without a due date the basis part is dropped, though the basis still decides between "Overdue"
  // and "Past usual paying time" above.
  if (due.isEmpty()) return words + QStringLiteral(" · no usable due date or paying habit");
  return words + (recorded ? QStringLiteral(" · Recorded terms · ") : QStringLiteral(" · Estimated from paying habit · ")) +
         OnbFmt::date(due);
}

Json dueBillJourney(const Json& entry) {
  Json j = pw::payablesMap(&at(entry, "due_date_journey"));
  const Json& label = at(entry, "reference_label");
  // A null label falls back to the plain reference. The entry's own values overwrite whatever the
  // journey map held under these keys.
  j["reference_label"] = label.is_null() ? at(entry, "reference") : label;
  for (const char* k : {"voucher_number", "voucher_date", "transfer"}) j[k] = at(entry, k);
  if (text(entry, "voucher_guid").isEmpty())
    j["original_voucher_unavailable_reason"] = "No original voucher is available for this balance in the synced books.";
  return j;
}

// Fills the same label and voucher keys as dueBillJourney from a bill shaped differently: its
// bill_date goes in as voucher_date. No label fallback is tried and no transfer key is set.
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
  // Sets only the look of a tappable row. The caller stores the tap under the row's key, as
  // voucherRow does.
  r.chevron = tappable;
  r.tappable = tappable;
  // In a row 358 wide, an amount of 218 leaves exactly 110 after the 30 of spacing and stays
  // beside the label; 219 stacks.
  r.stacked = moneyRowStacked(layout.width, layout.measure(r.amount));
  return r;
}

void voucherRow(Built& b, const QString& key, const QString& title, const QString& label, const Json& amount,
                const QString& detail, std::optional<Tap> tap, const Layout& layout) {
  Row t = make(key + QStringLiteral("-title"), QStringLiteral("text"), title, QStringLiteral("reportName"));
  Row m = moneyRow(key, label, amount, detail, bool(tap), layout);
  t.tappable = bool(tap);
  // The rows are pushed without a RowList, so whether a card is open is read from the last row. It
  // is read once before the first push, and all three new rows share the answer.
  const bool card = !b.rows.empty() && b.rows.back().inCard;
  t.inCard = m.inCard = card;
  b.rows.push_back(t);
  b.rows.push_back(m);
  Row d = make(key + QStringLiteral("-rule"), QStringLiteral("divider"));
  d.inCard = card;
  b.rows.push_back(d);
  // The title and the amount run the same tap, so either line opens the voucher; the rule between
  // vouchers has none.
  if (tap) b.taps[t.key] = b.taps[m.key] = *tap;
}

Row emptyRow(const QString& key, const QString& t) {
  Row r = make(key, QStringLiteral("empty"), t, QStringLiteral("reportBody"));
  // The row is a whole card by itself. Passed through RowList::add outside an open card, it keeps
  // inCard only when keepRowCard is set.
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
  // An empty action label gives a plain heading that can't be tapped.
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
  // A share that isn't finite, such as one from dividing by zero, becomes -1, which means no bar.
  // Finite shares pass through without being clamped, unlike in ageingAmountRow.
  r.share = finiteShare(share);
  r.neutral = neutral;
  r.prominent = prominent;
  r.note = note;
  r.space = space.value_or(prominent ? 16 : 8);
  // A prominent row stacks at any width, so the measurement only matters for the others.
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
  // When there is nothing to pay, words take the place of the short figure and the row turns
  // neutral, while the exact amount is still filled in below.
  r.figure = nothingToPay ? QStringLiteral("Nothing to pay") : QbMoney::compact(num(amount));
  r.amount = exact(amount);
  r.tone = nothingToPay ? QStringLiteral("support") : QString();
  // An absent or non-finite share gives -1, so no bar; any other is held between 0 and 1.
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
  // Only the option not chosen gets a tap, so tapping the current clock does nothing and can't
  // trigger a needless reload.
  if (dueDate) b.taps[QStringLiteral("payables-ageing-clock-bill")] = action(QStringLiteral("choose"), QStringLiteral("bill_date"));
  else b.taps[QStringLiteral("payables-ageing-clock-due")] = action(QStringLiteral("choose"), QStringLiteral("due_date"));
  return b;
}

Built ageingRowsView(const Json& reply, bool tallyReferences, const Layout& layout) {
  const Json totals = pw::payablesMap(&at(pw::payablesMap(&at(reply, "ageing")), "totals"));
  // The reply spells the clock "dueDate", while the choice hands the host "due_date". The two
  // spellings must not be mixed up; anything but "dueDate" is drawn as the bill-date clock.
  const bool dueDate = text(totals, "clock") == u"dueDate";
  Built b = clockChoiceView(dueDate, tallyReferences);
  const Json amounts = pw::payablesMap(&at(totals, "band_amounts"));
  const Json counts = pw::payablesMap(&at(totals, "band_counts"));
  QHash<QString, QString> labels;
  // Kept in a named variable because items() only refers to the map: called on a temporary, it
  // would leave the loop reading a destroyed object.
  const Json labelMap = pw::payablesMap(&at(totals, "band_labels"));
  for (const auto& [k, v] : labelMap.items()) labels.insert(QString::fromStdString(k), v.is_null() ? QString() : json::textForm(v));
  // Collects the amounts of the whole map before any row is made, because each band's share is
  // worked out against all of them, including a band the list below doesn't name.
  std::vector<std::optional<double>> all;
  for (const auto& [k, v] : amounts.items()) all.push_back(num(v));
  const Json& bands = at(totals, "bands");
  if (bands.is_array())
    for (const Json& bandValue : bands) {
      // Rows follow the order of the bands list, not that of the amounts map. The band's text
      // serves as lookup key, as row key ending and as the argument of its tap.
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
    // Takes the key from the row just pushed, so this line has to follow the push directly.
    b.taps[b.rows.back().key] = action(QStringLiteral("toggleNil"));
  }
  if (std::optional<Row> items = tallyItems(pw::payablesRows(&at(totals, "tally_open_items")))) b.rows.push_back(*items);
  return b;
}

// With toggle off, the line is plain text without Show or Hide. A count of 1 reads with the
// singular word, any other, 0 included, with the plural.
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
  // The number counts every item given, while the groups below list only those whose side is
  // "favour" or "open"; an item of another side is counted but not listed.
  Row r = make(QStringLiteral("payables-tally-items"), QStringLiteral("foldout"),
               QStringLiteral("See the %1 %2 in Tally").arg(items.size()).arg(items.size() == 1 ? u"item" : u"items"),
               QStringLiteral("reportAction"));
  for (const auto& [side, title] : {std::pair{"favour", QStringLiteral("In our favour")}, std::pair{"open", QStringLiteral("Still open in Tally")}}) {
    QStringList lines;
    for (const Json& i : items)
      if (text(i, "side") == QLatin1String(side)) lines << text(i, "line");
    // A side without lines gets no group, so no title stands over nothing.
    if (!lines.isEmpty()) r.items.push_back(QVariantMap{{"title", title}, {"lines", lines}});
  }
  return r;
}

Row dueSummaryRow(const QString& key, const QString& title, const QString& caption, const Json& summary, bool overdue,
                  const Layout& layout) {
  Row r = make(key, QStringLiteral("summary"), title, QStringLiteral("reportName"));
  r.caption = caption;
  // The short figure and the exact text come from the same parsed amount, so they can't disagree.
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
  // Must be set before the rows below are made: tapped() copies this entry, and without it each
  // row would get a default Tap that does nothing useful.
  b.taps[key] = action(QStringLiteral("open"), text(s, "ledger_guid"));
  const auto tapped = [&](Row r) {
    r.tappable = true;
    // Inserting the new entry may rehash the map, but unordered_map keeps references to its
    // elements valid through that. A container that moves its elements would break this line.
    b.taps[r.key] = b.taps[key];
    b.rows.push_back(std::move(r));
  };
  const QString status = text(s, "timing_status");
  // A supplier with a timing status gets one amount line for that status. One without gets a line
  // per timing and a bar showing how the money splits between them.
  if (!status.isEmpty()) {
    // Matches only the JSON boolean true; a missing field, the number 1 or the text "true" shows
    // no note.
    if (at(s, "old_balance") == Json(true)) {
      Row n = make(key + QStringLiteral("-old"), QStringLiteral("note"), QStringLiteral("Old balance"), QStringLiteral("reportBody"));
      tapped(n);
    }
    tapped(timingAmount(key + QStringLiteral("-timing"), timingWords(status), at(s, "timing_amount"), QStringLiteral("ink"), layout));
  } else {
    tapped(timingAmount(key + QStringLiteral("-overdue"), QStringLiteral("Overdue / past usual time"), at(s, "pending_overdue_amount"),
                        QStringLiteral("danger"), layout));
    tapped(timingAmount(key + QStringLiteral("-due"), QStringLiteral("Due now"), at(s, "due_now_amount"), QStringLiteral("expense"), layout));
    // Unlike the overdue and due-now lines, which appear even without money, this one needs a
    // positive amount. The not-due amount has no line here and shows only as a part of the bar.
    if (num(at(s, "unassessed_amount")).value_or(0) > 0)
      tapped(timingAmount(key + QStringLiteral("-unknown"), QStringLiteral("Timing unknown"), at(s, "unassessed_amount"),
                          QStringLiteral("muted"), layout));
    // Keys and tones are matched by position, so both lists must keep the same order and length.
    const char* keys[] = {"pending_overdue_amount", "due_now_amount", "not_due_amount", "unassessed_amount"};
    const QString tones[] = {QStringLiteral("danger"), QStringLiteral("expense"), QStringLiteral("muted"), QStringLiteral("border")};
    std::vector<double> amounts;
    // Negative and missing amounts become 0, so they can't shrink the total and distort the other
    // parts.
    for (const char* k : keys) amounts.push_back(std::max(0.0, num(at(s, k)).value_or(0)));
    const std::vector<int> weights = bucketWeights(amounts);
    Row bar = make(key + QStringLiteral("-bar"), QStringLiteral("segments"));
    for (size_t i = 0; i < weights.size(); ++i)
      if (weights[i] > 0) bar.items.push_back(QVariantMap{{"weight", weights[i]}, {"tone", tones[i]}});
    // With no money in any bucket all weights are 0 and the bar is left out.
    if (!bar.items.isEmpty()) tapped(bar);
  }
  b.rows.push_back(make(key + QStringLiteral("-rule"), QStringLiteral("divider")));
}

Row detailValue(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount) {
  Row r = make(key, QStringLiteral("detail"), label, QStringLiteral("reportBody"));
  // A given value is shown as it is, even when empty; only an absent one falls back to the amount,
  // which is then drawn prominent.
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
  // The card is built in a list of its own, so its start and end are marked correctly whatever b
  // already holds, and then moved over whole. No taps are made, so only rows need moving.
  Rows r;
  r.openCard();
  r.line(p + QStringLiteral("-supplier"), name(row, "supplier"), QStringLiteral("reportName"));
  int i = 0;
  if (const Json& reasons = at(row, "review_reasons"); reasons.is_array())
    for (const Json& reason : reasons)
      if (const QString t = reason.is_null() ? QString() : json::textForm(reason); !t.isEmpty()) r.note(p + QStringLiteral("-reason-%1").arg(i++), t);
  // A null amount is left out, but a zero is shown.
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
  // Failure is checked before the missing reply, since a failed load may have no reply either and
  // would otherwise show the spinner. In both states the body passed in is dropped.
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
  // uniqueKeys is off in this list, so add left the body's row keys unchanged and its taps still
  // match them.
  for (auto& [k, t] : body.taps) r.b.taps[k] = std::move(t);
  // A member of a local isn't moved on return by itself; without std::move all the rows and taps
  // would be copied.
  return std::move(r.b);
}

// Dashboard views.

// Pushed pages.

}  // namespace payables_view
