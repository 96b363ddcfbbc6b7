// Tally's value texts: amounts, quantities, rates, units, flags, integers, dates and reply repair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_readers.h"

namespace values_test {

namespace P = tally_readers;

struct AmountCase {
  const char* text;
  std::optional<double> expected;
};

TEST(TallyValues, AmountsReadSignFromDebitMarksAndIgnoreGrouping) {
  const AmountCase cases[] = {
      {"1,23,456.78 Dr", -123456.78},
      {"123,456.78", 123456.78},
      {"-500.00", -500},
      {"(500.00)", -500},
      {"\u20b9 1,000.00 Cr", 1000},
      {"1,000.00 Dr.", -1000},
      {"Dr500", -500},
      {"Dr 500", 500},  // a blank after Dr: neither " dr" in the prefix nor exactly "dr"
      {"10.00 USD = \u20b9 830.00 Dr", -830},
      {"-10.00 USD = abc", -10},  // nothing after "=": the whole text, its last number, the first minus counts
      {"(-)250", -250},
      {"\u0004 1,500.50", 1500.5},
      {"&#4; 75", 75},
      {"&#4;", std::nullopt},
      {"\u0004\u0001\u001f", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"Dr", std::nullopt},
      {"1.", 1},  // a point without digits is not part of the number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const OptReal got = P::parseTallyAmountOrNull(QString::fromUtf8(c.text));
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.expected);
    }
  }
  EXPECT_FALSE(P::parseTallyAmountOrNull(std::nullopt));
  EXPECT_EQ(P::parseFormattedNumber(QStringLiteral("&#4;")), 0.0);
  EXPECT_EQ(P::parseFormattedNumber(QStringLiteral("2,000.00 Dr")), -2000.0);
}

TEST(TallyValues, AmountsNeverThrowOrOverflowToInfinity) {
  const QString huge = QString(400, QLatin1Char('9'));
  EXPECT_FALSE(P::parseTallyAmountOrNull(huge));  // too long to be a number
  const OptReal big = P::parseTallyAmountOrNull(QString(300, QLatin1Char('9')));
  EXPECT_TRUE(!big || std::isfinite(*big));
}

TEST(TallyValues, QuantitiesDropUnitsAndAlternates) {
  const std::pair<const char*, double> cases[] = {
      {"10 Nos", 10}, {"5", 5},   {"-5 Nos", -5}, {"(-)2.5 kg", -2.5},    {"1,200 Nos = 12 Box", 1200},
      {"", 0},        {"Nos", 0}, {"  ", 0},      {"12 Nos = 1 Box", 12},
      {" 60 Nos = 5 Box", 60},  {"\u00a012.5 kg\u00a0", 12.5}, {"3 - 4 Nos", 3},  {"1,2,00", 1200},
      {"(-) 7 Nos", -7},        {"1e3 Nos", 1000},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(P::parseQuantity(QString::fromUtf8(text)), expected);
  }
}

// A rate is read whatever its unit: reading only per-kilogram rates valued stock counted in Nos at 0.
TEST(TallyValues, RatesAreReadWhateverTheUnit) {
  const std::pair<const char*, double> cases[] = {
      {"80/kg", 80},     {"125.50/kg", 125.5}, {"1,200 / KG", 1200},
      {"50.00/Nos", 50}, {"12/Box", 12},       {"100.00 / Pcs", 100},
      {"", 0},           {"   ", 0},           {"/Nos", 0},
      {"abc", 0},        {"75.25", 75.25},     {"\u20b9 40.00/Ltr", 40},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(P::parseRate(QString::fromUtf8(text)), expected);
  }
}

TEST(TallyValues, RateUnitAndQuantityUnits) {
  EXPECT_EQ(P::parseRateUnit(QStringLiteral("100.00/Nos")), QStringLiteral("Nos"));
  EXPECT_EQ(P::parseRateUnit(QStringLiteral("50/ \u0004kg")), QStringLiteral("kg"));
  EXPECT_FALSE(P::parseRateUnit(QStringLiteral("100.00")));
  EXPECT_FALSE(P::parseRateUnit(QStringLiteral("100/12.5")));
  EXPECT_FALSE(P::parseRateUnit(QStringLiteral("100/1,000 ")));
  EXPECT_EQ(P::parseRateUnit(QStringLiteral("100/\u00a0Nos ")), QStringLiteral("Nos"));
  EXPECT_EQ(P::parseRateUnit(QStringLiteral("100/&#4;kg")), QStringLiteral("kg"));
  EXPECT_EQ(P::parseRateUnit(QStringLiteral("9/Nos/\u0915\u093f\u0932\u094b")), QStringLiteral("\u0915\u093f\u0932\u094b"));

  const struct {
    const char* text;
    OptText unit, alternate;
  } cases[] = {
      {"10 Nos = 2 Box", QStringLiteral("Nos"), QStringLiteral("Box")},
      {"(-)5.5 kg", QStringLiteral("kg"), std::nullopt},
      {"12", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-3 Pcs", QStringLiteral("Pcs"), std::nullopt},
      {"3 = 4", std::nullopt, std::nullopt},
      {" 60 Nos = 5 Box", QStringLiteral("Nos"), QStringLiteral("Box")},
      {"\u00a010 Nos\u00a0", QStringLiteral("Nos"), std::nullopt},
      {"1 a = 2 b = 3 c", QStringLiteral("a"), QStringLiteral("b")},
      {"10 &#4;Nos = (-)2 Box", QStringLiteral("Nos"), QStringLiteral("Box")},
      {"5 Nos\nBox", std::nullopt, std::nullopt},  // a line break in the unit is no unit
      {"=4 Box", std::nullopt, QStringLiteral("Box")},
      {"2 \u0915\u093f\u0932\u094b", QStringLiteral("\u0915\u093f\u0932\u094b"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [unit, alternate] = P::parseUnitSymbols(QString::fromUtf8(c.text));
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(alternate, c.alternate);
  }
}

TEST(TallyValues, FlagsAndIntegers) {
  for (const char* yes : {"Yes", "YES", " yes ", "true", "TRUE"})
    EXPECT_TRUE(P::parseBool(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"No", "Y", "1", "", "yess"}) EXPECT_FALSE(P::parseBool(QString::fromUtf8(no))) << no;
  EXPECT_FALSE(P::parseBool(std::nullopt));

  EXPECT_EQ(P::parseBoolOrNull(QStringLiteral("1")), true);
  EXPECT_EQ(P::parseBoolOrNull(QStringLiteral("no")), false);
  EXPECT_EQ(P::parseBoolOrNull(QString()), std::nullopt);
  EXPECT_EQ(P::parseBoolOrNull(std::nullopt), std::nullopt);

  EXPECT_EQ(P::parseInt(QStringLiteral("1,234")), 1234);
  EXPECT_EQ(P::parseInt(QStringLiteral(" -1 000 ")), -1000);
  EXPECT_EQ(P::parseInt(QString()), 0);
  EXPECT_EQ(P::parseInt(QStringLiteral("12a")), 0);
  EXPECT_EQ(P::parseInt(QStringLiteral("99999999999999999999")), 0);  // overflow is unreadable, not wrapped
  EXPECT_EQ(P::parseIntOrNull(QStringLiteral("1,234")), std::nullopt);
  EXPECT_EQ(P::parseIntOrNull(QStringLiteral(" 42 ")), 42);
  EXPECT_EQ(P::tallyInt(QStringLiteral("x")), 0);
  EXPECT_EQ(P::tallyDouble(QStringLiteral("1,00,000")), std::nullopt);
  EXPECT_EQ(P::tallyDouble(QStringLiteral(" 100000 ")), 100000.0);
}

// A plain decimal reads as the C library's conversion reads it, to the last bit and the sign of a zero:
// from one digit to eighteen, where the short forms take a quicker way than the long ones.
TEST(TallyValues, DecimalsReadToTheLastBit) {
  std::mt19937 rng(7);
  const auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += char('0' + rng() % 10);
    return d;
  };
  for (int i = 0; i < 20000; ++i) {
    const int whole = int(rng() % 10), fraction = int(rng() % 10);
    const char* signs[] = {"", "-", "+"};
    std::string text = signs[rng() % 3] + digits(whole);
    if (fraction > 0 || rng() % 2) text += "." + digits(fraction);
    SCOPED_TRACE(text);
    const OptReal read = P::tallyDouble(QString::fromLatin1(text));
    if (whole == 0 && fraction == 0) {
      EXPECT_FALSE(read);
      continue;
    }
    if (!read) {
      EXPECT_TRUE(whole == 0 || fraction == 0);  // only "5." and ".5" may be left unread
      continue;
    }
    const double expected = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(std::signbit(*read), std::signbit(expected));
  }
  for (const char* text : {"0.1", "0.3", "-0", "-0.00", "123456789012345", "1234567890123456", "0.000000000000001",
                           "9.99999999999999", "1e3", "2.5E-1"}) {
    SCOPED_TRACE(text);
    const OptReal read = P::tallyDouble(QString::fromLatin1(text));
    ASSERT_TRUE(read);
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(std::signbit(*read), std::signbit(expected));
  }
}

TEST(TallyValues, PlainNumbersOfTheStockSummary) {
  EXPECT_DOUBLE_EQ(P::tallyNum(QStringLiteral("1,250.5 Nos")), 1250.5);
  EXPECT_DOUBLE_EQ(P::tallyNum(QStringLiteral("(-)12")), -12);
  EXPECT_DOUBLE_EQ(P::tallyNum(QStringLiteral("12 Dr")), 12);  // Dr/Cr marks are not looked at
  EXPECT_DOUBLE_EQ(P::tallyNum(QStringLiteral("none")), 0);
  EXPECT_DOUBLE_EQ(P::tallyNum(std::nullopt), 0);
}

TEST(TallyValues, Dates) {
  const std::pair<const char*, const char*> company[] = {
      {"20240401", "2024-04-01"},
      {"1-Apr-24", "2024-04-01"},
      {"01-Apr-2024", "2024-04-01"},
      {"2024-04-01", "2024-04-01"},
      {"00000000", ""},
      {"20240001", ""},
      {"5-Jan-2024", "2024-01-05"},
      {"5-Foo-2024", "5-Foo-2024"},
      {"  ", ""},
      {"202404011230", "2024-04-01"},
  };
  for (const auto& [text, expected] : company)
    EXPECT_EQ(P::tallyDate(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;

  const std::pair<const char*, OptText> due[] = {
      {"5-Jun-24", QStringLiteral("20240605")},
      {"05-jun-2024", QStringLiteral("20240605")},
      {"20240605", QStringLiteral("20240605")},
      {"2024-06-05", std::nullopt},
      {"5-Foo-2024", std::nullopt},
      {"", std::nullopt},
      {"5-Jun-202", std::nullopt},
      {" 5 - JUN - 24 ", QStringLiteral("20240605")},
      {"-Jun-24", QStringLiteral("20240600")},  // a missing day pads to 00
      {"123-Jun-24", std::nullopt},
      {"5-Jun-24-1", std::nullopt},
      {"5-Ju n-24", std::nullopt},
      {"5-J\u00fcn-24", std::nullopt},
  };
  for (const auto& [text, expected] : due) EXPECT_EQ(P::orderDueDateYmd(QString::fromUtf8(text)), expected) << text;
  EXPECT_EQ(P::orderDueDateYmd(std::nullopt), std::nullopt);
}

TEST(TallyValues, CleaningAndPlaceholders) {
  EXPECT_EQ(P::cleanValue(QStringLiteral("&#4; Primary")), QStringLiteral("Primary"));
  EXPECT_EQ(P::cleanValue(QStringLiteral("\u0004 Sundry\tDebtors\n")), QStringLiteral("SundryDebtors"));
  EXPECT_EQ(P::cleanValue(QStringLiteral("&#4Main")), QStringLiteral("Main"));
  EXPECT_EQ(P::demojibake(QStringLiteral("??? \ufffd\ufffd")), QString());
  EXPECT_EQ(P::demojibake(QStringLiteral(" Rs? ")), QStringLiteral("Rs?"));
  EXPECT_TRUE(P::looksLikeGstin(QStringLiteral(" 27aapfu0939f1zv ")));
  EXPECT_FALSE(P::looksLikeGstin(QStringLiteral("accounts@firm.example")));
  EXPECT_FALSE(P::looksLikeGstin(QStringLiteral("27AAPFU0939F1XV")));  // the 14th character must be Z
}

TEST(TallyValues, ReplyRepairDropsBadReferencesAndUdfPrefixes) {
  EXPECT_EQ(P::sanitiseTallyXml(QStringLiteral("<A>x&#10;y&#4;z&#55296;&#233;&#9;&#99999999999999999999;</A>")),
            QStringLiteral("<A>x&#10;yz&#233;&#9;</A>"));
  EXPECT_EQ(
      P::sanitiseTallyXml(QStringLiteral("<UDF:VEHICLENO.LIST><UDF:VEHICLENO>MH</UDF:VEHICLENO></UDF:VEHICLENO.LIST>")),
      QStringLiteral("<UDF_VEHICLENO.LIST><UDF_VEHICLENO>MH</UDF_VEHICLENO></UDF_VEHICLENO.LIST>"));
  const QString plain = QStringLiteral("<A B=\"1\">&amp; &#x4; text</A>");
  EXPECT_EQ(P::sanitiseTallyXml(plain), plain);
}

TEST(TallyValues, ElementTextComesFromDirectChildrenOnly) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<L><X><NAME>deep</NAME></X><GUID> g-1 </GUID><E></E><M>a<b>b</b>c</M></L>"));
  const pugi::xml_node l = doc.child("L");
  EXPECT_EQ(P::getElementText(l, "NAME"), QString());
  EXPECT_EQ(P::getElementTextOrNull(l, "NAME"), std::nullopt);
  EXPECT_EQ(P::getElementText(l, "GUID"), QStringLiteral("g-1"));
  EXPECT_EQ(P::getElementTextOrNull(l, "E"), QString());
  EXPECT_EQ(P::getElementText(l, "M"), QStringLiteral("abc"));  // inner text spans nested elements
}

// Texts are trimmed of Unicode blanks whether they are ASCII, other UTF-8 or hold control characters.
TEST(TallyValues, ElementTextIsTrimmedWhateverItHolds) {
  const std::pair<const char*, const char*> cases[] = {
      {"<C> Pune </C>", "Pune"},
      {"<C>\u20b9</C>", "\u20b9"},
      {"<C>\n \u20b9 5 </C>", "\u20b9 5"},
      {"<C>\u00a0\u20b9 5\u2003</C>", "\u20b9 5"},
      {"<C>\u00a0Pune\u00a0</C>", "Pune"},
      {"<C>\u3000</C>", ""},
      {"<C>&#4; Not Applicable</C>", "\u0004 Not Applicable"},
      {"<C> \u0100&#1;</C>", "\u0100\u0001"},
      {"<C>\U0001F600 </C>", "\U0001F600"},
      {"<C>a<![CDATA[ \u20b9 ]]></C>", "a \u20b9"},
  };
  for (const auto& [xml, expected] : cases) {
    SCOPED_TRACE(xml);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml, pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata));
    pugi::xml_document wrapped;  // the same text as a child of the element, as other parse options keep it
    ASSERT_TRUE(wrapped.load_string(xml));
    EXPECT_EQ(P::getElementText(doc, "C"), QString::fromUtf8(expected));
    EXPECT_EQ(P::getElementText(wrapped, "C"), QString::fromUtf8(expected));
  }
}

// The quick reading of a plain text (scanned a word at a time, short texts in one word, shared copies of
// texts met before) gives what the general reading of the element's text gives, read once or again, for
// texts of every length mixing blanks, control characters, escapes and other UTF-8.
TEST(TallyValues, QuickTextReadingAgreesWithTheGeneralReading) {
  const char* const pieces[] = {"a", "Z", "0", "-", " ", " ", "\t", "\n", "\r", "&#1;", "&#31;", "&amp;", "&lt;",
                                "\u00e9", "\u20b9", "\u00a0", "."};
  std::mt19937 random(47);
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    const int length = int(random() % 40);
    // Mostly plain ASCII, as Tally's texts are: other pieces now and then.
    for (int k = 0; k < length; ++k)
      t += random() % 4 ? std::string(1, "abcXYZ019 /,"[random() % 12]) : pieces[random() % std::size(pieces)];
    texts.push_back(t);
  }
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the texts shared
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      const std::string xml = "<C>" + text + "</C>";
      pugi::xml_document embedded, wrapped;
      ASSERT_TRUE(embedded.load_string(xml.c_str(),
                                       pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata));
      ASSERT_TRUE(wrapped.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
      for (const pugi::xml_document* doc : {&embedded, &wrapped}) {
        const pugi::xml_node c = doc->child("C");
        const QString general = tally_xml::innerText(c).trimmed();
        EXPECT_EQ(tally_xml::textOf(c), general);
        EXPECT_EQ(tally_xml::uniqueTextOf(c), general);
      }
    }
  }
}

// Byte compares of every length up to 40, equal and differing in any one byte, against memcmp.
TEST(TallyValues, ByteComparesAgreeWithMemcmp) {
  std::mt19937 random(5);
  for (std::size_t n = 0; n <= 40; ++n) {
    for (int round = 0; round < 200; ++round) {
      std::string a(n, 'x');
      for (char& c : a) c = char(random() % 4);  // few values, so differences are often one byte
      std::string b = a;
      if (n > 0 && round % 2) b[random() % n] = char(random() % 4);
      EXPECT_EQ(tally_xml::sameBytes(a.data(), b.data(), n), std::memcmp(a.data(), b.data(), n) == 0)
          << "length " << n << " round " << round;
    }
  }
}

// The element readers take quick paths for Tally's usual shapes; each must give bit for bit what the text
// readers give for the element's text, in either shape a parse leaves the text in.
TEST(TallyValues, ElementReadersAgreeWithTheTextReaders) {
  const char* const texts[] = {
      "1,23,456.78 Dr", "1,23,456.78 Cr", "-5 Cr", "-5 Dr", "-0.00", "0.00 Dr", "12.50/Nos", "-12.50/Nos",
      "12.50/N0s", "12.50/", "12.5/ Nos", "12.50/kg Dr", "5 dr", "5 DR", "5  Dr", "1,", "1.", "1.5.2", ".5",
      "- 5", "--5", "+5", "007", "1,2,3.45", "5/Nos=6/Box", "(5)", "abc", "", "  7  ", "Yes", "yes", "No", "1",
      "0", "TRUE", " yes ", "y", "&#4; Yes", "Yes\u00a0", "&#4; Primary", "&#4;Primary", " Pune ", "a\tb",
      "&amp;#4; x", "&#4;&#4;", "Not&#4;Applicable", "\u20b9 5", "x&#11;y", "&#4; \u20b9 5 Dr"};
  std::string nines(300, '9');
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  all.push_back(nines);
  all.push_back(nines + ".5 Dr");
  // Random amounts of every length around the quick conversion's limit of fifteen digits: the text readers'
  // full conversion is the oracle, to the last bit.
  std::mt19937 random(31);
  const auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += char('0' + random() % 10);
    return d;
  };
  for (int i = 0; i < 4000; ++i) {
    std::string whole = digits(1 + int(random() % 18));
    if (random() % 3 == 0 && whole.size() > 3) whole.insert(whole.size() - 3, ",");
    std::string text = (random() % 4 == 0 ? "-" : "") + whole;
    if (random() % 4 != 0) text += "." + digits(1 + int(random() % 17));
    const char* const tails[] = {"", "", " Dr", " Cr", "/Nos"};
    all.push_back(text + tails[random() % 5]);
  }
  for (const std::string& text : all) {
    SCOPED_TRACE(text);
    const std::string xml = "<C>" + text + "</C>";
    pugi::xml_document embedded, wrapped;
    ASSERT_TRUE(embedded.load_string(xml.c_str(),
                                     pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata));
    ASSERT_TRUE(wrapped.load_string(xml.c_str()));
    for (const pugi::xml_document* doc : {&embedded, &wrapped}) {
      const pugi::xml_node c = doc->child("C");
      const QString raw = P::getElementText(*doc, "C");
      const OptReal amount = P::parseTallyAmountOrNull(raw);
      const OptReal fast = tally_xml::optionalAmountOf(c);
      ASSERT_EQ(fast.has_value(), amount.has_value());
      if (amount) {
        EXPECT_EQ(*fast, *amount);
        EXPECT_EQ(std::signbit(*fast), std::signbit(*amount));
      }
      const double number = tally_xml::amountOf(c);
      EXPECT_EQ(number, P::parseFormattedNumber(raw));
      EXPECT_EQ(std::signbit(number), std::signbit(P::parseFormattedNumber(raw)));
      EXPECT_EQ(tally_xml::optionalFlagOf(c), P::parseBoolOrNull(raw));
      EXPECT_EQ(tally_xml::cleanTextOf(c), P::cleanValue(raw));
    }
  }
  // And what the quick paths read, spelled out.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<R><A>1,23,456.78 Dr</A><B>-5 Cr</B><C>12.50/Nos</C><D>&#4; Primary</D><E>1</E></R>",
                              pugi::parse_default | pugi::parse_embed_pcdata));
  const pugi::xml_node r = doc.child("R");
  EXPECT_EQ(tally_xml::amountOf(r.child("A")), -123456.78);
  EXPECT_EQ(tally_xml::amountOf(r.child("B")), -5.0);
  EXPECT_EQ(tally_xml::amountOf(r.child("C")), 12.5);
  EXPECT_EQ(tally_xml::cleanTextOf(r.child("D")), QStringLiteral("Primary"));
  EXPECT_EQ(tally_xml::optionalFlagOf(r.child("E")), true);
  EXPECT_EQ(tally_xml::optionalFlagOf(r.child("Missing")), std::nullopt);
  EXPECT_EQ(tally_xml::cleanTextOf(r.child("Missing")), QString());
}

}  // namespace values_test
