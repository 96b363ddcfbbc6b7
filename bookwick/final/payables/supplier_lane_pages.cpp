/*
 * Turns the supplier questions' replies into pages: lists of keyed rows plus a table of taps that
 * name an action for the state. Each page function depends on its arguments alone; it builds its
 * date or period controls first, whatever the answer's condition, and adds figures and cards only
 * once a reply is held and has not failed. Four pages pass controls and body through framed, which
 * puts the controls between the company line and the answer, while the credit terms page lays out
 * its own heading, waiting and failure rows. Tapping a supplier or item card sends its id, and the
 * functions ending in Inputs shape a supplier, item or row into the JSON for the entries behind
 * it. Amounts and counts come from the reply and are not added up again here.
 */
#include "final/payables/supplier_lane_pages.h"

#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/supplier_lane_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <algorithm>
#include <cmath>

namespace supplier_lane_pages {

namespace pv = payables_view;
namespace pw = payables_words;
using pw::at;
using pw::text;

namespace {

// A null amount shows as a dash, so an unknown figure is never read as zero.
QString exact(const Json& v) { return v.is_null() ? QStringLiteral("—") : QbMoney::exactText(v); }
QString name(const Json& m, const char* key) { return OnbLedgerName::displayCase(text(m, key)); }
// A count as a whole number; 0 when missing or unreadable.
QString count(const Json& m, const char* key) {
  // The finite test has to come before the cast, because converting NaN or infinity to qint64 is
  // undefined. The fraction is dropped, not rounded: 12.9 gives "12".
  const std::optional<double> v = pw::amount(at(m, key));
  return QString::number(v && std::isfinite(*v) ? qint64(std::trunc(*v)) : 0);
}
// Only a JSON boolean true counts. A missing key, the number 1 or the string "true" all read as
// false, so a note that hangs on the flag is left out.
bool isTrue(const Json& m, const char* key) {
  const Json& v = at(m, key);
  return v.is_boolean() && v.get<bool>();
}



using pv::action;
using pv::make;
// Rows in order; a card is a run of rows on one card, and a tappable card taps the same way on every row.
struct Rows : pv::RowList {
  Rows() { uniqueKeys = true; }
  void laneLine(const QString& key, const QString& label, const std::optional<QString>& value, const Json& amount) {
    add(pv::laneLine(key, label, value, amount));
  }
};

// The hero block: kicker, title, figure (with the exact amount under it when given), basis, date, lines.
void hero(Rows& r, const QString& kicker, const QString& title, const QString& figure, const QString& exactAmount,
          const QString& basis, const QString& date, const QStringList& lines) {
  // The hero card is closed without an action, unlike the supplier and item cards, so it opens
  // nothing.
  r.openCard();
  r.line(QStringLiteral("hero-kicker"), kicker, QStringLiteral("reportChart"));
  r.line(QStringLiteral("hero-title"), title, QStringLiteral("reportSection"));
  // The figure is built by hand because it also carries the exact amount. Pages whose figure is a
  // count pass an empty string there.
  pv::Row f = make(QStringLiteral("hero-figure"), QStringLiteral("figure"), figure, QStringLiteral("reportHero"));
  f.amount = exactAmount;
  r.add(f);
  r.line(QStringLiteral("hero-basis"), basis, QStringLiteral("reportBody"));
  r.line(QStringLiteral("hero-date"), date, QStringLiteral("reportBody"));
  // Keys follow position, not meaning. On the older bills page the undated bills line is
  // hero-line-2 when the we_owe line stands before it, and hero-line-1 when that line is absent.
  int i = 0;
  for (const QString& l : lines) r.line(QStringLiteral("hero-line-%1").arg(i++), l, QStringLiteral("reportBody"));
  r.closeCard();
}

// The period control (FinalDateControl, applied-period key "final-date-applied"): it draws the held period
// and hands a new one to the state.
pv::Row periodRow(const QString& key, const QString& from, const QString& to) {
  // The two dates travel as given, the start as the row's text and the end as its caption; neither
  // is formatted here.
  pv::Row r = make(key, QStringLiteral("period"), from);
  r.caption = to;
  r.note = QStringLiteral("Custom range");
  return r;
}

// Joins the controls and the body into one page. A failure wins over a held reply: the frame is
// then given no reply at all, even if an earlier one is still there.
pv::Built framed(const QString& title, const QString& question, const QString& companyName, Rows controls, Answer a, Rows body) {
  pv::Built framedBody = pv::laneFrame(question, companyName, a.failed ? std::nullopt : (a.reply ? std::optional<Json>(*a.reply) : std::nullopt),
                                        a.failed, std::move(body.b));
  pv::Built out;
  out.title = title;
  // The question and the company first, then the controls, then the answer.
  auto it = framedBody.rows.begin();
  // This relies on laneFrame putting the question and the company in its first two rows. If that
  // count changes, the 2 must change too, or the controls land in the wrong place. The end test
  // covers a shorter frame.
  for (int i = 0; i < 2 && it != framedBody.rows.end(); ++i, ++it) out.rows.push_back(*it);
  for (pv::Row& c : controls.b.rows) out.rows.push_back(std::move(c));
  for (; it != framedBody.rows.end(); ++it) out.rows.push_back(*it);
  out.taps = std::move(framedBody.taps);
  // Rows and taps are joined by key, so the controls' taps must come along with their rows. If a
  // key stands in both tables, the control's tap replaces the body's.
  for (auto& [k, t] : controls.b.taps) out.taps[k] = std::move(t);
  return out;
}

QString window(const QString& from, const QString& to) { return OnbFmt::window(from, to); }

}  // namespace

QString asOnText(const QString& asOn) { return QStringLiteral("As on ") + OnbFmt::date(asOn) + QStringLiteral(" · Change"); }

// Reads a typed number of days from 0 to 36500; anything else gives no value, so the caller can
// tell a refusal from a typed 0. " 45 " gives 45, while "-5", "4.5" and "36501" give nothing.
std::optional<int> typedDays(const QString& t) {
  const QString s = t.trimmed();
  if (s.isEmpty()) return std::nullopt;
  // QChar::isDigit also accepts the digits of other scripts, so the code point test keeps the
  // entry to 0-9.
  for (const QChar c : s)
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  // Five digits make at most 99999, so toInt cannot overflow. The limit is on length, not value:
  // "000045" is refused although it means 45.
  if (s.size() > 5) return std::nullopt;
  const int n = s.toInt();
  if (n < 0 || n > 36500) return std::nullopt;
  return n;
}

// The last chip names the count itself when no preset matches. If 75 is not a preset, it reads
// "Over 75 days · Change"; for a preset it reads just "Other".
QString otherDaysLabel(int days) {
  return std::find(kPresetDays.begin(), kPresetDays.end(), days) != kPresetDays.end()
             ? QStringLiteral("Other")
             : QStringLiteral("Over %1 days · Change").arg(days);
}

// The unit is added only when there is one, so no slash is left hanging. A null rate with the unit
// "kg" reads "— / kg".
QString rateText(const Json& value, const Json& unit) {
  const QString u = unit.is_null() ? QString() : json::textForm(unit);
  return exact(value) + (u.isEmpty() ? QString() : QStringLiteral(" / ") + u);
}

// A verdict outside these three is shown as it was sent, so it stays visible instead of
// disappearing; null gives an empty string.
QString verdictWords(const Json& verdict) {
  const QString v = verdict.is_null() ? QString() : json::textForm(verdict);
  if (v == u"within") return QStringLiteral("Paid within terms");
  if (v == u"later") return QStringLiteral("Paid later than terms");
  if (v == u"not_judged") return QStringLiteral("Not judged: not his own payment time");
  return v;
}

// Older bills.

Json oldBillsInputs(const Json& reply, const Json& supplier, int days) {
  // Picks one supplier's bills out of the whole reply by ledger id, not by name, so two ledgers
  // with the same name stay apart. The bills keep the reply's order, and days goes along so the
  // question's limit is still known.
  Json bills = Json::array();
  const QString ledger = text(supplier, "ledger_guid");
  for (const Json& bill : pw::payablesRows(&at(reply, "rows")))
    if (text(bill, "ledger_guid") == ledger) bills.push_back(bill);
  return Json{{"supplier", supplier}, {"bills", std::move(bills)}, {"days", days}};
}

// The date button and the day chips are built before the reply is looked at, so the question can
// be changed while it is pending or after it failed.
pv::Built olderBillsPage(const QString& companyName, const QString& asOn, int days, Answer a) {
  Rows c;
  c.button(QStringLiteral("older-bills-date"), asOnText(asOn), action(QStringLiteral("asOn")));
  pv::Row chips = make(QStringLiteral("older-bills-days"), QStringLiteral("chips"));
  for (int n : kPresetDays) {
    const QString key = QStringLiteral("older-bills-days-%1").arg(n);
    chips.items.push_back(QVariantMap{{"key", key}, {"text", QStringLiteral("Over %1 days").arg(n)}, {"selected", n == days}});
    // The chips are items inside a single row, so each one's tap is entered by hand under the same
    // key as its item. A key that differs between the two leaves a chip without its action.
    c.b.taps[key] = action(QStringLiteral("days"), QString::number(n));
  }
  // This chip is never marked selected. With a typed count no preset is selected either, and the
  // label alone shows which count applies.
  chips.items.push_back(QVariantMap{{"key", QStringLiteral("older-bills-days-other")}, {"text", otherDaysLabel(days)}, {"selected", false}});
  c.b.taps[QStringLiteral("older-bills-days-other")] = action(QStringLiteral("otherDays"));
  c.add(chips);

  Rows r;
  if (a.reply && !a.failed) {
    const Json& reply = *a.reply;
    const Json totals = pw::payablesMap(json::find(reply, "totals"));
    const std::vector<Json> suppliers = pw::payablesRows(&at(reply, "suppliers"));
    // An unavailable reply without suppliers adds no hero and no "none unpaid" sentence, since
    // either would state a result that was not reached. An unavailable reply that does list
    // suppliers is still drawn.
    if (!(text(reply, "state") == u"unavailable" && suppliers.empty())) {
      const std::optional<double> amount = pw::amount(at(totals, "amount"));
      // The bill count is the reply's own total, while the supplier count is the number of cards
      // below, so that second number agrees with what is listed.
      QStringList lines{QStringLiteral("%1 bills · %2 suppliers").arg(count(totals, "bill_count")).arg(suppliers.size())};
      if (json::present(totals, "we_owe")) lines << QStringLiteral("All we owe suppliers: ") + exact(at(totals, "we_owe"));
      // Bills without a date cannot be aged, so their amount is stated apart from the figure. The
      // line is left out when the amount is zero, missing or unreadable.
      if (const std::optional<double> u = pw::amount(at(totals, "unassessed_amount")); u && *u != 0)
        lines << QStringLiteral("Bills with no recorded date, not in this figure: ") + exact(at(totals, "unassessed_amount"));
      hero(r, QStringLiteral("Payables"), QStringLiteral("Owed on bills older than %1 days").arg(days),
           amount ? QbMoney::compact(*amount) : QStringLiteral("—"), exact(at(totals, "amount")),
           QStringLiteral("Unpaid on each bill · payments set against the oldest bills first"),
           QStringLiteral("As on ") + OnbFmt::date(asOn), lines);
      if (suppliers.empty())
        r.note(QStringLiteral("older-bills-none"), QStringLiteral("No supplier bill older than %1 days is unpaid on this date.").arg(days));
      for (const Json& s : suppliers) {
        const QString k = QStringLiteral("older-bills-supplier-") + text(s, "ledger_guid");
        r.openCard();
        pv::Row n = make(k, QStringLiteral("text"), name(s, "supplier"), QStringLiteral("reportName"));
        r.add(n);
        const QString oldest = text(s, "oldest_bill_date");
        r.laneLine(k + QStringLiteral("-line"),
                   QStringLiteral("%1 bills · oldest %2").arg(count(s, "bill_count"), oldest.isEmpty() ? QString() : OnbFmt::date(oldest)), {},
                   at(s, "amount"));
        r.add(make(k + QStringLiteral("-view"), QStringLiteral("linkLine"), QStringLiteral("View bills ›")));
        // The card sends the ledger id, the same field that oldBillsInputs matches bills on.
        r.closeCard(action(QStringLiteral("open"), text(s, "ledger_guid")));
      }
    }
  }
  return framed(QStringLiteral("Old supplier bills"), QStringLiteral("How much do we owe suppliers on bills older than %1 days?").arg(days),
                companyName, std::move(c), a, std::move(r));
}

// Quiet suppliers.

Json quietEntriesInputs(const Json& row) {
  // Both sections are made even when one has no entries, so the earlier period is always the first
  // and the reductions the second.
  Json earlier = Json::array(), reductions = Json::array();
  for (const Json& e : pw::payablesRows(&at(row, "comparison_entries"))) earlier.push_back(e);
  for (const Json& e : pw::payablesRows(&at(row, "main_period_entries"))) reductions.push_back(e);
  Json sections = Json::array({Json{{"heading", "Earlier period purchases"}, {"entries", std::move(earlier)}},
                          Json{{"heading", "Reductions in the chosen period"}, {"entries", std::move(reductions)}}});
  // toStdString gives UTF-8, the encoding nlohmann::json expects for its strings.
  return Json{{"title", name(row, "supplier").toStdString()}, {"sections", std::move(sections)}};
}

pv::Built quietSuppliersPage(const QString& companyName, const QString& mainFrom, const QString& mainTo, const QString& compareFrom,
                             const QString& compareTo, const QString& relation, Answer a) {
  // The comparison control draws both periods and the relation; the view hands every change to the state.
  Rows c;
  // The row's general text fields carry the dates: text and caption hold the chosen period, figure
  // and detail the earlier one, and note the relation between them. Changing the order here swaps
  // the periods.
  pv::Row compare = make(QStringLiteral("quiet-compare"), QStringLiteral("compare"), mainFrom);
  compare.caption = mainTo;
  compare.figure = compareFrom;
  compare.detail = compareTo;
  compare.note = relation;
  c.add(std::move(compare));

  Rows r;
  if (a.reply && !a.failed) {
    const Json& reply = *a.reply;
    const Json totals = pw::payablesMap(json::find(reply, "totals"));
    const std::vector<Json> rows = pw::payablesRows(&at(reply, "rows"));
    // The earlier period had bills, but none in the accounts this question tests. The hero then
    // says "Not checked", because "0 suppliers" would read as a finding.
    const bool outside = text(reply, "empty_reason") == u"only_bills_outside_purchase_accounts";
    QStringList lines{QStringLiteral("Bought from them in the earlier period: ") + exact(at(totals, "quiet_comparison_purchases")),
                      QStringLiteral("Of %1 suppliers we bought from in the earlier period").arg(count(totals, "active_supplier_count"))};
    // count gives "0" for a missing total as well, so this one comparison also hides the line when
    // the reply does not carry the number.
    if (const QString n = count(totals, "unassigned_comparison_entries"); n != u"0")
      lines << QStringLiteral("%1 earlier purchase entries name no supplier (%2); not tested").arg(n, exact(at(totals, "unassigned_comparison_amount")));
    if (const std::optional<QString> l = quietSuppliersNotTestedLine(reply)) lines << *l;
    hero(r, QStringLiteral("Purchases"), QStringLiteral("Bought from earlier, nothing since"),
         outside ? QStringLiteral("Not checked") : QStringLiteral("%1 suppliers").arg(count(totals, "quiet_supplier_count")), {},
         QStringLiteral("Purchase Accounts before GST · expense bills on Purchase vouchers not tested · own branches excluded"),
         QStringLiteral("No purchase ") + window(mainFrom, mainTo) + QStringLiteral(" · bought ") + window(compareFrom, compareTo), lines);
    // The state is tested before the empty list because both cases can have no rows but mean
    // different things. With no earlier purchase at all, saying that every supplier was bought
    // from again would be untrue.
    if (text(reply, "state") == u"no_activity")
      r.note(QStringLiteral("quiet-empty"),
             outside ? QStringLiteral("No goods purchase (Purchase Accounts) from a named supplier in the earlier period. All of that period's "
                                      "Purchase-type bills were entered to expense, asset or other accounts, which this answer does not check.")
                     : QStringLiteral("No purchase from a named supplier in the earlier period."));
    else if (rows.empty())
      r.note(QStringLiteral("quiet-empty"), QStringLiteral("Every supplier bought from in the earlier period has been bought from again."));
    for (const Json& row : rows) {
      const QString k = QStringLiteral("quiet-supplier-") + text(row, "ledger_guid");
      r.openCard();
      r.add(make(k, QStringLiteral("text"), name(row, "supplier"), QStringLiteral("reportName")));
      r.laneLine(k + QStringLiteral("-bought"), QStringLiteral("Bought in the earlier period"), {}, at(row, "comparison_purchases"));
      r.laneLine(k + QStringLiteral("-last"), QStringLiteral("Last purchase"),
                 OnbFmt::date(text(row, "last_purchase_date")) + QStringLiteral(" · ") + text(row, "days_since_last_purchase") +
                     QStringLiteral(" days ago"),
                 {});
      if (const QString n = text(row, "note"); json::present(row, "note") && !n.isEmpty()) r.note(k + QStringLiteral("-note"), n);
      // The note explains why a supplier who did send bills in the chosen period is still on a
      // list of quiet ones. It is added only when the field is an object.
      if (const Json& m = at(row, "main_period_outside_bills"); m.is_object())
        r.note(k + QStringLiteral("-outside"),
               QStringLiteral("Billed us %1 Purchase-type bills entered to expense, asset or other accounts in the chosen period (%2 before GST); "
                              "not goods purchases, so still listed here.")
                   .arg(text(m, "bill_count"), exact(at(m, "value_exact"))));
      r.add(make(k + QStringLiteral("-view"), QStringLiteral("linkLine"), QStringLiteral("View entries ›")));
      r.closeCard(action(QStringLiteral("open"), text(row, "ledger_guid")));
    }
  }
  return framed(QStringLiteral("Suppliers gone quiet"), QStringLiteral("Which suppliers have we stopped buying from?"), companyName,
                std::move(c), a, std::move(r));
}

// Supplier rate change.

Json rateEntriesInputs(const Json& item) {
  // Groups an item's bills under headings made of month and rate. The sections live in a vector
  // searched in order, so they appear in the order the reply first names them.
  struct Section {
    QString heading;
    std::vector<Json> entries;
  };
  std::vector<Section> sections;
  for (const Json& month : pw::payablesRows(&at(item, "months"))) {
    const QString rate = json::present(month, "rate") && !at(month, "rate").is_null() ? rateText(at(month, "rate"), at(month, "unit"))
                                                                                     : QStringLiteral("no complete rate");
    const QString heading = OnbFmt::month(text(month, "month")) + QStringLiteral(" · ") + rate;
    // Two month entries merge only when the whole heading is equal. The unit is part of it, so the
    // same month at one rate per kg and one per box stays as two sections, while two entries of
    // one month without a rate share one.
    auto it = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.heading == heading; });
    if (it == sections.end()) {
      sections.push_back({heading, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh before it is
      // used.
      it = sections.end() - 1;
    }
    // Each bill is taken as a copy, so the reply stays as it was. Its amount becomes this item's
    // share, since a bill may hold other items too and its full amount would overstate this one.
    for (Json bill : pw::payablesRows(&at(month, "bills"))) {
      bill["amount"] = at(bill, "item_amount");
      bill["voucher_type"] = "Purchase";
      it->entries.push_back(std::move(bill));
    }
  }
  Json out = Json::array();
  // Dates are compared as text, which is right only for a fixed year-first form such as 2024-09-30
  // before 2024-10-01. The stable sort leaves bills of the same day in the reply's order.
  for (Section& s : sections) {
    // A merged heading keeps both months' bills, in date order.
    std::stable_sort(s.entries.begin(), s.entries.end(),
                     [](const Json& x, const Json& y) { return text(x, "voucher_date") < text(y, "voucher_date"); });
    Json entries = Json::array();
    for (Json& e : s.entries) entries.push_back(std::move(e));
    out.push_back(Json{{"heading", s.heading.toStdString()}, {"entries", std::move(entries)}});
  }
  const QString title = json::present(item, "item_name") ? text(item, "item_name") : QStringLiteral("Item");
  return Json{{"title", title.toStdString()}, {"sections", std::move(out)}};
}

// The hero counts all items, while each card shows one item's first and latest month or says why
// they were not compared.
pv::Built rateChangePage(const QString& companyName, const QString& supplierName, const QString& from, const QString& to, Answer a) {
  Rows c;
  c.add(periodRow(QStringLiteral("lane-period"), from, to));
  Rows r;
  if (a.reply && !a.failed) {
    const Json& reply = *a.reply;
    const Json totals = pw::payablesMap(json::find(reply, "totals"));
    const std::vector<Json> items = pw::payablesRows(&at(reply, "items"));
    const Json without = pw::payablesMap(json::find(reply, "bills_without_items"));
    QStringList lines{QStringLiteral("Lower rate: %1 · same rate: %2").arg(count(totals, "items_down"), count(totals, "items_unchanged")),
                      QStringLiteral("Not compared (one month only, or quantity/unit missing or mixed): ") + count(totals, "items_not_compared")};
    // These vouchers are named only beside listed items, where a reader could otherwise take the
    // rates to cover every purchase. Without items there is no rate for them to be missing from.
    if (const std::optional<double> n = pw::amount(at(without, "count")); !items.empty() && n && *n > 0)
      lines << QStringLiteral("Not in any rate: %1 Purchase vouchers from him with no usable item lines (%2 credited to him)")
                   .arg(text(without, "count"), exact(at(without, "credited_to_supplier")));
    hero(r, QStringLiteral("Purchase rates"), QStringLiteral("Items now bought at a higher rate"),
         QStringLiteral("%1 of %2 items").arg(count(totals, "items_up"), count(totals, "items")), {},
         QStringLiteral("First vs latest month bought from him · weighted by quantity · before tax"), window(from, to), lines);
    if (text(reply, "state") == u"no_activity") r.note(QStringLiteral("rate-empty"), supplierRateEmptySentence(reply));
    for (const Json& item : items) {
      const QString k = QStringLiteral("rate-item-") + text(item, "item_guid");
      const Json cmp = pw::payablesMap(json::find(item, "comparison"));
      r.openCard();
      r.add(make(k, QStringLiteral("text"), json::present(item, "item_name") ? text(item, "item_name") : QStringLiteral("Item"),
                 QStringLiteral("reportName")));
      // Only an available comparison has rates to show. Any other state falls to the note, with
      // the reply's own message or, when that is empty, "Not compared."
      if (text(cmp, "state") == u"available") {
        // Both rates are written with the comparison's single unit, so the two lines can be read
        // against each other.
        r.laneLine(k + QStringLiteral("-first"), OnbFmt::month(text(cmp, "first_month")), rateText(at(cmp, "first_rate"), at(cmp, "unit")), {});
        r.laneLine(k + QStringLiteral("-latest"), OnbFmt::month(text(cmp, "latest_month")), rateText(at(cmp, "latest_rate"), at(cmp, "unit")), {});
        // When no percentage was sent, the direction word takes its place, so the Change line
        // still says which way the rate went.
        const Json* pct = json::present(cmp, "percent_change");
        r.laneLine(k + QStringLiteral("-change"), QStringLiteral("Change"),
                   pct && !pct->is_null() ? OnbFmt::pctSigned(pw::amount(*pct)) : text(cmp, "direction"), {});
      } else {
        const QString m = text(cmp, "message");
        r.note(k + QStringLiteral("-note"), m.isEmpty() ? QStringLiteral("Not compared.") : m);
      }
      r.closeCard(action(QStringLiteral("open"), text(item, "item_guid")));
    }
  }
  return framed(QStringLiteral("Supplier rates"),
                QStringLiteral("Have %1's purchase rates gone up?").arg(OnbLedgerName::displayCase(supplierName)), companyName, std::move(c),
                a, std::move(r));
}

// Parties on both sides.

pv::Built partiesPage(const QString& companyName, const QString& asOn, Answer a) {
  Rows c;
  c.button(QStringLiteral("parties-both-date"), asOnText(asOn), action(QStringLiteral("asOn")));
  Rows r;
  if (a.reply && !a.failed) {
    const Json& reply = *a.reply;
    const Json totals = pw::payablesMap(json::find(reply, "totals"));
    const std::vector<Json> rows = pw::payablesRows(&at(reply, "rows"));
    QStringList lines{QStringLiteral("Separate customer and supplier ledgers: ") + count(totals, "separate_ledgers"),
                      QStringLiteral("Bought from and sold to: ") + count(totals, "trades_both_ways")};
    if (const QString n = count(totals, "own_units"); n != u"0") lines << QStringLiteral("Your own branches or units, listed last: ") + n;
    hero(r, QStringLiteral("Parties"), QStringLiteral("Both customer and supplier"), count(totals, "parties") + QStringLiteral(" parties"), {},
         QStringLiteral("Same GSTIN on a customer and a supplier ledger, or on both purchase and sales bills"),
         QStringLiteral("As on ") + OnbFmt::date(asOn), lines);
    if (rows.empty()) r.note(QStringLiteral("parties-none"), QStringLiteral("No party is both a customer and a supplier."));
    for (const Json& p : rows) {
      const QString k = QStringLiteral("party-") + text(p, "party_key");
      r.openCard();
      r.add(make(k, QStringLiteral("text"), name(p, "label"), QStringLiteral("reportName")));
      // A null GSTIN must be skipped here, or the card would show the label with no number. A
      // party can be on this list without one, through its bills.
      if (json::present(p, "gstin") && !at(p, "gstin").is_null())
        r.line(k + QStringLiteral("-gstin"), QStringLiteral("GSTIN ") + text(p, "gstin"), QStringLiteral("reportBody"));
      // The three flags are independent, so one party can show one, two or all of these notes.
      if (isTrue(p, "is_own_unit")) r.note(k + QStringLiteral("-own"), QStringLiteral("Your own branch or unit."));
      if (isTrue(p, "separate_ledgers")) r.note(k + QStringLiteral("-separate"), QStringLiteral("Kept as a separate customer ledger and supplier ledger."));
      if (isTrue(p, "trades_both_ways"))
        r.note(k + QStringLiteral("-both"),
               QStringLiteral("On %1 purchase bills and %2 sales bills.").arg(text(p, "purchase_vouchers"), text(p, "sales_vouchers")));
      // Customer ledgers come before supplier ledgers. Each button sends the whole ledger object
      // as JSON text, not just its id as the other pages' cards do, so whoever handles the
      // "ledger" action must parse it.
      for (const auto& [listKey, word] : {std::pair{"debtor_ledgers", "Customer"}, std::pair{"creditor_ledgers", "Supplier"}})
        for (const Json& l : pw::payablesRows(&at(p, listKey)))
          r.button(QStringLiteral("party-ledger-") + text(l, "ledger_guid"),
                   QString::fromLatin1(word) + QStringLiteral(" ledger: ") + name(l, "name") + QStringLiteral(" ›"),
                   action(QStringLiteral("ledger"), QString::fromUtf8(json::dump(l))), QStringLiteral("linkLine"));
      // The card closes without an action of its own, so the ledger buttons inside it keep their
      // separate taps.
      r.closeCard();
    }
  }
  return framed(QStringLiteral("Customer and supplier"), QStringLiteral("Which parties are both our customers and our suppliers?"), companyName,
                std::move(c), a, std::move(r));
}

// Credit terms against paying habit.

Json habitInputs(const Json& row) { return Json{{"row", row}}; }

// Does not use framed: the question, company and period go into one list by hand, followed by
// exactly one of three endings, which are failure with a retry button, a spinner, or the answer.
pv::Built termsPage(const QString& companyName, const QString& from, const QString& to, Answer a) {
  Rows c;
  c.add(periodRow(QStringLiteral("lane-period"), from, to));
  Rows head;
  head.line(QStringLiteral("lane-question"), QStringLiteral("Do we pay suppliers within their credit terms?"), QStringLiteral("reportTitle"));
  head.line(QStringLiteral("lane-company"), companyName, QStringLiteral("reportName"));
  // The period row and its taps are moved over together, as a row whose tap stayed behind would
  // not respond.
  for (pv::Row& x : c.b.rows) head.add(std::move(x));
  for (auto& [k, t] : c.b.taps) head.b.taps[k] = std::move(t);
  // A second name for the same list, not a copy: whatever is added through r lands below the
  // heading and the period.
  Rows& r = head;
  // Failure is tested first, so a reply still held from before is not drawn as if it answered this
  // request.
  if (a.failed) {
    r.note(QStringLiteral("terms-payment-failed"), QStringLiteral("This answer could not be read."));
    r.button(QStringLiteral("terms-payment-retry"), QStringLiteral("Try again"), action(QStringLiteral("retry")));
  } else if (!a.reply) {
    r.add(make(QStringLiteral("lane-pending"), QStringLiteral("spinner")));
  } else {
    const Json& reply = *a.reply;
    const Json totals = pw::payablesMap(json::find(reply, "totals"));
    const std::vector<Json> rows = pw::payablesRows(&at(reply, "rows"));
    const QString state = text(reply, "state");
    QStringList lines{QStringLiteral("Paid within terms: ") + count(totals, "within_terms"),
                      QStringLiteral("Not judged (too few of his own bills): ") + count(totals, "not_judged")};
    // Shown only when the reply carries the total, because count would turn a missing one into a
    // definite 0.
    if (json::present(totals, "suppliers_without_terms"))
      lines << QStringLiteral("Suppliers with no credit period recorded: ") + count(totals, "suppliers_without_terms");
    // An unavailable answer gets a dash; the counts would otherwise fall back to "0 of 0
    // suppliers" and look like a result.
    hero(r, QStringLiteral("Purchases"), QStringLiteral("Suppliers we pay later than their credit terms"),
         state == u"unavailable" ? QStringLiteral("—")
                                 : QStringLiteral("%1 of %2 suppliers").arg(count(totals, "later_than_terms"), count(totals, "suppliers_with_terms")),
         {}, QStringLiteral("Credit period typed in Tally · our typical days to pay him, from his own cleared bills"),
         window(from, to) + QStringLiteral(" · payment time as on ") + OnbFmt::date(text(reply, "habit_as_on")), lines);
    // The reason does not depend on the state, so it can stand together with the sentence for no
    // recorded credit periods.
    if (const QString reason = text(reply, "reason"); !reason.isEmpty()) r.note(QStringLiteral("terms-payment-reason"), reason);
    if (state == u"zero")
      r.note(QStringLiteral("terms-payment-zero"),
             QStringLiteral("No supplier in these books has a credit period recorded in Tally, so there is nothing to compare."));
    for (const Json& row : rows) {
      const QString g = text(row, "ledger_guid");
      const QString k = QStringLiteral("terms-payment-supplier-") + g;
      const QString source = text(row, "habit_source");
      r.openCard();
      r.add(make(k, QStringLiteral("text"), name(row, "supplier"), QStringLiteral("reportName")));
      r.laneLine(k + QStringLiteral("-terms"), QStringLiteral("Credit terms"), pw::days(at(row, "credit_days")), {});
      r.line(k + QStringLiteral("-terms-source"), text(row, "terms_source_label"), QStringLiteral("reportChart"));
      // Only these two sources are the supplier's own payment record. For any other source the
      // label says the days are the book's typical time, so a general figure is not taken for how
      // this supplier is paid.
      r.laneLine(k + QStringLiteral("-habit"),
                 source == u"ownRecent" || source == u"ownWidened" ? QStringLiteral("We pay in") : QStringLiteral("Book's typical time"),
                 pw::days(at(row, "habit_days")), {});
      r.line(k + QStringLiteral("-habit-source"), text(row, "habit_source_label"), QStringLiteral("reportChart"));
      pv::Row v = make(QStringLiteral("terms-payment-verdict-") + g, QStringLiteral("text"), verdictWords(at(row, "verdict")),
                       QStringLiteral("reportSection"));
      // Only "later" is coloured as a warning. Paid within terms, not judged and unknown verdicts
      // all stay in plain ink.
      v.tone = text(row, "verdict") == u"later" ? QStringLiteral("danger") : QStringLiteral("ink");
      r.add(v);
      r.add(make(k + QStringLiteral("-view"), QStringLiteral("linkLine"), QStringLiteral("View the bills behind his payment time ›")));
      r.closeCard(action(QStringLiteral("open"), g));
    }
  }
  head.b.title = QStringLiteral("Credit terms");
  // A member of a local is not moved on return by itself; without std::move the rows and taps
  // would be copied.
  return std::move(head.b);
}

}  // namespace supplier_lane_pages
