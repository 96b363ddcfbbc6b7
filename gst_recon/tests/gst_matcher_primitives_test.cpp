// Table tests of the matching primitives and the shared correction helpers: every key made here is looked
// up by another stage, so each case pins an exact text.
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <array>
#include <random>

namespace gst_matcher_primitives_test {

using namespace gst_recon;

std::optional<QString> none() { return std::nullopt; }
std::optional<QString> some(const char* s) { return QString::fromUtf8(s); }

TEST(GstMatcherPrimitives, YmdReadsThreeFormsAndRejectsImpossibleDates) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"2024-04-01", "20240401"},   {"01/04/2024", "20240401"},        {"01.04.2024", "20240401"},
      {"20240401", "20240401"},     {"2024-04-01T10:00:00", "20240401"}, {"2024/04/01 10:30", "20240401"},
      {"  2024-04-01  ", "20240401"}, {"29/02/2024", "20240229"},        {"01-04/2024", ""},
      {"1-4-2024", ""},             {"20240431", ""},                  {"2024-13-01", ""},
      {"", ""},                     {"31-04-2024", ""},                {"29/02/2023", ""},
      {"18991231", ""},             {"30000101", ""},                  {"2024/04-01", ""},
      {"2024-04-1", ""},            {"x2024-04-01", ""},               {"20240229", "20240229"},
      {"19000229", ""},             {"20000229", "20000229"},          {"\n2024-04-01\n", "20240401"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(gstYmd(in), want) << qPrintable(in);
}

TEST(GstMatcherPrimitives, DayNumberCountsFrom1970AndRollsOver) {
  EXPECT_EQ(gstDayNumber("19700101"), 0);
  EXPECT_EQ(gstDayNumber("19700102"), 1);
  EXPECT_EQ(gstDayNumber("19691231"), -1);
  EXPECT_EQ(gstDayNumber("20240401"), 19814);
  EXPECT_EQ(gstDayNumber("20241301"), gstDayNumber("20250101"));  // month 13 is next January
  EXPECT_EQ(gstDayNumber("20240230"), gstDayNumber("20240301"));
  EXPECT_EQ(gstDayNumber("1970010"), std::nullopt);
  EXPECT_EQ(gstDayNumber("2024AB01"), std::nullopt);
  EXPECT_EQ(gstDayNumber(""), std::nullopt);
}

TEST(GstMatcherPrimitives, DocumentNumberKeys) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"INV/007", "INV7"}, {"0012", "12"},         {"000", "0"},     {"A-0B", "A0B"},  {"12/007", "12007"},
      {"inv 0045-a", "INV45A"}, {"", ""},          {"---", ""},      {"A00B", "A0B"},  {"A000", "A0"},
      {"INV-0007", "INV7"}, {"B0010", "B10"},      {"10-07", "1007"}, {"é-12", "12"}, {"AB0", "AB0"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(normalizeDocNo(in), want) << qPrintable(in);
  EXPECT_EQ(normalizeDocKey(" 27abcde1234f1z5 ", "INV-0007"), "27ABCDE1234F1Z5|INV7");
  EXPECT_EQ(normalizeDocKey(" 27AB CDE ", "7"), "27AB CDE|7");  // only the ends are trimmed
  // ASCII keys are written in one pass and other text through the full Unicode rules: both read the same.
  const std::vector<std::array<QString, 3>> keys = {
      {"\t27abc\n", "a0001/b", "27ABC|A1B"},
      {"", "", "|"},
      {QString::fromUtf8("\u00a027abc\u00a0"), "inv-0007", "27ABC|INV7"},  // a no-break space is trimmed too
      {"27abc", QString::fromUtf8("inv\u00df-01"), "27ABC|INVSS1"},            // sharp s upper-cases to SS
      {QString::fromUtf8("27\u00e9x"), "0", QString::fromUtf8("27\u00c9X|0")}};
  for (const auto& [gstin, number, want] : keys) EXPECT_EQ(normalizeDocKey(gstin, number), want) << qPrintable(gstin + u' ' + number);
  // Into one reused text, long keys before short ones and Unicode between ASCII: nothing of an earlier key
  // stays, and a copy taken of an earlier key keeps it.
  QString reused;
  gstNormaliseDocKey("27ABCDEFGHIJKLM", "INV-000123456789", reused);
  const QString held = reused;
  for (const auto& [gstin, number, want] : keys) {
    gstNormaliseDocKey(gstin, number, reused);
    EXPECT_EQ(reused, want) << qPrintable(gstin + u' ' + number);
  }
  EXPECT_EQ(held, "27ABCDEFGHIJKLM|INV123456789");
}

// The one-pass ASCII key against the step-by-step form it replaced, over random registers' texts: spaces and
// tabs at the ends, punctuation, both cases and runs of zeros where the leading-zero rule bites.
TEST(GstMatcherPrimitives, AsciiDocumentKeysReadAsTheStepByStepForm) {
  std::mt19937 rng(20240401u);
  const QString alphabet = QStringLiteral("0000aAzZ9815/-. \t_#bQx");
  const auto text = [&](int most) {
    QString t;
    for (int n = int(rng() % unsigned(most + 1)); n > 0; --n) t += alphabet[int(rng() % unsigned(alphabet.size()))];
    return t;
  };
  QString reused;
  for (int i = 0; i < 5000; ++i) {
    const QString gstin = text(18), number = text(12);
    const QString want = gstin.trimmed().toUpper() + u'|' + normalizeDocNo(number);
    ASSERT_EQ(normalizeDocKey(gstin, number), want) << qPrintable(QStringLiteral("[%1] [%2]").arg(gstin, number));
    gstNormaliseDocKey(gstin, number, reused);
    ASSERT_EQ(reused, want) << qPrintable(QStringLiteral("reused [%1] [%2]").arg(gstin, number));
  }
}

TEST(GstMatcherPrimitives, StripTallyCounter) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"INV-123 00045", "INV-123"},   {"BILL 77 123456", "BILL 77"},  {"AB 12345", "AB 12345"},
      {"12345", "12345"},             {"  INV-9 12345 ", "  INV-9"},  {"INV-9 1234", "INV-9 1234"},
      {"X 12345 67890", "X 12345"},   {"INV\n9 12345", "INV\n9 12345"}, {"  plain  ", "plain"},
      {"ABC\t123456\n", "ABC"},       {"", ""}};
  for (const auto& [in, want] : cases) EXPECT_EQ(gstStripTallyCounter(in), want) << qPrintable(in);
}

TEST(GstMatcherPrimitives, NamesAndAccountLedgers) {
  EXPECT_EQ(gstNameWords("M/S Blue River Traders"), (QSet<QString>{"BLUE", "RIVER"}));
  EXPECT_TRUE(gstNameWords("ABC Pvt Ltd").isEmpty());
  // The list holds each word once, in the order the name first holds it.
  EXPECT_EQ(gstNameWordList("river Blue RIVER Traders Blue-Mart Co"), (QStringList{"RIVER", "BLUE", "MART"}));

  const std::vector<std::pair<QString, bool>> ledgers = {
      {"Kestrel Bank", true},          {"Cash in hand", true},           {"Petty Cash", true},
      {"KESTREL BANK A/C 12345", true}, {"KB Savings 0012345678", true}, {"KESTREL BANK LTD", false},
      {"Kestrel Bank of India", false}, {"KB A/C 12345", false},        {"   ", true},
      {"Current Account 2", true},     {"OD", true},                    {"cash", true},
      {"Acme Supplies", false},        {"Kestrel Bank AC No. 77", true}, {"Blue River Bank Mumbai", false}};
  for (const auto& [in, want] : ledgers) EXPECT_EQ(gstIsAccountLedger(in), want) << qPrintable(in);

  struct Agree {
    const char* portal;
    const char* books;
    bool want;
  };
  for (const Agree& c : std::initializer_list<Agree>{{"Blue River Traders", "River Hardware", true},
                                                     {"ABC Pvt Ltd", "ABC Private Limited", false},
                                                     {"", "Cash", true},
                                                     {"", "Acme Supplies", false},
                                                     {"A.B.C. Co", "abc co", true},
                                                     {"Acme Supplies", "Kestrel Bank", true},
                                                     {"Kestrel Bank", "Acme Supplies", false},
                                                     {"Kestrel Acme Hardware", "Hardware Mart", true},
                                                     {"Acme Hardware", "Blue River Mart", false}})
    EXPECT_EQ(gstNamesAgree(c.portal, c.books), c.want) << c.portal << " / " << c.books;
}

TEST(GstMatcherPrimitives, PanAndCores) {
  EXPECT_EQ(panOf(" 27abcde1234f1z5 "), "ABCDE1234F");
  EXPECT_EQ(panOf("27ABCDE1234F1Z"), "27ABCDE1234F1Z");

  struct Core {
    const char* in;
    std::optional<QString> numeric, plain, shortC;
  };
  const std::vector<Core> cases = {
      {"INV/2024-25/00123", some("123"), some("123"), none()},
      {"INV/2024-25/12", none(), some("12"), none()},
      {"2024-25", none(), none(), none()},
      {"GST/23-24/5678", some("5678"), some("5678"), none()},
      {"A-77 B-1234", some("1234"), some("1234"), none()},
      {"0000456", some("456"), some("456"), none()},
      {"12-34", none(), some("34"), some("34")},
      {"B-007", none(), some("7"), none()},
      {"000", none(), none(), none()},
      {"12", none(), some("12"), some("12")},
      {"0012", none(), some("12"), some("12")},
      {"INV12", none(), some("12"), none()},
      {"2024-25/7", none(), some("7"), none()},
      {"X/2024-26/5", some("2024"), some("2024"), none()},   // 2024-26 is no year mark
      {"1999-00/12", some("1999"), some("1999"), none()},    // nor 1999-00
      {"2099-00/12", some("2099"), some("2099"), none()},    // nor 2099-00
      {"INV 2024/2025 77", none(), some("77"), none()},      // four-digit second year
      {"2024 _ 25-9", none(), some("9"), none()},            // spaces around the separator
      {"2019.20-123", some("123"), some("123"), none()},
      {"12024-25", some("12024"), some("12024"), none()},    // a digit before the first year: no mark
      {"2024\t25/7", some("2024"), some("2024"), none()},    // blanks without a plain space or a separator
      {"2024 \t25/7", none(), some("7"), none()},            // a plain space among the blanks separates
      {"2024\t-\n25/7", none(), some("7"), none()},         // any blanks around a separator
      {"2024-255/7", some("2024"), some("2024"), none()},    // three digits after: no mark
      {"2024-25-2026-27 8", none(), some("8"), none()},      // the search goes on after each mark
      {"2024-2025-2026 9", some("2026"), some("2026"), none()},  // a second year is not a first one again
      {"ß 2024-25/77", none(), some("77"), none()},          // text beyond ASCII goes the long way
      {"", none(), none(), none()}};
  QString norm;
  for (const auto& c : cases) {
    EXPECT_EQ(numericCore(c.in), c.numeric) << c.in;
    EXPECT_EQ(plainCore(c.in), c.plain) << c.in;
    EXPECT_EQ(shortCore(c.in), c.shortC) << c.in;
    // The matcher's one-pass reading gives the same cores and normalised number.
    const QString in = QString::fromUtf8(c.in);
    const auto parts = gstDocKeyParts(in, norm);
    auto part = [](bool has, QStringView v) { return has ? std::optional<QString>(v.toString()) : std::nullopt; };
    EXPECT_EQ(part(parts.hasNumeric, parts.numeric), c.numeric) << c.in;
    EXPECT_EQ(part(parts.hasPlain, parts.plain), c.plain) << c.in;
    EXPECT_EQ(part(parts.hasShort, parts.shortCore), c.shortC) << c.in;
    EXPECT_EQ(norm, normalizeDocNo(in)) << c.in;
  }
  for (const char* no : {"inv/0012", "A00B", "00", "0A0", "X0", "a-00-7", "ß-007", "-- ", "0001/2024-25"}) {
    gstDocKeyParts(QString::fromUtf8(no), norm);
    EXPECT_EQ(norm, normalizeDocNo(QString::fromUtf8(no))) << no;
  }
  EXPECT_TRUE(gstDistinctiveDocNo("1234567"));
  EXPECT_FALSE(gstDistinctiveDocNo("123456"));
  EXPECT_TRUE(gstDistinctiveDocNo("A12"));
  EXPECT_FALSE(gstDistinctiveDocNo("--"));
}

TEST(GstMatcherPrimitives, TaxStandsInForValue) {
  const QString mh = "27ABCDE1234F1Z5", ka = "29ABCDE1234F1Z3", other = "27ZZZZZ9999Z1Z5";
  EXPECT_TRUE(gstTaxStandsInForValue(mh, "INV1234", ka, 1800, 1800.9));
  EXPECT_TRUE(gstTaxStandsInForValue(mh, "INV1234", ka, 1800, 1809));   // 0.5% of 1809 is 9.045
  EXPECT_FALSE(gstTaxStandsInForValue(mh, "INV1234", ka, 1800, 1810));
  EXPECT_FALSE(gstTaxStandsInForValue(mh, "INV1234", other, 1800, 1800));  // another PAN
  EXPECT_FALSE(gstTaxStandsInForValue(mh, "123", ka, 1800, 1800));         // not distinctive
  EXPECT_FALSE(gstTaxStandsInForValue(mh, "INV1234", ka, 0, 0));           // portal tax 0
  EXPECT_FALSE(gstTaxStandsInForValue(mh.left(14), "INV1234", ka, 10, 10));
  EXPECT_TRUE(gstTaxStandsInForValue(mh, "INV1234", ka, 10, 10.99));       // at least a rupee
}

TEST(GstCorrectionHelpers, TolerancePaiseAndDays) {
  EXPECT_DOUBLE_EQ(tol(-300), 2);
  EXPECT_DOUBLE_EQ(tol(4.99), 0.05);
  EXPECT_DOUBLE_EQ(tol(5.01), 0.0501);
  EXPECT_DOUBLE_EQ(tol(0), 0.05);
  EXPECT_DOUBLE_EQ(tol(150), 1.5);
  EXPECT_EQ(paise(0.125), 13);
  EXPECT_EQ(pyPaise(0.125), 12);
  EXPECT_EQ(paise(-0.125), -13);
  EXPECT_EQ(pyPaise(-0.125), -12);
  EXPECT_EQ(pyPaise(1.005), 100);  // 1.005 * 100 is 100.49999..
  EXPECT_EQ(pyPaise(0.135), 14);   // 13.5 exactly: to even
  EXPECT_EQ(pyPaise(-0.035), -4);  // -3.5 exactly
  EXPECT_EQ(pyPaise(std::nan("")), 0);
  EXPECT_EQ(day("2024-02-29"), *gstDayNumber("20240229"));
  EXPECT_EQ(day("20240229"), *gstDayNumber("20240229"));
  EXPECT_EQ(day("2023-02-29"), 0);
  EXPECT_EQ(day("2024-2-9"), 0);
  EXPECT_EQ(day("1970-01-01"), 0);
}

TEST(GstCorrectionHelpers, MapReadersAndKeys) {
  const Json m = Json::parse(R"({"a":"12.50","b":7,"c":"1,234.50","d":true,"e":null,"f":" -1e2 ","g":5.0})");
  EXPECT_DOUBLE_EQ(n(m, "a"), 12.5);
  EXPECT_DOUBLE_EQ(n(m, "b"), 7);
  EXPECT_DOUBLE_EQ(n(m, "c"), 0);  // a thousands separator does not read, as on the server
  EXPECT_DOUBLE_EQ(n(m, "d"), 0);
  EXPECT_DOUBLE_EQ(n(m, "e"), 0);
  EXPECT_DOUBLE_EQ(n(m, "f"), -100);
  EXPECT_DOUBLE_EQ(n(m, "absent"), 0);
  EXPECT_EQ(s(m, "b"), "7");
  EXPECT_EQ(s(m, "g"), "5.0");
  EXPECT_EQ(s(m, "e"), "");
  EXPECT_EQ(s(m, "d"), "true");
  // A key that begins another key's name finds its own member only; flags are the boolean true alone.
  const Json tax = Json::parse(R"({"portalTaxable":5,"portalTax":3,"on":true,"off":false,"text":"true"})");
  EXPECT_DOUBLE_EQ(n(tax, "portalTax"), 3);
  EXPECT_DOUBLE_EQ(n(tax, "portal"), 0);
  EXPECT_TRUE(isTrue(tax, "on"));
  for (const char* key : {"off", "text", "portalTax", "absent"}) EXPECT_FALSE(isTrue(tax, key)) << key;
  EXPECT_FALSE(isTrue(Json::array({true}), "0"));
  EXPECT_DOUBLE_EQ(n(Json::array({1}), "0"), 0);

  const std::vector<Json> rows{Json{{"portalValue", 100}}, Json{{"portalValue", 250}}, Json{{"portalValue", 100}}};
  EXPECT_EQ(biggestFirst(rows), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(docDigitsAndLetters("inv/0012-a"), "INV0012A");
  EXPECT_EQ(gstIsoDate("07/05/2024"), "2024-05-07");
  EXPECT_EQ(gstIsoDate("2024-05"), "");
  EXPECT_EQ(joinKey("AB", "C"), "2:ABC");
  EXPECT_EQ(joinKey("A", "BC"), "1:ABC");
}

}  // namespace gst_matcher_primitives_test
