// The GSTIN check as a table of layouts, a property over the sample books' GSTINs, the state table; and the
// scanned-bill aliases read over a scripted route, every failure ending as no aliases and one line.
#include "core/errors.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/scan_alias_api.h"
#include "services/gst/gst_filing.h"
#include "services/ocr/gstin.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace gstin_and_aliases_test {

using testing_support::run;

const QString kValid = QStringLiteral("27AAPFU0939F1ZV");
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

TEST(GstinCases, Layouts) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"27AAPFU0939F1ZV", true},   {" 27aapfu0939f1zv \n", true},  // trimmed and upper-cased first
      {"22AAAAA0000A1ZC", true},   {"27AAPFU0939F1Z", false},      // fourteen
      {"27AAPFU0939F1ZVV", false}, {"2AAAPFU0939F1ZV", false},     // a letter in place 2
      {"27AAPF00939F1ZV", false},  {"27AAPFUA939F1ZV", false},     // a digit in 3-7, a letter in 8-11
      {"27AAPFU09391ZZV", false},  {"27AAPFU0939F1YV", false},     // a digit in 12, no Z in 14
      {"27AAPFU0939F1ZW", false},  {"27AAPFU0939F-ZV", false},     // a wrong check, a sign in 13
      {"", false},                 {"27AAPFU 939F1ZV", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Gstin::isValid(QString::fromLatin1(c.text)), c.valid) << c.text;
    EXPECT_EQ(gst_filing::looksLikeGstin(QString::fromLatin1(c.text)), c.valid) << c.text;  // one check
  }
  EXPECT_EQ(Gstin::checksumChar(QStringLiteral("27AAPFU0939F1Z")), QChar(u'V'));
  EXPECT_EQ(Gstin::checksumChar(QStringLiteral("27AAPFU0939F1")), std::nullopt);
  EXPECT_EQ(Gstin::checksumChar(QStringLiteral("27aapfu0939f1z")), std::nullopt);
  EXPECT_EQ(gst_filing::gstinCheckDigit(QStringLiteral("27AAPFU0939F1")), QString());
  EXPECT_EQ(Gstin::stateCodeOf(QStringLiteral("2")), std::nullopt);
  EXPECT_EQ(Gstin::stateCodeOf(kValid), QStringLiteral("27"));
}

// Every one-character change of a valid GSTIN within the alphabet (other than in place 14, which only "Z"
// fills) is refused: the check character catches it.
TEST(GstinCases, EveryOneCharacterChangeOfTheBooksGstinsIsInvalid) {
  std::set<std::string> gstins;
  for (std::uint64_t seed : {3u, 11u, 23u})
    for (const sample_books::Ledger& l : sample_books::generate(seed, sample_books::Size::Small).ledgers)
      if (!l.partyGstin.empty()) gstins.insert(l.partyGstin);
  ASSERT_GE(gstins.size(), 5u);
  int changes = 0;
  for (const std::string& g : gstins) {
    const QString gstin = QString::fromStdString(g);
    ASSERT_TRUE(Gstin::isValid(gstin)) << g;
    for (int i = 0; i < 15; ++i) {
      if (i == 13) continue;
      for (QChar c : kAlphabet) {
        if (c == gstin.at(i)) continue;
        QString changed = gstin;
        changed[i] = c;
        EXPECT_FALSE(Gstin::isValid(changed)) << changed.toStdString();
        ++changes;
      }
    }
  }
  EXPECT_GT(changes, 2000);
}

TEST(GstinCases, States) {
  EXPECT_EQ(Gstin::stateOf(QStringLiteral("28")), QStringLiteral("Andhra Pradesh"));
  EXPECT_EQ(Gstin::stateOf(QStringLiteral("37ABCDE")), QStringLiteral("Andhra Pradesh"));
  EXPECT_EQ(Gstin::stateOf(kValid), QStringLiteral("Maharashtra"));
  EXPECT_EQ(Gstin::stateOf(QStringLiteral("26")), QStringLiteral("Dadra & Nagar Haveli and Daman & Diu"));
  EXPECT_EQ(Gstin::stateOf(QStringLiteral("99")), QStringLiteral("Centre Jurisdiction"));
  for (const char* none : {"00", "39", "98", "96", " 27", "2"}) EXPECT_EQ(Gstin::stateOf(QString::fromLatin1(none)), std::nullopt) << none;
  int named = 0;
  for (int code = 0; code < 100; ++code) named += Gstin::stateOf(QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'))).has_value();
  EXPECT_EQ(named, 40);
}

CallRoutePtr replying(Json reply, std::vector<Json>* bodies = nullptr) {
  return makeCallRoute([reply, bodies](QString name, Json body) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getScanAliases"));
    if (bodies) bodies->push_back(body);
    Json answer = reply;
    co_return answer;
  });
}

TEST(ScanAliasCases, ReadsLedgerAndStockAliases) {
  std::vector<Json> bodies;
  const ScanAliasApi api(replying(
      {{"aliases",
        Json::array({{{"printed", "RAVI TRDRS"}, {"target_guid", "L1"}, {"target_name", "Ravi Traders"}, {"hits", 3}, {"kind", "ledger"}},
                     {{"printed", "BLUE TILE"}, {"target_guid", "S1"}, {"hits", 2.7}, {"kind", "stock"}},
                     {{"printed", "RAVI TRDRS"}, {"target_guid", "L2"}, {"kind", "ledger"}},
                     {{"printed", ""}, {"target_guid", "L3"}, {"kind", "ledger"}},
                     {{"printed", "NO TARGET"}, {"kind", "ledger"}},
                     {{"printed", "GROUPED"}, {"target_guid", "G1"}, {"kind", "group"}},
                     "not an alias"})}},
      &bodies));
  vlog::Capture log;
  const ScanAliases a = run(api.fetch(QStringLiteral("CO-1")));
  EXPECT_TRUE(log.lines().isEmpty());
  EXPECT_EQ(bodies.at(0), (Json{{"companyGuid", "CO-1"}}));
  ASSERT_EQ(a.ledgers.size(), 1u);
  EXPECT_EQ(a.ledgers.at(QStringLiteral("RAVI TRDRS")).targetGuid, QStringLiteral("L2"));  // the later one replaces
  EXPECT_EQ(a.ledgers.at(QStringLiteral("RAVI TRDRS")).hits, 0);
  ASSERT_EQ(a.stockItems.size(), 1u);
  EXPECT_EQ(a.stockItems.at(QStringLiteral("BLUE TILE")).hits, 2);
  EXPECT_EQ(a.stockItems.at(QStringLiteral("BLUE TILE")).targetName, QString());
  EXPECT_FALSE(a.isEmpty());
  EXPECT_TRUE(run(ScanAliasApi(replying(Json::object())).fetch(QStringLiteral("CO-1"))).isEmpty());
}

TEST(ScanAliasCases, EveryFailureIsNoAliasesAndOneLine) {
  const struct {
    const char* what;
    CallRoutePtr route;
    const char* kind;
  } cases[] = {
      {"hits as text",
       replying({{"aliases", Json::array({{{"printed", "A"}, {"target_guid", "L1"}, {"kind", "ledger"}},
                                          {{"printed", "B"}, {"target_guid", "L2"}, {"hits", "3"}, {"kind", "ledger"}}})}}),
       "FormatError: "},
      {"aliases not a list", replying({{"aliases", "x"}}), "FormatError: "},
      {"the call refused", makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
         throw ApiException(500, QStringLiteral("internal"), QStringLiteral("Boom"));
         co_return Json();
       }),
       "ApiException(500, internal, Boom)"},
  };
  for (const auto& c : cases) {
    vlog::Capture log;
    EXPECT_TRUE(run(ScanAliasApi(c.route).fetch(QStringLiteral("CO-1"))).isEmpty()) << c.what;
    ASSERT_EQ(log.lines().size(), 1) << c.what;
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("getScanAliases failed (resolving without them): ") + QLatin1String(c.kind)))
        << log.lines()[0].toStdString();
  }
}

}  // namespace gstin_and_aliases_test
