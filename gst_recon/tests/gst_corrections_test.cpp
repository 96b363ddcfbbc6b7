// The correction explainers on the boundaries that decide them: windows, tolerances, search caps and the
// unique-or-nothing rule.
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_corrections.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_recon_error.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <functional>
#include <random>
#include <set>
#include <tuple>
#include <nlohmann/json.hpp>

namespace gst_corrections_test {

using namespace gst_recon;

const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString H = QStringLiteral("27PQRST6789K1Z2");

QString iso(int offsetDays, const QDate& base = QDate(2024, 6, 1)) { return base.addDays(offsetDays).toString(Qt::ISODate); }

struct PortalSpec {
  QString gstin = G;
  QString no = QStringLiteral("INV-1");
  QString date = QStringLiteral("2024-06-01");
  double value = 11800;
  double tax = 1800;
  double taxable = -1;  // value - tax unless given
  QString supplier = QStringLiteral("Acme Traders");
  Json extra = Json::object();
};
Json portal(const PortalSpec& p) {
  Json m = Json::object();
  m["gstin"] = json::fromQString(p.gstin);
  m["supplier"] = json::fromQString(p.supplier);
  m["portalInvoiceNo"] = json::fromQString(p.no);
  m["portalDate"] = json::fromQString(p.date);
  m["returnPeriodRaw"] = "";
  m["portalTaxable"] = p.taxable < 0 ? p.value - p.tax : p.taxable;
  m["portalTax"] = p.tax;
  m["portalValue"] = p.value;
  m["isAmendment"] = false;
  m["reverseCharge"] = false;
  m["amendedFrom"] = 0.0;
  m["negligible"] = false;
  m["prevYearFiledLate"] = false;
  for (auto it = p.extra.begin(); it != p.extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

struct BookSpec {
  QString gstin = G;
  QString no = QStringLiteral("INV-1");
  QString date = QStringLiteral("2024-06-01");
  double value = 11800;
  double gst = 1800;
  QString type = QStringLiteral("Purchase");
  QString supplier = QStringLiteral("Acme Traders");
  QString vno = QStringLiteral("1");
};
Json books(const BookSpec& b) {
  Json m = Json::object();
  m["gstin"] = json::fromQString(b.gstin);
  m["supplier"] = json::fromQString(b.supplier);
  m["booksInvoiceNo"] = json::fromQString(b.no);
  m["bookDate"] = json::fromQString(b.date);
  m["booksValue"] = b.value;
  m["booksGst"] = b.gst;
  m["voucherType"] = json::fromQString(b.type);
  m["voucherNumber"] = json::fromQString(b.vno);
  return m;
}

GstCandidatePool poolOf(const std::vector<BookSpec>& specs) {
  std::vector<Json> rows;
  for (const auto& b : specs) rows.push_back(books(b));
  return GstCandidatePool::build({}, rows, {});
}
GstTaken none(const GstCandidatePool& p) { return GstTaken(p.candidates().size(), 0); }

TEST(GstSameBillExplainers, SameBillFindsItsOwnNumberAmongManyOfTheAmount) {
  // One supplier's vouchers of one amount, few or many numbers (a key's numbers are listed, then tabled past
  // eight): a bill takes the voucher carrying its number wherever it stands, else the first free one.
  for (const auto& [vouchers, number, want] : std::vector<std::tuple<int, int, int>>{{5, 4, 3}, {5, 0, 0}, {12, 10, 9}, {12, 12, 11}, {12, 13, 0}, {9, 9, 8}}) {
    std::vector<Json> bk;
    for (int j = 1; j <= vouchers; ++j) bk.push_back(books({.no = "N" + QString::number(j), .vno = QString::number(j)}));
    const auto r = gstSameBill({portal({.no = "n" + QString::number(number)})}, bk);
    ASSERT_EQ(r.pairs.size(), 1u) << vouchers << " " << number;
    EXPECT_EQ(r.pairs[0].booksIndex, want) << vouchers << " " << number;
  }
}

TEST(GstSameBillExplainers, SameBillWindowOwnNumberAndHalfEvenKey) {
  // 45 days pass, 46 fail; an empty books date passes at any distance.
  for (const auto& [offset, want] : std::vector<std::pair<int, bool>>{{45, true}, {-45, true}, {46, false}, {-46, false}}) {
    const auto r = gstSameBill({portal({.no = "X9"})}, {books({.no = "Z1", .date = iso(offset)})});
    EXPECT_EQ(r.pairs.size(), want ? 1u : 0u) << offset;
  }
  EXPECT_EQ(gstSameBill({portal({})}, {books({.date = ""})}).pairs.size(), 1u);
  // A present but unreadable books date fails when the portal date is known.
  EXPECT_EQ(gstSameBill({portal({})}, {books({.date = "2024-02-30"})}).pairs.size(), 0u);

  // The first document prefers the voucher carrying its own number (a Tally counter stripped); the second takes the rest.
  const auto r = gstSameBill({portal({.no = "inv-7"}), portal({.no = "INV-8"})},
                             {books({.no = "A", .vno = "10"}), books({.no = "INV-7 00012", .vno = "11"})});
  ASSERT_EQ(r.pairs.size(), 2u);
  EXPECT_EQ(r.pairs[0].booksIndex, 1);
  EXPECT_EQ(r.pairs[1].booksIndex, 0);
  EXPECT_TRUE(r.unpairedBooks.empty());

  // Whole paise half to even: 10.125 and 10.12 share a key.
  EXPECT_EQ(gstSameBill({portal({.value = 10.125})}, {books({.value = 10.12})}).pairs.size(), 1u);
  EXPECT_EQ(gstSameBill({portal({.value = 10.135})}, {books({.value = 10.13})}).pairs.size(), 0u);
  // Another supplier never shares the key.
  const auto other = gstSameBill({portal({})}, {books({.gstin = H})});
  EXPECT_EQ(other.unpairedPortal, std::vector<int>{0});
  EXPECT_EQ(other.unpairedBooks, std::vector<int>{0});
}

// The rule read literally: each bill scans every voucher of its GSTIN and value in order.
GstSameBillResult sameBillByScan(const GstRows& portal, const GstRows& books) {
  GstSameBillResult out;
  std::vector<char> used(books.size(), 0);
  for (size_t i = 0; i < portal.size(); ++i) {
    const qint64 d = day(s(portal[i], "portalDate"));
    int pick = -1, first = -1;
    for (size_t j = 0; j < books.size() && pick < 0; ++j) {
      if (used[j] || s(books[j], "gstin") != s(portal[i], "gstin")) continue;
      if (pyPaise(n(books[j], "booksValue")) != pyPaise(n(portal[i], "portalValue"))) continue;
      const QString bd = s(books[j], "bookDate");
      if (d != 0 && !bd.isEmpty() && std::llabs(day(bd) - d) > 45) continue;
      if (first < 0) first = int(j);
      if (gstStripTallyCounter(s(books[j], "booksInvoiceNo")).toUpper() == s(portal[i], "portalInvoiceNo").toUpper()) pick = int(j);
    }
    if (pick < 0) pick = first;
    if (pick < 0) {
      out.unpairedPortal.push_back(int(i));
      continue;
    }
    used[size_t(pick)] = 1;
    out.pairs.push_back({pick, int(i), 0});
  }
  for (size_t j = 0; j < books.size(); ++j)
    if (!used[j]) out.unpairedBooks.push_back(int(j));
  return out;
}

TEST(GstSameBillExplainers, CrowdedSuppliersPickAsAFullScanDoes) {
  // Few GSTINs, values and numbers, dates across a few months (some missing or unreadable): many vouchers
  // per key, many taken before a bill looks, and windows that cut through every list.
  std::mt19937 rng(31);
  auto pickOf = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<QString> dates{QString(), QStringLiteral("2024-02-30"), QStringLiteral("garbage")};
  for (int round = 0; round < 40; ++round) {
    GstRows portalRows, bookRows;
    const int bills = 1 + pickOf(60), vouchers = 1 + pickOf(60);
    auto dateOf = [&] { return pickOf(10) == 0 ? dates[size_t(pickOf(3))] : iso(pickOf(150)); };
    for (int i = 0; i < bills; ++i)
      portalRows.push_back(portal({.gstin = pickOf(2) ? G : H,
                                   .no = QStringLiteral("inv-%1").arg(pickOf(6)),
                                   .date = dateOf(),
                                   .value = 100.0 + pickOf(3)}));
    for (int j = 0; j < vouchers; ++j)
      bookRows.push_back(books({.gstin = pickOf(2) ? G : H,
                                .no = pickOf(3) ? QStringLiteral("INV-%1").arg(pickOf(6)) : QStringLiteral("INV-%1 0000%2").arg(pickOf(6)).arg(j),
                                .date = dateOf(),
                                .value = 100.0 + pickOf(3),
                                .vno = QString::number(j)}));
    const auto got = gstSameBill(portalRows, bookRows), want = sameBillByScan(portalRows, bookRows);
    ASSERT_EQ(got.pairs.size(), want.pairs.size()) << round;
    for (size_t k = 0; k < want.pairs.size(); ++k) {
      EXPECT_EQ(got.pairs[k].portalIndex, want.pairs[k].portalIndex) << round << " pair " << k;
      EXPECT_EQ(got.pairs[k].booksIndex, want.pairs[k].booksIndex) << round << " pair " << k;
    }
    EXPECT_EQ(got.unpairedPortal, want.unpairedPortal) << round;
    EXPECT_EQ(got.unpairedBooks, want.unpairedBooks) << round;
  }
}

TEST(GstSameBillExplainers, DayWindowsAnswerAsAScanOfTheGroupDoes) {
  // Groups of 0 to 12 members scattered over the positions (some in none), days few and close so windows
  // cut through every group, some undated; queries and takes interleaved, a taken member asked again.
  std::mt19937 rng(77);
  auto pickOf = [&](int n) { return int(rng() % unsigned(n)); };
  for (int round = 0; round < 60; ++round) {
    const int positions = 1 + pickOf(80), groupCount = 1 + pickOf(12);
    std::vector<int> groupOf(static_cast<size_t>(positions));
    std::vector<std::optional<qint64>> dayOf(static_cast<size_t>(positions));
    for (int m = 0; m < positions; ++m) {
      groupOf[size_t(m)] = pickOf(groupCount + 1) - 1;  // -1: in no group
      if (pickOf(6)) dayOf[size_t(m)] = qint64(pickOf(120));
    }
    std::vector<int> members, starts{0};
    for (int g = 0; g < groupCount; ++g) {
      for (int m = 0; m < positions; ++m)
        if (groupOf[size_t(m)] == g) members.push_back(m);
      starts.push_back(int(members.size()));
    }
    GstDayWindows index(members, starts, dayOf);
    std::vector<char> taken(static_cast<size_t>(positions), 0);
    for (int q = 0; q < 3 * positions; ++q) {
      const int g = pickOf(groupCount), days = pickOf(3) ? 10 : 45;
      const std::optional<qint64> at = pickOf(8) ? std::optional<qint64>(pickOf(140) - 10) : std::nullopt;
      int want = GstDayWindows::none;
      for (int m = 0; m < positions && want == GstDayWindows::none; ++m)
        if (groupOf[size_t(m)] == g && !taken[size_t(m)] && (!at || !dayOf[size_t(m)] || std::llabs(*dayOf[size_t(m)] - *at) <= days))
          want = m;
      ASSERT_EQ(index.firstFree(g, at, days), want) << round << " query " << q;
      if (want != GstDayWindows::none && pickOf(3)) {
        index.take(want);
        taken[size_t(want)] = 1;
        EXPECT_TRUE(index.taken(want));
      }
      if (pickOf(10) == 0) {  // a member taken from outside the query, perhaps again
        const int m = pickOf(positions);
        index.take(m);
        taken[size_t(m)] = 1;
      }
    }
  }
}

TEST(GstSameBillExplainers, ConsolidatedInvoiceCapsAndUniqueness) {
  const QSet<QString> primary{QStringLiteral("Purchase")};
  // n vouchers of which only the last three add up to the bill: found only when every triple is reached.
  auto run = [&](int n) {
    std::vector<Json> b;
    for (int i = 0; i < n - 3; ++i) b.push_back(books({.value = 1000 + i * 7.0, .gst = 180, .vno = QString::number(i)}));
    b.push_back(books({.date = "2024-06-02", .value = 5900, .gst = 900, .vno = "x"}));
    b.push_back(books({.date = "2024-06-03", .value = 3540, .gst = 540, .vno = "y"}));
    b.push_back(books({.date = "2024-06-01", .value = 2360, .gst = 360, .vno = "z"}));
    return gstAutoMergedInvoices(b, {portal({.value = 11800, .tax = 1800})}, primary);
  };
  const auto twelve = run(12);
  ASSERT_EQ(twelve.size(), 1u);
  EXPECT_EQ(twelve[0].bookIndices, (std::vector<int>{11, 9, 10}));  // by book date
  EXPECT_TRUE(run(13).empty());

  // A pair and a triple both fit: not merged.
  const auto both = gstAutoMergedInvoices({books({.value = 5900, .gst = 900}), books({.value = 5900, .gst = 900}),
                                           books({.value = 2950, .gst = 450}), books({.value = 2950, .gst = 450})},
                                          {portal({})}, primary);
  EXPECT_TRUE(both.empty());
  // Spread over 45 days merges; over 46 does not.
  for (const auto& [spread, want] : std::vector<std::pair<int, size_t>>{{45, 1}, {46, 0}}) {
    const auto r = gstAutoMergedInvoices({books({.date = iso(-20), .value = 5900, .gst = 900}), books({.date = iso(-20 + spread), .value = 5900, .gst = 900})},
                                         {portal({})}, primary);
    EXPECT_EQ(r.size(), want) << spread;
  }
  // Reverse charge, amendment, amended down, negligible and previous-year documents are never merged.
  for (const char* flag : {"reverseCharge", "isAmendment", "negligible", "prevYearFiledLate"}) {
    Json extra = Json::object();
    extra[flag] = true;
    EXPECT_TRUE(gstAutoMergedInvoices({books({.value = 5900, .gst = 900}), books({.value = 5900, .gst = 900})}, {portal({.extra = extra})}, primary).empty())
        << flag;
  }
  EXPECT_TRUE(gstAutoMergedInvoices({books({.value = 5900, .gst = 900}), books({.value = 5900, .gst = 900})},
                                    {portal({.extra = {{"amendedFrom", 12000.0}}})}, primary)
                  .empty());
  // A journal is not a primary type.
  EXPECT_TRUE(gstAutoMergedInvoices({books({.value = 5900, .gst = 900, .type = "Journal"}), books({.value = 5900, .gst = 900})}, {portal({})}, primary).empty());
}

TEST(GstSameBillExplainers, ConsolidatedInvoiceReadsOnlyItsSuppliersVouchers) {
  const QSet<QString> primary{QStringLiteral("Purchase")};
  const QString other = QStringLiteral("29BBBBB2222B1Z2");
  // The voucher's GSTIN is read trimmed and in upper case; a voucher of another GSTIN never joins the bill's.
  struct Case {
    QString first, second;
    size_t merges;
  };
  for (const Case& c : std::vector<Case>{{G, G, 1},
                                         {QStringLiteral("  ") + G.toLower() + QStringLiteral(" "), G, 1},
                                         {G, other, 0},
                                         {other, other, 0}}) {
    const auto r = gstAutoMergedInvoices({books({.gstin = c.first, .value = 5900, .gst = 900}), books({.gstin = c.second, .value = 5900, .gst = 900}),
                                          books({.gstin = other, .value = 5900, .gst = 900, .vno = "o"})},
                                         {portal({})}, primary);
    ASSERT_EQ(r.size(), c.merges) << c.first.toStdString() << " / " << c.second.toStdString();
    if (c.merges) EXPECT_EQ(r[0].bookIndices, (std::vector<int>{0, 1}));
  }
}

TEST(GstSameBillExplainers, ConsolidatedInvoiceVouchersAtTheEdgesOfTheBillsWindow) {
  // Vouchers of half the bill each, on days around the bill's: only those within 45 days of it are read, so a
  // merge needs two of them there.
  const QSet<QString> primary{QStringLiteral("Purchase")};
  struct Case {
    std::vector<int> days;
    std::vector<int> merged;  // the vouchers merged; none when the bill is not
  };
  for (const Case& c : std::vector<Case>{{{0, 45}, {0, 1}},
                                         {{0, 46}, {}},
                                         {{-45, 0}, {0, 1}},
                                         {{-46, 0}, {}},
                                         {{-46, 0, 45}, {1, 2}},
                                         {{-46, 46}, {}},
                                         {{30}, {}}}) {
    std::vector<Json> vouchers;
    for (size_t k = 0; k < c.days.size(); ++k)
      vouchers.push_back(books({.date = iso(c.days[k]), .value = 5900, .gst = 900, .vno = QString::number(k)}));
    const auto r = gstAutoMergedInvoices(vouchers, {portal({})}, primary);
    ASSERT_EQ(r.size(), c.merged.empty() ? 0u : 1u) << c.days.front();
    if (!c.merged.empty()) EXPECT_EQ(r[0].bookIndices, c.merged) << c.days.front();
  }
}

TEST(GstSameBillExplainers, ImpossiblePortalValue) {
  // Taxable 100 (tolerance 1.00): 98.99 is impossible, 99.50 is not.
  const auto hit = gstPortalValueImpossible({portal({.value = 98.99, .tax = 18, .taxable = 100})}, {books({.value = 118, .gst = 18})});
  ASSERT_EQ(hit.pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(hit.pairs[0].reconstructedGross, 118);
  EXPECT_TRUE(gstPortalValueImpossible({portal({.value = 99.5, .tax = 18, .taxable = 100})}, {books({.value = 118, .gst = 18})}).pairs.empty());
  // Two candidates, or one voucher named by two documents: nothing.
  EXPECT_TRUE(gstPortalValueImpossible({portal({.value = 98, .tax = 18, .taxable = 100})},
                                       {books({.value = 118, .gst = 18}), books({.value = 118, .gst = 18})})
                  .pairs.empty());
  EXPECT_TRUE(gstPortalValueImpossible({portal({.value = 98, .tax = 18, .taxable = 100}), portal({.no = "B", .value = 97, .tax = 18, .taxable = 100})},
                                       {books({.value = 118, .gst = 18})})
                  .pairs.empty());
}

TEST(GstCandidatePool, BuildsInOrderAndRefusesADoubleClaim) {
  Json nk = Json::object();
  nk["voucherType"] = "Purchase";
  nk["date"] = "20240601";
  nk["voucherNumber"] = "N1";
  nk["reference"] = "R-1";
  nk["partyLedgerName"] = "Cash";
  nk["partyGstin"] = " 27abc ";
  nk["value"] = "118.5";
  nk["gst"] = 18;
  GstCandidatePool pool = GstCandidatePool::build({nk}, {books({.vno = "A"})}, {books({.date = "2024-06-09", .vno = "B"})});
  ASSERT_EQ(pool.candidates().size(), 3u);
  EXPECT_EQ(s(pool.candidates()[0], "voucherNumber"), "A");
  EXPECT_EQ(s(pool.candidates()[1], "bookDate"), "20240609");
  EXPECT_EQ(s(pool.candidates()[2], "src"), "nokey");
  EXPECT_EQ(s(pool.candidates()[2], "gstin"), "27ABC");
  EXPECT_DOUBLE_EQ(pool.views()[2].booksValue, 118.5);
  std::vector<std::string> keys;
  for (auto it = pool.candidates()[2].begin(); it != pool.candidates()[2].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"supplier", "bookDate", "booksValue", "booksGst", "voucherType", "voucherNumber", "gstin",
                                            "booksInvoiceNo", "src"}));

  pool.claim({2, 0});
  EXPECT_EQ(pool.claimedOrder(), (std::vector<int>{2, 0}));
  try {
    pool.claim({1, 0});
    FAIL() << "a second claim must throw";
  } catch (const GstReconInternalError& e) {
    EXPECT_EQ(e.userMessage(), "candidate 0 (Purchase A of 20240601) was already spent — one voucher cannot explain two bills");
  }
  EXPECT_TRUE(pool.isClaimed(1));  // the ones before the failing index stay claimed
  EXPECT_THROW(pool.claim({3}), GstReconInternalError);
  try {
    pool.claim({-1});
  } catch (const GstReconInternalError& e) {
    EXPECT_EQ(e.userMessage(), "candidate -1 is not in a pool of 3 — the claimed set and the pool have come apart");
  }
}

TEST(GstPoolExplainers, FoundInBooksTolerancesWindowAndUniqueness) {
  struct Case {
    double portal, voucher;
    bool fits;
  };
  for (const Case& c : std::initializer_list<Case>{{3, 3.05, true}, {3, 3.06, false}, {150, 151.5, true}, {150, 151.51, false},
                                                   {10000, 10002, true}, {10000, 10002.01, false}}) {
    const auto pool = poolOf({{.value = c.voucher, .gst = 1}});
    const auto r = gstFoundInBooks(none(pool), pool.views(), {portal({.value = c.portal, .tax = 1})});
    EXPECT_EQ(r.found.size(), c.fits ? 1u : 0u) << c.portal << " vs " << c.voucher;
  }
  for (const auto& [offset, want] : std::vector<std::pair<int, size_t>>{{45, 1}, {46, 0}}) {
    const auto pool = poolOf({{.date = iso(offset)}});
    EXPECT_EQ(gstFoundInBooks(none(pool), pool.views(), {portal({})}).found.size(), want) << offset;
  }
  // Two fitting vouchers: none found. A voucher fitting two documents explains neither.
  auto pool = poolOf({{}, {.vno = "2"}});
  EXPECT_TRUE(gstFoundInBooks(none(pool), pool.views(), {portal({})}).found.empty());
  pool = poolOf({{}});
  const auto shared = gstFoundInBooks(none(pool), pool.views(), {portal({}), portal({.no = "2", .value = 11801})});
  EXPECT_TRUE(shared.found.empty());
  EXPECT_EQ(shared.rest, (std::vector<int>{1, 0}));  // biggest first
  // No portal GST: never found. A claimed voucher is not offered.
  EXPECT_TRUE(gstFoundInBooks(none(pool), pool.views(), {portal({.tax = 0})}).found.empty());
  GstTaken claimed{1};
  EXPECT_TRUE(gstFoundInBooks(claimed, pool.views(), {portal({})}).found.empty());
}

TEST(GstPoolExplainers, RepeatedBillsTakeTheNearestVoucher) {
  const auto pool = poolOf({{.date = "2024-06-20", .vno = "late"}, {.date = "2024-06-02", .vno = "early"}});
  const auto r = gstRepeatedBill(none(pool), pool.views(), {portal({.no = "B", .date = "2024-06-18"}), portal({.no = "A", .date = "2024-06-01"})});
  ASSERT_EQ(r.found.size(), 2u);
  EXPECT_EQ(r.found[0].portalIndex, 1);  // the earlier-dated bill chooses first
  EXPECT_EQ(r.found[0].bookIndex, 1);
  EXPECT_EQ(r.found[1].bookIndex, 0);
  EXPECT_TRUE(r.rest.empty());
  // A third bill of the amount with only two vouchers: the group is passed over whole.
  const auto three = gstRepeatedBill(none(pool), pool.views(),
                                     {portal({.no = "A"}), portal({.no = "B", .date = "2024-06-18"}), portal({.no = "C", .date = "2024-06-10"})});
  EXPECT_TRUE(three.found.empty());
  EXPECT_EQ(three.rest, (std::vector<int>{0, 1, 2}));
  // The vouchers also fit a bill of another supplier that shares the name: passed over.
  const auto outside = gstRepeatedBill(none(pool), pool.views(),
                                       {portal({.no = "A"}), portal({.no = "B", .date = "2024-06-18"}), portal({.gstin = H, .no = "Z"})});
  EXPECT_TRUE(outside.found.empty());
}

TEST(GstPoolExplainers, SortByValueIsTheSortOfThePairs) {
  // Lists short and long of a few values (ties, zero of both signs, negatives, infinities, fractions of a
  // paisa), over positions ascending with gaps: ascending as std::sort orders the pairs, largest first as a
  // stable sort of the positions by value.
  std::mt19937 rng(2027);
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values{100, 2.5, 0.0, -0.0, 100.004, -3, -2.5, inf, -inf, 1e9, 1e-9, 7};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::pair<double, int>> items;
    for (int i = 0, n = int(rng() % (round % 2 ? 300 : 70)), at = 0; i < n; ++i) {
      at += 1 + int(rng() % 3);
      items.emplace_back(values[rng() % (round % 3 ? values.size() : 3)], at);
    }
    auto ascending = items, largest = items;
    gstSortByValue(ascending, false);
    gstSortByValue(largest, true);
    auto want = items;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ascending, want) << round;
    want = items;
    std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    EXPECT_EQ(largest, want) << round;
  }
}

TEST(GstPoolExplainers, BiggestFirstIsTheStableOrderOfTheValues) {
  // Values of a few amounts (ties, zero of both signs), now and then a NaN: largest first, equal values in
  // position order, as a stable sort of the positions gives.
  std::mt19937 rng(99);
  const std::vector<double> values{100, 2.5, 0.0, -0.0, 100, -3, std::nan("")};
  for (int round = 0; round < 200; ++round) {
    std::vector<GstBillFacts> facts(size_t(rng() % 12));
    for (GstBillFacts& f : facts) f.portalValue = values[rng() % (round % 4 == 0 ? 7 : 6)];
    GstBills bills;
    for (const GstBillFacts& f : facts) bills.push_back(&f);
    std::vector<int> want(facts.size());
    std::iota(want.begin(), want.end(), 0);
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) { return facts[size_t(a)].portalValue > facts[size_t(b)].portalValue; });
    EXPECT_EQ(gstBiggestFirst(bills), want) << round;
  }
}

namespace {
// Each bill's fits read plainly, for the bills `reads` takes: the free dated vouchers within its value and GST
// tolerances and 45 days whose names agree with its supplier's, ascending; and how many bills name each voucher.
struct PlainFits {
  std::vector<std::vector<int>> fits;
  std::vector<int> holders;
};
PlainFits plainFits(const GstTaken& claimed, const std::vector<GstCandidate>& cands, const GstBills& bills, bool (*reads)(const GstBillFacts&)) {
  PlainFits out{std::vector<std::vector<int>>(bills.size()), std::vector<int>(cands.size(), 0)};
  for (size_t p = 0; p < bills.size(); ++p) {
    const GstBillFacts& b = *bills[p];
    if (!reads(b)) continue;
    for (size_t c = 0; c < cands.size(); ++c) {
      const GstCandidate& k = cands[c];
      if (claimed[c] || k.bookDate.isEmpty() || std::fabs(k.booksValue - b.portalValue) > tol(b.portalValue) ||
          std::fabs(k.booksGst - b.portalTax) > tol(b.portalTax) || std::llabs(k.day - b.day) > 45 || !gstNamesAgree(b.supplier, k.supplier))
        continue;
      out.fits[p].push_back(int(c));
      ++out.holders[c];
    }
  }
  return out;
}
}  // namespace

TEST(GstPoolExplainers, FoundInBooksAgreesWithEveryVoucherTriedAgainstEveryBill) {
  // Bills and vouchers of a few close values (many a rupee or two apart, some equal), GSTs and days, some
  // vouchers taken before: each bill's fits are the free dated vouchers within its tolerances and 45 days, and
  // a bill is found when its one fit is no other bill's.
  std::mt19937 rng(7171);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto amount = [&] { return 5000 + 0.5 * pick(12) + 100 * pick(3); };
  int found = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<BookSpec> vouchers;
    for (int j = 0, count = pick(12); j < count; ++j) {
      const double v = amount();
      vouchers.push_back({.date = pick(10) == 0 ? QString() : iso(pick(80)), .value = v, .gst = pick(3) == 0 ? 1.0 : 900.0, .vno = QString::number(j)});
    }
    const auto pool = poolOf(vouchers);
    std::vector<Json> rows;
    for (int i = 0, count = 1 + pick(10); i < count; ++i)
      rows.push_back(portal({.no = QString::number(i), .date = iso(pick(80)), .value = amount(), .tax = pick(6) == 0 ? 0.0 : 900.0}));
    const GstBillTable bills = gstReadBills(rows);
    GstTaken claimed = none(pool);
    for (char& c : claimed) c = pick(6) == 0;
    const auto& cands = pool.views();
    const auto [fits, holders] = plainFits(claimed, cands, bills.bills, [](const GstBillFacts& b) { return b.portalTax > 0; });
    std::vector<std::pair<int, int>> wantFound;  // (voucher, bill), biggest bill first
    std::vector<int> wantRest;
    std::vector<std::vector<int>> wantRestFits;
    for (int p : gstBiggestFirst(bills.bills)) {
      const auto& f = fits[size_t(p)];
      if (f.size() == 1 && holders[size_t(f[0])] == 1) {
        wantFound.emplace_back(f[0], p);
      } else {
        wantRest.push_back(p);
        wantRestFits.push_back(f);
      }
    }
    const auto got = gstFoundInBooksOver(claimed, cands, bills.bills);
    ASSERT_EQ(got.found.size(), wantFound.size()) << round;
    for (size_t k = 0; k < wantFound.size(); ++k) {
      EXPECT_EQ(got.found[k].bookIndex, wantFound[k].first) << round;
      EXPECT_EQ(got.found[k].portalIndex, wantFound[k].second) << round;
    }
    EXPECT_EQ(got.rest, wantRest) << round;
    EXPECT_EQ(got.restFits, wantRestFits) << round;
    found += int(!wantFound.empty());
  }
  EXPECT_GT(found, 20);
}

TEST(GstPoolExplainers, RepeatedBillsReadFoundInBooksFitsAsTheirOwn) {
  // Bills of two GSTINs repeating two amounts (some without GST or a date), vouchers of those amounts over
  // forty days, some taken before: repeated bill over found in books' rest, with the fits found in books read,
  // (less those taken since) must find what seeking every bill's fits again finds.
  std::mt19937 rng(3131);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<double> values{11800, 5900, 2360};
  int repeated = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<BookSpec> vouchers;
    for (int j = 0, count = pick(7); j < count; ++j) {
      const double v = values[size_t(pick(2))];
      vouchers.push_back({.date = iso(pick(40)), .value = v, .gst = v * 18 / 118, .vno = QString::number(j)});
    }
    const auto pool = poolOf(vouchers);
    std::vector<Json> rows;
    for (int i = 0, count = 1 + pick(6); i < count; ++i) {
      const double v = values[size_t(pick(2))];
      rows.push_back(portal({.gstin = pick(5) == 0 ? H : G, .no = QString::number(i), .date = pick(10) == 0 ? QString() : iso(pick(40)),
                             .value = v, .tax = pick(8) == 0 ? 0 : v * 18 / 118}));
    }
    const GstBillTable bills = gstReadBills(rows);
    GstTaken claimed = none(pool);
    for (char& c : claimed) c = pick(8) == 0;
    auto found = gstFoundInBooksOver(claimed, pool.views(), bills.bills);
    for (const auto& f : found.found) claimed[size_t(f.bookIndex)] = 1;
    for (char& c : claimed) c = c || pick(8) == 0;  // and others taken since
    GstBills rest;
    for (int p : found.rest) rest.push_back(bills.bills[size_t(p)]);
    const auto want = gstRepeatedBillOver(claimed, pool.views(), rest);
    const auto got = gstRepeatedBillOver(claimed, pool.views(), rest, found.restFits);
    ASSERT_EQ(got.found.size(), want.found.size()) << round;
    for (size_t k = 0; k < want.found.size(); ++k) {
      EXPECT_EQ(got.found[k].bookIndex, want.found[k].bookIndex) << round;
      EXPECT_EQ(got.found[k].portalIndex, want.found[k].portalIndex) << round;
    }
    EXPECT_EQ(got.rest, want.rest) << round;
    repeated += int(!want.found.empty());
  }
  EXPECT_GT(repeated, 10);
}

TEST(GstPoolExplainers, RepeatedBillsAsEachGroupReadPlainly) {
  // Bills of two GSTINs repeating two amounts over two months (some without GST or a date), vouchers of those
  // amounts, some taken: so groups of one amount hold members that fit the same vouchers, others, or none. Every
  // bill read into its group, the groups read in order: each group of two or three whose members all fit the
  // same vouchers, as many as it has bills and named by no other bill, takes them nearest day first.
  std::mt19937 rng(4177);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<double> values{11800, 5900};
  int repeated = 0;
  for (int round = 0; round < 1000; ++round) {
    std::vector<BookSpec> vouchers;
    for (int j = 0, count = 2 + pick(6); j < count; ++j) {
      const double v = values[size_t(pick(2))];
      vouchers.push_back({.date = iso(pick(60)), .value = v, .gst = v * 18 / 118, .vno = QString::number(j)});
    }
    const auto pool = poolOf(vouchers);
    const auto& cands = pool.views();
    std::vector<Json> rows;
    for (int i = 0, count = 1 + pick(7); i < count; ++i) {
      const double v = values[size_t(pick(2))];
      rows.push_back(portal({.gstin = pick(4) == 0 ? H : G, .no = QString::number(i), .date = pick(12) == 0 ? QString() : iso(pick(60)),
                             .value = v, .tax = pick(10) == 0 ? 0 : v * 18 / 118}));
    }
    const GstBillTable table = gstReadBills(rows);
    const GstBills& bills = table.bills;
    GstTaken claimed = none(pool);
    for (char& c : claimed) c = pick(6) == 0;
    const auto [fits, holders] =
        plainFits(claimed, cands, bills, [](const GstBillFacts& b) { return b.portalValue > 0 && b.portalTax > 0 && b.day != 0; });
    // Every bill with a GSTIN and GST in its group, the groups in the order met, then by value (largest first)
    // and GSTIN.
    std::map<std::tuple<QString, qint64, qint64>, size_t> groupAt;
    std::vector<std::vector<int>> groups;
    for (size_t p = 0; p < bills.size(); ++p) {
      const GstBillFacts& b = *bills[p];
      if (b.gstinKey.isEmpty() || !(b.portalTax > 0)) continue;
      const auto key = std::make_tuple(b.gstinKey, pyPaise(b.portalValue), pyPaise(b.portalTax));
      if (!groupAt.count(key)) groupAt[key] = groups.size(), groups.emplace_back();
      groups[groupAt[key]].push_back(int(p));
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
      const GstBillFacts &x = *bills[size_t(a[0])], &y = *bills[size_t(b[0])];
      if (pyPaise(x.portalValue) != pyPaise(y.portalValue)) return pyPaise(x.portalValue) > pyPaise(y.portalValue);
      return x.gstinKey < y.gstinKey;
    });
    GstTaken taken = claimed;
    std::vector<std::pair<int, int>> want;  // (voucher, bill)
    std::set<int> explained;
    for (const auto& members : groups) {
      const size_t m = members.size();
      const std::vector<int>& S = fits[size_t(members[0])];
      if (m < 2 || m > 3 || S.size() != m) continue;
      if (!std::all_of(members.begin(), members.end(), [&](int p) { return fits[size_t(p)] == S; })) continue;
      if (!std::all_of(S.begin(), S.end(), [&](int c) { return size_t(holders[size_t(c)]) == m && !taken[size_t(c)]; })) continue;
      std::vector<int> byDate = members, left = S;
      std::stable_sort(byDate.begin(), byDate.end(), [&](int a, int b) { return bills[size_t(a)]->portalDate < bills[size_t(b)]->portalDate; });
      for (int p : byDate) {
        size_t best = 0;
        for (size_t k = 1; k < left.size(); ++k)
          if (std::llabs(cands[size_t(left[k])].day - bills[size_t(p)]->day) < std::llabs(cands[size_t(left[best])].day - bills[size_t(p)]->day)) best = k;
        want.emplace_back(left[best], p);
        taken[size_t(left[best])] = 1;
        explained.insert(p);
        left.erase(left.begin() + qsizetype(best));
      }
    }
    std::vector<int> wantRest;
    for (size_t p = 0; p < bills.size(); ++p)
      if (!explained.count(int(p))) wantRest.push_back(int(p));
    const auto got = gstRepeatedBillOver(claimed, cands, bills);
    ASSERT_EQ(got.found.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got.found[k].bookIndex, want[k].first) << round;
      EXPECT_EQ(got.found[k].portalIndex, want[k].second) << round;
    }
    EXPECT_EQ(got.rest, wantRest) << round;
    repeated += int(!want.empty());
  }
  EXPECT_GT(repeated, 50);
}

TEST(GstPoolExplainers, ReverseChargeExactAmbiguousMonthSumAndNearMiss) {
  const Json rc{{"reverseCharge", true}};
  auto doc = [&](double taxable, const QString& gstin = G) { return portal({.gstin = gstin, .value = taxable, .tax = 0, .taxable = taxable, .extra = rc}); };
  auto pool = poolOf({{.date = iso(20), .value = 10001.5, .gst = 0}});
  auto r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  ASSERT_EQ(r.explained.size(), 1u);
  EXPECT_EQ(r.explained[0].bookIndices, std::vector<int>{0});

  pool = poolOf({{.date = iso(20), .value = 10001.5, .gst = 0}, {.date = iso(21), .value = 10000, .gst = 0, .vno = "2"}});
  r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  ASSERT_EQ(r.open.size(), 1u);
  EXPECT_EQ(r.open[0].reason, GstRcmOpenReason::ambiguousAmount);

  for (const auto& [offset, explained] : std::vector<std::pair<int, bool>>{{45, true}, {46, false}}) {
    pool = poolOf({{.date = iso(-offset), .value = 10000, .gst = 0}});
    EXPECT_EQ(gstReverseCharge(none(pool), pool.views(), {doc(10000)}).explained.size(), explained ? 1u : 0u) << offset;
  }

  // Three vouchers of the month add up; a fourth spoils the sum; two months never sum.
  pool = poolOf({{.date = iso(2), .value = 3000, .gst = 0}, {.date = iso(5), .value = 4000, .gst = 0}, {.date = iso(9), .value = 3000.5, .gst = 0}});
  r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  ASSERT_EQ(r.explained.size(), 1u);
  EXPECT_EQ(r.explained[0].bookIndices, (std::vector<int>{0, 1, 2}));
  pool = poolOf({{.date = iso(2), .value = 3000, .gst = 0}, {.date = iso(5), .value = 4000, .gst = 0}, {.date = iso(9), .value = 3000, .gst = 0},
                 {.date = iso(12), .value = 50, .gst = 0}});
  r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  ASSERT_EQ(r.open.size(), 1u);
  EXPECT_EQ(r.open[0].reason, GstRcmOpenReason::monthSumClose);
  pool = poolOf({{.date = "2024-05-30", .value = 5000, .gst = 0}, {.date = "2024-06-02", .value = 5000, .gst = 0}});
  r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  EXPECT_EQ(r.open[0].reason, GstRcmOpenReason::monthSumClose);  // June's one voucher does not carry the value
  pool = poolOf({{.date = "2024-08-30", .value = 5000, .gst = 0}});
  EXPECT_EQ(gstReverseCharge(none(pool), pool.views(), {doc(10000)}).open[0].reason, GstRcmOpenReason::notFound);

  // Near miss: one character changed, added or dropped; two changes or a swap are not.
  const QString oneOff = QStringLiteral("27ABCDE1234F1Z6");
  pool = poolOf({{.gstin = oneOff, .value = 10000, .gst = 0}, {.gstin = "27ABCDE1243F1Z5", .value = 10000, .gst = 0}});
  r = gstReverseCharge(none(pool), pool.views(), {doc(10000)});
  ASSERT_EQ(r.open.size(), 1u);
  EXPECT_EQ(r.open[0].reason, GstRcmOpenReason::gstinNearMiss);
  EXPECT_EQ(r.open[0].nearMiss, std::vector<int>{0});
  EXPECT_TRUE(gstOneEditApart("27ABCDE1234F1Z5", "27ABCDE1234F1Z"));
  EXPECT_TRUE(gstOneEditApart("27ABCDE1234F1Z5", "27ABCDXE1234F1Z5"));
  EXPECT_FALSE(gstOneEditApart("27ABCDE1234F1Z5", "27ABCDE1234F1Z5"));
  EXPECT_FALSE(gstOneEditApart("27ABCDE1234F1Z5", "27ABCDE1234F1"));
  EXPECT_EQ(gstReverseCharge(none(pool), pool.views(), {doc(10000, "27PQRST6789K1Z2")}).open[0].reason, GstRcmOpenReason::noGstinInBooks);
  EXPECT_TRUE(gstBooksGstinNearMiss("27ABCDE1234F1", pool.views()).empty());       // 13 long
  EXPECT_EQ(gstBooksGstinNearMiss("27ABCDE1234F1Z", pool.views()), std::vector<int>{0});  // 14 long can

  // Only claimed vouchers carry the GSTIN: no near-miss search, notFound.
  pool = poolOf({{.value = 10000, .gst = 0}});
  EXPECT_EQ(gstReverseCharge(GstTaken{1}, pool.views(), {doc(10000)}).open[0].reason, GstRcmOpenReason::notFound);
  // No taxable value; a text "true" is not reverse charge.
  EXPECT_EQ(gstReverseCharge(none(pool), pool.views(), {doc(0)}).open[0].reason, GstRcmOpenReason::noTargetOrGstin);
  const auto text = gstReverseCharge(none(pool), pool.views(), {portal({.extra = {{"reverseCharge", "true"}}})});
  EXPECT_TRUE(text.open.empty());
  EXPECT_EQ(text.rest, std::vector<int>{0});
}

TEST(GstSplitExplainers, SplitVouchersPaymentsAndOneVoucherManyBills) {
  const QString P1 = QStringLiteral("Freight Co");
  auto doc = portal({.value = 11800, .tax = 1800, .taxable = 10000});
  auto pool = poolOf({{.value = 10000, .gst = 0, .supplier = P1}, {.value = 900, .gst = 0, .supplier = P1, .vno = "2"},
                      {.value = 900, .gst = 0, .supplier = P1, .vno = "3"}});
  auto sv = gstSplitVouchers(none(pool), pool.views(), {doc});
  ASSERT_EQ(sv.found.size(), 1u);
  EXPECT_EQ(sv.found[0].baseIndex, 0);
  EXPECT_EQ(sv.found[0].legIndices, (std::vector<int>{1, 2}));
  pool = poolOf({{.value = 10000, .gst = 0, .supplier = P1}, {.value = 1800, .gst = 0, .supplier = P1, .vno = "2"}});
  EXPECT_EQ(gstSplitVouchers(none(pool), pool.views(), {doc}).found.size(), 1u);  // inter-state: one leg
  pool = poolOf({{.value = 10000, .gst = 0, .supplier = P1}, {.value = 900, .gst = 0, .supplier = P1}, {.value = 900, .gst = 0, .supplier = P1},
                 {.value = 900, .gst = 0, .supplier = P1}});
  EXPECT_TRUE(gstSplitVouchers(none(pool), pool.views(), {doc}).found.empty());  // three halves
  pool = poolOf({{.value = 10000, .gst = 0, .supplier = P1}, {.value = 900, .gst = 0, .supplier = P1}, {.value = 1800, .gst = 0, .supplier = P1}});
  EXPECT_TRUE(gstSplitVouchers(none(pool), pool.views(), {doc}).found.empty());
  pool = poolOf({{.value = 10000, .gst = 0, .supplier = P1}, {.value = 1800, .gst = 0, .supplier = P1}, {.value = 10000, .gst = 0, .supplier = "Other"},
                 {.value = 1800, .gst = 0, .supplier = "Other"}});
  EXPECT_TRUE(gstSplitVouchers(none(pool), pool.views(), {doc}).found.empty());  // two parties
  pool = poolOf({{.date = iso(31), .value = 10000, .gst = 0, .supplier = P1}, {.value = 1800, .gst = 0, .supplier = P1}});
  EXPECT_TRUE(gstSplitVouchers(none(pool), pool.views(), {doc}).found.empty());  // 31 days

  pool = poolOf({{.value = 5000, .gst = 762.71, .supplier = P1}, {.value = 6800, .gst = 1037.29, .supplier = P1, .vno = "2"}});
  auto sp = gstSplitPayments(none(pool), pool.views(), {doc});
  ASSERT_EQ(sp.size(), 1u);
  EXPECT_EQ(sp[0].bookIndices, (std::vector<int>{0, 1}));
  pool = poolOf({{.value = 5000, .gst = 762.71, .supplier = P1}, {.value = 6800, .gst = 1037.29, .supplier = P1},
                 {.value = 2500, .gst = 381.355, .supplier = P1}, {.value = 2500, .gst = 381.355, .supplier = P1}});
  EXPECT_TRUE(gstSplitPayments(none(pool), pool.views(), {doc}).empty());  // a pair and a triple fit
  std::vector<BookSpec> many;
  for (int i = 0; i < 59; ++i) many.push_back({.value = 50000, .gst = 1, .supplier = P1});
  many.push_back({.value = 5000, .gst = 762.71, .supplier = P1});
  many.push_back({.value = 6800, .gst = 1037.29, .supplier = P1});
  pool = poolOf(many);
  EXPECT_TRUE(gstSplitPayments(none(pool), pool.views(), {doc}).empty());  // 61 in the window: not searched
  many.erase(many.begin());
  pool = poolOf(many);
  EXPECT_EQ(gstSplitPayments(none(pool), pool.views(), {doc}).size(), 1u);  // 60 are
  pool = poolOf({{.date = "2024-13-01", .value = 5000, .gst = 762.71, .supplier = P1}, {.value = 6800, .gst = 1037.29, .supplier = P1}});
  EXPECT_TRUE(gstSplitPayments(none(pool), pool.views(), {doc}).empty());

  pool = poolOf({{.value = 17700, .gst = 2700}});
  const auto ov = gstOneVoucherManyBills(none(pool), pool.views(), {portal({.no = "A", .value = 5900, .tax = 900}), portal({.no = "B"})});
  ASSERT_EQ(ov.found.size(), 1u);
  EXPECT_EQ(ov.found[0].portalIndices, (std::vector<int>{0, 1}));
  EXPECT_TRUE(gstOneVoucherManyBills(none(pool), pool.views(),
                                     {portal({.no = "A", .value = 5900, .tax = 900}), portal({.no = ""}), portal({.no = "C", .value = 1, .tax = 0})})
                  .found.empty());
  std::vector<Json> four;
  for (int i = 0; i < 4; ++i) four.push_back(portal({.no = QString::number(i), .value = 4425, .tax = 675}));
  EXPECT_TRUE(gstSameDayGroups(four).empty());
  const auto groups = gstSameDayGroups({portal({.gstin = H, .no = "1"}), portal({.gstin = H, .no = "2"}), portal({.no = "3"}), portal({.no = "4"})});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].gstin, G);  // equal totals: by GSTIN
}

TEST(GstSplitExplainers, SameDayBillsLeftAgreeWithGroupingTheKeptBillsAgain) {
  // Bills of two GSTINs on three dates (groups of one to five, some with no number), with whole groups of two
  // or three left out, or any bills: the groups and lone bills carried over must be those the kept bills give.
  std::mt19937 rng(515);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<QString> gstins{G, H};
  const std::vector<QString> dates{"2024-06-01", "2024-06-02", " 2024-06-03"};
  int carried = 0, reread = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<Json> rows;
    for (int i = 0, count = 1 + pick(14); i < count; ++i)
      rows.push_back(portal({.gstin = gstins[size_t(pick(2))], .no = pick(9) == 0 ? QString() : QString::number(i), .date = dates[size_t(pick(3))],
                             .value = double(1000 * (1 + pick(4)))}));
    const GstBillTable all = gstReadBills(rows);
    const GstSameDayBills from = gstSameDayBillsOver(all.bills);
    std::vector<char> out(rows.size(), 0);
    if (round % 2 == 0) {
      for (const GstSameDayGroup& g : from.groups)
        if (pick(2) == 0)
          for (int i : g.rows) out[size_t(i)] = 1;
    } else {
      for (char& o : out) o = pick(4) == 0;
    }
    std::vector<int> kept;
    GstBills keptBills;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!out[i]) kept.push_back(int(i)), keptBills.push_back(all.bills[i]);
    const GstSameDayBills left = gstSameDayBillsLeft(from, rows.size(), kept, keptBills);
    const GstSameDayBills want = gstSameDayBillsOver(keptBills);
    ASSERT_EQ(left.groups.size(), want.groups.size()) << round;
    for (size_t g = 0; g < want.groups.size(); ++g) {
      EXPECT_EQ(left.groups[g].rows, want.groups[g].rows) << round;
      EXPECT_EQ(left.groups[g].gstin, want.groups[g].gstin) << round;
      EXPECT_EQ(left.groups[g].date, want.groups[g].date) << round;
    }
    EXPECT_EQ(left.singles, want.singles) << round;
    (round % 2 == 0 ? carried : reread) += int(kept.size() < rows.size());
  }
  EXPECT_GT(carried, 50);
  EXPECT_GT(reread, 50);
}

TEST(GstSplitExplainers, SameDayGroupsAreTheBillsOfOneGstinAndDateWhateverTheirGstinNumbers) {
  // Bills of three GSTINs on three dates, some with no number: the groups are the bills sharing a GSTIN and a
  // date, two or three of them, and the lone bills those alone on theirs. The GSTINs' numbers in the bills'
  // table may be small, far apart or below zero (numbered elsewhere): the grouping reads the same.
  std::mt19937 rng(616);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<QString> gstins{G, H, QStringLiteral("29AAAAA0000A1Z5")};
  const std::vector<QString> dates{"2024-06-01", "2024-06-02", " 2024-06-01 "};
  for (int round = 0; round < 200; ++round) {
    std::vector<Json> rows;
    for (int i = 0, count = 1 + pick(16); i < count; ++i)
      rows.push_back(portal({.gstin = gstins[size_t(pick(3))], .no = pick(8) == 0 ? QString() : QString::number(i),
                             .date = dates[size_t(pick(3))], .value = double(1000 * (1 + pick(3)))}));
    const GstBillTable table = gstReadBills(rows);
    std::map<std::pair<QString, QString>, std::vector<int>> byDay;
    for (size_t i = 0; i < rows.size(); ++i) {
      const GstBillFacts& b = *table.bills[i];
      if (!b.portalInvoiceNo.trimmed().isEmpty()) byDay[{b.gstinKey, b.portalDate.trimmed()}].push_back(int(i));
    }
    std::set<std::vector<int>> wantGroups;
    std::vector<int> wantSingles;
    for (const auto& [key, members] : byDay) {
      if (members.size() == 2 || members.size() == 3) wantGroups.insert(members);
      if (members.size() == 1) wantSingles.push_back(members[0]);
    }
    std::sort(wantSingles.begin(), wantSingles.end());
    for (const auto& renumber : std::vector<std::function<int(int)>>{[](int id) { return id; }, [](int id) { return id * 100000 + 7; },
                                                                      [](int id) { return -1 - id; }}) {
      std::vector<GstBillFacts> facts;
      for (const GstBillFacts* b : table.bills) facts.push_back(*b), facts.back().gstinKeyId = renumber(b->gstinKeyId);
      GstBills bills;
      for (const GstBillFacts& f : facts) bills.push_back(&f);
      const GstSameDayBills got = gstSameDayBillsOver(bills);
      std::set<std::vector<int>> gotGroups;
      for (size_t g = 0; g < got.groups.size(); ++g) {
        gotGroups.insert(got.groups[g].rows);
        if (g > 0) {
          double before = 0, now = 0;
          for (int i : got.groups[g - 1].rows) before += facts[size_t(i)].portalValue;
          for (int i : got.groups[g].rows) now += facts[size_t(i)].portalValue;
          EXPECT_GE(before, now) << round;  // largest total first
        }
      }
      EXPECT_EQ(gotGroups, wantGroups) << round;
      EXPECT_EQ(got.singles, wantSingles) << round;
    }
  }
}

TEST(GstSplitExplainers, SplitPaymentsAgreeWithEveryPairAndTripleTried) {
  // Random parties of 2 to 14 vouchers around one bill, some pieces of it and some not, and now and then a
  // crowded party of 120 over 200 days: a payment split is taken only when exactly one pair or triple of one
  // party's free vouchers within 30 days fits.
  std::mt19937 rng(4242);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const double V = 11800, T = 1800;
  const auto doc = portal({.date = "2024-06-15", .value = V, .tax = T, .taxable = V - T});
  const qint64 D = day(QStringLiteral("2024-06-15"));
  int taken = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<BookSpec> specs;
    const int parties = 1 + pick(3);
    for (int party = 0; party < parties; ++party) {
      const QString name = QStringLiteral("Party %1").arg(party);
      const int size = 2 + pick(13);
      while (int(specs.size()) < size * (party + 1)) {
        auto add = [&](double value) {
          specs.push_back({.date = iso(pick(75) - 23), .value = value, .gst = std::round(value * T / V * 100) / 100, .supplier = name,
                           .vno = QString::number(specs.size())});
        };
        if (pick(3) == 0) {  // the bill in two or three pieces
          const double a = 1000 + pick(5000), b = pick(2) ? V - a : 1000 + pick(int(V - a - 1500));
          add(a);
          add(b);
          if (a + b < V) add(V - a - b + (pick(4) == 0 ? 1.5 : 0));
        } else {
          add(500 + pick(11000));
        }
      }
    }
    if (round % 3 == 0) {
      const QString crowd = QStringLiteral("Crowd");
      for (int i = 0; i < 120; ++i) {
        const double value = i % 40 == 0 ? 3000 + 100 * pick(3) : 12000 + pick(30000);
        specs.push_back({.date = iso(pick(200) - 100), .value = value, .gst = std::round(value * T / V * 100) / 100, .supplier = crowd,
                         .vno = QString::number(specs.size())});
      }
      if (pick(2)) {
        const double piece = V - 6000 - 100 * pick(3);
        specs.push_back({.date = iso(pick(20) + 5), .value = piece, .gst = std::round(piece * T / V * 100) / 100, .supplier = crowd});
      }
    }
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    // Every party's free vouchers of the window, every pair and triple in index order.
    std::vector<std::vector<int>> fits;
    QHash<QString, std::vector<int>> byParty;
    QStringList order;
    for (int i = 0; i < int(c.size()); ++i) {
      if (c[size_t(i)].day == 0 || std::llabs(c[size_t(i)].day - D) > 30) continue;
      if (!byParty.contains(c[size_t(i)].supplierKey)) order << c[size_t(i)].supplierKey;
      byParty[c[size_t(i)].supplierKey].push_back(i);
    }
    auto fit = [&](std::initializer_list<int> combo) {
      double sv = 0, sg = 0;
      for (int k : combo) sv += c[size_t(k)].booksValue, sg += c[size_t(k)].booksGst;
      if (std::fabs(sv - V) <= tol(V) && std::fabs(sg - T) <= tol(T)) fits.emplace_back(combo);
    };
    for (const QString& party : order) {
      const auto& m = byParty[party];
      if (m.size() < 2 || m.size() > 60) continue;
      for (size_t i = 0; i < m.size(); ++i)
        for (size_t j = i + 1; j < m.size(); ++j) {
          fit({m[i], m[j]});
          for (size_t k = j + 1; k < m.size(); ++k) fit({m[i], m[j], m[k]});
        }
    }
    const auto got = gstSplitPayments(none(pool), c, {doc});
    if (fits.size() == 1) {
      ++taken;
      ASSERT_EQ(got.size(), 1u) << round;
      EXPECT_EQ(got[0].bookIndices, fits[0]) << round;
    } else {
      refused += !fits.empty();
      EXPECT_TRUE(got.empty()) << round << ": " << fits.size() << " fits";
    }
  }
  EXPECT_GE(taken, 20);  // the table reaches both answers
  EXPECT_GE(refused, 20);
}

// The plain search: bills by value, largest first (ties in place order); each party's free vouchers within 30
// days (two to sixty of them), every pair and triple in index order; a bill takes its fit when it has one.
// `refused` counts the bills with more than one fit.
std::vector<std::pair<std::vector<int>, int>> plainSplitPayments(const std::vector<GstCandidate>& c, const std::vector<Json>& bills,
                                                                 int* refused) {
  std::vector<int> order(bills.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return n(bills[size_t(a)], "portalValue") > n(bills[size_t(b)], "portalValue"); });
  std::vector<char> used(c.size(), 0);
  std::vector<std::pair<std::vector<int>, int>> want;
  for (int p : order) {
    const double V = n(bills[size_t(p)], "portalValue"), T = n(bills[size_t(p)], "portalTax");
    const qint64 D = day(s(bills[size_t(p)], "portalDate"));
    std::map<QString, std::vector<int>> byParty;
    for (int i = 0; i < int(c.size()); ++i)
      if (!used[size_t(i)] && c[size_t(i)].day != 0 && std::llabs(c[size_t(i)].day - D) <= 30) byParty[c[size_t(i)].supplierKey].push_back(i);
    std::vector<std::vector<int>> fits;
    auto fit = [&](std::initializer_list<int> combo) {
      double sv = 0, sg = 0;
      for (int k : combo) sv += c[size_t(k)].booksValue, sg += c[size_t(k)].booksGst;
      if (std::fabs(sv - V) <= tol(V) && std::fabs(sg - T) <= tol(T)) fits.emplace_back(combo);
    };
    for (const auto& [party, m] : byParty) {
      if (m.size() < 2 || m.size() > 60) continue;
      for (size_t i = 0; i < m.size(); ++i)
        for (size_t j = i + 1; j < m.size(); ++j) {
          fit({m[i], m[j]});
          for (size_t k = j + 1; k < m.size(); ++k) fit({m[i], m[j], m[k]});
        }
    }
    if (fits.size() != 1) {
      *refused += !fits.empty();
      continue;
    }
    for (int k : fits[0]) used[size_t(k)] = 1;
    want.emplace_back(fits[0], p);
  }
  return want;
}

// The split search's fits against the plain search's, one by one.
template <class Fits>
void expectSameFits(const Fits& got, const std::vector<std::pair<std::vector<int>, int>>& want, int round) {
  ASSERT_EQ(got.size(), want.size()) << round;
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].bookIndices, want[k].first) << round << " fit " << k;
    EXPECT_EQ(got[k].portalIndex, want[k].second) << round << " fit " << k;
  }
}

TEST(GstSplitExplainers, SplitPaymentsOverBillsOfOneDayAgreeWithASearchInTurn) {
  // Several bills on two days against one crowded party (more than ten, sometimes past sixty, vouchers in a
  // window, many of one amount) and a few small ones: bills read in value order, each taking its one fit, must
  // find what a plain search over every party's free vouchers finds after the vouchers earlier bills took.
  std::mt19937 rng(9090);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int taken = 0, refused = 0;
  for (int round = 0; round < 80; ++round) {
    std::vector<Json> bills;
    const int billCount = 3 + pick(5);
    for (int b = 0; b < billCount; ++b) {
      const double V = std::vector<double>{11800, 11800, 9440, 5900, 17700}[size_t(pick(5))], T = std::round(V * 18 / 118 * 100) / 100;
      bills.push_back(portal({.no = QString::number(b), .date = pick(2) ? "2024-06-15" : "2024-06-16", .value = V, .tax = T, .taxable = V - T}));
    }
    std::vector<BookSpec> specs;
    auto add = [&](const QString& party, int dayOffset, double value) {
      specs.push_back({.date = iso(14 + dayOffset), .value = value, .gst = std::round(value * 18 / 118 * 100) / 100, .supplier = party,
                       .vno = QString::number(specs.size())});
    };
    const int crowd = 70 + pick(20);
    for (int i = 0; i < crowd; ++i)  // days at and past the window's edges, amounts that add up to the bills
      add("Crowd", pick(3) ? pick(91) - 45 : std::vector<int>{-31, -30, -29, 0, 1, 30, 31, 32}[size_t(pick(8))],
          pick(10) == 0 ? std::vector<double>{2950, 5900, 4720, 8850}[size_t(pick(4))] : 7000 + double(pick(500000)) / 100);
    for (int party = 0; party < 2; ++party)
      for (int i = 0; i < 2 + pick(4); ++i) add(QStringLiteral("Party %1").arg(party), pick(61) - 30, std::vector<double>{5900, 2950, 8850, 3000}[size_t(pick(4))]);
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    refused += refusedHere;
    taken += int(want.size());
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
  }
  EXPECT_GE(taken, 30);  // both answers are reached
  EXPECT_GE(refused, 30);
}

TEST(GstSplitExplainers, CrowdedPartiesSkipOnlyWindowsNoPairOrTripleReaches) {
  // Two crowded parties (about fifty vouchers in a bill's window, some tiny, some past the window's sixty) and
  // bills spread over their months: values made of two or three of a party's vouchers, just inside or just past
  // the tolerance (a rupee, or a paisa below five), or arbitrary. A bill reads only the windows whose pairs and
  // triples can reach its value, and must still find what the plain search in turn finds.
  std::mt19937 rng(31337);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int taken = 0, refused = 0, edges = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<BookSpec> specs;
    const auto gstOf = [](double value) { return std::round(value * 18 / 118 * 100) / 100; };
    for (const QString& party : {QStringLiteral("Crowd A"), QStringLiteral("Crowd B")}) {
      const int count = 100 + pick(30), days = round % 5 == 0 ? 80 : 125;  // the shorter span crowds past sixty
      for (int i = 0; i < count; ++i) {
        const double value = pick(8) == 0 ? 0.5 + pick(300) / 100.0 : 1000 + pick(4000000) / 100.0;
        specs.push_back({.date = iso(pick(days)), .value = value, .gst = gstOf(value), .supplier = party, .vno = QString::number(specs.size())});
      }
    }
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    for (int b = 0; b < 40; ++b) {
      double V = 0, T = 0;
      const int first = pick(int(c.size()));
      if (pick(4) == 0) {
        V = 500 + pick(9000000) / 100.0;
        T = gstOf(V);
      } else {
        // Pieces of one party within 30 days of the first piece; the bill's day near them.
        std::vector<int> pieces{first};
        for (int tries = 0; tries < 400 && int(pieces.size()) < 2 + pick(2); ++tries) {
          const int k = pick(int(c.size()));
          if (k != pieces[0] && c[size_t(k)].supplierKey == c[size_t(first)].supplierKey && std::llabs(c[size_t(k)].day - c[size_t(first)].day) <= 30 &&
              std::find(pieces.begin(), pieces.end(), k) == pieces.end())
            pieces.push_back(k);
        }
        for (int k : pieces) V += c[size_t(k)].booksValue, T += c[size_t(k)].booksGst;
        const double edge = tol(V);
        const int shift = pick(5);
        V += std::vector<double>{0, edge - 0.004, -(edge - 0.004), edge + 0.004, -(edge + 0.004)}[size_t(shift)];
        edges += shift != 0 && pieces.size() > 1;
        T = std::round(T * 100) / 100;
      }
      if (!(V > 0)) continue;
      const QString date = iso(int(c[size_t(first)].day - day(iso(0))) + pick(21) - 10);
      bills.push_back(portal({.no = QString::number(b), .date = date, .value = std::round(V * 1000) / 1000, .tax = T, .taxable = V - T}));
    }
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    refused += refusedHere;
    taken += int(want.size());
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
  }
  EXPECT_GE(taken, 100);  // both answers are reached
  EXPECT_GE(refused, 20);
  EXPECT_GE(edges, 100);
}

TEST(GstSplitExplainers, CrowdedWindowsAreSearchedOnceEarlierBillsThinThem) {
  // One party: a near cluster of 15 to 40 vouchers and a far one of 55, a month apart. A bill of the far cluster's
  // month sees only those 55; a bill between the clusters sees them all (70 to 95, past the sixty searched) until
  // the far bills, larger and read first, take enough pairs. GST apart from value, so each bill has one fit.
  std::mt19937 rng(5150);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int nearTaken = 0, nearRefused = 0;
  for (int round = 0; round < 24; ++round) {
    std::vector<BookSpec> specs;
    const int nearCount = std::vector<int>{15, 25, 40}[size_t(round % 3)];
    const auto add = [&](int dayOffset, double value) {
      specs.push_back({.date = iso(dayOffset), .value = value, .gst = 500 + pick(200000) / 100.0, .supplier = "Crowd", .vno = QString::number(specs.size())});
    };
    for (int i = 0; i < nearCount; ++i) add(pick(6), 2000 + pick(200000) / 100.0);
    for (int i = 0; i < 55; ++i) add(42 + pick(6), 10000 + pick(200000) / 100.0);
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    const auto billOf = [&](int a, int b, int dayOffset) {
      const double V = c[size_t(a)].booksValue + c[size_t(b)].booksValue, T = std::round((c[size_t(a)].booksGst + c[size_t(b)].booksGst) * 100) / 100;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(dayOffset), .value = V, .tax = T, .taxable = V - T}));
    };
    const int farBills = pick(28);
    for (int k = 0; k < farBills; ++k) billOf(nearCount + 2 * k, nearCount + 2 * k + 1, 72);
    const size_t firstNear = bills.size();
    for (int k = 0; k + 1 < nearCount; k += 2) billOf(k, k + 1, 22);
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    const int nearHere = int(std::count_if(want.begin(), want.end(), [&](const auto& w) { return size_t(w.second) >= firstNear; }));
    nearTaken += nearHere;
    nearRefused += nearHere == 0;
  }
  EXPECT_GE(nearTaken, 100);  // the window is reached once thinned, listed or searched
  EXPECT_GE(nearRefused, 3);  // and not before
}

TEST(GstSplitExplainers, BillsOfOneDayInAThinnedWindowNeverTakeWhatAnEarlierOneTook) {
  // One party: 40 vouchers early in June and 55 six weeks on, so a bill of 22 June sees 95, too many to search,
  // until larger bills of August take 40 of the later ones. Then twenty bills of 22 June read that window in
  // turn: each of ten vouchers is in two of them, with two different partners; whichever bill comes first takes
  // it, and the other must find nothing, as the plain search after the earlier takes finds.
  std::mt19937 rng(4242);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int nearTaken = 0, nearLeft = 0;
  for (int round = 0; round < 10; ++round) {
    std::vector<BookSpec> specs;
    const auto add = [&](int dayOffset, double value) {
      specs.push_back({.date = iso(dayOffset), .value = value, .gst = 500 + pick(200000) / 100.0, .supplier = "Crowd", .vno = QString::number(specs.size())});
    };
    for (int i = 0; i < 40; ++i) add(pick(6), 2000 + pick(200000) / 100.0);
    for (int i = 0; i < 55; ++i) add(42 + pick(6), 10000 + pick(200000) / 100.0);
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    const auto billOf = [&](int a, int b, int dayOffset) {
      const double V = c[size_t(a)].booksValue + c[size_t(b)].booksValue, T = std::round((c[size_t(a)].booksGst + c[size_t(b)].booksGst) * 100) / 100;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(dayOffset), .value = V, .tax = T, .taxable = V - T}));
    };
    for (int k = 0; k < 20; ++k) billOf(40 + 2 * k, 41 + 2 * k, 72);
    const size_t firstNear = bills.size();
    for (int k = 0; k < 10; ++k) {
      billOf(2 * k, 2 * k + 1, 22);
      billOf(2 * k, 20 + k, 22);
    }
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    const int nearHere = int(std::count_if(want.begin(), want.end(), [&](const auto& w) { return size_t(w.second) >= firstNear; }));
    nearTaken += nearHere;
    nearLeft += int(bills.size() - firstNear) - nearHere;
  }
  EXPECT_EQ(nearTaken, 100);  // one bill of each two
  EXPECT_EQ(nearLeft, 100);   // and never the other
}

TEST(GstSplitExplainers, ThinnedWindowsFindTriplesAsThePlainSearchDoes) {
  // One party: 40 vouchers early in June and 60 six weeks on, in shuffled places, so a bill of 22 June sees 100
  // until larger bills of August take pairs of the later ones down to 60 or fewer. The June bills are triples
  // (and a few pairs) of the early vouchers in any place order, some sharing vouchers with another bill or
  // matched by a twin's amounts, some a rupee or a paisa past the tolerance, some with a huge or zero voucher
  // among them: each must take what the plain search in turn takes, and no triple may use one voucher twice.
  std::mt19937 rng(2718);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int triplesTaken = 0, refused = 0;
  for (int round = 0; round < 16; ++round) {
    std::vector<BookSpec> specs;
    std::vector<int> early, late;
    for (int i = 0; i < 100; ++i) (pick(100) < 40 && early.size() < 40) || late.size() == 60 ? early.push_back(i) : late.push_back(i);
    specs.resize(100);
    for (int i : early) {
      const double value = round % 4 == 1 && i == early[3] ? 5e12 : round % 4 == 2 && i == early[5] ? 0 : 2000 + pick(200000) / 100.0;
      specs[size_t(i)] = {.date = iso(pick(6)), .value = value, .gst = 500 + pick(200000) / 100.0, .supplier = "Crowd", .vno = QString::number(i)};
    }
    for (int twin : {36, 37}) {  // the same amounts as a voucher of the first and fourth triples: two fit
      specs[size_t(early[size_t(twin)])].value = specs[size_t(early[size_t((twin - 36) * 9)])].value;
      specs[size_t(early[size_t(twin)])].gst = specs[size_t(early[size_t((twin - 36) * 9)])].gst;
    }
    for (int i : late)
      specs[size_t(i)] = {.date = iso(42 + pick(6)), .value = 1e6 + pick(200000) / 100.0, .gst = 500 + pick(200000) / 100.0, .supplier = "Crowd",
                          .vno = QString::number(i)};
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    const auto billOf = [&](std::vector<int> ks, int dayOffset, double off = 0) {
      double V = 0, T = 0;
      for (int k : ks) V += c[size_t(k)].booksValue, T += c[size_t(k)].booksGst;
      V += off, T = std::round(T * 100) / 100;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(dayOffset), .value = V, .tax = T, .taxable = V - T}));
    };
    for (int k = 0; k < 20 + pick(3); ++k) billOf({late[size_t(2 * k)], late[size_t(2 * k + 1)]}, 72);
    for (int k = 0; k + 2 < 36; k += 3) {
      billOf({early[size_t(k)], early[size_t(k + 1)], early[size_t(k + 2)]}, 22, std::vector<double>{0, 0, 0, 1.5, 0.004, -0.004}[size_t(pick(6))]);
      if (pick(3) == 0) billOf({early[size_t(k + 1)], early[size_t(k + 2)], early[size_t(36 + pick(4))]}, 22);  // shares two vouchers
      if (pick(4) == 0) billOf({early[size_t(k)], early[size_t(k + 2)]}, 22);
      billOf({early[size_t(k)], early[size_t(k + 1)], early[size_t(k + 1)]}, 22);  // one voucher twice: no fit
    }
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    for (const auto& w : want) triplesTaken += w.first.size() == 3;
    refused += refusedHere;
  }
  EXPECT_GE(triplesTaken, 60);  // the thinned window gives triples
  EXPECT_GE(refused, 5);        // and refuses where two fit
}

TEST(GstSplitExplainers, ThinnedWindowsFindCombinationsOfTheirLastVouchers) {
  // One party: 40 large vouchers in July that the August bills take in pairs, then 60 June ones, so a bill of 22
  // June sees 100 until the window is thinned to its 60 last vouchers in place order. The June bills are pairs
  // and triples with the very last of them, some a paisa past the tolerance, some sharing a voucher, some with a
  // twin's amounts, several a day, and now and then a bill whose value is not a number among them (the bills'
  // order by value is then no longer largest first): each must take what the plain search in turn takes.
  std::mt19937 rng(31337);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int taken = 0, refused = 0, last = 0;
  for (int round = 0; round < 16; ++round) {
    std::vector<BookSpec> specs;
    for (int i = 0; i < 100; ++i)
      specs.push_back({.date = iso(i < 40 ? 42 + pick(6) : pick(6)), .value = (i < 40 ? 1e6 : 2000) + pick(200000) / 100.0,
                       .gst = 500 + pick(200000) / 100.0, .supplier = "Crowd", .vno = QString::number(i)});
    if (round % 4 == 3) specs[95].value = specs[96].value, specs[95].gst = specs[96].gst;  // the triples fit twice
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    const auto billOf = [&](const std::vector<int>& ks, int dayOffset, double off) {
      double V = off, T = 0;
      for (int k : ks) V += c[size_t(k)].booksValue, T += c[size_t(k)].booksGst;
      T = std::round(T * 100) / 100;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(dayOffset), .value = V, .tax = T, .taxable = V - T}));
    };
    for (int k = 0; k < 20; ++k) billOf({2 * k, 2 * k + 1}, 72, 0);
    for (int b = 0; b < 30; ++b) {
      if (round % 2 == 1 && pick(6) == 0) billOf({40 + pick(60)}, 22, std::numeric_limits<double>::quiet_NaN());
      const double off = pick(5) == 0 ? 2.004 : 0;
      if (pick(2))
        billOf({40 + pick(55), 99 - pick(3)}, 22, off);
      else
        billOf({40 + pick(50), 95 + pick(2), 99 - pick(2)}, 22, off);
    }
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    for (const auto& w : want) {
      taken += w.second >= 20;
      last += w.second >= 20 && std::find(w.first.begin(), w.first.end(), 99) != w.first.end();
    }
    refused += refusedHere;
  }
  EXPECT_GE(taken, 40);  // June bills take from the thinned window
  EXPECT_GE(last, 12);   // with its last voucher among them
  EXPECT_GE(refused, 20);
}

TEST(GstSplitExplainers, ThinnedWindowsReachBillsAtTheEdgeOfBothTolerances) {
  // As above, a June window thinned to sixty by the August bills' takes; then many June bills of one day, each a
  // pair or triple of the early vouchers with its value and its tax moved to just inside or just past their
  // tolerances (and small bills, whose tolerance is below two rupees; huge vouchers, whose sums lie past any
  // band), or an amount no combination makes. A window searched only for the bills its sums can reach must
  // still take what the plain search takes.
  std::mt19937 rng(8128);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int taken = 0, edges = 0, refused = 0, huge = 0;
  for (int round = 0; round < 12; ++round) {
    std::vector<BookSpec> specs;
    const bool small = round % 3 == 0;
    for (int i = 0; i < 40; ++i) {
      const double value = round % 4 == 1 && i < 4 ? 5e12 + i : small ? 3 + pick(9000) / 100.0 : 2000 + pick(200000) / 100.0;
      specs.push_back({.date = iso(pick(6)), .value = value, .gst = small ? pick(900) / 100.0 : 500 + pick(200000) / 100.0, .supplier = "Crowd",
                       .vno = QString::number(i)});
    }
    // With huge June vouchers the August ones are larger still, so their bills come first and thin the window.
    for (int i = 0; i < 60; ++i)
      specs.push_back({.date = iso(42 + pick(6)), .value = (round % 4 == 1 ? 1e13 : 1e6) + pick(200000) / 100.0, .gst = 500 + pick(200000) / 100.0,
                       .supplier = "Crowd", .vno = QString::number(40 + i)});
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    std::vector<Json> bills;
    for (int k = 0; k < 20; ++k) {
      const double V = c[size_t(40 + 2 * k)].booksValue + c[size_t(41 + 2 * k)].booksValue;
      const double T = std::round((c[size_t(40 + 2 * k)].booksGst + c[size_t(41 + 2 * k)].booksGst) * 100) / 100;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(72), .value = V, .tax = T, .taxable = V - T}));
    }
    for (int b = 0; b < 60; ++b) {
      std::vector<int> ks{pick(40), pick(40)};
      if (pick(3)) ks.push_back(pick(40));
      double V = 0, T = 0;
      for (int k : ks) V += c[size_t(k)].booksValue, T += c[size_t(k)].booksGst;
      const auto moved = [&](double x) {
        const int how = pick(6);
        edges += how != 0;
        return x + std::vector<double>{0, tol(x) - 0.004, -(tol(x) - 0.004), tol(x) + 0.004, -(tol(x) + 0.004), 0.5}[size_t(how)];
      };
      if (pick(8) == 0) V = 10 + pick(1000000) / 100.0;
      V = std::round(moved(V) * 1000) / 1000, T = std::round(moved(T) * 1000) / 1000;
      if (!(V > 0) || !(T > 0)) continue;
      bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(22), .value = V, .tax = T, .taxable = V - T}));
    }
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    for (size_t k = 0; k < want.size(); ++k) {
      taken += want[k].second >= 20;
      huge += n(bills[size_t(want[k].second)], "portalValue") > 1e12;
    }
    refused += refusedHere;
  }
  EXPECT_GE(taken, 60);  // June bills take from the thinned window
  EXPECT_GE(huge, 3);
  EXPECT_GE(edges, 600);
  EXPECT_GE(refused, 3);
}

TEST(GstSplitExplainers, SplitPaymentsFitOnTheEdgesOfTheListingsBands) {
  // Parties over seven months (their windows cross the listing's blocks of days), pieces whose sums fall on a
  // band's edge (a multiple of 4.5, a few tenths of a paisa either side), GST pieces below zero, bills a
  // tolerance or a paisa past it from a pair or triple and a day or so past its window: the listing passes over
  // most of its combinations by the bands of their sums, and must keep every one a bill can take, as the plain
  // search finds.
  std::mt19937 rng(5150);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int taken = 0, refused = 0, negative = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<BookSpec> specs;
    std::vector<int> dayOf;  // each voucher's day from 1 June
    std::vector<Json> bills;
    const int parties = 1 + pick(3);
    for (int party = 0; party < parties; ++party) {
      const QString name = QStringLiteral("Party %1").arg(party);
      const int from = int(specs.size()), count = 4 + pick(28);
      const double scale = std::vector<double>{0.6, 40, 3000}[size_t(pick(3))];  // tolerances of a paisa or more, or two rupees
      for (int i = 0; i < count; ++i) {
        const double v = std::round(scale * (1 + pick(1000)) / 10) / 100;
        const double g = pick(6) == 0 ? -std::round(v * 5) / 100 : std::round(v * 18) / 100;
        dayOf.push_back(pick(210) - 30);
        specs.push_back({.date = iso(dayOf.back()), .value = v, .gst = g, .supplier = name, .vno = QString::number(specs.size())});
      }
      for (int b = 0; b < 1 + count / 3; ++b) {
        std::vector<int> at{from + pick(count), from + pick(count)};
        if (pick(2)) at.push_back(from + pick(count));
        std::sort(at.begin(), at.end());
        if (std::unique(at.begin(), at.end()) != at.end()) continue;
        if (pick(2)) {  // the last piece moved so the sums lie on a band's edge
          double v = 0, g = 0;
          for (size_t k = 0; k + 1 < at.size(); ++k) v += specs[size_t(at[k])].value, g += specs[size_t(at[k])].gst;
          BookSpec& last = specs[size_t(at.back())];
          const double edge = 0.004 * (pick(3) - 1);
          last.value = std::max(0.0, 4.5 * std::ceil((v + last.value) / 4.5) - v + edge);
          last.gst = 4.5 * std::round((g + last.gst) / 4.5) - g - edge;
        }
        double V = 0, T = 0;
        int lo = INT_MIN, hi = INT_MAX;
        for (int k : at) {
          V += specs[size_t(k)].value, T += specs[size_t(k)].gst;
          lo = std::max(lo, dayOf[size_t(k)] - 30), hi = std::min(hi, dayOf[size_t(k)] + 30);
        }
        if (lo > hi) continue;
        negative += std::any_of(at.begin(), at.end(), [&](int k) { return specs[size_t(k)].gst < 0; });
        const double off[] = {0, 1, -1, 1.001, -0.999};  // a tolerance either side, and a paisa past it
        V += tol(V) * off[pick(5)], T += tol(T) * off[pick(5)];
        if (!(V > 0) || !(T > 0)) continue;
        const int D = pick(4) == 0 ? (pick(2) ? lo - 1 : hi + 1) : lo + pick(hi - lo + 1);
        bills.push_back(portal({.no = QString::number(bills.size()), .date = iso(D), .value = V, .tax = T, .taxable = V - T}));
      }
    }
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    int refusedHere = 0;
    const auto want = plainSplitPayments(c, bills, &refusedHere);
    ASSERT_NO_FATAL_FAILURE(expectSameFits(gstSplitPayments(none(pool), c, bills), want, round));
    taken += int(want.size());
    refused += refusedHere;
  }
  EXPECT_GE(taken, 60);  // both answers are reached
  EXPECT_GE(refused, 30);
  EXPECT_GE(negative, 100);
}

TEST(GstTaxExplainers, TaxInTheBooksAndUniqueTaxIdentity) {
  EXPECT_EQ(gstCombinations(4, 2), (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_TRUE(gstCombinations(2, 3).empty());
  EXPECT_TRUE(gstCombinations(3, 0).empty());
  EXPECT_EQ(gstCombinations(12, 3).size(), 220u);

  auto pool = poolOf({{.date = iso(3), .value = 900, .gst = 900}, {.date = iso(-7), .value = 900, .gst = 900, .vno = "2"}});
  auto r = gstTaxIsInTheBooks(none(pool), pool.views(), {portal({})});
  ASSERT_EQ(r.found.size(), 1u);
  EXPECT_EQ(r.found[0].bookIndices, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.found[0].shape, GstTaxInBooksShape::pureTaxPostings);
  pool = poolOf({{.date = iso(3), .value = 900, .gst = 900}, {.date = iso(-8), .value = 900, .gst = 900}});
  EXPECT_TRUE(gstTaxIsInTheBooks(none(pool), pool.views(), {portal({})}).found.empty());  // 8 days
  pool = poolOf({{.value = 900, .gst = 900}, {.value = 900, .gst = 900}, {.value = 1800, .gst = 1800}});
  EXPECT_TRUE(gstTaxIsInTheBooks(none(pool), pool.views(), {portal({})}).found.empty());  // two explanations
  pool = poolOf({{.value = 1000, .gst = 1000.01}});
  EXPECT_EQ(gstTaxIsInTheBooks(none(pool), pool.views(), {portal({.value = 6000, .tax = 1000})}).found.size(), 1u);
  pool = poolOf({{.value = 1000.02, .gst = 1000}});
  EXPECT_TRUE(gstTaxIsInTheBooks(none(pool), pool.views(), {portal({.value = 6000, .tax = 1000})}).found.empty());

  pool = poolOf({{.value = 17700, .gst = 2700, .supplier = "HDFC Bank"}});
  const std::vector<Json> twoBills{portal({.no = "A", .value = 5900, .tax = 900}), portal({.no = "B"})};
  r = gstTaxIsInTheBooks(none(pool), pool.views(), twoBills);
  ASSERT_EQ(r.found.size(), 1u);
  EXPECT_EQ(r.found[0].shape, GstTaxInBooksShape::insideLargerPayment);
  pool = poolOf({{.value = 11800, .gst = 1800, .supplier = "HDFC Bank"}});
  EXPECT_TRUE(gstTaxIsInTheBooks(none(pool), pool.views(), {portal({.value = 11000})}).found.empty());  // one bill never
  std::vector<Json> four;
  for (int i = 0; i < 4; ++i) four.push_back(portal({.no = QString::number(i), .value = 4425, .tax = 675}));
  pool = poolOf({{.value = 675, .gst = 675}, {.value = 2700, .gst = 2700}});
  EXPECT_TRUE(gstTaxIsInTheBooks(none(pool), pool.views(), four).found.empty());

  // Unique tax identity: 19.99 never, 20.00 can; a named supplier ledger is refused, no party or a bank is taken.
  for (const auto& [tax, party, want] : std::vector<std::tuple<double, QString, size_t>>{
           {19.99, "", 0}, {20, "", 1}, {20, "HDFC Bank A/c", 1}, {20, "Acme Traders", 0}}) {
    pool = poolOf({{.gstin = "", .value = 500, .gst = tax, .supplier = party}});
    EXPECT_EQ(gstTaxIdentityUnique(none(pool), pool.views(), {portal({.value = 131, .tax = tax})}).size(), want) << tax << " " << party.toStdString();
  }
  pool = poolOf({{.gstin = "", .value = 500, .gst = 20, .supplier = ""}});
  EXPECT_TRUE(gstTaxIdentityUnique(none(pool), pool.views(), {portal({.tax = 20}), portal({.gstin = H, .no = "9", .tax = 20})}).empty());
  pool = poolOf({{.gstin = "", .value = 500, .gst = 20, .supplier = ""}, {.gstin = "", .date = iso(40), .gst = 20, .supplier = ""}});
  EXPECT_TRUE(gstTaxIdentityUnique(none(pool), pool.views(), {portal({.tax = 20})}).empty());
  // A day group of two: the pair is tried first.
  pool = poolOf({{.gstin = "", .value = 500, .gst = 50, .supplier = ""}});
  const auto pair = gstTaxIdentityUnique(none(pool), pool.views(), {portal({.no = "A", .tax = 20}), portal({.no = "B", .tax = 30})});
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0].portalIndices, (std::vector<int>{0, 1}));
  // Day groups are read by GSTIN, then date, as texts, whatever the bills' order: the order the vouchers are
  // claimed in.
  pool = poolOf({{.gstin = "", .date = iso(0), .gst = 40, .supplier = ""},
                 {.gstin = "", .date = iso(2), .gst = 30, .supplier = "", .vno = "2"},
                 {.gstin = "", .date = iso(0), .gst = 20, .supplier = "", .vno = "3"}});
  const auto ordered = gstTaxIdentityUnique(none(pool), pool.views(),
                                            {portal({.gstin = H, .no = "A", .date = iso(0), .tax = 40}), portal({.no = "B", .date = iso(2), .tax = 30}),
                                             portal({.no = "C", .date = iso(0), .tax = 20})});
  std::vector<std::vector<int>> bills;
  for (const auto& f : ordered) bills.push_back(f.portalIndices);
  EXPECT_EQ(bills, (std::vector<std::vector<int>>{{2}, {1}, {0}}));
}

// The day groups of the unique tax identity go by the trimmed date text, whatever buffer holds it: bills
// sharing one date's text, a padded copy and a separate copy are one day; a longer text over the same
// buffer is another. The pair's 50.00 is then the only tax of its kind, met by one voucher of that day.
TEST(GstTaxExplainers, UniqueTaxIdentityDaysAreTheirTrimmedTexts) {
  const auto pool = poolOf({{.gstin = "", .value = 500, .gst = 50, .supplier = ""}});
  const auto found = [&](const GstBills& bills) {
    std::vector<std::vector<int>> out;
    for (const auto& f : gstTaxIdentityUniqueOver(none(pool), pool.views(), bills)) out.push_back(f.portalIndices);
    return out;
  };
  const std::vector<std::vector<int>> pairOf01{{0, 1}}, nothing;
  EXPECT_EQ(found(gstReadBills(std::vector<Json>{portal({.no = "A", .tax = 20}), portal({.no = "B", .date = " 2024-06-01 ", .tax = 30})}).bills),
            pairOf01);
  EXPECT_EQ(found(gstReadBills(std::vector<Json>{portal({.no = "A", .tax = 20}), portal({.no = "B", .date = "2024-06-02", .tax = 30})}).bills),
            nothing);
  EXPECT_EQ(found(gstReadBills(std::vector<Json>{portal({.no = "A", .tax = 20}), portal({.gstin = H, .no = "B", .tax = 30})}).bills), nothing);
  // A date of blanks alone is no day: its bill joins none.
  EXPECT_EQ(found(gstReadBills(std::vector<Json>{portal({.no = "A", .tax = 20}), portal({.no = "B", .date = "   ", .tax = 30})}).bills), nothing);

  // Over one buffer: "2024-06-01" is its first ten characters, "2024-06-01X" all of it (a date of its own).
  static const QChar text[] = {u'2', u'0', u'2', u'4', u'-', u'0', u'6', u'-', u'0', u'1', u'X'};
  auto table = gstReadBills(std::vector<Json>{portal({.no = "A", .tax = 20}), portal({.no = "B", .tax = 30}), portal({.no = "C", .tax = 5})});
  table.facts[0].portalDate = QString::fromRawData(text, 10);
  table.facts[1].portalDate = QStringLiteral("2024-06-01");
  table.facts[2].portalDate = QString::fromRawData(text, 11);
  EXPECT_EQ(found(table.bills), pairOf01);
  table.facts[1].portalDate = table.facts[0].portalDate;  // shared
  table.facts[2].portalDate = table.facts[0].portalDate;
  EXPECT_TRUE(found(table.bills).empty());  // 55.00 for the day, 20, 30 and 5 alone
}

TEST(GstTaxExplainers, UniqueTaxIdentityAgreesWithAPlainSearch) {
  // Random bills of three GSTINs over three days (one written with spaces) with a few taxes, so sets share
  // taxes, and vouchers carrying those taxes and their sums, some already claimed, of an account ledger or a
  // party, with the bills' GSTIN, another or none: what is taken, and in what order, must be what a plain search
  // by texts and maps takes.
  std::mt19937 rng(2718);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QString gstins[] = {G, H, QStringLiteral("29AAAAA0000A1Z5")};
  const QString dates[] = {QStringLiteral("2024-06-01"), QStringLiteral(" 2024-06-01 "), QStringLiteral("2024-06-02"), QStringLiteral("2024-06-03")};
  int found = 0, pairs = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<Json> rows;
    std::vector<double> tax;
    std::vector<int> gstinOf, dateOf;
    for (int b = 0; b < 2 + pick(7); ++b) {
      tax.push_back(pick(8) == 0 ? 19.99 : 20 + 2.5 * pick(12));
      gstinOf.push_back(pick(3)), dateOf.push_back(pick(4));
      rows.push_back(portal({.gstin = gstins[gstinOf.back()], .no = QString::number(b), .date = dates[dateOf.back()], .tax = tax.back()}));
    }
    std::vector<BookSpec> specs;
    for (int v = 0; v < 1 + pick(8); ++v) {  // a bill's tax or its whole day's, mostly on its day
      const size_t b = size_t(pick(int(tax.size())));
      const int dayOf = std::max(0, dateOf[b] - 1);
      double gst = tax[b];
      if (pick(2))
        for (size_t o = 0; o < tax.size(); ++o)
          if (o != b && gstinOf[o] == gstinOf[b] && std::max(0, dateOf[o] - 1) == dayOf) gst += tax[o];
      const QString supplier = std::vector<QString>{"", "Cash", "HDFC Bank", "Acme Traders"}[size_t(pick(4))];
      specs.push_back({.gstin = pick(3) ? QString() : gstins[pick(3)], .date = iso(pick(4) ? dayOf : pick(3)), .value = gst, .gst = gst, .supplier = supplier,
                       .vno = QString::number(v)});
    }
    const auto pool = poolOf(specs);
    const auto& c = pool.views();
    GstTaken claimed(c.size(), 0);
    for (auto& t : claimed) t = pick(6) == 0;
    const auto table = gstReadBills(rows);

    // The plain search: sets by (GSTIN, trimmed date) in text order, each followed by its bills alone when it
    // has two or more; a set is read when no other set and exactly one free voucher carry its tax.
    std::map<std::pair<QString, QString>, std::vector<int>> byKey;
    for (int i = 0; i < int(rows.size()); ++i) byKey[{table.bills[size_t(i)]->gstinKey, table.bills[size_t(i)]->portalDate.trimmed()}].push_back(i);
    std::vector<std::vector<int>> sets;
    for (const auto& [key, members] : byKey) {
      sets.push_back(members);
      if (members.size() >= 2)
        for (int i : members) sets.push_back({i});
    }
    const auto taxOf = [&](const std::vector<int>& set) {
      qint64 t = 0;
      for (int i : set) t += paise(table.bills[size_t(i)]->portalTax);
      return t;
    };
    std::map<qint64, int> freeWith, setsWith;
    for (size_t k = 0; k < c.size(); ++k) freeWith[paise(c[k].booksGst)] += !claimed[k];
    for (const auto& set : sets) ++setsWith[taxOf(set)];
    std::vector<char> taken(claimed.begin(), claimed.end()), explained(rows.size(), 0);
    std::vector<std::pair<int, std::vector<int>>> want;
    for (const auto& set : sets) {
      const qint64 t = taxOf(set);
      if (t < 2000 || freeWith[t] != 1 || setsWith[t] != 1) continue;
      if (std::any_of(set.begin(), set.end(), [&](int i) { return explained[size_t(i)] != 0; })) continue;
      const GstBillFacts& first = *table.bills[size_t(set[0])];
      std::vector<int> match;
      for (int k = 0; k < int(c.size()); ++k)
        if (!taken[size_t(k)] && paise(c[size_t(k)].booksGst) == t && c[size_t(k)].day == first.day) match.push_back(k);
      if (match.size() != 1) continue;
      const GstCandidate& v = c[size_t(match[0])];
      const QString vg = v.gstin.trimmed().toUpper();
      if (!gstIsAccountLedger(v.supplier) || !(vg.isEmpty() || vg == first.gstinKey)) continue;
      taken[size_t(match[0])] = 1;
      for (int i : set) explained[size_t(i)] = 1;
      want.emplace_back(match[0], set);
    }
    const auto got = gstTaxIdentityUniqueOver(claimed, c, table.bills);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got[k].bookIndex, want[k].first) << round << " " << k;
      EXPECT_EQ(got[k].portalIndices, want[k].second) << round << " " << k;
      pairs += want[k].second.size() >= 2;
    }
    found += int(want.size());
  }
  EXPECT_GE(found, 80);  // sets are taken
  EXPECT_GE(pairs, 12);  // some of two or more bills
}

TEST(GstTaxExplainers, OneVoucherAndLargerPaymentReadTheirWholeBandAndWindow) {
  // Two bills of a day (17,700 with 2,700 GST) against one voucher: its value and GST within two rupees, its
  // date within 30 days for one voucher of many bills and within 7 for tax inside a larger payment.
  const std::vector<Json> twoBills{portal({.no = "A", .value = 5900, .tax = 900}), portal({.no = "B"})};
  struct Case {
    int days;
    double value, gst;
    bool oneVoucher, insidePayment;
  };
  for (const auto& c : std::vector<Case>{{0, 17700, 2700, true, true},
                                         {-30, 17701.99, 2698.01, true, false},
                                         {30, 17698.01, 2700, true, false},
                                         {31, 17700, 2700, false, false},
                                         {7, 17700, 2701.99, true, true},
                                         {-7, 20000, 2698.01, false, true},
                                         {-8, 20000, 2700, false, false},
                                         {0, 17702.1, 2700, false, true},
                                         {0, 17700, 2702.1, false, false}}) {
    const auto pool = poolOf({{.date = iso(c.days), .value = c.value, .gst = c.gst, .supplier = "Acme Traders"}});
    EXPECT_EQ(gstOneVoucherManyBills(none(pool), pool.views(), twoBills).found.size(), c.oneVoucher ? 1u : 0u) << c.days << " " << c.value;
    const auto tax = gstTaxIsInTheBooks(none(pool), pool.views(), twoBills).found;
    EXPECT_EQ(tax.size(), c.insidePayment ? 1u : 0u) << c.days << " " << c.gst;
  }
}

TEST(GstMiscExplainers, WrongAmountPairsAndSwaps) {
  auto one = [](const QString& booksNo, const QString& portalNo, const QString& bg = G, const QString& pg = G) {
    return gstSameBillWrongAmount({books({.gstin = bg, .no = booksNo, .date = "2024-03-05", .value = 11800})},
                                  {portal({.gstin = pg, .no = portalNo, .date = "2024-03-05", .value = 12980})});
  };
  auto r = one("INV/0012", "INV-0012");
  ASSERT_EQ(r.pairs.size(), 1u);
  EXPECT_EQ(r.pairs[0].reason, GstWrongAmountReason::sameDocumentNumber);
  EXPECT_EQ(one("ABCD1234", "ABCD12345678").pairs.at(0).reason, GstWrongAmountReason::truncatedReference);
  EXPECT_TRUE(one("ABC1234", "ABC12345678").pairs.empty());
  EXPECT_EQ(one("GJ/2024/00157", "GJ202400157", H).pairs.at(0).reason, GstWrongAmountReason::staleGstin);
  EXPECT_TRUE(one("2024/00157", "202400157", H).pairs.empty());
  EXPECT_TRUE(one("GJ/24/1", "GJ241", H).pairs.empty());
  // Dates compare as text.
  EXPECT_TRUE(gstSameBillWrongAmount({books({.date = "2024-03-04"})}, {portal({.date = "2024-03-05"})}).pairs.empty());
  // Two vouchers for one document, or one voucher for two documents: nothing.
  EXPECT_TRUE(gstSameBillWrongAmount({books({}), books({.vno = "2"})}, {portal({.value = 100})}).pairs.empty());
  EXPECT_TRUE(gstSameBillWrongAmount({books({})}, {portal({.value = 100}), portal({.no = "INV 1", .value = 90})}).pairs.empty());
  // Swapped amounts.
  const auto sw = gstSameBillWrongAmount({books({.no = "A-1", .value = 10000}), books({.no = "A-2", .value = 25000})},
                                         {portal({.no = "A1", .value = 25000}), portal({.no = "A2", .value = 10000})});
  ASSERT_EQ(sw.pairs.size(), 2u);
  EXPECT_TRUE(sw.pairs[0].amountsSwapped && sw.pairs[1].amountsSwapped);
}

TEST(GstMiscExplainers, WrongAmountAgreesWithReadingEveryRowOfTheDay) {
  // Numbers that are equal, prefixes of each other from seven to twelve characters, or written with other
  // separators, on two days and three GSTINs: each day's partners found by number must be those a reading of
  // every row of the day finds, in both sweeps and in the swap check.
  std::mt19937 rng(777);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<QString> bases{"GJ2024001571", "AB1234567890", "123456789012"};
  auto number = [&] {
    QString t = bases[size_t(pick(3))].left(6 + pick(7));
    if (pick(3) == 0) t.insert(2, u'/');
    if (pick(4) == 0) t = t.toLower();
    return pick(12) == 0 ? QString() : t;
  };
  const std::vector<QString> gstins{G, H, ""};
  const std::vector<QString> dates{"2024-03-05", "2024-03-06"};
  const std::vector<double> values{10000, 25000, 10000, 25000};
  int paired = 0, swapped = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<Json> bk, pt;
    for (int j = 0, count = 2 + pick(10); j < count; ++j)
      bk.push_back(books({.gstin = gstins[size_t(pick(3))], .no = number(), .date = dates[size_t(pick(2))], .value = values[size_t(pick(4))],
                          .vno = QString::number(j)}));
    for (int q = 0, count = 2 + pick(10); q < count; ++q)
      pt.push_back(portal({.gstin = gstins[size_t(pick(3))], .no = number(), .date = dates[size_t(pick(2))], .value = values[size_t(pick(4))]}));
    // Every row of the day read against every other.
    std::vector<char> pairedB(bk.size(), 0), pairedP(pt.size(), 0);
    std::vector<GstWrongAmountPair> want;
    const std::vector<int> order = biggestFirst(pt);
    for (const bool matchGstin : {true, false})
      for (int pi : order) {
        if (pairedP[size_t(pi)]) continue;
        const QString gstin = s(pt[size_t(pi)], "gstin").toUpper(), date = s(pt[size_t(pi)], "portalDate");
        if (date.isEmpty() || (matchGstin && gstin.isEmpty())) continue;
        int cand = -1, count = 0;
        GstWrongAmountReason why{};
        for (size_t j = 0; j < bk.size(); ++j) {
          if (pairedB[j] || s(bk[j], "bookDate") != date || (matchGstin && s(bk[j], "gstin").toUpper() != gstin)) continue;
          auto reason = gstSameDocument(s(bk[j], "booksInvoiceNo"), s(pt[size_t(pi)], "portalInvoiceNo"));
          if (!reason) continue;
          if (!matchGstin) {
            const QString digits = docDigitsAndLetters(s(bk[j], "booksInvoiceNo"));
            const bool numeric = std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); });
            if (*reason != GstWrongAmountReason::sameDocumentNumber || digits.size() < 8 || numeric) continue;
            reason = GstWrongAmountReason::staleGstin;
          }
          cand = int(j), why = *reason, ++count;
        }
        if (count != 1) continue;
        int back = -1, backCount = 0;
        for (size_t q = 0; q < pt.size(); ++q) {
          if (pairedP[q] || s(pt[q], "portalDate") != date || (matchGstin && s(pt[q], "gstin").toUpper() != gstin)) continue;
          if (gstSameDocument(s(bk[size_t(cand)], "booksInvoiceNo"), s(pt[q], "portalInvoiceNo"))) back = int(q), ++backCount;
        }
        if (backCount != 1 || back != pi) continue;
        pairedP[size_t(pi)] = pairedB[size_t(cand)] = 1;
        want.push_back({false, cand, pi, why});
      }
    for (size_t i = 0; i < want.size(); ++i)
      for (size_t j = i + 1; j < want.size(); ++j) {
        const Json &Pi = pt[size_t(want[i].portalIndex)], &Pj = pt[size_t(want[j].portalIndex)];
        if (s(Pi, "gstin") != s(Pj, "gstin")) continue;
        const double pvi = n(Pi, "portalValue"), pvj = n(Pj, "portalValue");
        if (std::fabs(n(bk[size_t(want[i].booksIndex)], "booksValue") - pvj) <= tol(pvj) &&
            std::fabs(n(bk[size_t(want[j].booksIndex)], "booksValue") - pvi) <= tol(pvi))
          want[i].amountsSwapped = want[j].amountsSwapped = true;
      }
    const auto got = gstSameBillWrongAmount(bk, pt);
    ASSERT_EQ(got.pairs.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got.pairs[k].booksIndex, want[k].booksIndex) << round << " pair " << k;
      EXPECT_EQ(got.pairs[k].portalIndex, want[k].portalIndex) << round << " pair " << k;
      EXPECT_EQ(got.pairs[k].reason, want[k].reason) << round << " pair " << k;
      EXPECT_EQ(got.pairs[k].amountsSwapped, want[k].amountsSwapped) << round << " pair " << k;
      swapped += want[k].amountsSwapped;
    }
    paired += int(want.size());
    std::vector<int> restB, restP;
    for (size_t j = 0; j < bk.size(); ++j)
      if (!pairedB[j]) restB.push_back(int(j));
    for (size_t q = 0; q < pt.size(); ++q)
      if (!pairedP[q]) restP.push_back(int(q));
    EXPECT_EQ(got.unpairedBooks, restB) << round;
    EXPECT_EQ(got.unpairedPortal, restP) << round;
  }
  EXPECT_GE(paired, 100);
  EXPECT_GE(swapped, 4);
}

TEST(GstMiscExplainers, SettlementsCreditWithoutGstinAmendmentsBillReferencesAndNotes) {
  const auto [purchases, settlements] =
      gstSettlementsNotBills({books({.type = "Payment"}), books({.type = "Purchase"}), books({.type = "purchase"}), books({.type = "Purchase "})},
                             {QStringLiteral("Purchase")});
  EXPECT_EQ(purchases, std::vector<int>{1});
  EXPECT_EQ(settlements, (std::vector<int>{0, 2, 3}));

  Json nk = Json::object();
  nk["voucherType"] = "Purchase";
  nk["date"] = "20240601";
  nk["voucherNumber"] = "7";
  nk["reference"] = "INV-0042";
  nk["partyLedgerName"] = "Acme Traders";
  nk["value"] = 11800;
  nk["gst"] = 1800;
  const auto pool = GstCandidatePool::build({nk}, {}, {});
  EXPECT_TRUE(gstCreditClaimedNoGstin(none(pool), pool.views(), {portal({.no = "INV42"})}).empty());
  EXPECT_EQ(gstCreditClaimedNoGstin(none(pool), pool.views(), {portal({.no = "INV43"})}), std::vector<int>{0});
  // A bill explains the voucher when the two numbers reduce alike, however each is written: zeros, case,
  // separators and letters past ASCII (a sharp s upper-cases to two letters) all take part.
  for (const auto& [bill, explained] : std::vector<std::pair<const char*, bool>>{
           {"inv/00042", true}, {"I-N-V 4 2", true}, {"INV402", false}, {"INV4200", false}, {"NV42", false}, {"", false}}) {
    EXPECT_EQ(gstCreditClaimedNoGstin(none(pool), pool.views(), {portal({.no = "INV43"}), portal({.no = bill})}).empty(), explained) << bill;
  }
  nk["reference"] = "STRASSE-7";
  const auto sharp = GstCandidatePool::build({nk}, {}, {});
  EXPECT_TRUE(gstCreditClaimedNoGstin(none(sharp), sharp.views(), {portal({.no = "stra\u00dfe 7"})}).empty());
  EXPECT_EQ(gstCreditClaimedNoGstin(none(sharp), sharp.views(), {portal({.no = "strae 7"})}), std::vector<int>{0});

  for (const auto& [text, want] : std::vector<std::pair<QString, int>>{{"032024", 24291}, {"03/2024", 24291}, {"2024-03", 0}, {"3-2024", 0}, {"132024", 0}})
    EXPECT_EQ(gstReturnPeriodOrder(text), want) << text.toStdString();

  Json original = portal({.no = "INV-55", .date = "2024-06-10"});
  original["returnPeriodRaw"] = "062024";
  Json amendment = Json::object();
  amendment["gstin"] = json::fromQString(G);
  amendment["portalSupplier"] = "Acme Traders";
  amendment["supplier"] = "Acme";
  amendment["portalInvoiceNo"] = "INV-55A";
  amendment["portalDate"] = "2024-06-10";
  amendment["returnPeriodRaw"] = "082024";
  amendment["originalDocNo"] = "INV55";
  amendment["originalDocDate"] = "10-06-2024";
  amendment["portalTaxable"] = 10000.005;
  amendment["portalTax"] = 1800;
  amendment["portalValue"] = 11800;
  amendment["isAmendment"] = true;
  ASSERT_EQ(gstSupersededByAmendment({original}, {amendment}).size(), 1u);
  EXPECT_TRUE(gstSupersededByAmendment({original, original}, {amendment}).empty());  // unique both ways
  Json samePeriod = amendment;
  samePeriod["returnPeriodRaw"] = "062024";
  EXPECT_TRUE(gstSupersededByAmendment({original}, {samePeriod}).empty());

  auto refRow = [](const QString& invoiceNo, double value, double gst, Json refs) {
    Json m = Json::object();
    m["gstin"] = json::fromQString(G);
    m["voucherGuid"] = "g1";
    m["voucherType"] = "Payment";
    m["voucherNumber"] = "P1";
    m["bookDate"] = "2024-06-01";
    m["booksValue"] = value;
    m["booksGst"] = gst;
    m["billRefs"] = refs;
    m["portalInvoiceNo"] = json::fromQString(invoiceNo);
    m["portalValue"] = 0.0;
    m["portalTax"] = 0.0;
    return m;
  };
  const std::vector<Json> missing{portal({.no = "INV-101", .value = 5900, .tax = 900}), portal({.no = "INV-102"})};
  const auto f = gstTallyBillReferences(missing, {}, {}, {refRow("", 17700, 2700, Json::array({"INV-101 00012", "INV-102 00013"}))});
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].docs, "INV-101, INV-102");
  EXPECT_EQ(f[0].actionIndices, (std::vector<int>{0, 1}));
  EXPECT_TRUE(gstTallyBillReferences(missing, {}, {}, {refRow("", 17700, 2700, Json::array({"INV-101"}))}).empty());
  EXPECT_TRUE(gstTallyBillReferences(missing, {}, {}, {refRow("", 17700, 2700, Json::array({"INV-101", "INV-109"}))}).empty());

  Json nip = Json::object();
  nip["gstin"] = json::fromQString(G);
  nip["booksInvoiceNo"] = "";
  nip["booksGst"] = 1800;
  nip["billRefs"] = Json::array();
  nip["narration"] = "against debit note DN 2024/118 dated 05/06/2024";
  EXPECT_EQ(gstVoucherStates(nip), QStringList(normalizeDocNo(QStringLiteral("2024/118"))));
  Json note = Json::object();
  note["docType"] = "DN";
  note["supplierGstin"] = json::fromQString(G);
  note["docNo"] = "2024/118";
  note["totalTax"] = 1801.5;
  EXPECT_EQ(gstSupplierFiledItAsANote({nip}, {note}).size(), 1u);
  note["totalTax"] = 1803;
  EXPECT_TRUE(gstSupplierFiledItAsANote({nip}, {note}).empty());
}

TEST(GstMiscExplainers, BillReferencesNameOneFreeOpenBillOfTheGstinElseOfItsPan) {
  // A voucher of G naming two bills (numbers normalised) that come to its value: each name must fit exactly one
  // open bill not taken yet, of G itself (read trimmed, in capitals), else of another GSTIN of G's PAN.
  const QString G29 = QStringLiteral("29ABCDE1234F1Z5"), G33 = QStringLiteral("33ABCDE1234F1Z5");
  const auto bill = [](const char* no, const QString& gstin = G) { return portal({.gstin = gstin, .no = QString::fromLatin1(no), .value = 5900, .tax = 900}); };
  const auto voucher = [](const char* guid, Json refs) {
    Json m = Json::object();
    m["gstin"] = json::fromQString(G);
    m["voucherGuid"] = guid;
    m["voucherType"] = "Purchase";
    m["voucherNumber"] = guid;
    m["bookDate"] = "2024-06-01";
    m["booksValue"] = 11800;
    m["booksGst"] = 1800;
    m["billRefs"] = std::move(refs);
    return m;
  };
  struct Case {
    std::vector<Json> missing;
    std::vector<int> found;  // empty for no finding
  };
  const std::vector<Case> cases{
      {{bill("A-1"), bill("A-2")}, {0, 1}},
      {{bill("A-2"), bill("A-0001")}, {1, 0}},
      {{bill("A-1"), bill("A-2"), bill("A-2")}, {}},
      {{bill("A-1"), bill("A-2", G29)}, {0, 1}},
      {{bill("A-1"), bill("A-2", G29), bill("A-2", G33)}, {}},
      {{bill("A-1"), bill("A-2", G29), bill("A-2")}, {0, 2}},
      {{bill("A-1"), bill("A-2", H)}, {}},
      {{bill("A-1"), bill("A-2", QStringLiteral(" 27abcde1234f1z5 "))}, {0, 1}},
      {{bill("A-1"), bill("A-2", QStringLiteral("27ABCDE1234F1Z"))}, {}},
  };
  // Open bills of other numbers, and of these numbers under another PAN, after the given ones.
  std::vector<Json> crowd;
  for (int i = 0; i < 400; ++i) crowd.push_back(i % 2 ? bill("A-1", H) : bill(("B-" + std::to_string(i)).c_str()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<Json> many = cases[i].missing;
    many.insert(many.end(), crowd.begin(), crowd.end());
    for (const std::vector<Json>* missing : {&cases[i].missing, static_cast<const std::vector<Json>*>(&many)}) {
      const auto f = gstTallyBillReferences(*missing, {}, {}, {voucher("v1", Json::array({"A-1", "A/02"}))});
      if (cases[i].found.empty()) {
        EXPECT_TRUE(f.empty()) << i;
        continue;
      }
      ASSERT_EQ(f.size(), 1u) << i << " of " << missing->size();
      EXPECT_EQ(f[0].actionIndices, cases[i].found) << i;
      EXPECT_EQ(f[0].source, "nip");
    }
  }
  // A bill one voucher took is not free for the next: its name falls to another GSTIN of the PAN, or to none.
  const std::vector<Json> missing{bill("A-1"), bill("A-2"), bill("A-3"), bill("A-1", G29)};
  const auto f = gstTallyBillReferences(missing, {}, {},
                                        {voucher("v1", Json::array({"A-1", "A-2"})), voucher("v2", Json::array({"A-1", "A-3"})),
                                         voucher("v3", Json::array({"A-1", "A-3"}))});
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].actionIndices, (std::vector<int>{0, 1}));
  EXPECT_EQ(f[1].actionIndices, (std::vector<int>{3, 2}));
  EXPECT_EQ(f[1].rowIndex, 1);
}

}  // namespace gst_corrections_test
