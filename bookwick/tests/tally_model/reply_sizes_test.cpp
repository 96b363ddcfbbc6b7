// The caps on Tally's replies against the replies of the large sample books: each kind's largest reply,
// doubled as Tally's UTF-16 would send it, sits at least ten times below its cap.
#include <QDate>
#include <gtest/gtest.h>

#include "services/tally/tally_request_text.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_parse_render.h"
#include "standins/tally/tally_reply_render.h"

namespace reply_sizes_test {

TEST(TallyRepliesAreBounded, TheLargeBooksRepliesSitFarBelowTheirCaps) {
  const sample_books::Books books = sample_books::generate(1, sample_books::Size::Large);
  const tally_standin::ReplyRenderer renderer(books);
  const QString co = QString::fromStdString(books.company.name);
  const QString from = QString::fromStdString(books.company.startingFrom);
  const QString to = QString::fromStdString(books.company.endingAt);
  std::map<TallyRequestKind, qint64> largest;
  const auto take = [&](TallyRequestKind kind, qint64 bytes) { largest[kind] = std::max(largest[kind], bytes); };
  const auto answer = [&](TallyRequestKind kind, const QString& request) {
    take(kind, renderer.answer(request.toUtf8()).size());
  };
  using K = TallyRequestKind;
  answer(K::Companies, TallyRequestText::companyList());
  answer(K::Companies, TallyRequestText::companyDetail(co));
  for (const TallyMaster m : {TallyMaster::Groups, TallyMaster::Ledgers, TallyMaster::StockGroups,
                              TallyMaster::StockItems, TallyMaster::Units, TallyMaster::Godowns})
    answer(K::Masters, TallyRequestText::master(m, co, 0, from, to));
  answer(K::Masters, TallyRequestText::voucherTypes(co, 0));
  // The whole span, where the client asks a year at a time.
  answer(K::VoucherLists, TallyRequestText::voucherGuids(co, from, to));
  answer(K::VoucherLists, TallyRequestText::voucherGuidAlterIds(co, from, to));
  answer(K::VoucherCount, TallyRequestText::voucherCountByType(co, from, to));
  for (const std::string& batch : tally_render::voucherBatches(books, TallyService::kVoucherBatchSize))
    take(K::VoucherBatch, qint64(batch.size()));
  for (const MonthEntry& m : TallyService::buildMonthsFrom(from, QDate::fromString(to, QStringLiteral("yyyyMMdd")))) {
    answer(K::Month, TallyRequestText::ledgerClosing(co, m.fromDate, m.toDate));
    answer(K::Month, TallyRequestText::stockClosing(co, m.fromDate, m.toDate));
    answer(K::Month, TallyRequestText::stockSummary(co, m.fromDate, m.toDate));
  }
  for (const char* report : {"Trial Balance", "Profit and Loss", "Balance Sheet"})
    answer(K::Report, TallyRequestText::report(QLatin1String(report), co, from, to));

  const TallyReplyBounds bounds;
  ASSERT_EQ(largest.size(), 7u);
  for (const auto& [kind, bytes] : largest) {
    SCOPED_TRACE(int(kind));
    EXPECT_GT(bytes, 0);
    EXPECT_GE(bounds.maxReplyBytes(kind), 10 * 2 * bytes);
  }
  // The largest batch and month replies: about 1 MB and 1.7 MB.
  EXPECT_GT(largest[K::VoucherBatch], 512 * 1024);
  EXPECT_GT(largest[K::Month], 512 * 1024);
}

}  // namespace reply_sizes_test
