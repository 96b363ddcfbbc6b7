// The fallback against the books: the medium sample books synced from the Tally stand-in into the cloud
// stand-in, questions asked through the client, and the rows the stand-in reads set against the books' own
// net sales; paging to the end, a stale handle and another workspace's company refused.
#include "core/errors.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"
#include "services/api/cloud_route.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/support/qt_print.h"
#include "utils/app_config.h"

#include <QDate>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace llm_vevoru_books_test {

namespace sb = sample_books;
namespace sbf = sales_books_figures;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The sign is taken before the split because whole division drops it for small amounts: -5 paise
// gives 0 rupees, yet must read "-0.05". The paise are padded to two digits, so 120005 becomes
// "1200.05". Working in whole paise keeps the text exact for a plain string comparison.
QString rupees(std::int64_t paise) {
  const QString sign = paise < 0 ? QStringLiteral("-") : QString();
  const std::int64_t a = std::llabs(paise);
  return sign + QString::number(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Adds a fallback client to the synced books of the base fixture. Both of its routes go through
// the same cloud client.
class FallbackBooksCloud : public standin_books::MediumBooksCloud {
 protected:
  FallbackBooksCloud() : MediumBooksCloud({"workspaces", "ingest", "llm_vevoru"}, Tables::Drop) {
    fallback = std::make_unique<LlmVevoru11OctApi>(clientRoute(*client), clientRoute(*client), [] { return qint64(1); });
  }
  // The first and the last voucher day of the books.
  static std::pair<QString, QString> span() {
    // Dates are fixed-width yyyyMMdd text, so comparing strings compares days. The first day
    // starts above any real date and the last starts empty, which sorts below any, so the first
    // voucher replaces both.
    std::string first = "99999999", last;
    for (const auto& v : books().vouchers) {
      first = std::min(first, v.date);
      last = std::max(last, v.date);
    }
    return {qs(first), qs(last)};
  }

  // Reads the first two columns as a label and its figure. A missing figure becomes an empty
  // string, while the label is read unchecked, so each row needs a first cell.
  std::vector<std::pair<QString, QString>> rowsOf(const LlmVevoru11OctAnswer& a) {
    std::vector<std::pair<QString, QString>> out;
    for (int r = 0; r < a.rowCount(); ++r)
      out.emplace_back(json::textForm(*a.cell(r, 0)), a.cell(r, 1) ? json::textForm(*a.cell(r, 1)) : QString());
    return out;
  }

  std::unique_ptr<LlmVevoru11OctApi> fallback;
};

TEST_F(FallbackBooksCloud, FallbackAnswerCasesRowsMatchTheBooks) {
  syncFromTally();
  const auto [from, to] = span();

  // Net sales by month: every month of the books, the books' own figure.
  const auto monthly = run(fallback->fallback(company, QStringLiteral("What were my net sales each month?"), from, to));
  ASSERT_TRUE(monthly);
  ASSERT_EQ(monthly->status, "answer");
  std::vector<std::pair<QString, QString>> expected;
  // The walk starts on the 1st of the first voucher's month, whatever its day: 20240415 starts at
  // 20240401. Adding a month and taking off a day finds each month's end, whether it has 28 or 31
  // days.
  for (QDate m(from.left(4).toInt(), from.mid(4, 2).toInt(), 1); m.toString(QStringLiteral("yyyyMMdd")) <= to;
       m = m.addMonths(1)) {
    const auto f = sbf::salesBetween(books(), m.toString(QStringLiteral("yyyyMMdd")).toStdString(),
                                     m.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString());
    // Months with nothing booked are left out, as the answer is expected to have no row for them.
    if (f.booked) expected.emplace_back(m.toString(QStringLiteral("MMM yyyy")), rupees(f.netPaise));
  }
  ASSERT_FALSE(expected.empty());
  auto shown = rowsOf(*monthly);
  ASSERT_LE(shown.size(), 20u);
  // One page holds at most 20 rows, so 24 booked months must come back as cut, and the rows shown
  // are compared with just the start of the expected list.
  EXPECT_EQ(monthly->cut, expected.size() > 20);
  EXPECT_EQ(shown, std::vector(expected.begin(), expected.begin() + std::ptrdiff_t(shown.size())));

  // By customer, largest first, paged to the end: the rows so far and the next 20 each time.
  const auto whole = sbf::salesBetween(books(), from.toStdString(), to.toStdString());
  // The paise are negated so that an ascending sort puts the largest first and equal amounts in
  // name order: 900 and 500 are kept as -900 and -500. The sign is turned back when the rows are
  // compared.
  std::vector<std::pair<std::int64_t, QString>> customers;
  for (const auto& [guid, c] : whole.byGuid) customers.emplace_back(-c.paise, qs(c.name));
  std::sort(customers.begin(), customers.end());
  ASSERT_GT(customers.size(), 20u) << "the medium books should hold more than one page of customers";
  auto answer = run(fallback->fallback(company, QStringLiteral("Who are my biggest customers?"), from, to));
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->rowCount(), 20);
  ASSERT_TRUE(answer->cut);
  ASSERT_FALSE(answer->more.isEmpty());
  // This copy keeps the first page's handle, which the loop below uses up; it is sent again
  // afterwards as the stale one.
  const LlmVevoru11OctAnswer first = *answer;
  while (answer->cut) {
    const int before = answer->rowCount();
    answer = run(fallback->more(*answer));
    // Each page returns the rows so far plus up to 20 more, so 45 customers would give 20, 40 and
    // then 45, where the cut flag ends the loop.
    EXPECT_EQ(answer->rowCount(), std::min<int>(before + 20, int(customers.size())));
  }
  EXPECT_TRUE(answer->more.isEmpty());
  const auto rows = rowsOf(*answer);
  ASSERT_EQ(rows.size(), customers.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].first, customers[i].second) << i;
    EXPECT_EQ(rows[i].second, rupees(-customers[i].first)) << i;
  }

  // A handle already used is stale.
  try {
    (void)run(fallback->more(first));
    // Reached when the call returned instead of throwing, which would mean the used handle still
    // worked.
    ADD_FAILURE() << "a used handle was answered";
  } catch (const LlmVevoru11OctMoreRefused& e) {
    EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("That list has changed"))) << e.userMessage().toStdString();
  }

  // The one figure.
  const auto figure = run(fallback->fallback(company, QStringLiteral("What were my total net sales?"), from, to));
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->rowCount(), 1);
  // Index 0 makes the single column the headline, and its cell must equal the total over the same
  // span as the customer list.
  EXPECT_EQ(figure->headlineIndex, 0);
  EXPECT_EQ(json::textForm(*figure->cell(0, 0)), rupees(whole.netPaise));

  // Another workspace's company is refused; the client gives no answer.
  EXPECT_FALSE(run(fallback->fallback(QStringLiteral("not-ours"), QStringLiteral("What were my total net sales?"), from, to)));
  // The two entry points differ on a refusal: fallback() turns it into an empty result, while
  // ask() lets the ApiException through.
  EXPECT_THROW(run(fallback->ask(QStringLiteral("not-ours"), QStringLiteral("Who?"), from, to)), ApiException);
}

TEST_F(FallbackBooksCloud, FallbackAnswerCasesStatusSwitch) {
  EXPECT_TRUE(run(fallback->available()));
  routes.llmVevoru->availability = cloud_standin::LlmVevoruCloudState::Availability::TextTrue;
  LlmVevoru11OctApi later(clientRoute(*client), clientRoute(*client), [] { return qint64(7); });
  EXPECT_FALSE(run(later.available()));
}

}  // namespace llm_vevoru_books_test
