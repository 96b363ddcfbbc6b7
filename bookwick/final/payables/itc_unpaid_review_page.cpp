/*
 * Lays out the ITC review reply as a flat list of rows, with a map from row keys to what a tap on
 * them does. The title, question, company and date button come first and stand whatever the answer
 * is; a pending or failed answer adds one more row and returns. With a reply, the fixed "Not
 * verified" card comes next, then a card for each bill, the separate checks and a foldout. Nothing
 * is read or kept between calls: a date, retry or bill tap is only described here for the caller
 * to act on.
 */
#include "final/payables/itc_unpaid_review_page.h"

#include "core/reply_check.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace itc_unpaid_review {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Row;

namespace {

using pv::action;
using pv::makeBody;
struct Rows : pv::RowList {
  Rows() { keepRowCard = true; }
  // Makes every row from index first to the end of the list tappable with the same tap, so a whole
  // card acts as one button. Taps are stored by row key, so two rows sharing a key would also
  // share the later tap.
  void tapFrom(size_t first, pv::Tap t) {
    for (size_t i = first; i < b.rows.size(); ++i) {
      b.rows[i].tappable = true;
      b.taps[b.rows[i].key] = t;
    }
  }
};

// The reasons of a row, each a note.
void reasons(Rows& r, const Json& row, const QString& prefix) {
  // The number moves on only when a reason is shown, so blank reasons leave no gap: of three
  // reasons with the second blank, the keys end in -reason-0 and -reason-1.
  int i = 0;
  for (const Json& reason : pw::at(row, "review_reasons"))
    if (const QString t = json::valueText(reason); !t.isEmpty()) r.note(prefix + QStringLiteral("-reason-%1").arg(i++), t);
}

}  // namespace

pv::Built page(const PageInputs& in, payables_pages::Answer answer, const Json& reply, const pv::Layout& layout) {
  Rows r;
  r.b.title = QStringLiteral("Unpaid bills · ITC review");
  r.add(makeBody(QStringLiteral("itc-review-question"), QStringLiteral("text"), kQuestion, QStringLiteral("reportTitle")));
  r.add(makeBody(QStringLiteral("itc-review-company"), QStringLiteral("text"), in.companyName, QStringLiteral("reportName")));
  Row date = makeBody(QStringLiteral("itc-review-date"), QStringLiteral("button"), QStringLiteral("As on ") + OnbFmt::date(in.date) + QStringLiteral(" · Change"),
                  QStringLiteral("reportAction"));
  date.tappable = true;
  r.add(date);
  r.b.taps[date.key] = action(QStringLiteral("date"));
  if (answer == payables_pages::Answer::Pending) {
    r.add(makeBody(QStringLiteral("itc-review-progress"), QStringLiteral("spinner")));
    // r.b is a member of a local, which a plain return would copy; std::move hands its rows over
    // instead.
    return std::move(r.b);
  }
  // Anything but Ready lands here, and so does a Ready answer whose reply is not an object, so the
  // code below can read reply as a map. The row itself is the retry button.
  if (answer != payables_pages::Answer::Ready || !reply.is_object()) {
    Row f = pv::failureRow(QStringLiteral("itc-review-failed"));
    f.text = QStringLiteral("The unpaid bill list could not be read.");
    f.tappable = true;
    r.add(f);
    r.b.taps[f.key] = action(QStringLiteral("retry"));
    return std::move(r.b);
  }
  const Json& coverage = pw::at(reply, "book_coverage");
  if (coverage.is_object() && !pw::at(coverage, "books_end_ymd").is_null())
    r.note(QStringLiteral("itc-review-coverage"), QStringLiteral("Latest recorded entry: ") +
                                                      OnbFmt::date(pw::valueAt(coverage, "books_end_ymd")) +
                                                      QStringLiteral(" · Based on synced entries"));

  r.openCard();
  r.add(makeBody(QStringLiteral("itc-review-reversal-label"), QStringLiteral("text"), QStringLiteral("ITC reversal amount"), QStringLiteral("reportName")));
  Row hero = makeBody(QStringLiteral("itc-review-reversal"), QStringLiteral("figure"), QStringLiteral("Not verified"));
  // The figure gets 34 from a width of 360 upwards and 27 below: 359 already takes the smaller
  // one.
  hero.space = layout.width >= 360 ? 34 : 27;
  r.add(hero);
  r.note(QStringLiteral("itc-review-reversal-note"), QStringLiteral("Invoice dates, ITC claimed and earlier reversals still need checking."));
  r.closeCard();

  if (const Json& reason = pw::at(reply, "reason"); !reason.is_null()) r.note(QStringLiteral("itc-review-reason"), json::valueText(reason));
  const std::vector<Json> rows = pw::payablesRows(pw::at(reply, "rows"));
  // An unavailable answer shows its note in place of the heading and the basis line. The api's
  // check refuses such a reply if it has bills, so the loop below then adds no cards.
  if (pw::valueAt(reply, "state") == u"unavailable") {
    r.note(QStringLiteral("itc-review-unavailable"), QStringLiteral("The books do not provide a complete unpaid-bill answer for this selection."));
  } else {
    r.add(makeBody(QStringLiteral("itc-review-heading"), QStringLiteral("text"), QStringLiteral("Bills to review"), QStringLiteral("reportSection")));
    r.note(QStringLiteral("itc-review-basis"), QStringLiteral("Unpaid as per Tally references · amounts below are not ITC amounts"));
    // An empty list is worded with care: finding no bill is not the same as having no ITC to
    // reverse, and the note says so.
    if (rows.empty())
      r.note(QStringLiteral("itc-review-none"), QStringLiteral("No dated unpaid bills over 180 days were identified in the assessed entries. "
                                                               "This does not confirm nil ITC reversal."));
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const QString k = QStringLiteral("itc-bill-%1").arg(i);
    r.openCard();
    // Taken after the card opens and before its first row is added, so that tapFrom below reaches
    // all of this bill's rows and none of the bill before it.
    const size_t first = r.b.rows.size();
    r.add(makeBody(k, QStringLiteral("text"), OnbLedgerName::displayCase(pw::valueAt(row, "supplier")),
                   QStringLiteral("reportName")));
    r.add(makeBody(k + QStringLiteral("-reference"), QStringLiteral("text"), pw::reference(row)));
    r.note(k + QStringLiteral("-book-date"),
           QStringLiteral("Book date ") + OnbFmt::date(pw::valueAt(row, "book_date")));
    r.add(pv::detailValue(k + QStringLiteral("-age"),
                          pw::valueAt(row, "age_days") + QStringLiteral(" days from book date"), std::nullopt,
                          pw::at(row, "unpaid_amount")));
    reasons(r, row, k);
    r.add(makeBody(k + QStringLiteral("-view"), QStringLiteral("button"), QStringLiteral("View bill ›"), QStringLiteral("reportAction")));
    // The tap carries the bill's position in rows, as does the key: the third bill has keys
    // starting itc-bill-2 and the tap argument "2". Sorting or filtering the list here would make
    // taps open the wrong bill.
    r.tapFrom(first, action(QStringLiteral("bill"), QString::number(i)));
    r.closeCard();
  }
  const std::vector<Json> review = pw::payablesRows(pw::at(reply, "review_rows"));
  if (!review.empty()) {
    r.add(makeBody(QStringLiteral("itc-review-separate"), QStringLiteral("text"), QStringLiteral("Separate checks"), QStringLiteral("reportSection")));
    for (size_t i = 0; i < review.size(); ++i) pv::reviewIssue(r.b, review[i], QStringLiteral("itc-check-%1").arg(i));
  }
  Row fold = makeBody(QStringLiteral("itc-review-still"), QStringLiteral("foldout"), QStringLiteral("What still needs checking?"), QStringLiteral("reportAction"));
  QStringList lines{QStringLiteral("Supplier invoice dates, ITC actually claimed, reverse-charge treatment, payments and adjustments, and reversals already made."),
                    QStringLiteral("Opening bills, missing dates and payments not matched to bills need separate checking. Later entries may change this position.")};
  const Json& info = pw::at(reply, "field_info");
  // Only an object is walked: items() on a list would also run, and would put its entries among
  // the lines. The keys are dropped and values without text are skipped.
  if (info.is_object())
    for (const auto& [key, value] : info.items())
      if (const QString t = json::valueText(value); !t.isEmpty()) lines << t;
  fold.items.push_back(QVariantMap{{"title", QString()}, {"lines", lines}});
  r.add(fold);
  return std::move(r.b);
}

}  // namespace itc_unpaid_review
