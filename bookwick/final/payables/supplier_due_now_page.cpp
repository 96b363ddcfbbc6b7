/*
 * Turns a payment priority reply into rows and tap actions, and turns a row tap back into the row
 * of the reply it names. The page settles pending, failed and unavailable answers first, then
 * picks the section for the status, filters it by the search and draws each row with its place in
 * the unfiltered export_rows. Reading a tap back uses that same place, so it needs the same reply
 * and, for the main list, the same status as the drawing had. Sections and rows travel as
 * references and pointers into the caller's reply, which must outlive them.
 */
#include "final/payables/supplier_due_now_page.h"

#include "final/payables/payables_words.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace supplier_due_now {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Row;

namespace {

using pv::action;
using pv::makeBody;
// Collects the page's rows and taps in one b. Its button() hides the base one and fills in the
// same two style names for each button here.
struct Rows : pv::RowList {
  Rows() { keepRowCard = true; }
  void button(const QString& key, const QString& t, pv::Tap tp) {
    RowList::button(key, t, std::move(tp), QStringLiteral("button"), QStringLiteral("reportAction"));
  }
  // Rows of one section under their own keys (a supplier may stand in the list and in a group), every tap
  // naming the row's place.
  void suppliers(const QString& section, const std::vector<std::pair<size_t, const Json*>>& rows, bool salary, bool card,
                 const pv::Layout& layout) {
    // b already holds the rows drawn before this call; the card marks below must start at this
    // call's own first row.
    const size_t first = b.rows.size();
    for (const auto& [index, row] : rows) {
      const QString place = section + u'/' + QString::number(index);
      const QString prefix = QStringLiteral("due-now-") + section + QStringLiteral("-%1-").arg(index);
      if (salary) {
        // A salary row is checked for its amount alone, without timing amounts or a bill list, so
        // it becomes a plain money row instead of a supplier row.
        Row m =
            pv::moneyRow(prefix + QStringLiteral("salary"), OnbLedgerName::displayCase(pw::valueAt(*row, "supplier")),
                         pw::at(*row, "amount"), {}, true, layout);
        add(m);
        tap(m.key, action(QStringLiteral("row"), place));
        continue;
      }
      // The supplier's rows are built apart first, so that their keys can be changed and their
      // taps pointed at this page's "row" action before they join b.
      pv::Built one;
      pv::dueSupplierRow(one, *row, layout);
      for (Row& r : one.rows) {
        // The list's rows keep the view's keys; a group's are its own.
        if (section != u"main") r.key = prefix + r.key;
        // Stands after the key is settled and before the row is moved away: the tap must be filed
        // under the final key, and r.key is not to be read after the move.
        if (r.tappable) b.taps[r.key] = action(QStringLiteral("row"), place);
        add(std::move(r));
      }
    }
    // The size test keeps b.rows[first] in range when no row was added. A single row is both the
    // first and the last of its card.
    if (card && b.rows.size() > first) {
      for (size_t i = first; i < b.rows.size(); ++i) b.rows[i].inCard = true;
      b.rows[first].cardFirst = true;
      b.rows.back().cardLast = true;
    }
  }
};

// In the order shown. Each key serves as the reply's member name, the entry in openGroups, the
// "fold" argument and the section part of a row's place, so these must change together.
const char* const kGroups[] = {"old_balances", "unassessed_review", "salary_creditors"};

QString statusLabel(const QString& s) {
  if (s == u"dueNow") return QStringLiteral("Due now");
  if (s == u"overdue") return QStringLiteral("Overdue");
  if (s == u"notYetDue") return QStringLiteral("Not due");
  return QStringLiteral("Payment list");
}

// A missing or non-numeric count reads as 0, which makes page() leave a side group out altogether.
qint64 countOf(const Json& section) {
  const Json& c = pw::at(section, "match_count");
  return c.is_number() ? qint64(c.get<double>()) : 0;
}

}  // namespace

// Returns a reference into the reply, or to a static empty object that outlives the call. An
// unknown status or a reply without timing views thus gives a section with no rows, not a failure.
const Json& sourceSection(const Json& reply, const QString& status) {
  static const Json kEmpty = Json::object();
  if (status == u"all") return reply;
  const Json& views = pw::at(reply, "timing_views");
  const Json& view = views.is_object() ? pw::at(views, status.toUtf8().constData()) : kEmpty;
  return view.is_object() ? view : kEmpty;
}

// The pointers lead into the section's own array and hold only while the reply is neither changed
// nor destroyed. Entries that are not objects are dropped, even with an empty search.
std::vector<const Json*> passing(const Json& section, const QString& search) {
  std::vector<const Json*> out;
  const Json& rows = pw::at(section, "export_rows");
  if (!rows.is_array()) return out;
  // Case is ignored, but spaces count as typed: the search is not trimmed.
  const QString needle = search.toLower();
  for (const Json& row : rows)
    if (row.is_object() && (needle.isEmpty() || pw::valueAt(row, "supplier").toLower().contains(needle)))
      out.push_back(&row);
  return out;
}

// Undoes the place written by suppliers(): "main/7" is row 7 of the section for view.status,
// "old_balances/2" is row 2 of that group. The index counts unfiltered rows, so the search plays
// no part here. No slash, a bad number, a negative index or one past the end gives null.
const Json* rowAt(const Json& reply, const PageView& view, const QString& place) {
  const qsizetype slash = place.lastIndexOf(u'/');
  if (slash < 0) return nullptr;
  const QString section = place.left(slash);
  bool ok = false;
  const int index = place.mid(slash + 1).toInt(&ok);
  if (!ok || index < 0) return nullptr;
  // "main" is no member of the reply; it stands for whatever section the status selects.
  const Json& source = section == u"main" ? sourceSection(reply, view.status) : pw::at(reply, section.toUtf8().constData());
  const Json& rows = pw::at(source, "export_rows");
  if (!rows.is_array() || size_t(index) >= rows.size()) return nullptr;
  return &rows[size_t(index)];
}

QString orderWords(const QString& order) {
  if (order == u"highestOwed") return QStringLiteral("Highest outstanding");
  if (order == u"oldestOwed") return QStringLiteral("Oldest outstanding");
  return QStringLiteral("Regular suppliers first");
}

QString infoText(const Json& reply, const QString& status) {
  QStringList lines;
  const auto take = [&](const QString& t) {
    if (!t.isEmpty()) lines << t;
  };
  if (status == u"all") {
    for (const char* key : {"basis_line", "order_basis", "information"}) take(pw::valueAt(reply, key));
  } else {
    take(QStringLiteral("The selected band includes current and old supplier balances. Only bills in this band contribute to its amount. "
                        "Unknown timing, salary, own ledgers and dust-only balances are kept outside the dated lists."));
  }
  const Json& info = pw::at(reply, "field_info");
  for (const char* key : {"due_now_amount", "allocation_pending_amount"}) {
    const Json& v = pw::at(info, key);
    // An entry may be an object or a plain value. In an object "info" goes first, and "meaning" is
    // used when "info" is null.
    take(v.is_object() ? pw::valueAt(v, pw::at(v, "info").is_null() ? "meaning" : "info") : json::valueText(v));
  }
  return lines.join(QStringLiteral("\n\n"));
}

pv::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const PageView& view, const pv::Layout& layout) {
  Rows r;
  const bool compact = in.compact;
  if (!compact) {
    r.b.title = QStringLiteral("Which creditors need payment now?");
    r.add(makeBody(QStringLiteral("due-now-company"), QStringLiteral("text"), in.companyName, QStringLiteral("reportName")));
    r.add(pv::dateRow(QStringLiteral("due-now-date"), QStringLiteral("As on ") + OnbFmt::date(in.asOn), QStringLiteral("Change")));
    r.tap(QStringLiteral("due-now-date"), action(QStringLiteral("date")));
  }
  // A Ready answer whose reply is not an object counts as failed, so the code further down can
  // rely on an object.
  const bool ready = answer == payables_pages::Answer::Ready && reply.is_object();
  if (compact) {
    // The information sheet is made from the reply, so the heading offers it only once there is
    // one.
    Row head = makeBody(QStringLiteral("due-now-heading"), ready ? QStringLiteral("titleInfo") : QStringLiteral("text"), QStringLiteral("Due now"),
                    QStringLiteral("reportSection"));
    head.caption = QStringLiteral("How this list is made");
    r.add(head);
    if (ready) r.tap(head.key, action(QStringLiteral("info")));
  }
  // Must come before the test of ready, which is also false while pending; otherwise the failure
  // row would show during loading.
  if (answer == payables_pages::Answer::Pending) {
    r.add(makeBody(QStringLiteral("due-now-progress"), QStringLiteral("spinner")));
    // r.b is a member, which a return statement does not move by itself; without std::move the
    // rows and taps would be copied.
    return std::move(r.b);
  }
  if (!ready) {
    Row f = pv::failureRow(QStringLiteral("due-now-failed"));
    f.text = QStringLiteral("The payment list could not be read.");
    r.add(f);
    r.tap(f.key, action(QStringLiteral("retry")));
    return std::move(r.b);
  }
  const QString state = pw::valueAt(reply, "state");
  // check() accepts an unavailable reply without looking at its lists, so only the reason is read
  // from it.
  if (state == u"unavailable") {
    const QString reason = pw::valueAt(reply, "reason");
    r.note(QStringLiteral("due-now-reason"), reason.isEmpty() ? QStringLiteral("Payment timing is unavailable.") : reason);
    return std::move(r.b);
  }
  // A partial reply without a reason keeps its line closed over nothing.
  if (state == u"partial") {
    Row fold = makeBody(QStringLiteral("due-now-partial"), QStringLiteral("foldout"), QStringLiteral("Some supplier bills could not be assessed"),
                    QStringLiteral("reportAction"));
    if (const QString reason = pw::valueAt(reply, "reason"); !reason.isEmpty())
      fold.items.push_back(QVariantMap{{"title", QString()}, {"lines", QStringList{reason}}});
    r.add(fold);
  }
  const Json& source = sourceSection(reply, view.status);
  // This is the section's whole count; the search does not lower it.
  const qint64 count = countOf(source);
  QString countLine = QStringLiteral("%1 %2").arg(count).arg(count == 1 ? u"creditor" : u"creditors");
  if (compact) countLine += QStringLiteral(" · ") + orderWords(view.order);
  r.add(makeBody(QStringLiteral("due-now-count"), QStringLiteral("text"), countLine, QStringLiteral("reportName")));
  r.note(QStringLiteral("due-now-basis"), QStringLiteral("Recorded due dates or usual paying time"));
  // A reply may pass check() without timing views; there is then nothing to switch between and the
  // chips are left out.
  if (pw::at(reply, "timing_views").is_object()) {
    Row chips = makeBody(QStringLiteral("due-now-status"), QStringLiteral("chips"));
    chips.open = true;
    for (const char* s : {"all", "dueNow", "overdue", "notYetDue"}) {
      const QString status = QString::fromLatin1(s);
      const QString key = QStringLiteral("due-status-") + status;
      chips.items.push_back(QVariantMap{{"key", key}, {"text", statusLabel(status)}, {"selected", status == view.status}});
      r.b.taps[key] = action(QStringLiteral("status"), status);
    }
    r.add(chips);
    if (view.status == u"overdue")
      r.note(QStringLiteral("due-now-status-note"), QStringLiteral("Includes bills past our usual paying time. Each bill shows which basis applies."));
    else if (view.status == u"notYetDue")
      r.note(QStringLiteral("due-now-status-note"), QStringLiteral("Before the due-now window. Unknown timing is shown separately."));
  }
  if (!compact) {
    const Json& options = pw::at(reply, "payment_order_options");
    if (options.is_array() && !options.empty()) {
      // Stands when none of the options has the key of the order in use.
      QString label = QStringLiteral("Regular suppliers first");
      for (const Json& o : options)
        if (o.is_object() && pw::valueAt(o, "key") == view.order) label = pw::valueAt(o, "label");
      Row order = makeBody(QStringLiteral("due-now-order"), QStringLiteral("link"), QStringLiteral("Show first: ") + label, QStringLiteral("reportName"));
      order.caption = QStringLiteral("Choose payment order");
      order.figure = QStringLiteral("expand");
      r.add(order);
      r.tap(order.key, action(QStringLiteral("order")));
    }
    Row search = makeBody(QStringLiteral("due-now-search"), QStringLiteral("search"), QStringLiteral("Search suppliers"));
    search.caption = view.search;
    search.note = QStringLiteral("Clear search");
    r.add(search);
  }
  const std::vector<const Json*> pass = passing(source, view.search);
  if (pass.empty()) {
    r.note(QStringLiteral("due-now-none"), !view.search.isEmpty() ? QStringLiteral("No suppliers match this search.")
                                           : view.status == u"all"
                                               ? QStringLiteral("No current supplier needs payment on this list. Other balances may still be outstanding.")
                                               : QStringLiteral("No assessed bills in this payment band."));
  }
  // The places of the passing rows in their section, so a tap finds its row.
  const auto placed = [](const Json& section, const std::vector<const Json*>& rows, size_t limit) {
    // The distance from the array's first element is the row's place, so rows must come from this
    // same section. If a search keeps rows 1 and 4 of five, they get places 1 and 4, not 0 and 1.
    // With no rows the loop never touches all[0].
    std::vector<std::pair<size_t, const Json*>> out;
    const Json& all = pw::at(section, "export_rows");
    for (const Json* row : rows) {
      if (out.size() >= limit) break;
      out.emplace_back(size_t(row - &all[0]), row);
    }
    return out;
  };
  // Clamped at 0 before the cast, since a negative int would become a huge size_t. The compact
  // form shows at most 5: visible 20 gives 5, visible 3 gives 3.
  const size_t limit = size_t(std::max(0, compact ? std::min(view.visible, 5) : view.visible));
  r.suppliers(QStringLiteral("main"), placed(source, pass, limit), false, !compact, layout);
  if (!pass.empty() && view.status == u"all")
    r.note(QStringLiteral("due-now-bar-note"), QStringLiteral("Bar: overdue / past usual time, due now, then grey for not due or unknown timing."));
  if (compact) {
    // The compact form has this button whether or not rows were cut off. The full page offers more
    // only while some are hidden, and names all matches: 12 matches with 5 visible reads "12
    // matching suppliers".
    r.button(QStringLiteral("due-now-full-list"), QStringLiteral("View full list ›"), action(QStringLiteral("full")));
  } else if (size_t(view.visible) < pass.size()) {
    r.button(QStringLiteral("due-now-more"), QStringLiteral("Show more · %1 matching suppliers").arg(pass.size()), action(QStringLiteral("more")));
  }
  for (const char* g : kGroups) {
    const QString key = QString::fromLatin1(g);
    const Json& group = pw::at(reply, g);
    const qint64 n = countOf(group);
    // Old balances belong to the "all" list only; the other two groups stay under every status.
    if (n == 0 || (key == u"old_balances" && view.status != u"all")) continue;
    const QString title = key == u"old_balances" ? QStringLiteral("Old balances")
                          : key == u"unassessed_review" ? QStringLiteral("Check payment terms")
                                                        : QStringLiteral("Salary creditors");
    const bool open = view.openGroups.contains(key);
    r.button(QStringLiteral("due-now-") + key, (open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title + QStringLiteral(" · %1").arg(n),
             action(QStringLiteral("fold"), key));
    if (!open) continue;
    const QString note = key == u"old_balances" ? pw::valueAt(reply, "old_balances_line")
                         : key == u"unassessed_review"
                             ? QStringLiteral("No usable due date or paying habit; these are not called overdue.")
                             : pw::valueAt(reply, "salary_creditors_line");
    if (!note.isEmpty()) r.note(QStringLiteral("due-now-") + key + QStringLiteral("-note"), note);
    // The search narrows an open group too, without a row limit, while its button keeps the full
    // count; a group titled with 12 may open on fewer rows.
    r.suppliers(key, placed(group, passing(group, view.search), SIZE_MAX), key == u"salary_creditors", true, layout);
  }
  // The compact form has this same tap on its heading.
  if (!compact) r.button(QStringLiteral("due-now-about"), QStringLiteral("How this list is made"), action(QStringLiteral("info")));
  return std::move(r.b);
}

}  // namespace supplier_due_now
