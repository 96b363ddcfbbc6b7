// The GSTIN check and the overseas-party test.
#include "services/gst/gst_filing.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <optional>

namespace gst_filing_test {

using namespace gst_filing;

QString s(const char* t) { return QString::fromUtf8(t); }

TEST(GstFiling, LooksLikeGstin) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"22AAAAA0000A1ZC", true},
      {"  22aaaaa0000a1zc \t", true},  // trimmed and upper-cased first
      {"27AAPFU0939F1ZV", true},       // a published example
      {"22AAAAA0000A1Z5", false},      // right shape, wrong check character
      {"22AAAAA0000A1YC", false},      // the 14th character must be Z
      {"22AAAAA0000A1ZCX", false},     // sixteen characters
      {"22AAAAA0000A1Z", false},
      {"", false},
      {"2AAAAAA0000A1ZC", false},   // state code must be two digits
      {"22AAAA00000A1ZC", false},   // PAN's five letters
      {"22AAAAA000AA1ZC", false},   // PAN's four digits
      {"22AAAAA000001ZC", false},   // PAN's last letter
      {"22AAAAA0000A-ZC", false},   // entity character
      {"22AAAAA0000A1Z-", false},
      {"22AAAAA0000A1Z\u00C7", false},  // a letter outside A-Z in the check place
      {"22AAAAA0000A1ZC\n", true},  // a final line feed is trimmed, not matched past
      {"22AAAAA0000A1Z C", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looksLikeGstin(s(c.text)), c.ok) << c.text;
}

TEST(GstFiling, CheckDigit) {
  EXPECT_EQ(gstinCheckDigit(s("22AAAAA0000A1Z")), s("C"));
  EXPECT_EQ(gstinCheckDigit(s("27AAPFU0939F1Z")), s("V"));
  EXPECT_EQ(gstinCheckDigit(s("22AAAAA0000A1-")), QString());
  EXPECT_EQ(gstinCheckDigit(s("22aaaaa0000a1z")), QString());  // lower case is outside the alphabet
}

// Every shape-valid GSTIN takes exactly one last character: the check character.
TEST(GstFiling, OnlyTheCheckCharacterCompletesAGstin) {
  const QString alphabet = s("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  int accepted = 0;
  for (int k = 0; k < 200; ++k) {
    QString head = QStringLiteral("%1").arg(k % 38, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 5; ++i) head += QChar(u'A' + (k * 7 + i * 3) % 26);
    head += QStringLiteral("%1").arg((k * 37) % 10000, 4, 10, QLatin1Char('0'));
    head += QChar(u'A' + k % 26);
    head += alphabet.at(k % 36);
    head += QLatin1Char('Z');
    const QString check = gstinCheckDigit(head);
    ASSERT_EQ(check.size(), 1) << head.toStdString();
    for (const QChar last : alphabet) {
      const bool ok = looksLikeGstin(head + last);
      EXPECT_EQ(ok, last == check.at(0)) << (head + last).toStdString();
      accepted += ok;
    }
  }
  EXPECT_EQ(accepted, 200);
}

TEST(GstFiling, OverseasParty) {
  const struct {
    std::optional<QString> country;
    bool overseas;
  } cases[] = {
      {s("  India "), false}, {s("IN"), false}, {s("Bharat"), false}, {s("INDIA"), false},
      {s(""), false},         {s("   "), false}, {std::nullopt, false},
      {s("Nepal"), true},     {s("UAE"), true},  {s("Indian Ocean"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(isOverseasParty(c.country), c.overseas) << c.country.value_or(s("<none>")).toStdString();
}

}  // namespace gst_filing_test
