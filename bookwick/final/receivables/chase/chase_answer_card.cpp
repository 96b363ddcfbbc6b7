// The Call-today card (ChaseAnswerView): the late figure and its sentence, the bar and legend, the calls,
// and the rows kept off them.
#include "final/receivables/chase/chase_answer_card.h"

#include "final/receivables/chase/chase_texts.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace chase {

namespace {

const Json& summaryOf(const Json& reply) { return at(reply, "chase_summary"); }

// The first GUID of the list that has a row, without making the rows of the whole list.
const Json* firstRowOf(const Json& guids, const RowIndex& index) {
  if (guids.is_array())
    for (const Json& g : guids)
      if (const Json* row = index.value(text(g), nullptr)) return row;
  return nullptr;
}
// A total without a readable amount counts as 0, so the parts that need money above zero drop out
// and the rest of the card still shows.
double totalOf(const Json& reply, const char* key) { return money(at(summaryOf(reply), key)).value_or(0); }

ChaseKeptRow kept(const QString& title, const QString& words, double amount) {
  return {title, words, shortMoney(amount), exactUnder(amount)};
}

}  // namespace

// Gathers once what both the sentence and the card need. The rows are pointers into the reply,
// taken from the index, so the result has to be made again for each new reply.
CallToday callToday(const Json& reply, const RowIndex& index) {
  CallToday c;
  const Json& summary = summaryOf(reply);
  c.rows = rowsOf(at(summary, "call_today"), index);
  // The smaller of 3 and the size keeps the end inside the vector: two rows found give two shown,
  // five give three.
  c.shown.assign(c.rows.begin(), c.rows.begin() + std::min<size_t>(3, c.rows.size()));
  c.firstLate = firstRowOf(at(summary, "late"), index);
  const Json& same = at(summary, "call_today_same_last_payment");
  // An empty sameDay is what the sentence and the card read as no shared payment day.
  if (!same.is_null()) c.sameDay = text(same);
  const Json& paidOut = at(summary, "paid_out_customers");
  c.firstPaidOut = firstRowOf(paidOut, index);
  // Counts the entries of the list, not the rows found for them, so the card's "and N more" can
  // include customers who have no row.
  c.paidOutEntries = paidOut.is_array() ? std::int64_t(paidOut.size()) : 0;
  return c;
}

// The order of the cases matters: nobody to call, more than three, a shared last payment day, then
// one to three customers. count covers all rows found, while the names come from the three shown
// at most.
QString answerSentence(const Json& reply, const CallToday& call) {
  const size_t count = call.rows.size();
  QStringList names;
  for (const Json* row : call.shown) names << niceName(at(*row, "customer"));
  const QString who = andList(names);
  if (count == 0) {
    // An empty call list does not by itself mean that nothing is late; the first customer found in
    // the late list is named instead.
    if (!call.firstLate) return QStringLiteral("Nothing from your sales is late on this date.");
    const Json& r = *call.firstLate;
    return QStringLiteral("Start with ") + niceName(at(r, "customer")) + QStringLiteral(": ") + shortMoney(money(at(r, "late_sales_amount"))) +
           QStringLiteral(" late, the oldest by ") + days(asInt(at(r, "oldest_late_days"))) + u'.';
  }
  // Tested before the shared day, so four or more customers get this sentence whatever sameDay
  // holds. The names are then the first three of a longer list, which is why it does not say
  // "only".
  if (count > 3) return QStringLiteral("Call ") + who + QStringLiteral(" today. They owe you the most late money from your sales.");
  if (!call.sameDay.isEmpty())
    return QStringLiteral("Call ") + who + QStringLiteral(" today. ") + (count == 1 ? QStringLiteral("He has") : QStringLiteral("They have")) +
           QStringLiteral(" been billed ") + shortMoney(money(at(summaryOf(reply), "call_today_billed_since_total"))) + QStringLiteral(" since ") +
           shortDateText(call.sameDay) + QStringLiteral(" and paid nothing.");
  if (count == 1) return QStringLiteral("Call ") + who + QStringLiteral(" today. He is the only customer with late money from your sales.");
  return QStringLiteral("Call ") + who + QStringLiteral(" today. They are the only customers with late money from your sales.");
}

ChaseAnswerView answerCard(const Json& reply, const CallToday& call) {
  const Json& summary = summaryOf(reply);
  ChaseAnswerView card;
  const double late = totalOf(reply, "late_sales_total");
  const std::int64_t lateCustomers = asInt(at(summary, "late_sales_customers"));
  card.figure = shortMoney(late);
  card.figureExact = exactUnder(late);
  card.customersLine =
      QString::number(lateCustomers) + (lateCustomers == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers")) + QStringLiteral(" · including GST");
  card.sentence = answerSentence(reply, call);

  const struct {
    Bucket bucket;
    const char* key;
    const char* label;
  } kParts[] = {{Bucket::overdue, "late_sales_total", "Late"}, {Bucket::dueNow, "due_now_sales_total", "Due now"},
                {Bucket::notDue, "not_due_sales_total", "Not due"}};
  // The parts are weighed against their own sum, so the late, due now and not due totals make up
  // the whole bar.
  double q = 0;
  for (const auto& p : kParts) q += totalOf(reply, p.key);
  QVariantList bar, legend;
  if (q > 0) {
    for (const auto& p : kParts) {
      const double t = totalOf(reply, p.key);
      // A part without money gets no piece of the bar but keeps its legend entry. Totals of 60000,
      // 30000 and 10000 give weights 600, 300 and 100. A part of 10 in 100000 would round to 0,
      // and the clamp lifts it to 1 so that it still shows; the weights therefore need not add up
      // to exactly 1000.
      if (t > 0)
        bar << QVariantMap{{QStringLiteral("bucket"), bucketName(p.bucket)},
                           {QStringLiteral("weight"), int(std::clamp<long long>(std::llround(t / q * 1000), 1, 1000))}};
      // Reads the amount again instead of using t, so a missing total reaches shortMoney as no
      // value and not as 0.
      legend << QVariantMap{{QStringLiteral("bucket"), bucketName(p.bucket)},
                            {QStringLiteral("label"), QString::fromLatin1(p.label)},
                            {QStringLiteral("amount"), shortMoney(money(at(summary, p.key)))}};
    }
  }
  card.bar = bar;
  card.legend = legend;

  const QString booksStart = text(at(summary, "books_start_ymd")), asOn = text(at(asMap(at(reply, "selections")), "as_on"));
  QVariantList callRows;
  for (const Json* row : call.shown) {
    const Json& r = *row;
    const std::optional<double> amount = money(at(r, "late_sales_amount"));
    // Notes that do not apply become empty strings, so the view finds the same keys in each row.
    QVariantMap m{{QStringLiteral("guid"), text(at(r, "ledger_guid"))},
                  {QStringLiteral("name"), niceName(at(r, "customer"))},
                  {QStringLiteral("lateLine"), shortMoney(amount) + QStringLiteral(" late · oldest ") + days(asInt(at(r, "oldest_late_days")))},
                  {QStringLiteral("payment"), paymentNote(r, booksStart, asOn)},
                  {QStringLiteral("notes"), rowNotes(r)},
                  {QStringLiteral("journal"), journalNote(r).value_or(QString())},
                  {QStringLiteral("tds"), isTrue(r, "tds_like_late") ? shortNote(r) : QString()},
                  {QStringLiteral("sale"), saleNote(r).value_or(QString())},
                  {QStringLiteral("figure"), shortMoney(amount)},
                  {QStringLiteral("exact"), exactUnder(amount)}};
    callRows << m;
  }
  // With five rows found, count is 5 and n is 3: the card says "and 2 more with late money" and
  // "Send 3 reminders".
  const size_t count = call.rows.size(), n = call.shown.size();
  card.callShown = count >= 1;
  card.callRows = callRows;
  card.moreText = count > n ? QStringLiteral("and %1 more with late money").arg(count - n) : QString();
  // One customer cannot share a day, so at least two must be shown. The number in the line is that
  // of the customers shown, not of all those found.
  card.sameDayLine = n > 1 && !call.sameDay.isEmpty()
                                            ? QStringLiteral("All %1 last paid on the same day, %2.").arg(n).arg(shortDateText(call.sameDay))
                                            : QString();
  card.remindText = n == 1 ? QStringLiteral("Send reminder") : QStringLiteral("Send %1 reminders").arg(n);

  const double paidOut = totalOf(reply, "paid_out_total");
  const std::int64_t stuck = asInt(at(at(reply, "stuck"), "match_count"));
  card.keptShown = paidOut > 0 || stuck > 0;
  // The customer's row is read through this pointer below, so an amount alone is not enough to
  // show the line.
  card.hasPaidOut = paidOut > 0 && call.firstPaidOut;
  // The named customer is taken off the count: four entries give "and 3 more".
  if (card.hasPaidOut)
    card.paidOut =
        kept(QStringLiteral("Money you paid out"),
             niceName(at(*call.firstPaidOut, "customer")) +
                 (call.paidOutEntries >= 2 ? QStringLiteral(" and %1 more").arg(call.paidOutEntries - 1) : QString()) +
                 QStringLiteral(". Payments you made to customers are never called late."),
             paidOut);
  // The number of customers comes from the stuck list's own match_count, the money from the
  // summary's total.
  card.hasStuckRow = stuck > 0;
  if (card.hasStuckRow)
    card.stuckRow =
        kept(QStringLiteral("Stuck money · %1 %2").arg(stuck).arg(stuck == 1 ? QStringLiteral("customer") : QStringLiteral("customers")),
             QStringLiteral("No sale and no payment for twice his paying time or 180 days. Its own list."), totalOf(reply, "stuck_total"));
  return card;
}

}  // namespace chase
