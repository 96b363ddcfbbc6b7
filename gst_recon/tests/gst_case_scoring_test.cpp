// Case rows and their scoring machinery: half-to-even money against Python's decimal, tolerances, readers
// under both key sets, the 24-key case row, identity, name and document points.
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_pysim.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace gst_case_scoring_test {

using namespace gst_recon;

// Reads one hex double per line and answers with the money value in hex, a tab and the
// whole-number rounding. The halves are judged on the 17-digit decimal text, not on the binary
// value. A text with two decimals or fewer passes through unrounded; NaN, infinities and zero give
// 0.0. The sign is put back after rounding, so negatives mirror positives.
const char* kMoneyOracle = R"PY(
import sys
from decimal import Decimal, ROUND_HALF_EVEN
for line in sys.stdin:
    x = float.fromhex(line.strip())
    if x != x or x in (float('inf'), float('-inf')) or x == 0:
        money = 0.0
    else:
        q = Decimal(format(abs(x), '.17g'))
        if q.as_tuple().exponent >= -2:
            money = abs(x)
        else:
            money = float(q.quantize(Decimal('0.01'), rounding=ROUND_HALF_EVEN))
        money = -money if x < 0 else money
    r = 0 if (x != x or x in (float('inf'), float('-inf'))) else round(x)
    sys.stdout.write(money.hex() + '\t' + str(r) + '\n')
)PY";

// "%a" writes a double exactly, so equal texts mean equal bits. It also tells -0.0 from 0.0, which
// == does not.
std::string hexDouble(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// Case ids are digests of their documents: every length around the block edges (55, 56, 63, 64, 119, 120 ...)
// and random bytes, against Qt's digest, whole and cut short.
TEST(GstCaseScoring, Sha256PrefixIsTheDigest) {
  std::mt19937 rng(3);
  // A 55-byte text is the longest whose padding byte and 8-byte length still fit one 64-byte block
  // (55 + 1 + 8 = 64); at 56 a second block begins. Size 0 covers the empty text.
  for (size_t size = 0; size <= 300; ++size) {
    std::string text(size, '\0');
    for (char& c : text) c = char(rng() % 256);
    const QByteArray want = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(size)), QCryptographicHash::Sha256);
    unsigned char got[32];
    crSha256Prefix(text, got, 32);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got), 32), want) << size;
    unsigned char cut[7] = {};
    // Seven bytes end inside the digest's second 32-bit word, so a prefix written in whole words
    // would overrun or fall short here.
    crSha256Prefix(text, cut, 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(cut), 7), want.left(7)) << size;
  }
}

TEST(GstCaseScoring, MoneyAndRoundingAgreeWithPythonDecimal) {
  // 2.675 is stored as 2.6749999999999998, below the half, so it goes down. 0.125 is an exact half
  // and goes to the even 0.12, while 0.135 is 0.13500000000000001 and goes up.
  EXPECT_EQ(crMoney(2.675), 2.67);
  EXPECT_EQ(crMoney(0.125), 0.12);
  EXPECT_EQ(crMoney(0.135), 0.14);
  // Numeric text is rounded as the double it parses to: 12.345 is 12.345000000000001 to 17 digits,
  // hence 12.35, where a tie on the text itself would give 12.34. Text with a thousands comma,
  // booleans and null count as 0 and raise no error.
  EXPECT_EQ(crMoney(Json("12.345")), 12.35);
  EXPECT_EQ(crMoney(Json("1,234.50")), 0);
  EXPECT_EQ(crMoney(Json(true)), 0);
  EXPECT_EQ(crMoney(Json(nullptr)), 0);
  EXPECT_EQ(crMoney(-2.675), -2.67);
  EXPECT_EQ(crRound(2.5), 2);
  EXPECT_EQ(crRound(3.5), 4);
  EXPECT_EQ(crRound(-2.5), -2);

  // Generated values: halves at every scale, values one ulp either side, long fractions, large and tiny
  // amounts, integers and negatives.
  std::mt19937_64 rng(20240401);
  std::vector<double> values;
  for (int i = 0; i < 400; ++i) {
    const double scale = std::pow(10.0, double(rng() % 12));
    const double cents = double(rng() % 100000) / 1000.0;  // x.xx5 forms
    // The first term steps through multiples of scale / 100000 and the second adds up to 99.999 in
    // thousandths, so many sums land on or beside a half cent.
    const double v = std::floor(double(rng() % 100000)) * (scale / 100000) + cents;
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, 1e300));
    values.push_back(-v);
  }
  // Integers below 2^52 scaled by 2^-60 to 2^19 give values with long binary fractions as well as
  // whole numbers far past 64 bits.
  for (int i = 0; i < 200; ++i) values.push_back(std::ldexp(double(rng() % (1ull << 52)), int(rng() % 80) - 60));
  // 1e15 + 0.125 has 17 digits of 1000000000000000.1, one decimal, so it must come back unchanged,
  // not cut to .12. 123456789.125 is a true tie and goes to .12.
  for (double v : {0.005, 0.015, 1.005, 1e15 + 0.125, 9007199254740993.0, 1e-7, 123456789.125, 0.0, 5.0, 1e22}) values.push_back(v);

  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  ASSERT_FALSE(python.isEmpty()) << "python3 is needed (scripts/setup installs it)";
  QProcess proc;
  proc.start(python, {QStringLiteral("-c"), QString::fromUtf8(kMoneyOracle)});
  ASSERT_TRUE(proc.waitForStarted(10000));
  QByteArray input;
  // Hex keeps every bit on the way to Python; a decimal text could move a value off its half.
  for (double v : values) input += QByteArray::fromStdString(hexDouble(v)) + '\n';
  proc.write(input);
  // The script loops until its input ends. Without this close it would go on waiting for lines and
  // the wait below would run to its limit.
  proc.closeWriteChannel();
  proc.waitForFinished(60000);
  const QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // Answers are matched to values by position, so one lost line would shift all that follow; the
  // count has to hold before the loop indexes into them.
  ASSERT_EQ(lines.size(), qsizetype(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    const QStringList parts = lines[qsizetype(i)].split(u'\t');
    // Python's hex spelling pads zeros that "%a" may leave out, so its text is parsed back and
    // printed again by the same function before comparing.
    EXPECT_EQ(hexDouble(crMoney(values[i])), hexDouble(std::strtod(parts[0].toStdString().c_str(), nullptr))) << hexDouble(values[i]);
    // Python's round gives integers of any size, and the largest values here do not fit the 64-bit
    // integer that toLongLong reads.
    if (std::fabs(values[i]) < 1e15) {
      EXPECT_EQ(crRound(values[i]), parts[1].toLongLong()) << hexDouble(values[i]);
    }
  }
}

TEST(GstCaseScoring, TolerancesClosenessAndEffectiveTotal) {
  // The tolerance is no fixed share of the amount: 0.5 on 50 is 1%, 2.0 on 1000 is 0.2%, and 0
  // still allows 0.05.
  EXPECT_DOUBLE_EQ(crValueTol(0), 0.05);
  EXPECT_DOUBLE_EQ(crValueTol(50), 0.5);
  EXPECT_DOUBLE_EQ(crValueTol(1000), 2.0);
  // The GST tolerance is tighter: 0.1 on 1000 is 0.01%. That share would give 0.01 on 100 and 10
  // on 100000, where 0.05 and 1.0 are expected.
  EXPECT_DOUBLE_EQ(crGstTol(100), 0.05);
  EXPECT_DOUBLE_EQ(crGstTol(1000), 0.1);
  EXPECT_DOUBLE_EQ(crGstTol(100000), 1.0);
  EXPECT_FALSE(crClose(100, 102));
  EXPECT_TRUE(crClose(100, 100.9));
  Json p = Json::object();
  p["portalValue"] = 1180;
  p["portalTaxable"] = 1000;
  p["portalTax"] = 180;
  EXPECT_DOUBLE_EQ(crEffectivePortalTotal(p), 1180);
  // The filed value is now 100 above taxable plus tax (1000 + 180), and the sum is taken in its
  // place.
  p["portalValue"] = 1280;
  EXPECT_DOUBLE_EQ(crEffectivePortalTotal(p), 1180);
  // A blank date counts as very far away, not as a gap of 0, so a missing date cannot pass for a
  // same-day match. Dashed and 8-digit dates can be mixed.
  EXPECT_EQ(crDateGap("", "2024-01-01"), 9999);
  EXPECT_EQ(crDateGap("2024-01-01", "20240111"), 10);
  EXPECT_FALSE(crSameMonth("", "2024-01-01"));
  EXPECT_TRUE(crSameMonth("20240105", "2024-01-31"));
}

TEST(GstCaseScoring, ReadersKeysAndThe24KeyCaseRow) {
  Json b = Json::object();
  // A blank type falls through to voucherType, unlike value below, where a null that is present
  // still hides booksValue.
  b["type"] = "";
  b["voucherType"] = "Purchase";
  b["vno"] = "V1";
  b["date"] = "20240605";
  b["value"] = nullptr;
  b["booksValue"] = 500;
  b["gst"] = 90.125;
  b["party"] = "Acme";
  b["ref"] = "";
  b["booksInvoiceNo"] = "INV-1";
  // References are split at the bar, nested lists are opened and repeats dropped: "A | B" with
  // ["C", "A"] leaves A, B, C behind the invoice number that stands in for the blank ref.
  b["billRefs"] = Json::array({"A | B", Json::array({"C", "A"})});
  EXPECT_EQ(crBookType(b), "Purchase");
  EXPECT_EQ(crBookDate(b), "2024-06-05");
  EXPECT_EQ(crBookValue(b), 0);  // "value" present, even as null
  EXPECT_EQ(crBookRef(b), "INV-1 | A | B | C");
  // The key holds the date as the row spells it, 20240605, though crBookDate adds dashes. Amounts
  // are rounded to cents first, so 90.125 becomes 90.12.
  EXPECT_EQ(crBookKey(b), "Purchase|V1|20240605|0.00|90.12");

  Json p1 = Json::object();
  p1["gstin"] = " 27abcde1234f1z5 ";
  p1["supplier"] = "Acme";
  p1["portalInvoiceNo"] = "INV/0001";
  p1["portalDate"] = "2024-06-05";
  p1["portalValue"] = 1180.005;
  p1["portalTaxable"] = 1000;
  p1["portalTax"] = 180;
  Json p2 = p1;
  p2["portalInvoiceNo"] = "INV/0002";
  // The GSTIN is trimmed and upper-cased, and INV/0001 loses its slash and leading zeros, so other
  // spellings of one bill share a key.
  EXPECT_EQ(crPortalKey(p1), "27ABCDE1234F1Z5|INV1|2024-06-05|1180.01|180.00");
  const Json c = crCase({b}, "Strong candidate", "Single Tally voucher candidate", {p1, p2}, "Confirm", 130);
  // Collected in iteration order and compared as a list, so both the names and their order are
  // fixed; a Json that sorted its keys would fail.
  std::vector<std::string> keys;
  for (auto it = c.begin(); it != c.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"identity", "candidateId", "kind", "portalGstin", "portalSupplier", "portalInvoiceNo", "portalDate",
                                            "portalFiledValue", "portalCompareValue", "portalGst", "score", "confidence", "proposal", "voucherType",
                                            "voucherNumber", "bookDate", "booksValue", "booksGst", "booksParty", "booksReference", "portalKeys",
                                            "bookKeys", "amendedFrom", "dupOf"}));
  // The score is held to 0..100: 130 comes out as 100 and, in the next check, -5 as 0.
  EXPECT_EQ(c["score"], 100);
  EXPECT_EQ(crCase({}, "", "k", {p1}, "", -5)["score"], 0);
  // Two bills of one supplier give the name once, while their differing invoice numbers are joined
  // with " + ".
  EXPECT_EQ(s(c, "portalSupplier"), "Acme");
  EXPECT_EQ(s(c, "portalInvoiceNo"), "INV/0001 + INV/0002");
  EXPECT_EQ(s(c, "identity"), "Single Tally voucher candidate ~ 27ABCDE1234F1Z5|INV/0001 + INV/0002 ~ V1");
  EXPECT_TRUE(s(c, "candidateId").startsWith("CR-"));
  EXPECT_EQ(s(c, "candidateId").size(), 17);
  // Rounding comes before adding: 1180.01 + 1180.01 = 2360.02, where the raw sum would round to
  // 2360.01.
  EXPECT_EQ(c["portalFiledValue"], 2360.02);  // 1180.005 is 1180.0050000000001 to 17 digits
  EXPECT_EQ(c["bookKeys"].size(), 1u);
  EXPECT_EQ(s(crCase({}, "", "k", {p1}, "", 1), "booksReference"), "");
}

// A case reads each member of its rows once: its keys, sums, dates and id must be what the per-row readers
// give, for rows of mixed shapes (long or short member names, 8-digit or dashed dates, text beyond ASCII,
// amounts that are text, null or missing, taxable + GST away from the filed value).
TEST(GstCaseScoring, CaseAgreesWithTheRowReaders) {
  std::mt19937 rng(11);
  // Returns a copy because the list's elements live only until the end of the calling statement.
  auto pick = [&](std::initializer_list<Json> xs) { return *(xs.begin() + rng() % xs.size()); };
  for (int round = 0; round < 300; ++round) {
    std::vector<Json> portals, books;
    for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) {
      Json p = Json::object();
      p["gstin"] = pick({" 27abcde1234f1z5 ", "29LMNOP4321Q1Z9", "", "27ABCDE1234F1Z5"});
      p["supplier"] = pick({"Acme", "Zenith Steel", "Śrī Traders", ""});
      p["portalInvoiceNo"] = pick({"INV/0001", "inv-07", "Ā/12", "", "00045"});
      p["portalDate"] = pick({"2024-06-05", "2024-07-01", ""});
      p["portalValue"] = pick({1180.005, 1180.0, 999.99, "1,180.00", nullptr});
      // About a quarter of the rows have no taxable value and a fifth no tax, so a missing member
      // is tried as well as a zero one.
      if (rng() % 4) p["portalTaxable"] = pick({1000.0, 1000.01, 200.0, 0.0});
      if (rng() % 5) p["portalTax"] = pick({180.0, 179.99, 0.0, "180"});
      portals.push_back(std::move(p));
    }
    // Zero to two vouchers, so a case without any book row is covered too; portal rows number at
    // least one.
    for (int i = 0, n = int(rng() % 3); i < n; ++i) {
      Json b = Json::object();
      // Each member goes in under one of its two names, so a row can mix both key sets.
      if (rng() % 2) b["type"] = pick({"Purchase", "Journal", ""}); else b["voucherType"] = pick({"Purchase", "Payment"});
      if (rng() % 2) b["vno"] = pick({"V1", "१२", ""}); else b["voucherNumber"] = pick({"V2", "7"});
      if (rng() % 2) b["date"] = pick({"20240605", "2024-06-05", "2024060", ""}); else b["bookDate"] = pick({"20240701", "2024-07-01"});
      if (rng() % 2) b["value"] = pick({1180.0, nullptr, "1180"}); else b["booksValue"] = pick({1180.01, 500.0});
      if (rng() % 2) b["gst"] = pick({180.0, 90.125}); else b["booksGst"] = pick({180.0, 0.0});
      b["party"] = pick({"Acme", "HDFC Bank", "Śrī Traders", ""});
      if (rng() % 2) b["ref"] = pick({"INV-1", ""});
      b["booksInvoiceNo"] = pick({"INV-1", "Ā/12"});
      books.push_back(std::move(b));
    }
    const Json c = crCase(books, "Ambiguous", "Multiple portal bills -> one Tally voucher", portals, "Confirm", 70);
    QStringList portalKeys, bookKeys, bookDates;
    double compare = 0;
    // Effective totals are added unrounded and rounded once at the comparison, unlike the filed
    // value, which rounds per bill. The sum runs in row order because the result is compared
    // exactly.
    for (const Json& p : portals) portalKeys << crPortalKey(p), compare += crEffectivePortalTotal(p);
    for (const Json& b : books) bookKeys << crBookKey(b), bookDates << crBookDate(b);
    SCOPED_TRACE(round);
    ASSERT_EQ(c["portalKeys"].size(), size_t(portalKeys.size()));
    for (qsizetype i = 0; i < portalKeys.size(); ++i) EXPECT_EQ(json::toQString(c["portalKeys"][size_t(i)].get<std::string>()), portalKeys[i]);
    ASSERT_EQ(c["bookKeys"].size(), size_t(bookKeys.size()));
    for (qsizetype i = 0; i < bookKeys.size(); ++i) EXPECT_EQ(json::toQString(c["bookKeys"][size_t(i)].get<std::string>()), bookKeys[i]);
    // Dates are joined without dropping repeats: two vouchers of one day give that day twice.
    EXPECT_EQ(s(c, "bookDate"), bookDates.join(" + "));
    EXPECT_EQ(c["portalCompareValue"].get<double>(), crMoney(compare));
    // The id depends on the kind and both key lists, so a change to how either key is spelled
    // changes the ids of existing cases.
    EXPECT_EQ(s(c, "candidateId"), gstPyCandidateId(bookKeys, "Multiple portal bills -> one Tally voucher", portalKeys));
  }
}

TEST(GstCaseScoring, NameIdentityAndDocumentPoints) {
  EXPECT_EQ(crNameTokens("ABC Traders Pvt Ltd"), (QSet<QString>{"ABC", "TRADERS"}));
  // The words left after dropping company suffixes are the same, which gives 0.9; 1.0 needs the
  // full letters and digits to be equal, as in the A.B.C. check.
  EXPECT_EQ(crNameSimilarity("ABC Traders Pvt Ltd", "ABC TRADERS PRIVATE LIMITED"), 0.9);
  EXPECT_FALSE(crNameSimilarity("ABC Traders", "HDFC Bank").has_value());
  EXPECT_EQ(crNameSimilarity("A.B.C. Traders", "ABC Traders"), 1.0);

  Json p = Json::object(), b = Json::object();
  p["gstin"] = "27ABCDE1234F1Z5";
  p["supplier"] = "ABC Traders Pvt Ltd";
  // The two GSTINs share the ten-character PAN after the state code and differ after it, which
  // earns 10 identity points where full equality earns 15.
  b["gstin"] = "27ABCDE1234F2Z9";
  b["party"] = "ABC TRADERS PRIVATE LIMITED";
  auto id = crIdentityPoints(p, b);
  EXPECT_EQ(id.identity, 10);
  EXPECT_EQ(id.name, 4);
  EXPECT_TRUE(id.plausible);
  p["gstin"] = "27ABCDE";
  b["gstin"] = "27abcde";
  b["party"] = "Cash";
  id = crIdentityPoints(p, b);
  EXPECT_EQ(id.identity, 15);
  EXPECT_EQ(id.name, 0);
  EXPECT_TRUE(id.plausible);  // an account ledger party
  b["party"] = "Zenith Metals";
  // With no GSTIN to compare and a party name unlike the supplier's, nothing ties the two rows
  // together.
  b["gstin"] = "";
  EXPECT_FALSE(crIdentityPoints(p, b).plausible);

  struct Doc {
    const char *a, *b;
    std::optional<double> sim;
    int points;
  };
  // The readings run from strong to weak: 12345 is 5 of the 8 characters of ABC12345, 0.625, under
  // the 0.65 that would earn 0.9. S against 5 is a look-alike pair and scores above a plain
  // one-character change.
  for (const Doc& d : std::initializer_list<Doc>{{"12345", "12845", 0.25, 4},
                                                 {"12345", "12354", 0.45, 7},
                                                 {"ABC12345", "12345", 0.7, 10},
                                                 {"INV-0012", "INV12", 1.0, 15},
                                                 {"INV/24-25/0123", "GST/123", 0.72, 11},
                                                 {"ABSCDE", "AB5CDE", 0.5, 8},
                                                 {"ABCDEFGH", "ABCDEFGX", 0.25, 4},
                                                 {"", "123", std::nullopt, 0},
                                                 {"ZZZ", "QQQ", 0.0, 0}}) {
    EXPECT_EQ(crDocSimilarity(d.a, d.b), d.sim) << d.a << " " << d.b;
    // Points follow 15 times the similarity, rounded half to even: 0.7 gives 10.5 and so 10, 0.5
    // gives 7.5 and so 8. No similarity at all gives 0 points.
    EXPECT_EQ(crDocPoints({d.a}, {d.b}), d.points) << d.a << " " << d.b;
  }
  EXPECT_EQ(crInvoiceNumberCore("INV/24-25/0123"), "123");
  EXPECT_EQ(crInvoiceNumberCore("GST/2024-25/77"), "77");
  EXPECT_EQ(crInvoiceNumberCore("2024"), "2024");
  EXPECT_EQ(crDocSegments("inv0012-a"), (QStringList{"INV", "12", "A"}));
  // Distances stop at 3, so 3 means three edits or more.
  EXPECT_EQ(crEditDistance("ABC", "ABCDEF"), 3);
  EXPECT_EQ(crEditDistance("KITTEN", "SITTING"), 3);
  EXPECT_EQ(crEditDistance("ABCD", "ABXD"), 1);
}

// An invoice number's core read in place against its plain reading through the segments: random numbers of
// digit runs with leading zeros, years, year-and-month runs and financial-year pairs, separators and letters.
TEST(GstCaseScoring, InvoiceNumberCoreAgreesWithItsPlainReading) {
  // Takes the last digit run that is not part of a year. If every run looks like one, the last run
  // still serves, so a number with any ASCII digits has a core.
  auto plain = [](const QString& s) -> QString {
    QStringList digits;
    for (const QString& seg : crDocSegments(s))
      if (!seg.isEmpty() && seg[0].isDigit() && seg[0].unicode() < 128) digits << seg;
    if (digits.isEmpty()) return {};
    std::vector<char> marked(size_t(digits.size()), 0);
    for (qsizetype i = 0; i < digits.size(); ++i) {
      const qint64 v = digits[i].toLongLong();
      if ((digits[i].size() == 4 && v >= 1990 && v <= 2099) || (digits[i].size() == 6 && v >= 199000 && v <= 209999)) marked[size_t(i)] = 1;
    }
    // Neighbours are taken in the list of digit runs, so letters between them do not matter. 24
    // and 25 are both marked; 19 and 20 are not, as a pair starts at 20 or later.
    for (qsizetype i = 0; i + 1 < digits.size(); ++i) {
      if (digits[i].size() != 2 || digits[i + 1].size() != 2) continue;
      const int a = digits[i].toInt(), b = digits[i + 1].toInt();
      if (a >= 20 && a <= 99 && b == (a + 1) % 100) marked[size_t(i)] = marked[size_t(i + 1)] = 1;
    }
    for (qsizetype i = digits.size() - 1; i >= 0; --i)
      if (!marked[size_t(i)]) return digits[i];
    return digits.last();
  };
  std::mt19937 rng(20250103);
  // 1989, 2100 and 210001 lie just outside the year ranges and 199912 inside. The 21-digit run is
  // too long for 64 bits, and the full-width digit must not count as a digit.
  const std::vector<QString> parts{"INV", "gst", "/", "-", " ", "0", "00", "7", "0012", "2024", "1989", "2100", "202404", "199912", "210001",
                                   "24", "25", "99", "00", "19", "20", "21", "123456789012345678901", "A1", "\u00e9", "\u0131", "\u00df", "\uff11"};
  int withCore = 0;
  for (int i = 0; i < 5000; ++i) {
    QString s;
    for (int k = int(rng() % 7); k >= 0; --k) s += parts[rng() % parts.size()];
    const QString want = plain(s);
    EXPECT_EQ(crInvoiceNumberCore(s), want) << s.toStdString();
    withCore += !want.isEmpty();
  }
  // Two empty cores also agree, so more than half of the numbers must really have one.
  EXPECT_GT(withCore, 2500);
  EXPECT_EQ(crInvoiceNumberCore("INV/24-25/00"), "0");
  // 2024 is a year but 25 has no two-digit partner, so 25 stands. In 24-25 both runs are marked
  // and the last is taken as the fallback.
  EXPECT_EQ(crInvoiceNumberCore("2024/25"), "25");
  EXPECT_EQ(crInvoiceNumberCore("24-25"), "25");
}

// The name similarity read from each name's parts, as the single-voucher search reads it once per name, against
// the plain reading of both texts with their token sets intersected and united.
TEST(GstCaseScoring, NameSimilarityFromPartsAsFromTheTexts) {
  auto plain = [](const QString& portalName, const QString& booksParty) -> std::optional<double> {
    if (booksParty.trimmed().isEmpty() || gstIsAccountLedger(booksParty)) return std::nullopt;
    const QString P = docDigitsAndLetters(portalName), B = docDigitsAndLetters(booksParty);
    // The empty check keeps two names without usable characters from counting as identical.
    if (!P.isEmpty() && P == B) return 1.0;
    const QSet<QString> a = crNameTokens(portalName), b = crNameTokens(booksParty);
    if (a.isEmpty() || b.isEmpty()) return std::nullopt;
    // intersect and unite change the set they are called on, hence the fresh copies. {ABC,
    // TRADERS} against {ABC, STEEL} share 1 of 3 words, 0.33, and read as 0.35.
    const double J = double(QSet<QString>(a).intersect(b).size()) / double(QSet<QString>(a).unite(b).size());
    if (J >= 0.8) return 0.9;
    if (J >= 0.5) return 0.65;
    if (J >= 0.25) return 0.35;
    // The character ratio is tried last, when the words barely overlap, and catches misspelt
    // names.
    const double r = (P.isEmpty() || B.isEmpty()) ? 0.0 : gstPyRatio(P, B);
    return r >= 0.85 ? 0.55 : 0.0;
  };
  // Words shared, repeated, noise words, punctuation and case, account ledgers, blanks and a non-ASCII letter.
  const QStringList words{"Acme", "ACME", "Traders", "Trading", "Steel", "Zenith", "Pvt", "Ltd", "and", "Co", "HDFC", "Bank",
                          "Cash", "A.B.C.", "12", "Supplier", "Acmee", QString::fromUtf8("Ærø"), "&", " "};
  std::mt19937 rng(20250101);
  auto name = [&] {
    QString out;
    // A third of the words get no space after them and run into the next, giving tokens outside
    // the list.
    for (int k = int(rng() % 5); k > 0; --k) out += words[qsizetype(rng() % size_t(words.size()))] + (rng() % 3 ? " " : "");
    return out;
  };
  std::map<std::optional<double>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    const QString a = name();
    const int other = int(rng() % 6);
    // A sixth of the pairs are identical and a sixth differ by a company suffix; independent names
    // would seldom reach the high readings.
    const QString b = other == 0 ? a : other == 1 ? a + QStringLiteral(" Pvt Ltd") : name();
    const auto want = plain(a, b);
    EXPECT_EQ(crNameSimilarity(a, b), want) << a.toStdString() << " | " << b.toStdString();
    ASSERT_EQ(crNameSimilarity(CrNameParts::of(a), CrNameParts::of(b)), want) << a.toStdString() << " | " << b.toStdString();
    ++seen[want];
  }
  // Every reading comes up, so the agreement covers each of them.
  for (const std::optional<double> r : {std::optional<double>(), std::optional<double>(1.0), std::optional<double>(0.9),
                                        std::optional<double>(0.65), std::optional<double>(0.35), std::optional<double>(0.0)})
    EXPECT_GT(seen[r], 20) << r.value_or(-1);
}

// The number readings' shortcuts (a swapped pair found in place, the ratio passed over when the shared
// characters cannot reach it, short tables on the stack) against their plain forms, on numbers near each
// other in every way: swaps, single and double edits, repeats, long and non-ASCII texts.
TEST(GstCaseScoring, DocSimilarityAgreesWithItsPlainReading) {
  // The full edit table, with the answer capped at 3 to match crEditDistance.
  auto plainEdit = [](const QString& a, const QString& b) {
    std::vector<std::vector<int>> d(size_t(a.size()) + 1, std::vector<int>(size_t(b.size()) + 1));
    for (qsizetype i = 0; i <= a.size(); ++i) d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= b.size(); ++j) d[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i)
      for (qsizetype j = 1; j <= b.size(); ++j)
        d[size_t(i)][size_t(j)] = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                            d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    return std::min(d[size_t(a.size())][size_t(b.size())], 3);
  };
  auto plain = [&](const QString& rawA, const QString& rawB) -> std::optional<double> {
    const CrDocNo a = CrDocNo::read(rawA), b = CrDocNo::read(rawB);
    const QString &A = a.normalized, &B = b.normalized;
    if (A.isEmpty() || B.isEmpty()) return std::nullopt;
    if (A == B) return 1.0;
    const QString& shorter = A.size() <= B.size() ? A : B;
    const QString& longer = A.size() <= B.size() ? B : A;
    // Containment is tested before the core, so a number inside a longer one reads 0.9 or 0.7 even
    // where the cores agree too.
    if (shorter.size() >= 5 && longer.contains(shorter)) return double(shorter.size()) / double(longer.size()) >= 0.65 ? 0.9 : 0.7;
    if (!a.core().isEmpty() && a.core() == b.core()) return 0.72;
    if (A.size() == B.size()) {
      const int d = plainEdit(A, B);
      // Between texts of equal length one edit can only be a replaced character, so the first
      // difference is the whole difference.
      if (d == 1)
        for (qsizetype i = 0; i < A.size(); ++i)
          if (A[i] != B[i]) return crIsVisualPair(A[i], B[i]) ? 0.5 : 0.25;
      if (d == 2)
        for (qsizetype i = 0; i + 1 < A.size(); ++i) {
          QString s = A;
          std::swap(s[i], s[i + 1]);
          if (s == B) return 0.45;
        }
    }
    // Reached when no stronger reading applied, and for texts of six characters or more, where a
    // high ratio says more than it does for short ones.
    if (A.size() >= 6 && B.size() >= 6 && gstPyRatio(A, B) >= 0.88) return 0.4;
    return 0.0;
  };
  std::mt19937 rng(31);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const QString alphabet = QStringLiteral("0123456789ABOISZ/-") + QChar(0x20B9) + QString::fromUcs4(U"\U0001F600");
  int swaps = 0, ratios = 0;
  for (int n = 0; n < 4000; ++n) {
    QString a;
    const int len = n % 50 == 0 ? pick(60, 90) : pick(1, 14);
    // Every seventh round draws from the whole alphabet, where the last character is two UTF-16
    // units, so half of a pair can stand alone. The others use the first 16, digits and letters.
    for (int k = 0; k < len; ++k) a += n % 7 == 0 ? alphabet.mid(pick(0, int(alphabet.size()) - 1), 1) : QString(alphabet[pick(0, 15)]);
    QString b = a;
    // Zero to three edits, so equal texts occur too. The loop ends once the text is empty, as
    // there is then no position to pick.
    for (int e = pick(0, 3); e > 0 && !b.isEmpty(); --e) {
      const int at = pick(0, int(b.size()) - 1);
      switch (pick(0, 3)) {
        case 0: b[at] = alphabet[pick(0, 15)]; break;
        case 1: if (at + 1 < b.size()) std::swap(b[at], b[at + 1]); break;
        case 2: b.insert(at, alphabet[pick(0, 15)]); break;
        default: b.remove(at, 1); break;
      }
    }
    const auto want = plain(a, b);
    // Counted on the plain reading, so the totals show what the generated pairs cover, whatever
    // crDocSimilarity returns.
    swaps += want == 0.45;
    ratios += want == 0.4;
    ASSERT_EQ(crDocSimilarity(a, b), want) << a.toStdString() << " | " << b.toStdString();
    ASSERT_EQ(crEditDistance(a, b), plainEdit(a, b)) << a.toStdString() << " | " << b.toStdString();
  }
  // The table reached both shortcuts' answers, not only their refusals.
  EXPECT_GT(swaps, 20);
  EXPECT_GT(ratios, 20);
}

}  // namespace gst_case_scoring_test
