/*
 * Builds the payments-due page as a list of rows and taps from a reply and the open tab, keeping
 * no state of its own. A pending or failed answer gives a single row and returns at once.
 * Otherwise the company and window rows come first, so they remain usable when the state is
 * unavailable and the page stops there. An available answer goes on to the selected total, the
 * sections outside the window, and the suppliers of the open tab. Row keys tie the rows to their
 * taps, so they must stay unique within the page.
 */
#include "final/payables/payments_due_page.h"

#include "core/reply_check.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace payments_due {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Row;

namespace {

Json str(const QString& s) { return json::toStd(s); }


using pv::action;
using pv::makeBody;
// Sets keepRowCard before the first row is added, so it holds for the whole page.
struct Rows : pv::RowList {
  Rows() { keepRowCard = true; }
};

}  // namespace

// The last label is also the fallback: "unknown" and any key not named here get "Cannot estimate".
QString sectionLabel(const QString& key) {
  if (key == u"selected") return QStringLiteral("Payments in selected period");
  if (key == u"overdue") return QStringLiteral("Already overdue");
  if (key == u"past_estimated") return QStringLiteral("Past estimated date");
  if (key == u"earlier") return QStringLiteral("Earlier payment dates");
  return QStringLiteral("Cannot estimate");
}

std::pair<QString, QString> replyWindow(const Json& reply) {
  const Json& sel = pw::at(reply, "selections");
  return {pw::valueAt(sel, "from_ymd"), pw::valueAt(sel, "to_ymd")};
}

bool windowOneLine(double width, double textScale) { return width >= 328 && 14.0 * textScale <= 18 + 1e-9; }

pv::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const PageView& view, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Payments due");
  if (answer == payables_pages::Answer::Pending) {
    r.add(makeBody(QStringLiteral("payments-due-progress"), QStringLiteral("spinner")));
    return std::move(r.b);
  }
  // A Ready answer whose reply is not a map counts as a failure too, so the code below can rely on
  // a map.
  if (answer != payables_pages::Answer::Ready || !reply.is_object()) {
    r.add(pv::failureRow(QStringLiteral("payments-due-failed")));
    r.tap(QStringLiteral("payments-due-failed"), action(QStringLiteral("retry")));
    return std::move(r.b);
  }
  // Wrapped as a Json string because the date reader takes a Json value; an empty date then prints
  // as "Not recorded".
  const Json asOn = str(in.asOn);
  Row head = makeBody(QStringLiteral("payments-due-company"), QStringLiteral("titleInfo"), in.companyName, QStringLiteral("reportName"));
  head.caption = QStringLiteral("About payments due");
  r.add(head);
  r.tap(head.key, action(QStringLiteral("info")));

  // The dates shown are those the reply states, so a window chosen by the server appears even when
  // the request named none.
  const auto [from, to] = replyWindow(reply);
  Row window = makeBody(QStringLiteral("payments-due-dates"), QStringLiteral("window"), pw::date(str(from)) + QStringLiteral(" – ") + pw::date(str(to)),
                    QStringLiteral("reportName"));
  window.caption = QStringLiteral("Unpaid as on ") + pw::date(asOn);
  window.note = QStringLiteral("Change");
  window.stacked = !windowOneLine(layout.width, layout.textScale);
  // A card of a single row, hence both its first and its last.
  window.inCard = window.cardFirst = window.cardLast = true;
  r.add(window);
  r.tap(window.key, action(QStringLiteral("window")));

  const QString state = pw::valueAt(reply, "state");
  // Returns after the company and window rows, so another window can still be chosen from here.
  if (state == u"unavailable") {
    const QString reason = pw::valueAt(reply, "reason");
    r.add(pv::emptyRow(QStringLiteral("payments-due-reason"), reason.isEmpty() ? QStringLiteral("Payment dates are not available for these books.") : reason));
    return std::move(r.b);
  }
  // A partial answer without a reason still names the suppliers it set aside.
  if (state == u"partial") {
    if (const QString reason = pw::valueAt(reply, "reason"); !reason.isEmpty())
      r.note(QStringLiteral("payments-due-reason"), reason);
    // Numbers the notes so that their keys differ even when two suppliers share a name.
    int i = 0;
    for (const Json& s : pw::payablesRows(pw::at(reply, "set_aside")))
      r.note(QStringLiteral("payments-due-set-aside-%1").arg(i++),
             pw::valueAt(s, "supplier") + QStringLiteral(": ") + pw::valueAt(s, "refusal_line"));
  }
  const Json& sections = pw::at(reply, "sections");
  const Json& selected = pw::at(sections, "selected");
  const QString before = QStringLiteral("Before ") + pw::date(asOn);

  r.openCard();
  r.add(makeBody(QStringLiteral("payments-due-selected-label"), QStringLiteral("text"), sectionLabel(QStringLiteral("selected")), QStringLiteral("reportName")));
  // Stays empty when the amount is missing or unreadable, and the formatter receives that empty
  // value rather than a zero.
  const std::optional<double> total = pw::amount(pw::at(selected, "amount"));
  Row hero = makeBody(QStringLiteral("payments-due-selected"), QStringLiteral("figure"), QbMoney::compact(total));
  hero.amount = QbMoney::exactText(pw::at(selected, "amount"));  // the exact amount as sent
  r.add(hero);
  r.add(makeBody(QStringLiteral("payments-due-selected-count"), QStringLiteral("text"), pw::count(pw::at(selected, "count"))));
  r.add(pv::detailValue(QStringLiteral("payments-due-recorded"), QStringLiteral("Recorded dates"), std::nullopt, pw::at(selected, "recorded")));
  r.add(pv::detailValue(QStringLiteral("payments-due-estimated"), QStringLiteral("Estimated dates"), std::nullopt, pw::at(selected, "estimated")));
  // Both rows carry the "Before" line with the as-on date, and only the overdue one sets the flag
  // passed before the layout. The "earlier" section gets no row here, as it is reached through its
  // tab.
  for (const char* key : {"overdue", "past_estimated"}) {
    const QString k = QString::fromLatin1(key);
    Row s = pv::dueSummaryRow(QStringLiteral("payments-due-") + k, sectionLabel(k), before, pw::at(sections, key), k == u"overdue", layout);
    r.add(s);
    r.tap(s.key, action(QStringLiteral("section"), k));
  }
  r.closeCard();

  r.openCard();
  const Json& unknown = pw::at(sections, "unknown");
  // No "Before" line here: these amounts have no payment date to place before the as-on day.
  Row u = pv::dueSummaryRow(QStringLiteral("payments-due-unknown"), sectionLabel(QStringLiteral("unknown")), {}, unknown, false, layout);
  r.add(u);
  r.tap(u.key, action(QStringLiteral("section"), QStringLiteral("unknown")));
  if (const QString reason = pw::valueAt(unknown, "reason"); !reason.isEmpty())
    r.note(QStringLiteral("payments-due-unknown-reason"), reason);
  r.closeCard();

  r.note(QStringLiteral("payments-due-basis"),
         QStringLiteral("Dates use recorded terms first, then our supplier or company payment habit. Estimates are marked on each bill."));
  r.add(pv::headingRow(QStringLiteral("payments-due-suppliers"), QStringLiteral("Supplier-wise dues"), {}));

  r.openCard();
  Row tabs = makeBody(QStringLiteral("payments-due-tabs"), QStringLiteral("tabs"));
  // Both tabs are items of one row, so their taps are stored under the item keys and not under the
  // row's key.
  for (const auto& [key, label] : {std::pair{"selected", "Selected period"}, std::pair{"earlier", "Earlier dates"}}) {
    const QString tabKey = QStringLiteral("payments-due-tab-") + QLatin1String(key);
    tabs.items.push_back(QVariantMap{{"key", tabKey}, {"text", QString::fromLatin1(label)}, {"selected", view.tab == QLatin1String(key)}});
    r.b.taps[tabKey] = action(QStringLiteral("tab"), QString::fromLatin1(key));
  }
  r.add(tabs);
  // The open tab's name is used directly as the section key. The rows are copies, so they do not
  // depend on the temporary key text.
  const std::vector<Json> parties = pw::payablesRows(pw::at(pw::at(sections, view.tab.toUtf8().constData()), "parties"));
  if (parties.empty())
    r.note(QStringLiteral("payments-due-none"), QStringLiteral("No payments in this period. Amounts without a payment date remain separate."));
  for (size_t i = 0; i < parties.size(); ++i) {
    const Json& p = parties[i];
    // The key holds the tab as well as the index, so the first supplier of "selected" and the
    // first of "earlier" have different keys. The tap sends the index alone, which has to be
    // looked up in the open tab's section.
    const QString key = QStringLiteral("payments-due-party-%1-%2").arg(view.tab).arg(i);
    r.add(pv::moneyRow(key, pw::valueAt(p, "supplier"), pw::at(p, "amount"), pw::count(pw::at(p, "count")), true,
                       layout));
    r.tap(key, action(QStringLiteral("party"), QString::number(i)));
  }
  r.closeCard();
  return std::move(r.b);
}

}  // namespace payments_due
