// One small fixture per matching tier, each on the boundary that decides it (7 against 8 days, a rupee
// against a rupee and a paisa, the 2% gap, 15 against 16 days), and the order in which tiers pair.
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_no_gstin_pairing.h"
#include "gst_recon/gst_tiered_matcher.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <optional>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace gst_tiered_matcher_test {

using namespace gst_recon;

const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString G2 = QStringLiteral("27PQRST6789K1Z2");
const QString OtherState = QStringLiteral("29ABCDE1234F1Z3");  // same PAN as G

QString day(int offset) { return QDate(2024, 5, 10).addDays(offset).toString(QStringLiteral("yyyyMMdd")); }

GstMatchCandidate c(const QString& gstin, const QString& docNo, const QString& date, double value, double tax = 0,
                    bool fuzzyOk = true, bool primary = true, const QString& name = QString()) {
  return GstMatchCandidate{date, docNo, fuzzyOk, gstin, name, primary, tax, value};
}

using Pairs = std::vector<std::tuple<int, MatchKind, int>>;
Pairs run(const std::vector<GstMatchCandidate>& books, const std::vector<GstMatchCandidate>& portal) {
  Pairs out;
  for (const auto& p : pairBooksWithPortal(books, portal)) out.emplace_back(p.booksIndex, p.kind, p.portalIndex);
  return out;
}

TEST(GstTieredMatcher, ExactTakesTheLastDocumentOfAKeyAndMaySharesIt) {
  const auto pairs = run({c(G, "INV-1", "", 100), c(G, "inv1", "", 900), c(G, "INV1", "", 100, 0, false)},
                         {c(G, "INV1", "", 100), c(G, "INV/1", "", 100)});
  EXPECT_EQ(pairs, (Pairs{{0, MatchKind::exact, 1}, {1, MatchKind::exact, 1}}));
  EXPECT_TRUE(run({}, {}).empty());
}

TEST(GstTieredMatcher, NumberTierSevenDaysAndPrimaryTieBreak) {
  EXPECT_EQ(run({c(G, "INV/2024-25/00123", day(0), 1000)}, {c(G, "123", day(7), 5000)}),
            (Pairs{{0, MatchKind::number, 0}}));
  EXPECT_TRUE(run({c(G, "INV/2024-25/00123", day(0), 1000)}, {c(G, "123", day(8), 5000)}).empty());
  EXPECT_TRUE(run({c(G, "INV/2024-25/00123", day(0), 1000, 0, false)}, {c(G, "123", day(0), 5000)}).empty());
  EXPECT_EQ(run({c(G, "A-555", day(0), 100, 0, true, false), c(G, "B/555", day(0), 200)}, {c(G, "555", day(1), 999)}),
            (Pairs{{1, MatchKind::number, 0}}));
  EXPECT_TRUE(run({c(G, "A-555", day(0), 100), c(G, "B/555", day(0), 200)}, {c(G, "555", day(1), 999)}).empty());
}

// Numbers that normalise alike but whose digit runs differ keep their own cores, however often each is met.
TEST(GstTieredMatcher, NumbersNormalisedAlikeKeepTheirOwnCores) {
  // "A-12345-6" and "A123456" both normalise to A123456; only the second's core is 123456.
  EXPECT_EQ(run({c(G2, "A-12345-6", day(0), 100), c(G, "A123456", day(0), 1000)}, {c(G, "B/123456", day(1), 5000)}),
            (Pairs{{1, MatchKind::number, 0}}));
  EXPECT_EQ(run({c(G, "A-12345-6", day(0), 1000), c(G2, "A123456", day(0), 100)}, {c(G, "B/12345", day(1), 5000)}),
            (Pairs{{0, MatchKind::number, 0}}));
  // The same text met twice, under two GSTINs, is keyed alike both times.
  EXPECT_EQ(run({c(G2, "A123456", day(0), 100), c(G, "A123456", day(0), 1000)}, {c(G, "B/123456", day(1), 5000)}),
            (Pairs{{1, MatchKind::number, 0}}));
}

TEST(GstTieredMatcher, ReboundMovesAnExactPairThatDisagreesInValue) {
  // ₹2 apart on a bill under ₹400 is left alone; ₹2.01 apart is examined.
  EXPECT_EQ(run({c(G, "INV-9", day(0), 300)}, {c(G, "INV9", day(0), 302), c(G, "X-77", day(3), 300.5)}),
            (Pairs{{0, MatchKind::exact, 0}}));
  EXPECT_EQ(run({c(G, "INV-9", day(0), 300)}, {c(G, "INV9", day(0), 302.01), c(G, "X-77", day(3), 300.5)}),
            (Pairs{{0, MatchKind::rebound, 1}}));
  // Two candidates: the one with the same numeric core wins.
  EXPECT_EQ(run({c(G, "INV-9001", day(0), 300)},
                {c(G, "INV9001", day(0), 900), c(G, "X-9001", day(3), 300.5), c(G, "Y-4444", day(2), 300)}),
            (Pairs{{0, MatchKind::rebound, 1}}));
  // The other document is looked for a week either side, under the bill's own GSTIN only.
  const std::vector<GstMatchCandidate> bill = {c(G, "INV-9", day(7), 300)};
  const Pairs moved{{0, MatchKind::rebound, 1}}, stayed{{0, MatchKind::exact, 0}};
  for (const auto& [other, want] : std::vector<std::pair<GstMatchCandidate, Pairs>>{
           {c(G, "X-77", day(0), 300.5), moved}, {c(G, "X-77", day(14), 300.5), moved}, {c(G, "X-77", day(15), 300.5), stayed},
           {c(G2, "X-77", day(7), 300.5), stayed}})
    EXPECT_EQ(run(bill, {c(G, "INV9", day(7), 900), other}), want) << other.date.toStdString();
  // The old document keeps its other exact pair, so it stays claimed.
  const auto kept = pairBooksWithPortal({c(G, "INV-9", day(0), 300), c(G, "INV9", day(0), 900)},
                                        {c(G, "INV9", day(0), 900), c(G, "X-77", day(3), 300.5)});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].kind, MatchKind::rebound);
  EXPECT_EQ(kept[1].portalIndex, 0);
}

TEST(GstTieredMatcher, ReseatGivesTheDocumentToTheBooksRowThatAgrees) {
  EXPECT_EQ(run({c(G, "INV-5", day(0), 5000, 762), c(G, "X", day(0), 8000, 1220)}, {c(G, "INV5", day(0), 8000, 1220)}),
            (Pairs{{1, MatchKind::exact, 0}}));
  // Two rows agree: nobody is re-seated.
  EXPECT_EQ(run({c(G, "INV-5", day(0), 5000), c(G, "X", day(0), 8000, 1220), c(G, "Y", day(0), 8001, 1220)},
                {c(G, "INV5", day(0), 8000, 1220)}),
            (Pairs{{0, MatchKind::exact, 0}}));
}

TEST(GstTieredMatcher, ValueTiersOnTheirBoundaries) {
  // A rupee apart on the same day: value + date. A rupee and a paisa: the near-value tier.
  EXPECT_EQ(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(0), 1001)}), (Pairs{{0, MatchKind::valueSameDay, 0}}));
  EXPECT_EQ(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(0), 1001.01)}), (Pairs{{0, MatchKind::nearValue, 0}}));
  // Two documents of the day within a rupee: neither tier pairs.
  EXPECT_TRUE(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(0), 1000.5), c(G, "C", day(0), 999.5)}).empty());
  // The near-value gap: 2% of the larger value exactly pairs, a paisa more does not; a books value of 0 never.
  EXPECT_EQ(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(0), 980)}), (Pairs{{0, MatchKind::nearValue, 0}}));
  EXPECT_TRUE(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(0), 979.99)}).empty());
  EXPECT_TRUE(run({c(G, "A", day(0), 0)}, {c(G, "B", day(0), 1.5)}).empty());
  // Tax and date: 3 days pairs, 4 does not; a document whose tax is not below its value never.
  EXPECT_EQ(run({c(G, "A", day(0), 1180, 180)}, {c(G, "B", day(3), 1300, 180.5)}), (Pairs{{0, MatchKind::taxDate, 0}}));
  EXPECT_TRUE(run({c(G, "A", day(0), 1180, 180)}, {c(G, "B", day(4), 1300, 180.5)}).empty());
  EXPECT_TRUE(run({c(G, "A", day(0), 180, 180)}, {c(G, "B", day(1), 180, 180)}).size() == 1);  // valueWindow, not taxDate
  EXPECT_TRUE(run({c(G, "A", day(0), 100, 180)}, {c(G, "B", day(1), 170, 180)}).empty());
  // The window tiers: 15 days by GSTIN, 7 by PAN.
  EXPECT_EQ(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(15), 1000.5)}), (Pairs{{0, MatchKind::valueWindow, 0}}));
  EXPECT_TRUE(run({c(G, "A", day(0), 1000)}, {c(G, "B", day(16), 1000.5)}).empty());
  EXPECT_EQ(run({c(G, "A", day(0), 1000)}, {c(OtherState, "B", day(7), 1001)}), (Pairs{{0, MatchKind::pan, 0}}));
  EXPECT_TRUE(run({c(G, "A", day(0), 1000)}, {c(OtherState, "B", day(8), 1001)}).empty());
  EXPECT_TRUE(run({c(G, "A", day(0), 1000)}, {c(OtherState, "B", day(1), 1001.01)}).empty());
}

TEST(GstTieredMatcher, WrongGstinTiersNeedEvidence) {
  // A short number alone is not enough: agreeing tax or agreeing names is.
  EXPECT_TRUE(run({c(G, "123", day(0), 1000, 180, true, true, "Acme Steel")},
                  {c(G2, "123", day(2), 1000, 0, true, true, "Kite Paper")}).empty());
  EXPECT_EQ(run({c(G, "123", day(0), 1000, 180, true, true, "Acme Steel")},
                {c(G2, "123", day(2), 1000, 181, true, true, "Kite Paper")}),
            (Pairs{{0, MatchKind::wrongGstinByDoc, 0}}));
  EXPECT_EQ(run({c(G, "123", day(0), 1000, 180, true, true, "Acme Steel")},
                {c("", "123", day(2), 1000, 0, true, true, "ACME STEEL WORKS")}),
            (Pairs{{0, MatchKind::wrongGstinByDoc, 0}}));
  EXPECT_TRUE(run({c(G, "INV-77001", day(0), 1000)}, {c(G2, "INV77001", day(8), 1000)}).empty());
  // Values apart by more than a rupee: only the same PAN with the same tax stands in.
  EXPECT_EQ(run({c(G, "INV-77001", day(0), 1000, 180)}, {c(OtherState, "INV77001", day(20), 1500, 180)}).size(), 0u);
  EXPECT_EQ(run({c(G, "INV-77001", day(0), 1000, 180)}, {c(OtherState, "INV77001", day(5), 1500, 180)}),
            (Pairs{{0, MatchKind::wrongGstinByDoc, 0}}));
  // Value and date under another GSTIN: the names must agree.
  EXPECT_EQ(run({c(G, "A", day(0), 1000, 0, true, true, "Blue River Traders")},
                {c(G2, "B", day(0), 1000.5, 0, true, true, "Blue River Co")}),
            (Pairs{{0, MatchKind::wrongGstinByValueDate, 0}}));
  EXPECT_TRUE(run({c(G, "A", day(0), 1000, 0, true, true, "Blue River Traders")},
                  {c(G2, "B", day(0), 1000.5, 0, true, true, "Kite Paper")}).empty());
}

TEST(GstTieredMatcher, WrongGstinByValueDateIsMutuallyUniqueWithinARupee) {
  // A third GSTIN of another PAN; every row and document below is of one day.
  const QString G3 = QStringLiteral("27LMNOP1111Q1Z9");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto book = [](const QString& gstin, double value, const char* name) { return c(gstin, "A", day(0), value, 0, true, true, name); };
  auto doc = [](const QString& gstin, double value, const char* name) { return c(gstin, "B", day(0), value, 0, true, true, name); };
  const auto only = [](int b, int p) { return Pairs{{b, MatchKind::wrongGstinByValueDate, p}}; };
  struct Case {
    const char* what;
    std::vector<GstMatchCandidate> books, portal;
    Pairs want;
  };
  for (const Case& k : std::vector<Case>{
           {"a rupee apart still agrees", {book(G, 1000, "Blue River Traders")}, {doc(G2, 1001, "Blue River Co")}, only(0, 0)},
           {"a rupee and a paisa does not", {book(G, 1000, "Blue River Traders")}, {doc(G2, 1001.01, "Blue River Co")}, {}},
           {"a second document within a rupee", {book(G, 1000, "Blue River Traders")},
            {doc(G2, 1000.5, "Blue River Co"), doc(G3, 999, "Blue River Co")}, {}},
           {"a document just past a rupee does not compete", {book(G, 1000, "Blue River Traders")},
            {doc(G3, 1001.01, "Blue River Co"), doc(G2, 1000.5, "Blue River Co")}, only(0, 1)},
           {"a second row within a rupee of the document", {book(G, 1000, "Blue River Traders"), book(G3, 1000.9, "Blue River Traders")},
            {doc(G2, 1000.5, "Blue River Co")}, {}},
           {"a value that is not a number competes with nothing", {book(G, 1000, "Blue River Traders"), book(G3, nan, "Blue River Traders")},
            {doc(G2, 1000.5, "Blue River Co"), doc(G3, nan, "Blue River Co")}, only(0, 0)},
           {"rows of a day far apart in value each find their own", {book(G, 1000, "Blue River Traders"), book(G3, 5000, "Kite Paper Mills")},
            {doc(G2, 5000.4, "Kite Paper Co"), doc(G2, 1000.2, "Blue River Co")},
            (Pairs{{0, MatchKind::wrongGstinByValueDate, 1}, {1, MatchKind::wrongGstinByValueDate, 0}})},
       })
    EXPECT_EQ(run(k.books, k.portal), k.want) << k.what;
}

TEST(GstTieredMatcher, ShortNumberIsBlockedByATakenNumberAndZeroTax) {
  EXPECT_EQ(run({c(G, "12", "", 1000, 180)}, {c(G, "05-12", "", 1001, 181)}), (Pairs{{0, MatchKind::shortNumber, 0}}));
  EXPECT_TRUE(run({c(G, "12", "", 1000, 0)}, {c(G, "05-12", "", 1001, 0)}).empty());
  EXPECT_TRUE(run({c(G, "12", "", 1000, 180)}, {c(G, "05-12", "", 1003, 180)}).empty());  // ₹3 > ₹2 tolerance
  EXPECT_TRUE(run({c(G, "12", "", 1000, 180, false)}, {c(G, "05-12", "", 1000, 180)}).empty());
  // A paired row of the supplier already carries the number 12.
  EXPECT_EQ(run({c(G, "12", "", 1000, 180), c(G, "B-12", "", 50)}, {c(G, "05-12", "", 1000, 180), c(G, "B12", "", 50)}),
            (Pairs{{1, MatchKind::exact, 1}}));
}

TEST(GstTieredMatcher, TiersPairInOrder) {
  // One supplier per tier; every pair is made by its own tier and the result lists them tier by tier.
  auto g = [](int i) { return QStringLiteral("%1ABCDE%2F1Z5").arg(10 + i).arg(1000 + i); };
  std::vector<GstMatchCandidate> books, portal;
  auto add = [&](GstMatchCandidate b, GstMatchCandidate p) {
    books.push_back(std::move(b));
    portal.push_back(std::move(p));
  };
  add(c(g(11), "12", "", 1000, 180), c(g(11), "05-12", "", 1000, 180));                       // shortNumber
  add(c(g(10), "A", day(0), 1000, 0, true, true, "Kestrel Mills"),
      c("", "B", day(0), 1000, 0, true, true, "Kestrel Mills Ltd"));                          // wrongGstinByValueDate
  add(c(g(9), "INV-88001", day(0), 700, 0, true, true, "Q"), c(g(99), "INV88001", day(1), 700)); // wrongGstinByDoc
  add(c(g(8), "A", day(0), 600), c(QStringLiteral("33ABCDE1008F1Z5"), "B", day(6), 600));    // pan
  add(c(g(7), "A", day(0), 500), c(g(7), "B", day(10), 500));                                 // valueWindow
  add(c(g(6), "A", day(0), 400), c(g(6), "B", day(0), 405));                                  // nearValue
  add(c(g(5), "A", day(0), 1180, 180), c(g(5), "B", day(2), 1300, 180));                      // taxDate
  add(c(g(4), "A", day(0), 300), c(g(4), "B", day(0), 300));                                  // valueSameDay
  add(c(g(3), "INV-9", day(0), 300), c(g(3), "INV9", day(0), 900));                           // exact, then rebound
  portal.push_back(c(g(3), "X-77", day(1), 300));
  add(c(g(2), "INV/2024-25/456", day(0), 200), c(g(2), "0456", day(3), 999));                // number
  add(c(g(1), "INV-1", day(0), 100), c(g(1), "INV1", day(0), 100));                           // exact
  const auto pairs = pairBooksWithPortal(books, portal);
  std::vector<MatchKind> kinds;
  for (const auto& p : pairs) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<MatchKind>{MatchKind::rebound, MatchKind::exact, MatchKind::number,
                                           MatchKind::valueSameDay, MatchKind::taxDate, MatchKind::nearValue,
                                           MatchKind::valueWindow, MatchKind::pan, MatchKind::wrongGstinByDoc,
                                           MatchKind::wrongGstinByValueDate, MatchKind::shortNumber}));
  // The rebound moved books row 8 to the extra document 9; later portal positions sit one past their row.
  for (const auto& p : pairs) EXPECT_EQ(p.booksIndex, p.portalIndex <= 8 ? p.portalIndex : p.portalIndex - 1);
}

TEST(GstNoGstinPairing, BillNumberThenValueOnTheDay) {
  const std::vector<GstMatchCandidate> portal = {
      c(G, "inv/045", day(0), 50000, 0, true, true, "Acme Steel"),     // 0: by bill number, any value
      c(G, "1234567", day(1), 100, 0, true, true, "Kite Paper"),       // 1: taken by the matcher
      c(G, "X", day(2), 1000, 0, true, true, "Blue River Traders"),    // 2: by value on the day
      c(G2, "Y", day(3), 100, 0, true, true, "Acme"),                  // 3: 100 vs 101.01: beyond ₹1
      c(G2, "Z", day(4), 3, 0, true, true, ""),                        // 4: ₹3 allows 5 paise
  };
  const std::vector<GstNoGstinBooksRow> books = {
      {day(9), "Acme Steel", "INV-0045 12345", 10},  // the counter goes, then the zeros after the letters
      {day(1), "Kite Paper", "1234567", 100},
      {day(2), "Kestrel Bank", "123", 1002},         // not distinctive; a bank ledger agrees with any name
      {day(3), "Acme", "", 101.01},
      {day(4), "", "", 3.05},
  };
  const auto pairs = pairNoGstinWithPortal({1}, books, portal);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].booksIndex, 0);
  EXPECT_EQ(pairs[0].kind, NoGstinKind::byBillNumber);
  EXPECT_EQ(pairs[0].portalIndex, 0);
  EXPECT_EQ(pairs[1].booksIndex, 2);
  EXPECT_EQ(pairs[1].kind, NoGstinKind::byValueDate);
  EXPECT_EQ(pairs[2].booksIndex, 4);
  EXPECT_EQ(pairs[2].portalIndex, 4);

  // Two rows with one distinctive number pair nothing by number; named ledgers must share a name word.
  const auto twice = pairNoGstinWithPortal({}, {{"", "Acme Steel", "INV-0045", 10}, {"", "Acme Steel", "INV45", 10}},
                                           {c(G, "INV45", "", 10, 0, true, true, "Acme Steel")});
  EXPECT_TRUE(twice.empty());
  EXPECT_TRUE(pairNoGstinWithPortal({}, {{day(0), "Kite Paper", "", 1000}},
                                    {c(G, "1", day(0), 1000, 0, true, true, "Acme Steel")}).empty());
  // Two free documents of the day within tolerance: no pair.
  EXPECT_TRUE(pairNoGstinWithPortal({}, {{day(0), "", "", 1000}},
                                    {c(G, "1", day(0), 1000), c(G, "2", day(0), 1001)}).empty());
  // A day's documents are read by value: one exactly ₹2 away (the most tolerance allows) still counts, one
  // just beyond does not.
  EXPECT_EQ(pairNoGstinWithPortal({}, {{day(0), "", "", 250}}, {c(G, "1", day(0), 252), c(G, "2", day(0), 247.9)}).size(), 1u);
  EXPECT_TRUE(pairNoGstinWithPortal({}, {{day(0), "", "", 250}}, {c(G, "1", day(0), 252), c(G, "2", day(0), 248)}).empty());
}

TEST(GstKeyGroups, AnswersKeptByStorageAreReadOncePerSharedText) {
  int reads = 0;
  auto upper = [&](const QString& t) {
    ++reads;
    return t.toUpper();
  };
  GstByStorage<QString> byStorage(4);
  const QString shared = QString::fromLatin1("27abc");
  const QString copy = shared;
  EXPECT_EQ(byStorage.of(shared, upper), "27ABC");
  EXPECT_EQ(byStorage.of(copy, upper), "27ABC");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(byStorage.of(QString::fromLatin1("27abc"), upper), "27ABC");  // same characters, other storage
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(byStorage.of(shared.left(2), upper), "27");
  // Text over storage it does not own can change under the same address: read every time.
  char16_t buffer[] = u"abc";
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3);
  EXPECT_EQ(byStorage.of(raw, upper), "ABC");
  buffer[0] = u'x';
  EXPECT_EQ(byStorage.of(raw, upper), "XBC");
}

TEST(GstKeyGroups, NumberedTextsAndGroupsKeepFirstSeenOrder) {
  GstTextIds ids;
  std::vector<int> got;
  for (int i = 0; i < 5000; ++i) got.push_back(ids.id(QString::number(i % 2500)));  // past several growths
  EXPECT_EQ(ids.size(), 2500);
  EXPECT_EQ(got[2500 + 17], got[17]);
  EXPECT_EQ(ids.view(got[1234]), u"1234");
  EXPECT_EQ(ids.find(u"1234"), got[1234]);
  EXPECT_EQ(ids.find(u"2500"), -1);  // never met, and finding it adds nothing
  EXPECT_EQ(ids.size(), 2500);
  EXPECT_EQ(ids.id(QString()), ids.id(QStringLiteral("")));

  GstIdGroups groups;
  for (int i = 0; i < 300; ++i) groups.add(gstPairKey(i % 7, -(i % 3)), i);
  groups.finish();
  ASSERT_EQ(groups.keys.size(), 21u);
  EXPECT_EQ(groups.keys[0], gstPairKey(0, 0));
  EXPECT_EQ(groups.keys[1], gstPairKey(1, -1));
  const auto members = groups.members(0);
  ASSERT_EQ(members.size(), 15u);  // 0, 21, 42, ...
  for (size_t k = 0; k < members.size(); ++k) EXPECT_EQ(members[k], int(21 * k));
  EXPECT_EQ(groups.find(gstPairKey(6, -2)), 20);
  EXPECT_EQ(groups.find(gstPairKey(7, 0)), -1);
}

// Random texts against a plain reading: numbers in first-seen order, found again by their text alone (a
// prefix, a case or a space apart is another text), and finding one never met adds nothing; room made ahead
// changes none of it.
TEST(GstKeyGroups, NumberedTextsAgreeWithAPlainReading) {
  std::mt19937 rng(20270102u);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char16_t alphabet[] = {u'a', u'A', u' ', u'\u00e9'};
  for (int round = 0; round < 20; ++round) {
    GstTextIds ids;
    std::map<std::u16string, int> plain;
    const int draws = uniform(0, 4000);  // up to past several growths
    // Room made once at some point (often with texts already held, so the table is rebuilt), or never.
    const int reserveAt = uniform(-1, draws);
    for (int k = 0; k < draws; ++k) {
      if (k == reserveAt) ids.reserve(size_t(uniform(0, 6000)), size_t(uniform(0, 30000)));
      std::u16string t;
      for (int n = uniform(0, 6); n > 0; --n) t += alphabet[uniform(0, 3)];
      const QStringView text(t.data(), qsizetype(t.size()));
      const auto known = plain.find(t);
      if (uniform(0, 2) == 0) {
        ASSERT_EQ(ids.find(text), known == plain.end() ? -1 : known->second) << round << ' ' << k;
        continue;
      }
      const int expected = known == plain.end() ? plain.emplace(t, int(plain.size())).first->second : known->second;
      ASSERT_EQ(ids.id(text), expected) << round << ' ' << k;
      ASSERT_EQ(ids.size(), int(plain.size()));
    }
    for (const auto& [t, n] : plain) ASSERT_EQ(ids.view(n), QStringView(t.data(), qsizetype(t.size())));
  }
}

// Random hashes against a plain reading: a key's members ascending, each once however often it was added, and
// none for a key never added; keys that share their top bits or low bits, and the two extremes, are told apart.
TEST(GstKeyGroups, HashRunsFindAKeysMembersAsAPlainReadingDoes) {
  std::mt19937_64 rng(20270104u);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint64_t> keys{0, ~std::uint64_t(0)};
    for (int k = uniform(0, 30); k > 0; --k) keys.push_back(rng());
    // Keys a bit apart at the top and at the bottom of one drawn key.
    const std::uint64_t base = rng();
    keys.push_back(base);
    keys.push_back(base ^ 1);
    keys.push_back(base ^ (std::uint64_t(1) << 63));
    GstHashRuns runs;
    EXPECT_EQ(runs.find(base).first, runs.find(base).second);  // nothing before seal
    std::map<std::uint64_t, std::set<int>> plain;
    const int adds = uniform(0, 3000);  // up to many prefixes, often with a key added again and again
    for (int a = 0; a < adds; ++a) {
      const std::uint64_t key = keys[size_t(uniform(0, int(keys.size()) - 1))];
      const int member = uniform(0, 50);
      runs.add(key, member);
      plain[key].insert(member);
    }
    runs.seal();
    for (int q = 0; q < 60; ++q) {
      const std::uint64_t key = q % 4 == 0 ? rng() : keys[size_t(uniform(0, int(keys.size()) - 1))];
      std::vector<int> want, got;
      if (const auto it = plain.find(key); it != plain.end()) want.assign(it->second.begin(), it->second.end());
      const auto [from, to] = runs.find(key);
      for (auto e = from; e != to; ++e) {
        ASSERT_EQ(e->first, key);
        got.push_back(e->second);
      }
      ASSERT_EQ(got, want) << "round " << round << " key " << key;
    }
  }
}

// Random groups against a plain reading: every member whose day is inside the window and whose key is within
// reach, by day, then key, then member; a visitor that stops early sees the first of them.
TEST(GstKeyGroups, ByDayVisitsTheWindowAsAPlainReadingDoes) {
  std::mt19937 rng(20240521u);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    const int n = uniform(0, 40);
    std::vector<std::optional<int>> dayOf(static_cast<size_t>(n));
    std::vector<double> key(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (uniform(0, 9) > 0) dayOf[size_t(i)] = uniform(-3, 12);
      key[size_t(i)] = uniform(0, 8) * 0.5;  // ties within a day and keys on the reach's edge
    }
    std::vector<int> members(static_cast<size_t>(n));
    std::iota(members.begin(), members.end(), 0);
    std::shuffle(members.begin(), members.end(), rng);
    members.resize(size_t(uniform(0, n)));
    const GstByDay byDay(members, [&](int i) { return dayOf[size_t(i)]; }, [&](int i) { return key[size_t(i)]; });
    for (int q = 0; q < 10; ++q) {
      const int at = uniform(-5, 14), width = uniform(0, 4);
      const double around = uniform(0, 8) * 0.5, reach = uniform(0, 3) * 0.5;
      const double slack = reach + 1e-6 * (1 + std::fabs(around));
      std::vector<std::tuple<int, double, int>> plain;
      for (int i : members)
        if (dayOf[size_t(i)] && std::abs(*dayOf[size_t(i)] - at) <= width && std::fabs(key[size_t(i)] - around) <= slack)
          plain.emplace_back(*dayOf[size_t(i)], key[size_t(i)], i);
      std::sort(plain.begin(), plain.end());
      std::vector<int> want, got;
      for (const auto& e : plain) want.push_back(std::get<2>(e));
      byDay.forWindow(at, width, around, reach, [&](int i) {
        got.push_back(i);
        return true;
      });
      ASSERT_EQ(got, want) << "round " << round << " query " << q;
      const size_t stop = size_t(uniform(1, 3));
      got.clear();
      byDay.forWindow(at, width, around, reach, [&](int i) {
        got.push_back(i);
        return got.size() < stop;
      });
      want.resize(std::min(stop, want.size()));
      ASSERT_EQ(got, want) << "round " << round << " query " << q << " stopping after " << stop;
    }
  }
}

}  // namespace gst_tiered_matcher_test
