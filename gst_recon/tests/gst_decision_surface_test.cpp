// The decision surface and the decision case: information cases and their scores, de-duplication and
// ambiguity, the fixed order, a year through the corrections and the surface, and the case a screen reads.
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_candidate_pool.h"
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_pysim.h"
#include "gst_recon/gst_recon_error.h"
#include "gst_test_fixtures.h"
#include "services/gst/gst_decision_case.h"

#include <QDate>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <gtest/gtest.h>

namespace gst_decision_surface_test {

using namespace gst_recon;
using namespace gst_fixtures;

const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString H = QStringLiteral("27PQRST6789K1Z2");

Json portalRow(const QString& no, const QString& date, double value = 11800, double tax = 1800, const QString& gstin = G) {
  Json p = Json::object();
  p["gstin"] = json::fromQString(gstin);
  p["supplier"] = "Acme Traders";
  p["portalInvoiceNo"] = json::fromQString(no);
  p["portalDate"] = json::fromQString(date);
  p["portalTaxable"] = value - tax;
  p["portalTax"] = tax;
  p["portalValue"] = value;
  p["amendedFrom"] = 0.0;
  p["dupFiling"] = nullptr;
  p["dupFilingEvidence"] = nullptr;
  return p;
}
Json matchedRow(const QString& no, const QString& date, double value = 11800, double tax = 1800) {
  Json m = Json::object();
  m["gstin"] = json::fromQString(G);
  m["portalGstin"] = json::fromQString(G);
  m["supplier"] = "Acme Traders";
  m["portalInvoiceNo"] = json::fromQString(no);
  m["portalDate"] = json::fromQString(date);
  m["portalValue"] = value;
  m["portalTax"] = tax;
  m["voucherType"] = "Purchase";
  m["voucherNumber"] = "M1";
  m["bookDate"] = json::fromQString(date);
  m["booksValue"] = value;
  m["booksGst"] = tax;
  m["booksInvoiceNo"] = json::fromQString(no);
  return m;
}

TEST(GstDecisionSurface, DuplicateFilingScoresFollowTheTwinGap) {
  struct Case {
    QString twinDate;
    int score;
    const char* confidence;
  };
  const QString bill = QStringLiteral("2024-06-10");
  for (const Case& c : std::initializer_list<Case>{{"2024-06-10", 95, "Strong candidate"},
                                                   {"2024-06-12", 93, "Strong candidate"},
                                                   {"2024-06-20", 91, "Needs careful check"},
                                                   {"2024-05-31", 90, "Needs careful check"},
                                                   {"2024-05-11", 88, "Needs careful check"}}) {
    std::vector<Json> actions{portalRow("A-101", bill)};
    const std::vector<Json> twins{matchedRow("A-102", c.twinDate)};
    const auto dups = gstDuplicateFiling(actions, twins);
    ASSERT_EQ(dups.size(), 1u) << c.twinDate.toStdString();
    actions[0]["dupFiling"] = "A-102";
    actions[0]["dupFilingEvidence"] = dups[0].twin;
    const auto cases = gstInformationCases(actions, twins);
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases[0]["score"], c.score) << c.twinDate.toStdString();
    EXPECT_EQ(s(cases[0], "confidence"), c.confidence);
    EXPECT_EQ(s(cases[0], "voucherNumber"), "M1");
    EXPECT_EQ(s(cases[0], "dupOf"), "A-102");
  }
  // 60 days apart is no second filing (30-day window), but a row already marked still scores by its gap.
  Json far = portalRow("A-101", "2024-08-09");
  far["dupFiling"] = "A-102";
  far["dupFilingEvidence"] = matchedRow("A-102", "2024-06-10");
  EXPECT_EQ(gstInformationCases({far}, {})[0]["score"], 85);
  Json lone = portalRow("A-101", bill);
  lone["dupFiling"] = "A-999";
  lone["amendedFrom"] = 12980.0;
  const auto none = gstInformationCases({lone}, {});
  EXPECT_EQ(none[0]["score"], 70);
  EXPECT_EQ(s(none[0], "confidence"), "Needs careful check");
  EXPECT_EQ(s(none[0], "voucherType"), "");
  EXPECT_EQ(none[0]["amendedFrom"], 12980.0);

  // Twin search: 30 days qualifies, 31 does not; the same number normalised is the same document.
  EXPECT_EQ(gstDuplicateFiling({portalRow("A-101", bill)}, {matchedRow("A-102", "2024-07-10")}).size(), 1u);
  EXPECT_TRUE(gstDuplicateFiling({portalRow("A-101", bill)}, {matchedRow("A-102", "2024-07-11")}).empty());
  EXPECT_TRUE(gstDuplicateFiling({portalRow("A-101", bill)}, {matchedRow("A101", "2024-06-11")}).empty());
  const auto nearest = gstDuplicateFiling({portalRow("A-101", bill)}, {matchedRow("A-105", "2024-06-15"), matchedRow("A-103", "2024-06-13")});
  EXPECT_EQ(s(nearest[0].twin, "portalInvoiceNo"), "A-103");
}

TEST(GstDecisionSurface, AmendedBillNamesItsFirstFilingOnlyWhenExactlyOneFits) {
  // The first filing is a matched row of the same number (normalised) and date text, at the amended-from
  // value within tolerance (2.00 here); two that fit name none. Many other rows around it change nothing.
  Json bill = portalRow("H-5", "2024-07-01", 5900, 900);
  bill["amendedFrom"] = 7080.0;
  const auto twin = [](const char* no, const char* date, double value, const char* voucher) {
    Json m = matchedRow(QString::fromLatin1(no), QString::fromLatin1(date), value);
    m["voucherNumber"] = voucher;
    return m;
  };
  std::vector<Json> crowd;
  for (int i = 0; i < 500; ++i) crowd.push_back(twin(("H-" + std::to_string(100 + i)).c_str(), "2024-07-01", 7080, "X"));
  struct Case {
    std::vector<Json> matched;
    const char* voucher;
  };
  const std::vector<Case> cases{
      {{twin("H5", "2024-07-01", 7081.5, "T1")}, "T1"},
      {{twin("H-0005", "2024-07-01", 7078.5, "T1")}, "T1"},
      {{twin("H-5", "2024-07-02", 7080, "T1")}, ""},
      {{twin("H-5", "2024-07-01", 7082.5, "T1")}, ""},
      {{twin("H-5", "2024-07-01", 7080, "T1"), twin("H5", "2024-07-01", 7079, "T2")}, ""},
      {{twin("H-5", "2024-07-01", 7090, "T1"), twin("H5", "2024-07-01", 7079, "T2")}, "T2"},
      {crowd, ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<Json> matched = cases[i].matched;
    if (i + 1 < cases.size()) {  // the same rows hidden among many others, before and after
      std::vector<Json> around(crowd.begin(), crowd.begin() + 250);
      around.insert(around.end(), matched.begin(), matched.end());
      around.insert(around.end(), crowd.begin() + 250, crowd.end());
      for (const std::vector<Json>* list : {&matched, &around}) {
        const auto got = gstInformationCases({bill}, *list);
        ASSERT_EQ(got.size(), 1u) << i;
        EXPECT_EQ(s(got[0], "kind"), "Supplier amendment / withdrawn bill") << i;
        EXPECT_EQ(s(got[0], "voucherNumber"), cases[i].voucher) << i << " of " << list->size();
        EXPECT_EQ(got[0]["amendedFrom"], 7080.0);
      }
    } else {
      EXPECT_EQ(s(gstInformationCases({bill}, matched)[0], "voucherNumber"), "") << "no row of the bill's number";
    }
  }
}

TEST(GstDecisionSurface, DuplicateFilingPicksTheLikestNumberAsAFullComparisonDoes) {
  // Many twins equally near in date, their numbers alike in varying degree: each bill must name the twin the
  // rule names when every twin's likeness is worked out (ties to the smaller number, then the earlier twin).
  std::mt19937 rng(17);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto number = [&] {
    static const char* alphabet = "AB12/-3";
    QString t;
    for (int k = 0, len = 2 + pick(6); k < len; ++k) t += QLatin1Char(alphabet[pick(7)]);
    return t;
  };
  for (int round = 0; round < 30; ++round) {
    std::vector<Json> actions, twins;
    for (int i = 0; i < 1 + pick(8); ++i) actions.push_back(portalRow(number(), QDate(2024, 6, 10).addDays(pick(3)).toString(Qt::ISODate)));
    for (int j = 0; j < 1 + pick(40); ++j) {
      Json m = matchedRow(number(), QDate(2024, 6, 10).addDays(pick(3)).toString(Qt::ISODate));
      m["bookDate"] = pick(4) ? m["portalDate"] : Json("");
      m["booksInvoiceNo"] = pick(3) ? json::fromQString(number()) : Json("");
      twins.push_back(std::move(m));
    }
    std::vector<int> want;
    for (const Json& a : actions) {
      const qint64 A = day(s(a, "portalDate"));
      const QString N = normalizeDocNo(s(a, "portalInvoiceNo"));
      int best = -1;
      std::tuple<qint64, qint64, double> bestKey;
      for (size_t j = 0; j < twins.size(); ++j) {
        const QString no = normalizeDocNo(s(twins[j], "portalInvoiceNo")), booksNo = normalizeDocNo(s(twins[j], "booksInvoiceNo"));
        if (no == N) continue;
        const qint64 bd = day(s(twins[j], "bookDate"));
        double sim = 0;
        for (const QString& x : {no, booksNo})
          if (!x.isEmpty()) sim = std::max(sim, gstPyRatio(N, x));
        const auto key = std::make_tuple(std::llabs(day(s(twins[j], "portalDate")) - A), bd == 0 ? 9999 : std::llabs(bd - A), -sim);
        if (best < 0 || key < bestKey ||
            (key == bestKey && s(twins[j], "portalInvoiceNo") < s(twins[size_t(best)], "portalInvoiceNo"))) {
          best = int(j);
          bestKey = key;
        }
      }
      want.push_back(best);
    }
    // The same answer whether the twins are held in a list or made one at a time (as the surface does).
    const auto held = gstDuplicateFiling(actions, twins);
    const auto made = gstDuplicateFiling(actions, twins.size(), [&](size_t j) { return twins.at(j); });
    for (const auto* got : {&held, &made}) {
      size_t k = 0;
      for (size_t i = 0; i < actions.size(); ++i) {
        if (want[i] < 0) continue;
        ASSERT_LT(k, got->size()) << round;
        EXPECT_EQ((*got)[k].actionIndex, int(i)) << round;
        EXPECT_EQ((*got)[k].twin, twins[size_t(want[i])]) << round << " bill " << i;
        ++k;
      }
      EXPECT_EQ(k, got->size()) << round;
    }
  }
}

TEST(GstDecisionSurface, MatchedRowTwinFieldsReadAsTheirMapGivesThem) {
  // The surface reads a twin's fields from the row in place of its map: every field must be what s() and n()
  // read from gstMatchedRow, for untidy GSTINs, texts outside ASCII (a lone surrogate among them), empty and
  // unreadable dates and amounts that need rounding.
  const QString lone = QString(QChar(0xD800)) + QStringLiteral("X-1");
  struct Case {
    QString gstin, portalNo, booksNo, portalDate, bookDate;
    double value, tax;
  };
  const std::vector<Case> cases{
      {QStringLiteral(" 27abcde1234f1z5 "), QStringLiteral("A-101"), QStringLiteral("A101"), QStringLiteral("2024-06-10"), QStringLiteral("20240611"), 11800.005, 1800.004},
      {QString(), QString(), QString(), QString(), QString(), 0, 0},
      {QStringLiteral("27ÄBCDE1234F1Z5"), QStringLiteral("Ä/7"), lone, QStringLiteral("10-06-2024"), QStringLiteral("not a date"), -5.555, std::nan("")},
      {G, lone, QString(), QStringLiteral("20240610"), QStringLiteral("2024-06-10"), 1e15 + 0.5, 0.125},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    GstBvpRow::Init init;
    init.gstin = c.gstin;
    init.portalInvoiceNo = c.portalNo;
    init.invoiceNo = c.booksNo;
    init.portalDate = c.portalDate;
    init.date = c.bookDate;
    init.portalValue = c.value;
    init.portalTax = c.tax;
    const GstBvpRow row(init);
    const Json m = gstMatchedRow(row);
    GstTwinFields f;
    gstMatchedRowTwinFields(row, f);
    EXPECT_EQ(f.gstin, s(m, "gstin")) << k;
    EXPECT_EQ(f.portalInvoiceNo, s(m, "portalInvoiceNo")) << k;
    EXPECT_EQ(f.booksInvoiceNo, s(m, "booksInvoiceNo")) << k;
    EXPECT_EQ(f.portalDate, s(m, "portalDate")) << k;
    EXPECT_EQ(f.bookDate, s(m, "bookDate")) << k;
    EXPECT_EQ(f.portalDate.isNull(), s(m, "portalDate").isNull()) << k;
    const double v = n(m, "portalValue"), t = n(m, "portalTax");
    EXPECT_TRUE(f.portalValue == v || (std::isnan(f.portalValue) && std::isnan(v))) << k;
    EXPECT_TRUE(f.portalTax == t || (std::isnan(f.portalTax) && std::isnan(t))) << k;
  }
}

TEST(GstDecisionSurface, DedupeAmbiguityAndOrder) {
  const Json p1 = portalRow("B-1", "2024-06-10"), p2 = portalRow("B-2", "2024-06-10", 5900, 900);
  Json book = Json::object();
  book["type"] = "Journal";
  book["vno"] = "J1";
  book["date"] = "20240610";
  book["value"] = 17700;
  book["gst"] = 2700;
  auto single = crCase({book}, "Strong candidate", "Single Tally voucher candidate", {p1}, "x", 80);
  auto many = crCase({book}, "Strong candidate", "Multiple portal bills -> one Tally voucher", {p1, p2}, "x", 70);
  auto payment = crCase({book}, "Needs careful check", "Payment evidence only - not a purchase match", {p2}, "x", 60);
  Json upper = portalRow("C-1", "2024-06-10");
  upper["supplier"] = "Zed";
  Json lower = portalRow("C-2", "2024-06-10");
  lower["supplier"] = "abc";
  auto dupA = crCase({}, "Needs careful check", "Possible duplicate portal filing", {lower}, "x", 70);
  auto dupB = crCase({}, "Needs careful check", "Possible duplicate portal filing", {upper}, "x", 70);
  auto note = crCase({book}, "Needs careful check", "Supplier note - is this the one?", {p1}, "x", 65);
  auto replaced = single;
  replaced["score"] = 81;
  const auto out = gstDedupeAndMarkAmbiguity({note, single, many, payment, dupA, dupB, replaced});
  ASSERT_EQ(out.size(), 6u);
  QStringList order;
  for (const Json& c : out) order << s(c, "kind") + u'/' + s(c, "portalSupplier") + u'/' + QString::number(c["score"].get<int>());
  EXPECT_EQ(order, (QStringList{"Possible duplicate portal filing/Zed/70", "Possible duplicate portal filing/abc/70",
                                "Single Tally voucher candidate/Acme Traders/81", "Multiple portal bills -> one Tally voucher/Acme Traders/70",
                                "Payment evidence only - not a purchase match/Acme Traders/60", "Supplier note - is this the one?/Acme Traders/65"}));
  EXPECT_EQ(s(out[2], "confidence"), "Ambiguous");
  EXPECT_EQ(s(out[2], "proposal"), "Review alternatives - do not confirm both");
  EXPECT_EQ(s(out[3], "confidence"), "Ambiguous");
  EXPECT_EQ(s(out[4], "confidence"), "Needs careful check");  // payment evidence is never marked

  Json broken = single;
  broken.erase("bookKeys");
  EXPECT_THROW(gstDedupeAndMarkAmbiguity({broken}), GstReconInternalError);
  broken = single;
  broken["score"] = "80";
  EXPECT_THROW(gstDedupeAndMarkAmbiguity({broken}), GstReconInternalError);
}

// Cases of one kind and score are put in order by supplier, then number, as texts by UTF-16 code unit: ASCII,
// other text (characters past U+FFFF sort before U+FF5E by code unit, after it by code point), a member that
// is not text, empty and missing ones, against a plain sort of the texts s() reads.
TEST(GstDecisionSurface, DedupeOrdersSuppliersAndNumbersAsTexts) {
  std::mt19937 rng(5);
  const std::vector<Json> texts{"Acme", "acme", "Acme Traders", "Zed", "", "\xC3\x89toile", "\xEF\xBD\x9E wave",
                                "\xF0\x9F\x98\x80 smile", Json(12), Json(nullptr), "A", "AB", "10", "9"};
  for (int round = 0; round < 40; ++round) {
    std::vector<Json> cases;
    for (int i = 0; i < 60; ++i) {
      Json c = Json::object();
      c["candidateId"] = "CR-" + std::to_string(i);
      c["kind"] = rng() % 2 ? "Possible duplicate portal filing" : "Single Tally voucher candidate";
      c["score"] = qint64(60 + rng() % 3);
      c["portalKeys"] = Json::array({"p" + std::to_string(i)});
      c["bookKeys"] = Json::array({"b" + std::to_string(i)});
      if (rng() % 8) c["portalSupplier"] = texts[rng() % texts.size()];
      if (rng() % 8) c["portalInvoiceNo"] = texts[rng() % texts.size()];
      cases.push_back(std::move(c));
    }
    std::vector<Json> want = cases;
    std::stable_sort(want.begin(), want.end(), [](const Json& a, const Json& b) {
      const int ra = s(a, "kind").startsWith("Possible") ? 0 : 2, rb = s(b, "kind").startsWith("Possible") ? 0 : 2;
      if (ra != rb) return ra < rb;
      if (a["score"] != b["score"]) return a["score"].get<qint64>() > b["score"].get<qint64>();
      if (s(a, "portalSupplier") != s(b, "portalSupplier")) return s(a, "portalSupplier") < s(b, "portalSupplier");
      return s(a, "portalInvoiceNo") < s(b, "portalInvoiceNo");
    });
    const auto got = gstDedupeAndMarkAmbiguity(std::move(cases));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(s(got[i], "candidateId"), s(want[i], "candidateId")) << round << " " << i;
  }
}

// Ids and keys that share all but their last characters (one GSTIN, numbers a digit apart), some repeated:
// the last case of an id takes the first one's place, and a competing case is ambiguous exactly when another
// competing case holds one of its keys, against a plain reading with maps.
TEST(GstDecisionSurface, DedupeGroupsIdsAndKeysThatDifferOnlyAtTheirEnd) {
  std::mt19937 rng(23);
  const std::vector<std::string> kinds{"Single Tally voucher candidate", "Multiple portal bills -> one Tally voucher",
                                       "Payment evidence only - not a purchase match", "Possible duplicate portal filing"};
  for (int round = 0; round < 60; ++round) {
    std::vector<Json> cases;
    const int n = 5 + int(rng() % 40);
    for (int i = 0; i < n; ++i) {
      Json c = Json::object();
      c["candidateId"] = "CR-ABCDEF0123456" + std::to_string(rng() % 12);
      c["kind"] = kinds[rng() % kinds.size()];
      c["score"] = qint64(rng() % 3);
      c["confidence"] = "Strong candidate";
      c["proposal"] = "Confirm";
      c["portalSupplier"] = "Acme";
      c["portalInvoiceNo"] = std::to_string(i);
      Json portal = Json::array(), book = Json::array();
      for (unsigned k = rng() % 3; k > 0; --k) portal.push_back("27ABCDE1234F1Z5|INV/2024-25/0000" + std::to_string(rng() % 9) + "|2024-06-01|100.00|18.00");
      for (unsigned k = rng() % 2 + 1; k > 0; --k) book.push_back("Purchase|V00000" + std::to_string(rng() % 9) + "|20240601|100.00|18.00");
      c["portalKeys"] = portal;
      c["bookKeys"] = book;
      c["at"] = i;
      cases.push_back(std::move(c));
    }
    // The plain reading: an id's first place and its last case.
    std::map<std::string, int> firstAt, lastAt;
    for (int i = 0; i < n; ++i) {
      const std::string id = cases[size_t(i)]["candidateId"];
      firstAt.try_emplace(id, i);
      lastAt[id] = i;
    }
    std::vector<Json> kept;
    for (int i = 0; i < n; ++i) {
      const std::string id = cases[size_t(i)]["candidateId"];
      if (firstAt[id] == i) kept.push_back(cases[size_t(lastAt[id])]);
    }
    auto competing = [](const Json& c) { const std::string k = c["kind"]; return k.rfind("Single", 0) == 0 || k.rfind("Multiple", 0) == 0; };
    std::map<std::string, int> holders;  // "p"/"b" + key -> competing cases holding it
    for (const Json& c : kept)
      if (competing(c)) {
        for (const Json& k : c["portalKeys"]) ++holders["p" + k.get<std::string>()];
        for (const Json& k : c["bookKeys"]) ++holders["b" + k.get<std::string>()];
      }
    std::map<int, bool> ambiguous;  // by "at"
    for (const Json& c : kept) {
      bool shared = false;
      if (competing(c)) {
        for (const Json& k : c["portalKeys"]) shared = shared || holders["p" + k.get<std::string>()] > 1;
        for (const Json& k : c["bookKeys"]) shared = shared || holders["b" + k.get<std::string>()] > 1;
      }
      ambiguous[c["at"].get<int>()] = shared;
    }
    const auto got = gstDedupeAndMarkAmbiguity(cases);
    ASSERT_EQ(got.size(), kept.size()) << round;
    std::set<int> seen;
    for (const Json& c : got) {
      const int at = c["at"].get<int>();
      seen.insert(at);
      ASSERT_TRUE(ambiguous.count(at)) << round << " " << at;
      EXPECT_EQ(s(c, "confidence") == "Ambiguous", ambiguous[at]) << round << " " << at;
    }
    EXPECT_EQ(seen.size(), kept.size()) << round;
  }
}

TEST(GstDecisionSurface, SingleVoucherEvidenceAndNoteSupersession) {
  Json bill = portalRow("INV-0012", "2024-06-10");
  Json exact = Json::object();
  exact["voucherType"] = "Purchase";
  exact["voucherNumber"] = "P7";
  exact["bookDate"] = "20240610";
  exact["booksValue"] = 11800;
  exact["booksGst"] = 1800;
  exact["gstin"] = json::fromQString(G);
  exact["supplier"] = "Acme Traders";
  exact["booksInvoiceNo"] = "INV12";
  const auto ev = crPairEvidence(bill, exact);
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->score, 100);
  EXPECT_TRUE(ev->reason.contains("invoice/reference agrees after formatting is removed"));
  Json other = exact;
  other["gstin"] = json::fromQString(H);
  other["voucherNumber"] = "P8";
  const auto conflict = crPairEvidence(bill, other);
  ASSERT_TRUE(conflict.has_value());
  EXPECT_TRUE(conflict->hardConflict);
  EXPECT_EQ(conflict->contradictions, QStringList{"different GSTIN/PAN"});
  Json near = exact;
  near["voucherNumber"] = "P9";
  near["booksInvoiceNo"] = "X-1";
  near["bookDate"] = "20240630";
  const auto r = gstSingleVoucherCases({bill}, {exact, near});
  ASSERT_GE(r.cases.size(), 1u);
  EXPECT_EQ(s(r.cases[0], "voucherNumber"), "P7");
  EXPECT_TRUE(r.portalKeys.contains(crPortalKey(bill)));
  const auto alone = gstSingleVoucherCases({bill}, {exact});
  EXPECT_EQ(s(alone.cases[0], "confidence"), "Strong candidate");
  EXPECT_TRUE(s(alone.cases[0], "reason").startsWith("Evidence score 100/100; no competing Tally voucher. same GSTIN;"));

  // Note supersession: reversed and re-issued.
  Json open = portalRow("OLD-1", "2024-04-10");
  Json note = Json::object();
  note["docType"] = "CN";
  note["supplierGstin"] = json::fromQString(G);
  note["docNo"] = "CN-9";
  note["docDate"] = "12-04-2024";
  note["invoiceValue"] = 11800;
  note["totalTax"] = 1800;
  const auto evs = gstNoteSupersession({open}, {matchedRow("NEW-1", "2024-04-15")}, {note});
  ASSERT_EQ(evs.size(), 1u);
  EXPECT_TRUE(evs[0].sentence.startsWith("The supplier filed credit note CN-9 on 2024-04-12 for the same value and the same tax as this bill, 2 days "
                                         "after it, and invoice NEW-1 for the same amount on 2024-04-15 - which IS in your books as Purchase M1 dated "
                                         "2024-04-15."));
  ASSERT_TRUE(evs[0].replacement.has_value());
  const auto lone = gstNoteSupersession({open}, {}, {note});
  EXPECT_TRUE(lone[0].sentence.contains("No other document from this supplier carries this amount, so the note can only refer to this bill."));
  // The replacement window ends 30 days after the note: a day later the invoice is only another document.
  const auto day30 = gstNoteSupersession({open}, {matchedRow("NEW-30", "2024-05-12")}, {note});
  ASSERT_EQ(day30.size(), 1u);
  ASSERT_TRUE(day30[0].replacement.has_value());
  EXPECT_FALSE(day30[0].sentence.contains(" other document"));
  const auto day31 = gstNoteSupersession({open}, {matchedRow("NEW-31", "2024-05-13")}, {note});
  ASSERT_EQ(day31.size(), 1u);
  EXPECT_FALSE(day31[0].replacement.has_value());
  EXPECT_TRUE(day31[0].sentence.contains("No replacement invoice for the same amount was filed within 30 days."));
  EXPECT_TRUE(day31[0].sentence.contains(" This supplier filed 1 other document for the same amount in this year"));
  // One credit note explains one document: the first open document in order takes it, the second gets none.
  const auto twice = gstNoteSupersession({open, portalRow("OLD-2", "2024-04-10")}, {}, {note});
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0].portalInvoiceNo, "OLD-1");
  EXPECT_EQ(twice[0].index, 0);
  // A second note of the same amount explains the second document.
  Json note2 = note;
  note2["docNo"] = "CN-10";
  const auto both = gstNoteSupersession({open, portalRow("OLD-2", "2024-04-10")}, {}, {note, note2});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[1].sentence.startsWith("The supplier filed credit note CN-10 "));
  EXPECT_EQ(nsIso("20240410"), "2024-04-10");
  EXPECT_EQ(nsIso("10-04-2024"), "2024-04-10");
  EXPECT_EQ(nsIso("10/04/2024"), "");
}

namespace {
Json creditNote(const char* no, const char* date, double value = 11800, double tax = 1800, const QString& gstin = G) {
  Json n = Json::object();
  n["docType"] = "CN";
  n["supplierGstin"] = json::fromQString(gstin);
  n["docNo"] = no;
  n["docDate"] = date;
  n["invoiceValue"] = value;
  n["totalTax"] = tax;
  return n;
}
// The same lists with many notes, vouchers or rows around the given ones, before and after: of other GSTINs at
// the same value and day, and of the same GSTIN at other values or before the bill. They must change nothing.
template <class Make>
std::vector<Json> amongMany(const std::vector<Json>& given, const Make& make) {
  std::vector<Json> out;
  for (int i = 0; i < 300; ++i) out.push_back(make(i));
  out.insert(out.end(), given.begin(), given.end());
  for (int i = 300; i < 600; ++i) out.push_back(make(i));
  return out;
}
}  // namespace

TEST(GstDecisionSurface, NoteSupersessionReadsTheNotesAndRowsOfTheBillsGstinOnly) {
  // Bill B-1 of 11800 (tax 1800) on 2024-04-10: value within 2.00, tax within 0.18, on or after the bill, the
  // nearest first and the first listed on a tie; the GSTIN read trimmed and in capitals, from either key.
  const Json bill = portalRow("B-1", "2024-04-10");
  Json spaced = creditNote("N1", "12-04-2024");
  spaced.erase("supplierGstin");
  spaced["gstin"] = " 27abcde1234f1z5 ";
  Json iso = creditNote("N1", "30-04-2024");
  iso["docDateIso"] = "2024-04-11";
  Json lower = creditNote("N1", "12-04-2024");
  lower["docType"] = " cn ";
  Json debit = creditNote("N1", "12-04-2024");
  debit["docType"] = "DN";
  struct Case {
    std::vector<Json> notes;
    const char* taken;  // "" for none
    const char* after;
  };
  const std::vector<Case> cases{
      {{creditNote("N1", "12-04-2024", 11802)}, "N1", ", 2 days after it"},
      {{creditNote("N1", "12-04-2024", 11798, 1800.1)}, "N1", ", 2 days after it"},
      {{creditNote("N1", "12-04-2024", 11802.5)}, "", ""},
      {{creditNote("N1", "12-04-2024", 11800, 1800.5)}, "", ""},
      {{creditNote("N1", "10-04-2024")}, "N1", ", the same day"},
      {{creditNote("N1", "09-04-2024")}, "", ""},
      {{creditNote("N1", "15-04-2024"), creditNote("N2", "12-04-2024"), creditNote("N3", "12-04-2024")}, "N2", ", 2 days after it"},
      {{creditNote("N1", "09-04-2024"), creditNote("N2", "20-04-2024", 11801)}, "N2", ", 10 days after it"},
      {{creditNote("N1", "12-04-2024", 11801.5), creditNote("N2", "12-04-2024", 11798.5)}, "N1", ", 2 days after it"},
      {{spaced}, "N1", ", 2 days after it"},
      {{iso}, "N1", ", 1 day after it"},
      {{lower}, "N1", ", 2 days after it"},
      {{debit}, "", ""},
      {{creditNote("N1", "12-04-2024", 11800, 1800, H)}, "", ""},
  };
  const auto crowd = [](int i) {
    return i % 3 == 0   ? creditNote("X", "10-04-2024", 11800, 1800, H)
           : i % 3 == 1 ? creditNote("Y", "12-04-2024", 11900 + i)
                        : creditNote("Z", "01-04-2024");
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (const auto& notes : {cases[i].notes, amongMany(cases[i].notes, crowd)}) {
      const auto got = gstNoteSupersession({bill}, {}, notes);
      if (!*cases[i].taken) {
        EXPECT_TRUE(got.empty()) << i << " of " << notes.size();
        continue;
      }
      ASSERT_EQ(got.size(), 1u) << i << " of " << notes.size();
      EXPECT_TRUE(got[0].sentence.startsWith(QStringLiteral("The supplier filed credit note %1 on ").arg(cases[i].taken))) << i << " " << got[0].sentence.toStdString();
      EXPECT_TRUE(got[0].sentence.contains(QString::fromLatin1(cases[i].after))) << i << " " << got[0].sentence.toStdString();
    }

  // Each note is taken once, in bill order: the second bill takes the next nearest.
  const auto two = gstNoteSupersession({bill, portalRow("B-2", "2024-04-10")}, {},
                                       amongMany({creditNote("N1", "15-04-2024"), creditNote("N2", "11-04-2024")}, crowd));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].sentence.startsWith("The supplier filed credit note N2 ")) << two[0].sentence.toStdString();
  EXPECT_TRUE(two[1].sentence.startsWith("The supplier filed credit note N1 ")) << two[1].sentence.toStdString();

  // The other documents: matched rows of the GSTIN (their own, or the portal's when it differs, counted once),
  // another number, within tolerance; the replacement is the nearest within 30 days of the note, then the
  // smaller number.
  const auto row = [](const char* no, const char* date, double value = 11800, const QString& own = G, const QString& portal = G) {
    Json m = matchedRow(QString::fromLatin1(no), QString::fromLatin1(date), value);
    m["gstin"] = json::fromQString(own);
    m["portalGstin"] = json::fromQString(portal);
    m["voucherNumber"] = json::fromQString(QStringLiteral("V") + QString::fromLatin1(no));
    return m;
  };
  struct Rows {
    std::vector<Json> matched;
    const char* replacement;  // "" for none
    int others;
  };
  const std::vector<Rows> rowCases{
      {{row("R-2", "2024-04-20"), row("R-1", "2024-04-20")}, "R-1", 1},
      {{row("R-1", "2024-04-25"), row("R-2", "2024-04-20")}, "R-2", 1},
      {{row("R-1", "2024-04-11")}, "", 1},
      {{row("B-1", "2024-04-20"), row("R-1", "2024-05-12", 11802)}, "R-1", 0},
      {{row("R-1", "2024-04-20", 11802.5)}, "", 0},
      {{row("R-1", "2024-04-20", 11800, H, QStringLiteral(" 27abcde1234f1z5 "))}, "R-1", 0},
      {{row("R-1", "2024-04-20", 11800, G, H), row("R-2", "2024-05-13")}, "R-1", 1},
      {{row("R-1", "2024-04-20", 11800, H, H)}, "", 0},
  };
  const auto crowdRows = [&](int i) {
    return i % 2 ? row("X", "2024-04-12", 11800, H, H) : row("Y", "2024-04-12", 12000 + i);
  };
  for (std::size_t i = 0; i < rowCases.size(); ++i)
    for (const auto& matched : {rowCases[i].matched, amongMany(rowCases[i].matched, crowdRows)}) {
      const auto got = gstNoteSupersession({bill}, matched, {creditNote("N1", "12-04-2024")});
      ASSERT_EQ(got.size(), 1u) << i;
      const QString& said = got[0].sentence;
      if (*rowCases[i].replacement) {
        ASSERT_TRUE(got[0].replacement.has_value()) << i;
        EXPECT_EQ(s(*got[0].replacement, "voucherNumber"), QStringLiteral("V") + QString::fromLatin1(rowCases[i].replacement)) << i;
        EXPECT_TRUE(said.contains(QStringLiteral(", and invoice %1 for the same amount").arg(rowCases[i].replacement))) << i;
      } else {
        EXPECT_FALSE(got[0].replacement.has_value()) << i;
      }
      const QString others = rowCases[i].others == 0 ? QString()
                             : QStringLiteral(" This supplier filed %1 other document%2 ").arg(rowCases[i].others).arg(rowCases[i].others == 1 ? "" : "s");
      EXPECT_EQ(said.contains(QStringLiteral(" This supplier filed ")), rowCases[i].others > 0) << i << " " << said.toStdString();
      if (!others.isEmpty()) EXPECT_TRUE(said.contains(others)) << i << " " << said.toStdString();
    }
}

TEST(GstDecisionSurface, NoteCasesReadTheVouchersOfTheNotesGstinInTheirOrder) {
  // Unlinked note CN-7 of 590 on 2024-09-01: vouchers of its GSTIN (trimmed, in capitals) within 1.00 and 7 days
  // either side, in their order; one with the note's number (normalised) at its value means it is in the books.
  const Json note = creditNote("CN-7", "2024-09-01", -590, -90);
  const auto voucher = [](const char* vno, const char* ref, const char* date, double value = 590, const QString& gstin = G) {
    return Json{{"type", "Debit Note"}, {"vno", vno}, {"ref", ref}, {"date", date}, {"value", value},
                {"gst", 90.0}, {"gstin", gstin.toStdString()}, {"party", "Acme Traders"}};
  };
  struct Case {
    std::vector<Json> vouchers;
    const char* named;  // "" for no case
  };
  const std::vector<Case> cases{
      {{voucher("DN1", "X", "20240903")}, "DN1"},
      {{voucher("DN1", "X", "20240903", 591)}, "DN1"},
      {{voucher("DN1", "X", "20240903", 591.5)}, ""},
      {{voucher("DN1", "X", "20240908")}, "DN1"},
      {{voucher("DN1", "X", "20240825")}, "DN1"},
      {{voucher("DN1", "X", "20240909")}, ""},
      {{voucher("DN1", "X", "20240903", 590, QStringLiteral(" 27abcde1234f1z5 "))}, "DN1"},
      {{voucher("DN1", "X", "20240903", 590, H)}, ""},
      {{voucher("DN2", "X", "20240905"), voucher("DN1", "Y", "20240830", 589.5)}, "DN2 + DN1"},
      {{voucher("DN2", "X", "20240905"), voucher("DN1", "CN/0007", "20241201", 590.5)}, ""},
      {{voucher("DN2", "X", "20240905"), voucher("DN1", "CN/0007", "20241201", 592)}, "DN2"},
      {{voucher("DN2", "X", "20240905"), voucher("DN1", "CN/0007", "20240901", 590, H)}, "DN2"},
  };
  const auto crowd = [&](int i) {
    return i % 2 ? voucher("O", "CN-7", "20240901", 590, H) : voucher("F", "Z", "20240901", 700 + i);
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (const auto& vouchers : {cases[i].vouchers, amongMany(cases[i].vouchers, crowd)}) {
      const auto got = gstNoteCases(vouchers, {note});
      if (!*cases[i].named) {
        EXPECT_TRUE(got.empty()) << i << " of " << vouchers.size();
        continue;
      }
      ASSERT_EQ(got.size(), 1u) << i << " of " << vouchers.size();
      EXPECT_EQ(s(got[0], "voucherNumber"), QString::fromLatin1(cases[i].named)) << i;
      EXPECT_EQ(s(got[0], "portalInvoiceNo"), "CN-7");
    }
  Json linked = note;
  linked["linkedInvoiceNo"] = "B-1";
  EXPECT_TRUE(gstNoteCases({voucher("DN1", "X", "20240903")}, {linked}).empty());
}

// The family's candidate search must raise a voucher exactly when the full pair evidence passes it, with the same
// score: random bills and vouchers near each other on every reading (identity, name, reference, money, date).
TEST(GstDecisionSurface, SingleVoucherSearchAgreesWithPairEvidence) {
  std::mt19937 rng(20240610);
  auto pick = [&](std::initializer_list<const char*> xs) { return QString::fromUtf8(xs.begin()[rng() % xs.size()]); };
  const auto gstins = {"27ABCDE1234F1Z5", "27ABCDE1234F2Z4", "27PQRST6789K1Z2", "", " 27abcde1234f1z5 "};
  const auto numbers = {"INV-0012", "INV/24-25/0012", "INV-OO12", "INV-0021", "INV-0013", "12", "ACME-INV-0012-X", "INV-00123", "ACME-INV-0012-77", ""};
  int passed = 0, pairs = 0;
  for (int i = 0; i < 4000; ++i) {
    const double tax = std::vector<double>{1800, 1799.5, 1790, 900}[rng() % 4];
    const double value = std::vector<double>{11800, 11800, 11805, 11830, 12100, 30000}[rng() % 6];
    Json bill = portalRow(pick(numbers), pick({"2024-06-10", "2024-06-03", "2024-06-28", "2024-07-09", "2024-10-20", "2024-13-40"}), value, tax,
                          pick(gstins));
    bill["supplier"] = json::fromQString(pick({"Acme Traders", "Acme Trading Co", "Zenith Steel", "ACME TRADERS PVT LTD", ""}));
    Json v = Json::object();
    v["voucherType"] = json::fromQString(pick({"Purchase", "Journal", "Payment", "Receipt"}));
    v["voucherNumber"] = "P" + std::to_string(i);
    v["bookDate"] = json::fromQString(pick({"20240610", "20240611", "20240616", "20240624", "20240705", "20240901", "20241201", "2024-06-10"}));
    v["booksValue"] = std::vector<double>{11800, 11800, 11800.4, 11810, 11850, 12300, 20000}[rng() % 7];
    v["booksGst"] = std::vector<double>{1800, 1800.5, 1795, 1785, 1700}[rng() % 5];
    v["gstin"] = json::fromQString(pick(gstins));
    v["supplier"] = json::fromQString(pick({"Acme Traders", "Acme Trading", "Zenith Steel", "HDFC Bank", "Cash", "Acmee Traders"}));
    v["booksInvoiceNo"] = json::fromQString(pick(numbers));
    v["narration"] = json::fromQString(pick({"", "being goods received vide INV-0012", "bill INV/24-25/0021 dated"}));
    if (rng() % 4 == 0) v["billRefs"] = json::fromQString(pick(numbers) + u'|' + pick(numbers));
    const auto ev = crPairEvidence(bill, v);
    const auto found = gstSingleVoucherCases({bill}, {v});
    ++pairs;
    ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << bill.dump() << "\n" << v.dump();
    if (ev) {
      ++passed;
      const Json& c = found.cases[0];
      EXPECT_EQ(c.at("score").get<int>(), ev->score) << bill.dump() << "\n" << v.dump();
      // The search's sentences are the pair evidence's, read from what it held of the voucher.
      QString reason = QStringLiteral("Evidence score %1/100; no competing Tally voucher. ").arg(ev->score) + ev->reason;
      if (!ev->contradictions.isEmpty()) reason += QStringLiteral(" Contradictions: ") + ev->contradictions.join(QStringLiteral(", ")) + u'.';
      EXPECT_EQ(s(c, "reason"), reason) << bill.dump() << "\n" << v.dump();
      EXPECT_EQ(s(c, "evidenceGroups"), ev->groups.join(QStringLiteral(", "))) << bill.dump() << "\n" << v.dump();
    }
  }
  // Both outcomes are well represented, so the agreement means something.
  EXPECT_GT(passed, pairs / 20);
  EXPECT_LT(passed, pairs - pairs / 20);
}

// Many bills against many vouchers of a few suppliers, numbers a character or two apart: each bill's best case
// must be the best voucher the pair evidence passes, and the bills read together exactly as each read alone.
TEST(GstDecisionSurface, SingleVoucherSearchFindsTheBestOfManyVouchers) {
  std::mt19937 rng(20241107);
  auto pick = [&](std::initializer_list<const char*> xs) { return QString::fromUtf8(xs.begin()[rng() % xs.size()]); };
  const auto gstins = {"27ABCDE1234F1Z5", "27ABCDE1234F2Z4", "27PQRST6789K1Z2", ""};
  // The bills' numbers mostly read a visual character, two swapped characters or one typed character away from
  // the vouchers' ones.
  const auto numbers = {"INV/24-25/0O123", "INV/24-25/00132", "INV/24-25/00124", "INV/24-25/10123", "88-4471", "B8-4417", "INV/24-25/00123", ""};
  const auto references = {"INV/24-25/00123", "B8-4471", "4471", "INV/24-25/00123-A", ""};
  const auto dates = {"2024-06-01", "2024-06-03", "2024-06-14", "2024-06-29", "2024-07-20", "2024-09-30", "2025-01-20", "2025-03-10"};
  std::vector<Json> bills, vouchers;
  for (int i = 0; i < 120; ++i) {
    const double tax = std::vector<double>{1800, 1799.5, 900, 2400}[rng() % 4];
    Json bill = portalRow(pick(numbers), pick(dates), std::round(tax * 118 / 18 * 100) / 100, tax, pick(gstins));
    bill["supplier"] = json::fromQString(pick({"Acme Traders", "Zenith Steel", "Acme Trading Co"}));
    bills.push_back(std::move(bill));
  }
  for (int i = 0; i < 160; ++i) {
    Json v = Json::object();
    v["voucherType"] = json::fromQString(pick({"Purchase", "Journal", "Payment"}));
    v["voucherNumber"] = "P" + std::to_string(i);
    v["bookDate"] = json::fromQString(pick({"20240601", "20240602", "20240615", "20240628", "20240725", "20241001"}));
    // Mostly totals and GST no bill has, so the references and the dates carry most pairs.
    v["booksValue"] = std::vector<double>{11800, 7777, 20000, 3000, 4321}[rng() % 5];
    v["booksGst"] = std::vector<double>{1800, 1234, 333, 1500}[rng() % 4];
    v["gstin"] = json::fromQString(pick(gstins));
    v["supplier"] = json::fromQString(pick({"Acme Traders", "Zenith Steel", "HDFC Bank", "Acmee Traders"}));
    v["booksInvoiceNo"] = json::fromQString(pick(references));
    v["narration"] = json::fromQString(pick({"", "", "goods vide INV/24-25/00123", "bill B8-4471 dated"}));
    if (rng() % 5 == 0) v["billRefs"] = json::fromQString(pick(references) + u'|' + pick(references));
    vouchers.push_back(std::move(v));
  }
  std::string alone;
  int withCase = 0;
  for (const Json& bill : bills) {
    std::optional<int> best;
    for (const Json& v : vouchers)
      if (const auto ev = crPairEvidence(bill, v); ev && (!best || ev->score > *best)) best = ev->score;
    const auto r = gstSingleVoucherCases({bill}, vouchers);
    ASSERT_EQ(r.cases.empty(), !best) << bill.dump();
    if (!best) continue;
    ++withCase;
    EXPECT_EQ(r.cases[0].at("score").get<int>(), *best) << bill.dump();
    for (const Json& c : r.cases) alone += c.dump() + '\n';
  }
  std::string together;
  for (const Json& c : gstSingleVoucherCases(bills, vouchers).cases) together += c.dump() + '\n';
  EXPECT_EQ(together, alone);
  EXPECT_GT(withCase, 10);
}

namespace {
// Equal kinds all the way down: dump() prints a signed and an unsigned whole number alike.
bool sameKinds(const Json& a, const Json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !sameKinds(*x, *y)) return false;
  } else if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameKinds(a[i], b[i])) return false;
  }
  return true;
}

// What gstDecisionCases must give: each family over the rows as they are, in the order the families run.
// Voucher i of a random year: its type, day, value, GST, GSTIN (of `gstins`), supplier and a bill number of
// `numbers` kinds, drawn in that order.
Json randomVoucher(std::mt19937& rng, int i, const QStringList& gstins, const std::vector<const char*>& suppliers,
                   int numbers) {
  Json v = Json::object();
  v["voucherType"] = std::vector<const char*>{"Purchase", "Journal", "Payment"}[rng() % 3];
  v["voucherNumber"] = "V" + std::to_string(i);
  v["bookDate"] = std::vector<const char*>{"20240601", "20240602", "20240615", "20240701"}[rng() % 4];
  v["booksValue"] = std::vector<double>{11800, 11799.5, 23600, 5900}[rng() % 4];
  v["booksGst"] = std::vector<double>{1800, 900, 3600, 1234.5}[rng() % 4];
  v["gstin"] = json::fromQString(gstins[int(rng() % std::uint32_t(gstins.size()))]);
  v["supplier"] = suppliers[rng() % suppliers.size()];
  v["booksInvoiceNo"] = "INV-" + std::to_string(100 + int(rng() % std::uint32_t(numbers)));
  return v;
}

std::vector<Json> familiesInOrder(const std::vector<Json>& bills, const std::vector<Json>& vouchers, size_t& singleCount) {
  const auto single = gstSingleVoucherCases(bills, vouchers);
  singleCount = single.cases.size();
  std::vector<Json> want = gstInformationCases(bills, {});
  for (const Json& c : single.cases) want.push_back(c);
  for (Json& c : gstManyPortalsOneBookCases(bills, vouchers)) want.push_back(std::move(c));
  for (Json& c : gstCrossSupplierCases(bills, vouchers)) want.push_back(std::move(c));
  for (Json& c : gstGstOnlyPostingCases(bills, std::vector<Json>(want), vouchers)) want.push_back(std::move(c));
  for (Json& c : gstPaymentEvidenceCases(bills, single.portalKeys, vouchers)) want.push_back(std::move(c));
  return gstDedupeAndMarkAmbiguity(std::move(want));
}

void expectSameCases(const std::vector<Json>& got, const std::vector<Json>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].dump(), want[i].dump()) << i;
    EXPECT_TRUE(sameKinds(got[i], want[i])) << i;
  }
}
}  // namespace

// The surface keeps the single-voucher cases packed while the later families run and reads the bills in
// place: every case must come back as the families made it, in their order, each member of the same kind.
TEST(GstDecisionSurface, CasesComeBackAsTheFamiliesMadeThem) {
  std::mt19937 rng(7);
  const QStringList gstins{"27ABCDE1234F1Z5", "27ABCDE1234F2Z4", "", "29LMNOP4321Q1Z9"};
  const QStringList dates{"2024-06-01", "2024-06-02", "2024-06-15", "2024-07-01"};
  std::vector<Json> bills, vouchers;
  for (int i = 0; i < 60; ++i) {
    const double tax = std::vector<double>{1800, 0, 900, 1234.5}[rng() % 4];
    const QString& date = dates[int(rng() % 4)];
    bills.push_back(portalRow(QStringLiteral("INV-%1").arg(100 + i % 25), date, 11800 - 0.5 * (i % 3), tax,
                              gstins[int(rng() % 4)]));
  }
  for (int i = 0; i < 40; ++i) {
    vouchers.push_back(randomVoucher(rng, i, gstins, {"Acme Traders", "HDFC Bank", "Zenith Steel"}, 30));
  }
  size_t singleCount = 0;
  const auto want = familiesInOrder(bills, vouchers, singleCount);
  const auto got = gstDecisionCases(bills, {}, {}, {}, vouchers);
  expectSameCases(got, want);
  EXPECT_GE(singleCount, 10u);
  EXPECT_TRUE(got[0]["score"].is_number_integer() && !got[0]["score"].is_number_unsigned());
}

// The held single-voucher cases are put in order and marked before their rows are made: random years whose
// bills repeat (one key, so one id: the later case takes the earlier's place), share vouchers (ambiguous),
// name suppliers out of ASCII or alike but for case, and meet other families' cases on the same keys, must
// give what the families' rows through the dedupe give.
TEST(GstDecisionSurface, HeldCasesOrderedAndMarkedAsTheirRows) {
  std::mt19937 rng(31);
  const QStringList gstins{"27ABCDE1234F1Z5", "27ABCDE1234F2Z4", "", "29LMNOP4321Q1Z9"};
  const QStringList dates{"2024-06-01", "2024-06-02", "2024-06-15", "2024-07-01"};
  const std::vector<const char*> suppliers{"Acme Traders", "acme traders", "\xC3\x89toile", "Zed", "", "\xF0\x9F\x98\x80 Co", "12"};
  size_t held = 0, ambiguous = 0, replaced = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<Json> bills, vouchers;
    const int nBills = 10 + int(rng() % 40), nVouchers = 5 + int(rng() % 30);
    for (int i = 0; i < nBills; ++i) {
      if (i > 0 && rng() % 6 == 0) {  // the same bill again
        bills.push_back(bills[rng() % bills.size()]);
        continue;
      }
      const double tax = std::vector<double>{1800, 900, 1234.5, 0}[rng() % 4];
      Json p = portalRow(QStringLiteral("INV-%1").arg(100 + int(rng() % 12)), dates[int(rng() % 4)], 11800 - 0.5 * double(rng() % 3), tax,
                         gstins[int(rng() % 4)]);
      p["supplier"] = suppliers[rng() % suppliers.size()];
      bills.push_back(std::move(p));
    }
    for (int i = 0; i < nVouchers; ++i) {
      vouchers.push_back(randomVoucher(rng, i, gstins, {"Acme Traders", "HDFC Bank", "\xC3\x89toile"}, 14));
    }
    size_t singleCount = 0;
    const auto want = familiesInOrder(bills, vouchers, singleCount);
    const auto got = gstDecisionCases(bills, {}, {}, {}, vouchers);
    expectSameCases(got, want);
    if (::testing::Test::HasFailure()) FAIL() << "round " << round;
    held += singleCount;
    std::set<std::string> ids;
    for (const Json& c : want) {
      if (s(c, "kind") != "Single Tally voucher candidate") continue;
      ambiguous += s(c, "confidence") == "Ambiguous";
      ids.insert(c["candidateId"].get<std::string>());
    }
    replaced += singleCount - ids.size();
  }
  // The years raise what the test is about.
  EXPECT_GT(held, 200u);
  EXPECT_GT(ambiguous, 50u);
  EXPECT_GT(replaced, 5u);
}

// A single-voucher case's bill side is written from the readings the evidence took of the bill: every member
// crCaseAt writes must be the same, for bills whose filed value is off their taxable value plus tax, whose
// GSTIN is padded or lower-case, or whose supplier and number are out of ASCII.
TEST(GstDecisionSurface, SingleVoucherCaseWritesTheBillAsItsRow) {
  std::mt19937 rng(13);
  const std::vector<const char*> gstins{"27ABCDE1234F1Z5", " 27abcde1234f1z5 ", "29LMNOP4321Q1Z9"};
  size_t read = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<Json> bills, vouchers;
    for (int i = 0; i < 12; ++i) {
      const QString no = (i % 4 == 0 ? QString::fromUtf8("F\xC3\xA4-%1") : QStringLiteral("INV/%1")).arg(100 + i);
      Json p = portalRow(no, "2024-06-10", 11800, 1800, QString::fromLatin1(gstins[rng() % gstins.size()]));
      p["supplier"] = i % 3 ? "Acme Traders" : "Acme \xC3\x89toile";
      p["portalTaxable"] = 10000.0 + std::vector<double>{0, 150, -35.5}[rng() % 3];
      bills.push_back(std::move(p));
      Json v = Json::object();
      v["voucherType"] = "Purchase";
      v["voucherNumber"] = "V" + std::to_string(i);
      v["bookDate"] = "20240610";
      v["booksValue"] = 11800.0;
      v["booksGst"] = 1800.0;
      v["gstin"] = "27ABCDE1234F1Z5";
      v["supplier"] = "Acme Traders";
      v["booksInvoiceNo"] = json::fromQString(no);
      vouchers.push_back(std::move(v));
    }
    for (const Json& c : gstSingleVoucherCases(bills, vouchers).cases) {
      const auto bill = std::find_if(bills.begin(), bills.end(), [&](const Json& p) { return s(p, "portalInvoiceNo") == s(c, "portalInvoiceNo"); });
      const auto book = std::find_if(vouchers.begin(), vouchers.end(), [&](const Json& v) { return s(v, "voucherNumber") == s(c, "voucherNumber"); });
      ASSERT_TRUE(bill != bills.end() && book != vouchers.end());
      const Json want = crCaseAt({&*book}, s(c, "confidence"), s(c, "kind"), {&*bill}, s(c, "proposal"), c["score"].get<qint64>());
      for (const auto& [key, value] : want.items()) EXPECT_EQ(c[key], value) << round << " " << key;
      ++read;
    }
  }
  EXPECT_GE(read, 100u);
}

// A supplier stored as text and one read as text from another member ("12" and 12) are the same text to the
// order: cases of one kind and score keep their order between them and sort by number.
TEST(GstDecisionSurface, DedupeOrdersSuppliersStoredApartAsOneText) {
  std::mt19937 rng(9);
  const std::vector<Json> texts{"12", Json(12), "", Json(nullptr), "\xC3\x89", "A", Json(true), "true"};
  for (int round = 0; round < 30; ++round) {
    std::vector<Json> cases;
    for (int i = 0; i < 40; ++i) {
      Json c = Json::object();
      c["candidateId"] = "CR-" + std::to_string(i);
      c["kind"] = "Single Tally voucher candidate";
      c["score"] = qint64(60 + rng() % 2);
      c["portalKeys"] = Json::array({"p" + std::to_string(i)});
      c["bookKeys"] = Json::array({"b" + std::to_string(i)});
      if (rng() % 6) c["portalSupplier"] = texts[rng() % texts.size()];
      c["portalInvoiceNo"] = std::to_string(rng() % 5);
      cases.push_back(std::move(c));
    }
    std::vector<Json> want = cases;
    std::stable_sort(want.begin(), want.end(), [](const Json& a, const Json& b) {
      if (a["score"] != b["score"]) return a["score"].get<qint64>() > b["score"].get<qint64>();
      if (s(a, "portalSupplier") != s(b, "portalSupplier")) return s(a, "portalSupplier") < s(b, "portalSupplier");
      return s(a, "portalInvoiceNo") < s(b, "portalInvoiceNo");
    });
    const auto got = gstDedupeAndMarkAmbiguity(std::move(cases));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(s(got[i], "candidateId"), s(want[i], "candidateId")) << round << " " << i;
  }
}

// A one-bill, one-voucher case from its sides read once must be crCaseAt's row byte for byte, member kinds
// included, and its id the identity document's: random rows with texts out of ASCII, quotes and escapes, a
// -0 amount, either books key set, a date written either way, bill references, members missing.
TEST(GstDecisionSurface, PairCaseFromItsSidesIsTheCaseRow) {
  std::mt19937 rng(11);
  auto pick = [&](std::initializer_list<const char*> from) { return QString::fromUtf8(from.begin()[rng() % from.size()]); };
  auto money = [&] {
    const double v[] = {11800, 11799.995, -0.0, 0.0, 1234.565, 2.5e-3, 1e15 + 0.5, 99.994999};
    return v[rng() % 8];
  };
  const CrCaseKind kinds[] = {{QStringLiteral("Single Tally voucher candidate"), QStringLiteral("Confirm Match after checking voucher")},
                              {QString::fromUtf8("Kind \"q\" \\ é 漢"), QString::fromUtf8("Propose ü")}};
  for (int i = 0; i < 400; ++i) {
    Json p = Json::object();
    if (rng() % 8) p["gstin"] = json::fromQString(pick({" 27abcde1234f1z5 ", "27ABCDE1234F1Z5", "", "29lmnop4321q1z9"}));
    if (rng() % 8) p["supplier"] = json::fromQString(pick({"Acme Traders", "Zénith \"Steel\"", "", "漢字 Ltd\\"}));
    p["portalInvoiceNo"] = json::fromQString(pick({"INV/2024-25/0011", "gst-11", "", "Fä-7\t", "😀12"}));
    p["portalDate"] = json::fromQString(pick({"2024-06-01", "", "01-06-2024"}));
    for (const char* k : {"portalValue", "portalTaxable", "portalTax"})
      if (rng() % 6) p[k] = money();
    if (rng() % 5 == 0) p["portalValue"] = "11800.00";
    Json b = Json::object();
    const bool shortKeys = rng() % 2;
    b[shortKeys ? "type" : "voucherType"] = json::fromQString(pick({"Purchase", "Journal", "", "Pür"}));
    b[shortKeys ? "vno" : "voucherNumber"] = json::fromQString(pick({"V1", "", "ü/7", "\"9\""}));
    b[shortKeys ? "date" : "bookDate"] = json::fromQString(pick({"20240601", "2024-06-01", "", "2024060"}));
    b[shortKeys ? "value" : "booksValue"] = money();
    if (rng() % 6) b[shortKeys ? "gst" : "booksGst"] = money();
    b[shortKeys ? "party" : "supplier"] = json::fromQString(pick({"Acme Traders", "", "Bänk"}));
    if (rng() % 2) b[shortKeys ? "ref" : "booksInvoiceNo"] = json::fromQString(pick({"INV-11", "", "Rü 5"}));
    if (rng() % 3 == 0) b["billReferences"] = Json::array({"A-1", json::fromQString(QString::fromUtf8("B-é"))});
    const CrCaseKind& kind = kinds[rng() % 2];
    const QString kindText = json::toQString(kind.kind), proposal = json::toQString(kind.proposal);
    const QString confidence = pick({"Strong candidate", "Ambiguous", "Needs careful check"});
    const qint64 score = qint64(rng() % 130) - 10;
    const Json want = crCaseAt({&b}, confidence, kindText, {&p}, proposal, score);
    const CrCaseBookSide book = CrCaseBookSide::of(b);
    QString portalKey;
    const CrCasePortalSide bill = CrCasePortalSide::of(p, &portalKey);
    EXPECT_EQ(portalKey, crPortalKey(p)) << i;
    const std::string id = crPairCaseId(book, kind, bill);
    EXPECT_EQ(id, json::toStd(gstPyCandidateId({crBookKey(b)}, kindText, {json::toQString(json::toStd(crPortalKey(p)))}))) << i;
    const Json got = crPairCase(book, json::toStd(confidence), kind, bill, score, id);
    EXPECT_EQ(got.dump(), want.dump()) << i;
    EXPECT_TRUE(sameKinds(got, want)) << i;
  }
}

// Packed cases fill blocks of 1 MiB: cases that run past a block's end, and one larger than a block, must
// come back whole and in order (each block is let go as its last case is read out).
TEST(GstDecisionSurface, PackedCasesComeBackAcrossBlocks) {
  std::vector<Json> bills, vouchers;
  for (int i = 0; i < 24; ++i) {
    const QString no = QStringLiteral("INV-%1").arg(500 + i);
    bills.push_back(portalRow(no, "2024-06-01", 11800 + i, 1800));
    Json v = Json::object();
    v["voucherType"] = "Purchase";
    // A case holds its voucher number thrice: these fill about 120 KB each, the eighth over 1.2 MB.
    v["voucherNumber"] = "V" + std::to_string(i) + std::string(i == 7 ? 420000 : 40000, char('a' + i));
    v["bookDate"] = "20240601";
    v["booksValue"] = 11800.0 + i;
    v["booksGst"] = 1800.0;
    v["gstin"] = json::fromQString(G);
    v["supplier"] = "Acme Traders";
    v["booksInvoiceNo"] = json::fromQString(no);
    vouchers.push_back(std::move(v));
  }
  size_t singleCount = 0;
  const auto want = familiesInOrder(bills, vouchers, singleCount);
  ASSERT_GE(singleCount, bills.size());
  size_t packed = 0;
  for (const Json& c : want) packed += Json::to_cbor(c).size();
  EXPECT_GT(packed, size_t(4) << 20);
  expectSameCases(gstDecisionCases(bills, {}, {}, {}, vouchers), want);
}

TEST(GstDecisionCase, FromEngineRow) {
  const GstDecisionCase empty = GstDecisionCase::fromEngineRow(Json::object());
  EXPECT_EQ(empty.kind, GstCaseKind::confirmThis);
  EXPECT_TRUE(empty.candidates.empty());
  EXPECT_EQ(empty.refusal, "Nothing in your books stands at the value the supplier first filed, so the engine has nothing to point at.");
  EXPECT_FALSE(empty.reviewKey().key.has_value());
  EXPECT_EQ(empty.reviewKey().reason,
            "This row carries no Tally voucher and no portal document, so there is nothing stable to file a decision against.");
  EXPECT_FALSE(empty.isAnswerable());
  EXPECT_EQ(empty.portal.filedValue, 0);

  Json row = Json::object();
  row["kind"] = "Supplier amendment / withdrawn bill";
  row["portalGstin"] = " 27abcde1234f1z5 ";
  row["portalInvoiceNo"] = " inv  55 ";
  row["portalFiledValue"] = "1234.5";
  row["portalGst"] = "1,234.50";
  auto c = GstDecisionCase::fromEngineRow(row);
  EXPECT_EQ(c.refusal, "Nothing in your books stands at this value, so the engine has nothing to point at.");
  EXPECT_EQ(c.portal.filedValue, 1234.5);
  EXPECT_EQ(c.portal.gst, 0);
  EXPECT_EQ(c.reviewKey().key->rowKey, "p:27ABCDE1234F1Z5|INV 55");
  EXPECT_TRUE(c.isAnswerable());
  row["voucherType"] = "Purchase";
  c = GstDecisionCase::fromEngineRow(row);
  EXPECT_EQ(c.kind, GstCaseKind::isThisTheOne);
  ASSERT_EQ(c.candidates.size(), 1u);
  EXPECT_EQ(c.candidates[0].voucherNumber, "");
  EXPECT_EQ(c.refusal, "The engine can see a voucher that fits, but it will not decide for you whether the supplier withdrew this bill.");
  row["kind"] = "Possible duplicate portal filing";
  row.erase("voucherType");
  EXPECT_TRUE(GstDecisionCase::fromEngineRow(row).refusal.startsWith("Another bill from this supplier"));
  row["portalGstin"] = " ";
  EXPECT_FALSE(GstDecisionCase::fromEngineRow(row).isAnswerable());
  EXPECT_EQ(gstCaseKindText(GstCaseKind::confirmThis), "GstCaseKind.confirmThis");
}

TEST(GstDecisionSurface, YearThroughCorrectionsAndSurface) {
  // Matched A-1; its second filing A-2 left open; an amended bill; a bill with a partial voucher; a note.
  std::vector<GstDocPtr> docs{
      filed({.gstin = G, .number = "A-1", .date = "2024-06-10", .value = 11800, .tax = 1800, .name = "Acme Traders"}),
      filed({.gstin = G, .number = "A-2", .date = "2024-06-12", .value = 11800, .tax = 1800, .name = "Acme Traders"}),
      filed({.gstin = H, .number = "H-5", .date = "2024-07-01", .value = 5900, .tax = 900, .name = "Hill Stores"}),
      filed({.gstin = G, .number = "INV-0088", .date = "2024-08-01", .value = 2360, .tax = 360, .name = "Acme Traders"})};
  std::vector<GstBvpRow> rows;
  rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::matched, .gstin = G, .supplier = "Acme Traders", .invoiceNo = "A-1", .date = "2024-06-10",
                                    .booksValue = 11800, .portalTax = 1800, .portalValue = 11800, .booksGst = 1800, .portalDate = "2024-06-10",
                                    .portalGstin = G, .portalInvoiceNo = "A-1", .voucherNumber = "M1", .voucherType = "Purchase"});
  QMap<int, int> missing;
  for (int k = 1; k < 4; ++k) {
    const GstDoc& d = *docs[size_t(k)];
    missing.insert(k, int(rows.size()));
    rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::missingInBooks, .gstin = d.supplierGstin(), .portalTax = d.totalTax(),
                                      .portalValue = d.invoiceValue(), .portalDate = d.docDate(), .portalInvoiceNo = d.docNo()});
  }
  // A voucher with the bill's number and a different total and date: evidence, but not enough to settle it.
  rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::missingInPortal, .gstin = G, .supplier = "Acme Traders", .invoiceNo = "INV/88",
                                    .date = "2024-09-20", .booksValue = 2000, .booksGst = 360, .voucherNumber = "P88", .voucherType = "Purchase"});
  const auto amended = [](const GstDoc& d) { return d.docNo() == QLatin1String("H-5") ? 7080.0 : 0.0; };
  const auto corrections = gstApplyCorrections(amended, {book({})}, "20240401", missing, {}, {}, rows, {}, docs, {}, {}, {});
  std::vector<Json> noteVouchers{Json{{"type", "Debit Note"}, {"vno", "DN1"}, {"ref", "X"}, {"date", "20240903"}, {"value", 590.0},
                                      {"gst", 90.0}, {"gstin", G.toStdString()}, {"party", "Acme Traders"}}};
  std::vector<Json> notes{Json{{"docType", "CN"}, {"docNo", "CN-7"}, {"docDate", "2024-09-01"}, {"supplierGstin", G.toStdString()},
                               {"invoiceValue", -590.0}, {"totalTax", -90.0}, {"linkedInvoiceNo", ""}}};
  const auto surface = gstDecisionSurface(amended, noteVouchers, "20240401", missing, corrections.pool, docs, notes, rows);
  QStringList got;
  for (const Json& c : surface.cases) got << s(c, "kind") + u'|' + s(c, "portalInvoiceNo") + u'|' + QString::number(c["score"].get<int>());
  EXPECT_EQ(got, (QStringList{"Possible duplicate portal filing|A-2|93", "Supplier amendment / withdrawn bill|H-5|95",
                              "Single Tally voucher candidate|INV-0088|" + QString::number(surface.cases[2]["score"].get<int>()),
                              "Supplier note - is this the one?|CN-7|65"}));
  EXPECT_EQ(s(surface.cases[2], "voucherNumber"), "P88");
  EXPECT_TRUE(surface.noteEvidenceByKey.isEmpty());
  int answerable = 0;
  for (const Json& c : surface.cases) answerable += GstDecisionCase::fromEngineRow(c).isAnswerable();
  EXPECT_EQ(answerable, 4);
}

TEST(GstDecisionSurface, SecondFilingsAreTheOnesTheWholeSearchFinds) {
  // Bills and matched rows of three GSTINs in turn, values on and just past the tolerance (2 rupees for large
  // bills, 1 per cent for small ones): the surface reads only the pairs that can meet, and must name the twins
  // the search names when it reads every matched row.
  std::mt19937 rng(23);
  const QStringList gstins{G, H, QStringLiteral("29LMNOP4321Q1Z9")};
  const std::vector<double> bases{100000, 100, 11800};
  const std::vector<double> offsets{0, 1.99, 2.0, 2.01, -2.0, -2.01, 2.5, 0.05, -0.05, 1.0, -1.01};
  std::vector<GstDocPtr> docs;
  std::vector<GstBvpRow> rows;
  QMap<int, int> missing;
  for (int k = 0; k < 240; ++k) {
    const QString& g = gstins[k % 3];
    const double value = bases[rng() % bases.size()] + offsets[rng() % offsets.size()];
    const QString date = QDate(2024, 6, 1).addDays(int(rng() % 45)).toString(Qt::ISODate);
    const QString no = QStringLiteral("D-%1").arg(k);
    if (rng() % 2) {
      rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::matched, .gstin = g, .supplier = "Acme Traders", .invoiceNo = no, .date = date,
                                        .booksValue = value, .portalTax = 18, .portalValue = value, .booksGst = 18, .portalDate = date,
                                        .portalGstin = g, .portalInvoiceNo = no, .voucherNumber = "M1", .voucherType = "Purchase"});
    } else {
      docs.push_back(filed({.gstin = g, .number = no, .date = date, .value = value, .tax = 18, .name = "Acme Traders"}));
      missing.insert(int(docs.size() - 1), int(rows.size()));
      rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::missingInBooks, .gstin = g, .portalTax = 18, .portalValue = value,
                                        .portalDate = date, .portalInvoiceNo = no});
    }
  }
  std::vector<Json> bills, twins;
  for (auto it = missing.constBegin(); it != missing.constEnd(); ++it) {
    Json p = gstPortalCorrectionRow(*docs[size_t(it.key())], "20240401", 0.0);
    p["dupFiling"] = nullptr;
    p["dupFilingEvidence"] = nullptr;
    bills.push_back(std::move(p));
  }
  for (const GstBvpRow& r : rows)
    if (r.published() == GstBucket::matched) twins.push_back(gstMatchedRow(r));
  std::set<std::pair<std::string, std::string>> want, got;  // (bill, twin)
  for (const auto& d : gstDuplicateFiling(bills, twins))
    want.emplace(s(bills[size_t(d.actionIndex)], "portalInvoiceNo").toStdString(), s(d.twin, "portalInvoiceNo").toStdString());
  ASSERT_GE(want.size(), 20u);
  const auto surface = gstDecisionSurface({}, {}, "20240401", missing, GstCandidatePool(), docs, {}, rows);
  for (const Json& c : surface.cases)
    if (s(c, "kind") == QLatin1String("Possible duplicate portal filing")) got.emplace(s(c, "portalInvoiceNo").toStdString(), s(c, "dupOf").toStdString());
  EXPECT_EQ(got, want);
}

TEST(GstCaseFamilies, GstOnlyAndCrossSupplierReadOnlyDaysWithFewVouchers) {
  auto voucher = [](const char* type, const QString& vno, const char* date, double value, double gst, const QString& party) {
    Json b = Json::object();
    b["voucherType"] = type;
    b["voucherNumber"] = json::fromQString(vno);
    b["bookDate"] = date;
    b["booksValue"] = value;
    b["booksGst"] = gst;
    b["supplier"] = json::fromQString(party);
    b["gstin"] = "";
    b["booksInvoiceNo"] = "";
    return b;
  };
  // Vouchers whose GST is above every bill group's: they count towards a crowded day but never fit.
  auto crowd = [&](std::vector<Json> books, const char* date, int count, const char* party = "") {
    for (int k = 0; k < count; ++k) books.push_back(voucher("Journal", QStringLiteral("F%1").arg(k), date, 90000, 9000 + k, party));
    return books;
  };
  // GST of both bills booked by one journal whose total differs: read on its day (10 points) or, with no
  // voucher that day, as the supplier's month (6 points); a day or month of more than 18 vouchers is not read.
  const std::vector<Json> bills{portalRow("G-1", "2024-08-05", 5900, 900), portalRow("G-2", "2024-08-05", 1180, 100)};
  const Json sameDay = voucher("Journal", "J1", "20240805", 1000, 1000, "");
  const Json otherDay = voucher("Journal", "J1", "20240820", 1000, 1000, "");
  struct Case {
    const char* what;
    std::vector<Json> books;
    int score;  // 0: no case
  };
  const std::vector<Case> table{
      {"18 on the day", crowd({sameDay}, "20240805", 17), 10 + 30 + 4 - 3},
      {"19 on the day", crowd({sameDay}, "20240805", 18), 0},
      {"one on the day, 19 in the month", crowd({sameDay}, "20240806", 18), 10 + 30 + 4 - 3},
      {"none on the day, 18 in the month", crowd({otherDay}, "20240806", 17), 6 + 30 + 4 - 3},
      {"none on the day, 19 in the month", crowd({otherDay}, "20240806", 18), 0},
  };
  for (const Case& c : table) {
    const auto cases = gstGstOnlyPostingCases(bills, {}, c.books);
    ASSERT_EQ(cases.size(), c.score ? 1u : 0u) << c.what;
    if (!c.score) continue;
    EXPECT_EQ(cases[0]["score"], c.score) << c.what;
    EXPECT_EQ(cases[0]["portalKeys"].size(), 2u) << c.what;
    // A case an earlier family already holds for the same bills and vouchers is not raised again.
    EXPECT_TRUE(gstGstOnlyPostingCases(bills, {cases[0]}, c.books).empty()) << c.what;
  }
  // An information bill (here reverse charge) is never a GST-only posting.
  Json reverse = bills[1];
  reverse["reverseCharge"] = true;
  EXPECT_EQ(gstGstOnlyPostingCases({bills[0], reverse}, {}, {sameDay}).size(), 0u);

  // Two suppliers' bills of one day against one bank payment: 18 bank vouchers that day are read, 19 are not.
  const std::vector<Json> cross{portalRow("X-1", "2024-07-01", 5900, 900), portalRow("Y-1", "2024-07-01", 11800, 1800, H)};
  const Json bank = voucher("Payment", "B1", "20240701", 17700, 2700, "HDFC Bank");
  EXPECT_EQ(gstCrossSupplierCases(cross, crowd({bank}, "20240701", 17, "HDFC Bank")).size(), 1u);
  EXPECT_TRUE(gstCrossSupplierCases(cross, crowd({bank}, "20240701", 18, "HDFC Bank")).empty());
  // Vouchers of other days do not crowd it.
  EXPECT_EQ(gstCrossSupplierCases(cross, crowd({bank}, "20240702", 30, "HDFC Bank")).size(), 1u);
  Json marked = cross[1];
  marked["dupFiling"] = "Y-0";
  EXPECT_TRUE(gstCrossSupplierCases({cross[0], marked}, {bank}).empty());  // a second filing is information
}

TEST(GstCaseFamilies, ManyBillsOfACrowdedSupplierAsOfItsNearBillsAlone) {
  // Bills over 45 days from every voucher never fit, so adding 40 of them (which makes the supplier crowded)
  // must leave every case as the near bills alone give it: the same nearest bills, in the same order.
  std::mt19937 rng(5);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 6, 10);
  for (int round = 0; round < 4; ++round) {
    std::vector<Json> all, nearOnly;
    for (int i = 0; i < 100; ++i) {
      const bool far = i % 5 == 2 || i % 5 == 4;
      const double tax = 100.0 * (1 + pick(5));
      Json bill = portalRow(QStringLiteral("B-%1").arg(i), (far ? base.addDays(-120 - pick(30)) : base.addDays(pick(21) - 10)).toString(Qt::ISODate),
                            tax * 6.5, tax);
      if (!far) nearOnly.push_back(bill);
      all.push_back(std::move(bill));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 12; ++v) {
      const double gst = 100.0 * (2 + pick(9));
      Json b = Json::object();
      b["voucherType"] = "Purchase";
      b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
      b["bookDate"] = json::fromQString(base.addDays(pick(11) - 5).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = gst * 6.5;
      b["booksGst"] = gst;
      b["supplier"] = "Acme Traders";
      b["gstin"] = json::fromQString(G);
      b["booksInvoiceNo"] = "";
      vouchers.push_back(std::move(b));
    }
    const auto crowded = gstManyPortalsOneBookCases(all, vouchers), plain = gstManyPortalsOneBookCases(nearOnly, vouchers);
    ASSERT_FALSE(plain.empty()) << round;
    ASSERT_EQ(crowded.size(), plain.size()) << round;
    for (size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(crowded[k], plain[k]) << round << " case " << k;
  }
}

TEST(GstCaseFamilies, ACrowdedSupplierReadingEveryVoucherAsItsNearBillsAtTheMoneyTestsEdges) {
  // Bills of a few days make too many pairs and triples to mark the vouchers from, so every voucher is read
  // against the crowded group. On the vouchers' day: a pair of bills and 20 bills exactly at the GST or total
  // reach of a voucher of GST 300 and total 1950 (they fit, so they take places); a day either side, fillers that make
  // up no sum, the last two past the 36 a voucher reads; two days off, bills that only fit those places when
  // the bills at the reach do not. Vouchers at and just past each money test's edge must give the cases the
  // near bills alone give, in the same order.
  const QDate base(2024, 9, 10);
  const QString on = base.toString(Qt::ISODate);
  std::vector<Json> nearBills{portalRow("A-1", on, 650, 100), portalRow("A-2", on, 1300, 200)};
  const double atGstReach = 300 + crGstTol(300), atValueReach = 1950 + crValueTol(1950);
  for (int j = 0; j < 10; ++j) {
    nearBills.push_back(portalRow(QStringLiteral("T-%1").arg(j), on, atGstReach * 6.5, atGstReach));
    nearBills.push_back(portalRow(QStringLiteral("U-%1").arg(j), on, atValueReach, 50));
  }
  for (int j = 0; j < 16; ++j)
    nearBills.push_back(portalRow(QStringLiteral("P-%1").arg(j), base.addDays(j % 2 ? 1 : -1).toString(Qt::ISODate), 65, 10));
  nearBills.push_back(portalRow("B-1", base.addDays(2).toString(Qt::ISODate), 650, 100));
  nearBills.push_back(portalRow("B-2", base.addDays(-2).toString(Qt::ISODate), 1300, 200));
  nearBills.push_back(portalRow("B-3", base.addDays(2).toString(Qt::ISODate), 978.25, 150.5));
  nearBills.push_back(portalRow("B-4", base.addDays(-2).toString(Qt::ISODate), 1950, 300));
  std::vector<Json> all;  // 40 bills far from every voucher crowd the supplier, between the near ones
  for (size_t i = 0; i < nearBills.size(); ++i) {
    all.push_back(nearBills[i]);
    const double tax = 100.0 * double(1 + i % 4);
    if (i < 40) all.push_back(portalRow(QStringLiteral("F-%1").arg(i), base.addDays(-100 - int(i % 20)).toString(Qt::ISODate), tax * 6.5, tax));
  }
  ASSERT_LE(nearBills.size(), 64u);
  ASSERT_GT(all.size(), 64u);
  std::vector<Json> vouchers;
  std::vector<bool> off;  // the voucher's GST or total is not the bills' own sum
  int k = 0;
  for (const double sum : {300.0, 450.5}) {
    const double gstTol = crGstTol(sum), valueTol = crValueTol(sum * 6.5);
    for (const double dg : {0.0, gstTol, -gstTol, gstTol + 0.01, -gstTol - 0.01})
      for (const double dv : {0.0, valueTol, -valueTol, valueTol + 0.01}) {
        Json b = Json::object();
        b["voucherType"] = "Purchase";
        b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(k++));
        b["bookDate"] = json::fromQString(base.toString(QStringLiteral("yyyyMMdd")));
        b["booksValue"] = sum * 6.5 + dv;
        b["booksGst"] = sum + dg;
        b["supplier"] = "Acme Traders";
        b["gstin"] = json::fromQString(G);
        b["booksInvoiceNo"] = "";
        vouchers.push_back(std::move(b));
        off.push_back(dg != 0 || dv != 0);
      }
  }
  const auto crowded = gstManyPortalsOneBookCases(all, vouchers), plain = gstManyPortalsOneBookCases(nearBills, vouchers);
  ASSERT_EQ(crowded.size(), plain.size());
  for (size_t c = 0; c < plain.size(); ++c) EXPECT_EQ(crowded[c], plain[c]) << "case " << c;
  // The table reaches both sides of the edges: a voucher off its sum still raised, another raised nothing.
  std::set<std::string> raised;
  for (const Json& c : plain) raised.insert(s(c, "voucherNumber").toStdString());
  int offRaised = 0, silent = 0;
  for (size_t v = 0; v < vouchers.size(); ++v) {
    const bool has = raised.count(s(vouchers[v], "voucherNumber").toStdString()) > 0;
    offRaised += off[v] && has;
    silent += !has;
  }
  EXPECT_GT(offRaised, 0);
  EXPECT_GT(silent, 0);
}

TEST(GstCaseFamilies, ManyBillsOfASpreadCrowdedSupplierAsEachVoucherAgainstItsNearBills) {
  // A crowded supplier whose bills spread over the year, with more vouchers than its near pairs and triples:
  // the vouchers read are then only those a combination could pass. Each voucher's cases must be those it gets
  // against only the bills within 45 days of it (too few to crowd the supplier), for sums at and just past the
  // money test's reach.
  std::mt19937 rng(31);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 4, 1);
  int raised = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<Json> bills;
    std::vector<qint64> billDay;
    for (int i = 0; i < 90; ++i) {
      const double tax = 5000.0 * (1 + pick(6)) + (pick(4) == 0 ? 0.5 : 0);  // large enough for a rupee's GST tolerance
      const QDate d = base.addDays(pick(365));
      bills.push_back(portalRow(QStringLiteral("S-%1").arg(i), d.toString(Qt::ISODate), tax * 6.5, tax));
      billDay.push_back(day(d.toString(Qt::ISODate)));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 400; ++v) {
      // Most vouchers add up two or three bills near them, some a rupee or two off; the rest are any amount.
      const int a = pick(90);
      std::vector<int> near;
      for (int i = 0; i < 90; ++i)
        if (i != a && std::llabs(billDay[size_t(i)] - billDay[size_t(a)]) <= 20) near.push_back(i);
      double gst = 0, value = 0;
      if (near.empty() || pick(5) == 0) {
        gst = 5000.0 + pick(30000);
        value = gst * 6.5;
      } else {
        std::vector<int> parts{a, near[size_t(pick(int(near.size())))]};
        if (pick(2) && near.size() > 1) parts.push_back(near[size_t(pick(int(near.size())))]);
        for (int i : parts) gst += n(bills[size_t(i)], "portalTax"), value += n(bills[size_t(i)], "portalValue");
        gst += std::vector<double>{0, 0, 0.99, -1.0, 1.02, -1.5}[size_t(pick(6))];
        value += std::vector<double>{0, 0, 1.99, -2.0, 2.03}[size_t(pick(5))];
      }
      Json b = Json::object();
      b["voucherType"] = "Purchase";
      b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
      b["bookDate"] = json::fromQString(base.addDays(int(billDay[size_t(a)] - day(base.toString(Qt::ISODate))) + pick(7) - 3).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = value;
      b["booksGst"] = gst;
      b["supplier"] = "Acme Traders";
      b["gstin"] = json::fromQString(G);
      b["booksInvoiceNo"] = "";
      vouchers.push_back(std::move(b));
    }
    const auto all = gstManyPortalsOneBookCases(bills, vouchers);
    std::vector<Json> want;
    for (const Json& v : vouchers) {
      const qint64 d = day(s(v, "bookDate"));
      std::vector<Json> nearBills;
      for (size_t i = 0; i < bills.size(); ++i)
        if (std::llabs(billDay[i] - d) <= 45) nearBills.push_back(bills[i]);
      ASSERT_LE(nearBills.size(), 64u);  // the reference itself is never crowded
      for (Json& c : gstManyPortalsOneBookCases(nearBills, {v})) want.push_back(std::move(c));
    }
    ASSERT_EQ(all.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(all[k], want[k]) << round << " case " << k;
    raised += int(want.size());
  }
  EXPECT_GE(raised, 100);
}

TEST(GstCaseFamilies, CrowdedSupplierVouchersAtTheEdgeOfTheirBillsDays) {
  // A voucher reads only bills within 45 days of it, so a crowded supplier's pair or triple can pass only a
  // voucher from its last bill's day - 45 to its first's + 45: vouchers dated at and one day past each end
  // must get the cases they get against only the bills within 45 days of them.
  std::mt19937 rng(57);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 4, 1);
  int raised = 0, dropped = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<Json> bills;
    std::vector<qint64> billDay;
    for (int i = 0; i < 90; ++i) {
      const double tax = 5000.0 * (1 + pick(6)) + 0.25 * pick(4);
      const QDate d = base.addDays(pick(365));
      bills.push_back(portalRow(QStringLiteral("S-%1").arg(i), d.toString(Qt::ISODate), tax * 6.5, tax));
      billDay.push_back(day(d.toString(Qt::ISODate)));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 400; ++v) {
      const int a = pick(90);
      std::vector<int> near;
      for (int i = 0; i < 90; ++i)
        if (i != a && std::llabs(billDay[size_t(i)] - billDay[size_t(a)]) <= 40) near.push_back(i);
      if (near.empty()) continue;
      std::vector<int> parts{a, near[size_t(pick(int(near.size())))]};
      if (pick(2) && near.size() > 1) parts.push_back(near[size_t(pick(int(near.size())))]);
      double gst = 0, value = 0;
      qint64 first = billDay[size_t(a)], last = first;
      for (int i : parts) {
        gst += n(bills[size_t(i)], "portalTax"), value += n(bills[size_t(i)], "portalValue");
        first = std::min(first, billDay[size_t(i)]), last = std::max(last, billDay[size_t(i)]);
      }
      const qint64 at = std::vector<qint64>{first + 45, first + 46, last - 45, last - 46, first + 44, last - 44}[size_t(pick(6))];
      Json b = Json::object();
      b["voucherType"] = "Purchase";
      b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
      b["bookDate"] = json::fromQString(base.addDays(int(at - day(base.toString(Qt::ISODate)))).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = value;
      b["booksGst"] = gst;
      b["supplier"] = "Acme Traders";
      b["gstin"] = json::fromQString(G);
      b["booksInvoiceNo"] = "";
      vouchers.push_back(std::move(b));
    }
    const auto all = gstManyPortalsOneBookCases(bills, vouchers);
    std::vector<Json> want;
    for (const Json& v : vouchers) {
      const qint64 d = day(s(v, "bookDate"));
      std::vector<Json> nearBills;
      for (size_t i = 0; i < bills.size(); ++i)
        if (std::llabs(billDay[i] - d) <= 45) nearBills.push_back(bills[i]);
      ASSERT_LE(nearBills.size(), 64u);  // the reference itself is never crowded
      const auto got = gstManyPortalsOneBookCases(nearBills, {v});
      dropped += got.empty();
      for (const Json& c : got) want.push_back(c);
    }
    ASSERT_EQ(all.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(all[k], want[k]) << round << " case " << k;
    raised += int(want.size());
  }
  EXPECT_GE(raised, 300);
  EXPECT_GE(dropped, 10);  // some vouchers a day past an end find no other combination
}

namespace {
// A purchase voucher of the given day, amounts and texts, as the single-voucher search reads one.
Json purchaseVoucher(const QDate& day, double value, double gst, const char* gstin, const char* supplier, const char* ref) {
  Json v = Json::object();
  v["voucherType"] = "Purchase";
  v["voucherNumber"] = "P1";
  v["bookDate"] = json::fromQString(day.toString(QStringLiteral("yyyyMMdd")));
  v["booksValue"] = value;
  v["booksGst"] = gst;
  v["gstin"] = gstin;
  v["supplier"] = supplier;
  v["booksInvoiceNo"] = ref;
  return v;
}
}  // namespace

TEST(GstDecisionSurface, SingleVoucherWithoutGstinAtTheEdgesOfEveryReading) {
  // A voucher without a GSTIN is found by its total, its GST within three days, or its texts: at and just past
  // each edge, before and after the bill, the search must raise it exactly when the full pair evidence passes it.
  // The parties read the bill's supplier at every level (1.0, 1.0 by their letters alone, 0.65, 0.55 by spelling
  // alone with a word or none shared, 0.35, none) or are an account ledger, read within the month (20 days on)
  // and past it.
  int passed = 0, pairs = 0;
  const QDate billDate(2024, 6, 10);
  for (const int gap : {-32, -4, -3, -1, 0, 1, 3, 4, 20, 31, 32})
    for (const double gstDelta : {0.0, 8.99, 9.0, 9.02, -9.02, 40.0})
      for (const double valueDelta : {0.0, 1.99, 2.0, 2.03, -2.03, 500.0})
        for (const char* party : {"Acme Traders", "Acme Trad-Ers", "Acme Traders Steel", "AcmeTrader", "Acme Tra-Der-Sz",
                                  "Acme Steel", "HDFC Bank", "Zenith Steel"})
          for (const char* ref : {"", "INV-0012", "ACME-INV-0012-77", "0012"}) {
            const Json bill = portalRow("INV-0012", billDate.toString(Qt::ISODate), 11800, 1800);
            const Json v = purchaseVoucher(billDate.addDays(gap), 11800 + valueDelta, 1800 + gstDelta, "", party, ref);
            const auto ev = crPairEvidence(bill, v);
            const auto found = gstSingleVoucherCases({bill}, {v});
            ++pairs;
            ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << v.dump();
            if (ev) {
              ++passed;
              EXPECT_EQ(found.cases[0].at("score").get<int>(), ev->score) << v.dump();
            }
          }
  EXPECT_GT(passed, pairs / 10);
  EXPECT_LT(passed, pairs - pairs / 10);
}

namespace {
// A purchase of the bill's GSTIN whose total and GST carry nothing of the bill: only its reference can pair it.
Json referenceOnlyVoucher(const QDate& day, const QString& ref) {
  return purchaseVoucher(day, 30000, 900, G.toUtf8().constData(), "Acme Traders", ref.toUtf8().constData());
}
}  // namespace

// A voucher of the bill's PAN more than three days off is read only when its reference's characters could
// read 0.4 against the bill's number: numbers of each stretch of letters and digits, their last two swapped
// (0.45) or typed apart (0.25), must be read exactly as the pair evidence reads them.
TEST(GstDecisionSurface, SingleVoucherOfThePanReadsReferencesOfEveryCharacter) {
  int passed = 0, pairs = 0;
  const QDate billDate(2024, 6, 10);
  for (const char* number : {"0123-4471", "ABCD-4471", "GHJK-4471", "QRST-4471", "WXYZ-1771", "YZYZ-WXYZ"})
    for (const int gap : {2, 10, 31})
      for (const bool swapped : {true, false}) {
        QString ref = QString::fromLatin1(number);
        if (swapped)
          std::swap(ref[ref.size() - 1], ref[ref.size() - 2]);
        else
          ref[ref.size() - 1] = ref[ref.size() - 1] == u'1' ? u'7' : u'1';
        const Json bill = portalRow(QString::fromLatin1(number), billDate.toString(Qt::ISODate), 11800, 1800);
        const Json v = referenceOnlyVoucher(billDate.addDays(gap), ref);
        const auto ev = crPairEvidence(bill, v);
        const auto found = gstSingleVoucherCases({bill}, {v});
        ++pairs;
        ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << number << " " << ref.toStdString() << " " << gap;
        if (ev) {
          ++passed;
          EXPECT_EQ(found.cases[0].at("score").get<int>(), ev->score) << number << " " << ref.toStdString();
        }
      }
  // The swapped numbers within a fortnight pass; a month off (another month), or typed apart, none does.
  EXPECT_EQ(passed, 6 * 2);
  EXPECT_EQ(pairs, 6 * 3 * 2);
}

// A voucher of the bill's PAN carried by a reference alone (two characters swapped, or one visual character off)
// on either side of the bill, up to a month away: raised exactly when the pair evidence passes it.
TEST(GstDecisionSurface, SingleVoucherOfThePanReadsReferencesBeforeAndAfterTheBill) {
  int passed = 0, before = 0;
  for (const char* billDay : {"2024-06-01", "2024-06-16", "2024-06-30"})
    for (const int gap : {-32, -31, -30, -25, -16, -15, -8, -4, -3, 0, 3, 4, 8, 15, 16, 25, 30, 31, 32})
      for (const bool swapped : {true, false}) {
        const QDate on = QDate::fromString(QString::fromLatin1(billDay), Qt::ISODate);
        QString ref = QStringLiteral("ACME-4471");
        if (swapped)
          std::swap(ref[ref.size() - 1], ref[ref.size() - 2]);
        else
          ref[5] = u'A';  // 4 read as A
        const Json bill = portalRow(QStringLiteral("ACME-4471"), on.toString(Qt::ISODate), 11800, 1800);
        const Json v = referenceOnlyVoucher(on.addDays(gap), ref);
        const auto ev = crPairEvidence(bill, v);
        const auto found = gstSingleVoucherCases({bill}, {v});
        ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << billDay << " " << gap << " " << ref.toStdString();
        if (ev) {
          ++passed;
          before += gap < -15;
          EXPECT_EQ(found.cases[0].at("score").get<int>(), ev->score) << billDay << " " << gap;
        }
      }
  // Some pass a fortnight or more before the bill, in its month.
  EXPECT_GT(before, 0);
  EXPECT_GT(passed, before);
}

// A voucher of the bill's PAN within three days is read on its GST alone only when that GST is within the 0.75
// reading's band of the bill's tax; with no such GST it needs its total or a reference. At and just past each
// edge, for the bill's GSTIN and another branch of its PAN, raised exactly when the pair evidence passes it.
TEST(GstDecisionSurface, SingleVoucherOfThePanNearTheBillAtTheEdgeOfItsGst) {
  int passed = 0, pairs = 0, onGstAlone = 0;
  const QDate billDate(2024, 6, 10);
  for (const char* gstin : {"27ABCDE1234F1Z5", "27ABCDE1234F2Z4"})
    for (const int gap : {-4, -3, 0, 2, 3, 4})
      for (const double gstDelta : {0.0, 8.99, 9.0, 9.02, -9.0, -9.02, 40.0})
        for (const double valueDelta : {0.0, 500.0})
          for (const char* ref : {"", "INV-0012", "INV-0021", "ZZ-77"}) {
            const Json bill = portalRow("INV-0012", billDate.toString(Qt::ISODate), 11800, 1800);
            const Json v = purchaseVoucher(billDate.addDays(gap), 11800 + valueDelta, 1800 + gstDelta, gstin, "Zenith Steel", ref);
            const auto ev = crPairEvidence(bill, v);
            const auto found = gstSingleVoucherCases({bill}, {v});
            ++pairs;
            ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << v.dump();
            if (ev) {
              ++passed;
              onGstAlone += valueDelta != 0 && QByteArray(ref) == "ZZ-77";
              EXPECT_EQ(found.cases[0].at("score").get<int>(), ev->score) << v.dump();
            }
          }
  // Carried by its GST alone: within three days and 9 rupees of the bill's tax, both branches.
  EXPECT_EQ(onGstAlone, 2 * 4 * 4);
  EXPECT_LT(passed, pairs);
}

TEST(GstDecisionSurface, SingleVoucherOfAnotherPanAtTheEdgesOfItsNumberValueAndDay) {
  // A voucher of another PAN passes only on the bill's number (as written any way that reads the same), its
  // total, its GST and a near date together; one of the bill's own PAN also on its total alone up to 120 days
  // off. At and just past each edge, before and after the bill, each voucher alone and all of them at once,
  // the search must raise exactly what the pair evidence passes.
  const QDate billDate(2024, 6, 10);
  const Json bill = portalRow("INV-0012", billDate.toString(Qt::ISODate), 11800, 1800);
  std::vector<Json> vouchers;
  int passed = 0, otherPan = 0, ownPanFar = 0;
  std::optional<int> best;
  for (const char* gstin : {"27PQRST6789K1Z2", "29PQRST6789K1Z0", "29ABCDE1234F1Z3"})
    for (const int gap : {-121, -120, -32, -31, 0, 16, 31, 32, 100})
      for (const double valueDelta : {0.0, 1.99, 2.0, 2.03, -2.03, 500.0})
        for (const double gstDelta : {0.0, 40.0})
          for (const char* ref : {"INV-0012", "inv/12", "INV-0013", "12", ""})
            for (const char* party : {"Acme Traders", "Zenith Steel"}) {
              Json v = purchaseVoucher(billDate.addDays(gap), 11800 + valueDelta, 1800 + gstDelta, gstin, party, ref);
              v["voucherNumber"] = "P" + std::to_string(vouchers.size());
              const auto ev = crPairEvidence(bill, v);
              const auto found = gstSingleVoucherCases({bill}, {v});
              ASSERT_EQ(found.cases.size(), ev ? 1u : 0u) << v.dump();
              if (ev) {
                ++passed;
                const bool ownPan = QByteArray(gstin).mid(2, 10) == "ABCDE1234F";
                otherPan += !ownPan;
                ownPanFar += ownPan && std::abs(gap) > 31;
                if (!best || ev->score > *best) best = ev->score;
                EXPECT_EQ(found.cases[0].at("score").get<int>(), ev->score) << v.dump();
              }
              vouchers.push_back(std::move(v));
            }
  // Every edge is met from both sides: some of each kind pass, most do not.
  EXPECT_GT(otherPan, 0);
  EXPECT_GT(ownPanFar, 0);
  EXPECT_LT(passed, int(vouchers.size()) / 4);
  const auto together = gstSingleVoucherCases({bill}, vouchers);
  ASSERT_FALSE(together.cases.empty());
  EXPECT_EQ(together.cases[0].at("score").get<int>(), *best);
}

TEST(GstCaseFamilies, TwoCrowdedSuppliersGiveEachVoucherTheCasesOfItsNearBillsAlone) {
  // Two crowded suppliers' bills spread through the year, vouchers in no order of day: most add up two or three
  // bills of one supplier near them (some a little off), some are undated, some carry no GST, some fall short of
  // every pair. Each supplier's cases must be, voucher by voucher in voucher order, those the voucher gets against
  // that supplier's bills within 45 days of it alone (too few to crowd it).
  std::mt19937 rng(47);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 4, 1);
  int raised = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<Json> bills;
    std::vector<qint64> billDay;
    for (int i = 0; i < 160; ++i) {
      const double tax = 100.0 * (1 + pick(20)) + (pick(3) == 0 ? 0.37 : 0);
      const QDate d = base.addDays(pick(240));
      bills.push_back(portalRow(QStringLiteral("%1-%2").arg(i % 2 ? "H" : "G").arg(i), d.toString(Qt::ISODate), tax * 6.5, tax, i % 2 ? H : G));
      billDay.push_back(day(d.toString(Qt::ISODate)));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 150; ++v) {
      const int a = pick(160), kind = pick(12);
      std::vector<int> near;
      for (int i = a % 2; i < 160; i += 2)
        if (i != a && std::llabs(billDay[size_t(i)] - billDay[size_t(a)]) <= 20) near.push_back(i);
      double gst = 0, value = 0;
      if (near.empty() || kind == 0) {
        gst = 200.0 + pick(4000);
        value = gst * 6.5;
      } else if (kind == 1) {
        gst = 150, value = 975;  // under the two smallest bills of either supplier
      } else {
        std::vector<int> parts{a, near[size_t(pick(int(near.size())))]};
        if (pick(2) && near.size() > 1) parts.push_back(near[size_t(pick(int(near.size())))]);
        for (int i : parts) gst += n(bills[size_t(i)], "portalTax"), value += n(bills[size_t(i)], "portalValue");
        gst += std::vector<double>{0, 0, 0.04, -0.05, 0.06}[size_t(pick(5))];
        value += std::vector<double>{0, 0, 1.0, -2.0, 2.05}[size_t(pick(4))];
      }
      Json b = Json::object();
      b["voucherType"] = "Purchase";
      b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
      b["bookDate"] = kind == 2 ? "not a date" : json::fromQString(base.addDays(int(billDay[size_t(a)] - day(base.toString(Qt::ISODate))) + pick(7) - 3).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = value;
      b["booksGst"] = kind == 3 ? 0.0 : gst;
      b["supplier"] = "Acme Traders";
      b["gstin"] = json::fromQString(a % 2 ? H : G);
      b["booksInvoiceNo"] = "";
      vouchers.push_back(std::move(b));
    }
    const auto all = gstManyPortalsOneBookCases(bills, vouchers);
    std::vector<Json> want;
    for (int supplier = 0; supplier < 2; ++supplier)  // the suppliers in the order their first bills come
      for (const Json& v : vouchers) {
        const qint64 d = day(s(v, "bookDate"));
        std::vector<Json> nearBills;
        for (size_t i = size_t(supplier); i < bills.size(); i += 2)
          if (d != 0 && std::llabs(billDay[i] - d) <= 45) nearBills.push_back(bills[i]);
        ASSERT_LE(nearBills.size(), 64u);
        for (Json& c : gstManyPortalsOneBookCases(nearBills, {v})) want.push_back(std::move(c));
      }
    ASSERT_EQ(all.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(all[k], want[k]) << round << " case " << k;
    raised += int(want.size());
  }
  EXPECT_GE(raised, 1000);
}

namespace {
// Many bills in one voucher read plainly: every voucher against every bill of each supplier, the fitting bills
// in order of distance, every pair and triple of the nearest 36 tried. The reference for suppliers too crowded
// for their near bills alone to stand in for them.
std::vector<Json> plainManyBills(const std::vector<Json>& bills, const std::vector<Json>& vouchers) {
  std::vector<std::vector<const Json*>> groups;
  std::map<QString, size_t> at;
  for (const Json& r : bills) {
    if (crIsInformation(r) || crMoneyAt(r, "portalTax") <= 0) continue;
    const QString g = s(r, "gstin").trimmed().toUpper();
    if (g.isEmpty()) continue;
    if (!at.count(g)) at[g] = groups.size(), groups.emplace_back();
    groups[at[g]].push_back(&r);
  }
  std::vector<Json> out;
  for (const auto& group : groups) {
    if (group.size() < 2) continue;
    for (const Json& book : vouchers) {
      const double bg = crBookGst(book), bv = crBookValue(book);
      if (!(bg > 0)) continue;
      const GstIdentityPoints id = crIdentityPoints(*group[0], book);
      if (!id.plausible) continue;
      const QString bd = crBookDate(book);
      std::vector<std::pair<qint64, const Json*>> fitting;
      for (const Json* r : group) {
        const qint64 gap = crDateGap(s(*r, "portalDate"), bd);
        if (gap <= 45 && crMoneyAt(*r, "portalTax") <= bg + crGstTol(bg) && crEffectivePortalTotal(*r) <= bv + crValueTol(bv))
          fitting.emplace_back(gap, r);
      }
      std::stable_sort(fitting.begin(), fitting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      if (fitting.size() > 36) fitting.resize(36);
      struct Cand {
        qint64 gap;
        std::vector<Json> parts;
        int score;
      };
      std::vector<Cand> cands;
      const int nf = int(fitting.size());
      std::vector<double> tax, total;
      std::vector<qint64> billDay;
      for (const auto& [gap, r] : fitting)
        tax.push_back(crMoneyAt(*r, "portalTax")), total.push_back(crEffectivePortalTotal(*r)), billDay.push_back(day(s(*r, "portalDate")));
      auto tryPick = [&](std::initializer_list<int> pick) {
        double taxSum = 0, totalSum = 0;
        qint64 lo = LLONG_MAX, hi = LLONG_MIN, gap = 0;
        for (int x : pick) {
          taxSum += tax[size_t(x)];
          totalSum += total[size_t(x)];
          lo = std::min(lo, billDay[size_t(x)]), hi = std::max(hi, billDay[size_t(x)]);
          gap = std::max(gap, fitting[size_t(x)].first);
        }
        if (std::fabs(crMoney(taxSum) - bg) > crGstTol(bg) || std::fabs(crMoney(totalSum) - bv) > crValueTol(bv) || hi - lo > 45) return;
        bool sameMonth = true;
        QStringList numbers;
        std::vector<Json> parts;
        for (int x : pick) {
          const Json& r = *fitting[size_t(x)].second;
          sameMonth = sameMonth && crSameMonth(s(r, "portalDate"), bd);
          numbers << s(r, "portalInvoiceNo");
          parts.push_back(r);
        }
        const int datePts = gap == 0 ? 10 : gap <= 3 ? 8 : sameMonth ? 6 : gap <= 15 ? 5 : gap <= 45 ? 3 : 0;
        const int k = int(pick.size());
        cands.push_back({gap, std::move(parts), id.identity + id.name + datePts + crDocPoints(numbers, {crBookRef(book)}) + 58 - 3 * k});
      };
      for (int a = 0; a < nf; ++a)
        for (int b = a + 1; b < nf; ++b) tryPick({a, b});
      for (int a = 0; a < nf; ++a)
        for (int b = a + 1; b < nf; ++b)
          for (int c = b + 1; c < nf; ++c) tryPick({a, b, c});
      std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.gap != b.gap) return a.gap < b.gap;
        return a.parts.size() < b.parts.size();
      });
      for (size_t c = 0; c < cands.size() && c < 3; ++c)
        out.push_back(crCase({book}, cands.size() == 1 && cands[c].score > 69 ? QStringLiteral("Strong candidate") : QStringLiteral("Ambiguous"),
                             QStringLiteral("Multiple portal bills -> one Tally voucher"), cands[c].parts,
                             QStringLiteral("Confirm Merge after checking voucher"), cands[c].score));
    }
  }
  return out;
}
}  // namespace

TEST(GstCaseFamilies, DenseSuppliersVouchersOfEveryValueAsEachReadPlainly) {
  // Random small years of two suppliers filing a few bills a day, most of them large, against vouchers mostly of
  // a few small bills near them but some of large bills, at and past the money tests' reach, or any amount. So
  // many pairs and triples fall within 45 days that no voucher's near bills stand in for the supplier, while the
  // vouchers of small bills are few enough to mark from the small bills' pairs and triples, the others read
  // whole: every case must be what reading each voucher against every bill gives, in the same order.
  std::mt19937 rng(83);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 7, 1);
  int raised = 0, raisedLarge = 0;
  for (int round = 0; round < 16; ++round) {
    std::vector<Json> bills;
    std::vector<qint64> billDay;
    std::vector<int> small, big;
    const int count = 140 + pick(120), days = 30 + pick(60);
    for (int i = 0; i < count; ++i) {
      const bool large = pick(7) != 0;
      const double tax = large ? 20000.0 + pick(40000) + 0.01 * pick(100) : 40.0 + pick(3000) + 0.01 * pick(100);
      const double rate = std::array{0.05, 0.12, 0.18, 0.28}[size_t(pick(4))];
      const QDate d = base.addDays(pick(days));
      // Every fourth year holds small bills of a negative total (a third bill may then bring a pair's total
      // back into reach).
      const double total = std::round(tax / rate * 100) / 100 + tax;
      const bool negative = round % 4 == 3 && !large && pick(6) == 0;
      bills.push_back(portalRow(QStringLiteral("B-%1").arg(i), d.toString(Qt::ISODate), negative ? -total : total, tax,
                                i % 3 ? G : H));
      billDay.push_back(day(d.toString(Qt::ISODate)));
      (large ? big : small).push_back(i);
    }
    std::vector<Json> vouchers;
    std::vector<bool> large;
    for (int v = 0; v < 160; ++v) {
      // Most add up small bills of one supplier within ten days of each other, a few large bills within three.
      const int kind = pick(10);
      const std::vector<int>& from = kind == 1 ? big : small;
      const int a = from[size_t(pick(int(from.size())))];
      std::vector<int> near;
      for (int i : from)
        if (i != a && (i % 3 != 0) == (a % 3 != 0) && std::llabs(billDay[size_t(i)] - billDay[size_t(a)]) <= (kind == 1 ? 3 : 10)) near.push_back(i);
      double gst = 0, value = 0;
      if (near.empty() || kind == 0) {
        gst = 50.0 + pick(6000);
        value = gst * (1 + 1 / 0.18);
      } else {
        std::vector<int> parts{a, near[size_t(pick(int(near.size())))]};
        if (pick(2)) parts.push_back(near[size_t(pick(int(near.size())))]);
        for (int i : parts) gst += n(bills[size_t(i)], "portalTax"), value += n(bills[size_t(i)], "portalValue");
        const double gstTol = crGstTol(gst), valueTol = crValueTol(value);
        gst += std::vector<double>{0, 0, gstTol, -gstTol, gstTol + 0.01}[size_t(pick(5))];
        value += std::vector<double>{0, 0, valueTol, -valueTol, -valueTol - 0.01}[size_t(pick(5))];
      }
      large.push_back(value > 100000);
      Json b = Json::object();
      b["voucherType"] = "Purchase";
      b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
      b["bookDate"] = json::fromQString(base.addDays(int(billDay[size_t(a)] - day(base.toString(Qt::ISODate))) + pick(5) - 2).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = value;
      b["booksGst"] = gst;
      b["supplier"] = "Acme Traders";
      b["gstin"] = json::fromQString(pick(4) == 0 ? QString() : a % 3 ? G : H);
      b["booksInvoiceNo"] = "";
      vouchers.push_back(std::move(b));
    }
    const auto got = gstManyPortalsOneBookCases(bills, vouchers), want = plainManyBills(bills, vouchers);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << round << " case " << k;
    raised += int(want.size());
    for (const Json& c : want) raisedLarge += large[size_t(s(c, "voucherNumber").mid(1).toInt())];
  }
  // Both kinds of voucher raise cases: the small ones many, the large ones some.
  EXPECT_GE(raised, 300);
  EXPECT_GE(raisedLarge, 10);
}

namespace {
// Bill B-<i> of `tax` at 18% on `date`, every third of GSTIN H and the others of G.
Json taxedBill(int i, const QDate& date, double tax) {
  const double taxable = std::round(tax / 0.18 * 100) / 100;
  Json p = portalRow(QStringLiteral("B-%1").arg(i), date.toString(Qt::ISODate), taxable + tax, tax, i % 3 ? G : H);
  p["portalTaxable"] = taxable;
  return p;
}
// Purchase voucher V<v> of `value` and `gst` on `date`, booked to `supplier` under `gstin`.
Json purchaseVoucher(int v, const QDate& date, double value, double gst, const char* supplier, const QString& gstin) {
  Json b = Json::object();
  b["voucherType"] = "Purchase";
  b["voucherNumber"] = json::fromQString(QStringLiteral("V%1").arg(v));
  b["bookDate"] = json::fromQString(date.toString(QStringLiteral("yyyyMMdd")));
  b["booksValue"] = value;
  b["booksGst"] = gst;
  b["supplier"] = supplier;
  b["gstin"] = json::fromQString(gstin);
  b["booksInvoiceNo"] = "";
  return b;
}
}  // namespace

TEST(GstCaseFamilies, ManyBillsReadTheTotalTheirTaxableAndTaxGive) {
  // Bills whose filed value is off their taxable value plus tax are read at that sum, small suppliers and
  // crowded ones alike: vouchers of pairs and triples of such sums (or of the filed values) against the plain
  // reading of every voucher against every bill.
  std::mt19937 rng(47);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 7, 1);
  int raised = 0;
  for (int round = 0; round < 12; ++round) {
    std::vector<Json> bills;
    const int count = round % 2 ? 20 + pick(20) : 90 + pick(60);
    for (int i = 0; i < count; ++i) {
      const double tax = 100.0 + pick(5000) + 0.01 * pick(100);
      Json p = taxedBill(i, base.addDays(pick(20)), tax);
      const double taxable = n(p, "portalTaxable");
      if (pick(2)) p["portalValue"] = taxable + tax + std::vector<double>{150, -220, 35.5}[size_t(pick(3))];
      bills.push_back(std::move(p));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 60; ++v) {
      std::vector<int> parts{pick(count), pick(count)};
      if (pick(2)) parts.push_back(pick(count));
      const bool filed = pick(4) == 0;
      double gst = 0, value = 0;
      for (int i : parts) {
        const Json& b = bills[size_t(i)];
        gst += n(b, "portalTax");
        value += filed ? n(b, "portalValue") : crMoney(n(b, "portalTaxable") + n(b, "portalTax"));
      }
      vouchers.push_back(purchaseVoucher(v, base.addDays(10), value, gst, "Acme Traders", parts[0] % 3 ? G : H));
    }
    const auto got = gstManyPortalsOneBookCases(bills, vouchers), want = plainManyBills(bills, vouchers);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << round << " case " << k;
    raised += int(want.size());
  }
  EXPECT_GE(raised, 40);
}

TEST(GstCaseFamilies, ManyBillsTieAVoucherToItsSupplierAsEachReadPlainly) {
  // Two suppliers, one crowded in some years, against vouchers of the sums of their bills booked under every
  // kind of party: the same name, the same words, a name a letter or two off, another supplier's name under
  // the same PAN, an account ledger, a blank or an unrelated party. A voucher is read against a supplier's
  // bills only where its party could be that supplier's, so every case must still be what reading every
  // voucher against every bill gives, and the vouchers no supplier can be tied to give none.
  std::mt19937 rng(131);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const QDate base(2024, 7, 1);
  const QString samePan = QStringLiteral("29ABCDE1234F1Z3"), other = QStringLiteral("07LMNOP4321Q1Z9");
  struct Party {
    const char* name;
    const QString* gstin;  // null: none
  };
  const std::vector<Party> parties{{"Acme Traders", &G},       {"ACME TRADERS PVT LTD", &G}, {"Acmee Traderz", &other},
                                   {"Acme Steel", &other},     {"Zenith Metals", &samePan},  {"Zenith Metals", &other},
                                   {"Cash", nullptr},          {"", &other},                 {"Globe Dyes", &H},
                                   {"Globe Dyes Ltd", &other}, {"GlobeDyes", nullptr},       {"Harbour Paints", &other}};
  std::set<QString> tiedBy;  // the parties of the vouchers that raised a case
  int raised = 0;
  for (int round = 0; round < 12; ++round) {
    std::vector<Json> bills;
    const int count = round % 3 ? 30 + pick(30) : 150 + pick(60);
    for (int i = 0; i < count; ++i) {
      const double tax = 100.0 + pick(5000) + 0.01 * pick(100);
      Json p = taxedBill(i, base.addDays(pick(30)), tax);
      if (i % 3 == 0) p["supplier"] = "Globe Dyes";
      bills.push_back(std::move(p));
    }
    std::vector<Json> vouchers;
    for (int v = 0; v < 80; ++v) {
      std::vector<int> members{pick(count), pick(count)};
      if (pick(2)) members.push_back(pick(count));
      double gst = 0, value = 0;
      for (int i : members) gst += n(bills[size_t(i)], "portalTax"), value += n(bills[size_t(i)], "portalValue");
      const Party& party = parties[size_t(pick(int(parties.size())))];
      vouchers.push_back(purchaseVoucher(v, base.addDays(15), value, gst, party.name, party.gstin ? *party.gstin : QString()));
    }
    const auto got = gstManyPortalsOneBookCases(bills, vouchers), want = plainManyBills(bills, vouchers);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << round << " case " << k;
    raised += int(want.size());
    for (const Json& c : want) tiedBy.insert(s(vouchers[size_t(s(c, "voucherNumber").mid(1).toInt())], "supplier"));
  }
  EXPECT_GE(raised, 100);
  // Ties by name, by its letters, by words, by a near name, by PAN and by an account ledger all raise cases; a
  // party sharing too few words, or none, under another PAN never does.
  for (const char* name : {"Acme Traders", "ACME TRADERS PVT LTD", "Acmee Traderz", "Zenith Metals", "Cash", "", "GlobeDyes", "Globe Dyes Ltd"})
    EXPECT_TRUE(tiedBy.count(QString::fromUtf8(name))) << name;
  EXPECT_FALSE(tiedBy.count(QStringLiteral("Harbour Paints")));
  EXPECT_FALSE(tiedBy.count(QStringLiteral("Acme Steel")));
}

TEST(GstCaseFamilies, ManyBillsReachVouchersAtTheEdgeOfTheGstTolerance) {
  // A small supplier's bills: a voucher is read only when one of their pairs or triples reaches its GST, so
  // the reach must be the money test's own: a rupee at this size, no less.
  const std::vector<Json> bills{portalRow("E-1", "2024-06-10", 59000, 9000), portalRow("E-2", "2024-06-12", 72000, 11000),
                                portalRow("E-3", "2024-06-20", 33000, 5000), portalRow("E-4", "2024-09-30", 6500, 1000)};
  auto voucher = [](const QString& vno, double value, double gst) {
    Json b = Json::object();
    b["voucherType"] = "Purchase";
    b["voucherNumber"] = json::fromQString(vno);
    b["bookDate"] = "20240612";
    b["booksValue"] = value;
    b["booksGst"] = gst;
    b["supplier"] = "Acme Traders";
    b["gstin"] = json::fromQString(G);
    b["booksInvoiceNo"] = "";
    return b;
  };
  struct Case {
    double gst, value;
    QString bills;  // the bills of the case raised, nearest the voucher first; empty when none is
  };
  const std::vector<Case> table{
      {20000.99, 131000, "E-2 + E-1"},        // a pair, a paisa inside the rupee
      {19999.01, 131000, "E-2 + E-1"},        // below it
      {20001.2, 131000, ""},                  // past the rupee
      {25000.9, 164000, "E-2 + E-1 + E-3"},  // a triple
      {16000.5, 105000, "E-2 + E-3"},
      {10001, 66000, ""},  // E-1 and E-4 would fit, but E-4 is 110 days from the voucher
  };
  for (const auto& c : table) {
    const auto cases = gstManyPortalsOneBookCases(bills, {voucher("V1", c.value, c.gst)});
    EXPECT_EQ((cases.empty() ? QString() : s(cases[0], "portalInvoiceNo")).toStdString(), c.bills.toStdString()) << c.gst;
    EXPECT_LE(cases.size(), 1u) << c.gst;
  }
}

TEST(GstCaseFamilies, ManyBillsReachVouchersUpTo45DaysFromEachBill) {
  // A pair of bills ten days apart reaches a voucher from 45 days after the later bill's day back to 45 days
  // before the earlier one's day, and no further either way, with a third bill far off that fits no window.
  const std::vector<Json> bills{portalRow("D-1", "2024-06-01", 11800, 1800), portalRow("D-2", "2024-06-11", 5900, 900),
                                portalRow("D-3", "2024-12-01", 5900, 900)};
  struct Case {
    const char* date;
    const char* bills;  // the case raised, nearest the voucher first; empty when none is
  };
  const std::vector<Case> table{
      {"20240716", "D-2 + D-1"},  // 45 days after D-1
      {"20240717", ""},
      {"20240427", "D-1 + D-2"},  // 45 days before D-2
      {"20240426", ""},
      {"20240605", "D-1 + D-2"},
  };
  for (const Case& c : table) {
    Json b = Json::object();
    b["voucherType"] = "Purchase";
    b["voucherNumber"] = "V1";
    b["bookDate"] = c.date;
    b["booksValue"] = 17700.0;
    b["booksGst"] = 2700.0;
    b["supplier"] = "Acme Traders";
    b["gstin"] = json::fromQString(G);
    b["booksInvoiceNo"] = "";
    const auto cases = gstManyPortalsOneBookCases(bills, {b});
    EXPECT_EQ((cases.empty() ? QString() : s(cases[0], "portalInvoiceNo")).toStdString(), std::string(c.bills)) << c.date;
    EXPECT_LE(cases.size(), 1u) << c.date;
  }
}

TEST(GstCaseFamilies, ManyBillsOfACrowdedSupplierComeInVoucherOrderWhateverTheVouchersDays) {
  // Seventy bills of one supplier crowd it; the first voucher is dated after the second. Each voucher's case is
  // the one it gets against its own day's bills alone, and the cases keep the vouchers' order.
  std::vector<Json> bills{portalRow("P-1", "2024-09-10", 5900, 900), portalRow("P-2", "2024-09-10", 11800, 1800),
                          portalRow("Q-1", "2024-05-10", 4600, 700), portalRow("Q-2", "2024-05-10", 9200, 1400)};
  for (int i = 0; i < 66; ++i)
    bills.push_back(portalRow(QStringLiteral("F-%1").arg(i), QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), 650000 + 7 * i, 100000 + i));
  auto voucher = [](const char* vno, const char* date, double value, double gst) {
    Json b = Json::object();
    b["voucherType"] = "Purchase";
    b["voucherNumber"] = vno;
    b["bookDate"] = date;
    b["booksValue"] = value;
    b["booksGst"] = gst;
    b["supplier"] = "Acme Traders";
    b["gstin"] = json::fromQString(G);
    b["booksInvoiceNo"] = "";
    return b;
  };
  const std::vector<Json> vouchers{voucher("VL", "20240910", 17700, 2700), voucher("VE", "20240510", 13800, 2100)};
  std::vector<Json> want;
  for (const auto& [v, from] : std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 2}})
    for (Json& c : gstManyPortalsOneBookCases({bills[from], bills[from + 1]}, {vouchers[v]})) want.push_back(std::move(c));
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(s(want[0], "voucherNumber"), "VL");
  EXPECT_EQ(s(want[1], "voucherNumber"), "VE");
  EXPECT_EQ(gstManyPortalsOneBookCases(bills, vouchers), want);
}

// The triples are searched from their smallest bill up; a second bill too small to leave a third for the
// smallest first one (10 + 150 needs 290 more, past the largest 200) can still be the second of a larger first:
// 100 + 150 + 200 is the voucher's GST, and no pair is.
TEST(GstCaseFamilies, ManyBillsTripleWhoseSecondIsTooSmallForTheSmallestFirst) {
  std::vector<Json> bills;
  for (const double tax : {10.0, 100.0, 150.0, 200.0})
    bills.push_back(portalRow(QStringLiteral("E-%1").arg(int(tax)), "2024-06-10", tax * 6.5, tax));
  Json b = Json::object();
  b["voucherType"] = "Purchase";
  b["voucherNumber"] = "V1";
  b["bookDate"] = "20240610";
  b["booksValue"] = 450 * 6.5;
  b["booksGst"] = 450.0;
  b["supplier"] = "Acme Traders";
  b["gstin"] = json::fromQString(G);
  b["booksInvoiceNo"] = "";
  const auto cases = gstManyPortalsOneBookCases(bills, {b});
  ASSERT_EQ(cases.size(), 1u);
  EXPECT_EQ(s(cases[0], "portalInvoiceNo"), "E-100 + E-150 + E-200");
}

// Vouchers are found from a pair's sums through bits of the amounts near them, up to 10^12; a voucher past that
// still takes a pair whose GST falls just short of it, and an ordinary pair beside it is found as before.
TEST(GstCaseFamilies, ManyBillsReachVouchersOfAmountsPastTheirBits) {
  const std::vector<Json> bills{portalRow("L-1", "2024-06-10", 4.5e11, 5e11 - 0.15), portalRow("L-2", "2024-06-12", 4.5e11, 5e11 - 0.15),
                                portalRow("S-1", "2024-06-10", 5900, 900), portalRow("S-2", "2024-06-12", 11800, 1800)};
  auto voucher = [](const char* vno, double value, double gst) {
    Json b = Json::object();
    b["voucherType"] = "Purchase";
    b["voucherNumber"] = vno;
    b["bookDate"] = "20240611";
    b["booksValue"] = value;
    b["booksGst"] = gst;
    b["supplier"] = "Acme Traders";
    b["gstin"] = json::fromQString(G);
    b["booksInvoiceNo"] = "";
    return b;
  };
  const std::vector<Json> vouchers{voucher("VL", 9e11, 1e12 + 0.2), voucher("VS", 17700, 2700)};
  const auto got = gstManyPortalsOneBookCases(bills, vouchers), want = plainManyBills(bills, vouchers);
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(s(want[0], "portalInvoiceNo"), "L-1 + L-2");
  EXPECT_EQ(s(want[1], "portalInvoiceNo"), "S-1 + S-2");
  EXPECT_EQ(got, want);
}

// A supplier's bills are grouped by GSTIN as read trimmed and upper-cased, and read only when not information
// rows, their dates in either form: each spelling as the plain reading takes it (found, or not, alike), and
// bills of equal tax tried in each pair they make.
TEST(GstCaseFamilies, ManyBillsGroupedAsTheirGstinsDatesAndMarksRead) {
  auto voucher = [](double value, double gst) {
    return purchaseVoucher(QDate(2024, 6, 11), value, gst, G.toUtf8().constData(), "Acme Traders", "");
  };
  auto bill = [](const char* no, const QString& gstin, const char* date) { return portalRow(no, date, 5900, 900, gstin); };
  auto with = [](Json row, const char* key, Json value) {
    row[key] = std::move(value);
    return row;
  };
  struct Case {
    const char* what;
    std::vector<Json> bills;
    size_t cases;
  };
  const std::vector<Case> table{
      {"lower-case and padded GSTINs", {bill("A-1", "27abcde1234f1z5", "2024-06-10"), bill("A-2", " 27ABCDE1234F1Z5\t", "2024-06-12")}, 1},
      {"a non-breaking space around one", {bill("B-1", QStringLiteral("\u00a0") + G, "2024-06-10"), bill("B-2", G, "2024-06-12")}, 1},
      {"another GSTIN", {bill("C-1", H, "2024-06-10"), bill("C-2", G, "2024-06-12")}, 0},
      {"dates with and without dashes", {bill("D-1", G, "20240610"), bill("D-2", G, "2024-06-12")}, 1},
      {"a date of slashes", {bill("E-1", G, "2024/06/10"), bill("E-2", G, "2024-06-12")}, 0},
      {"an empty second filing", {with(bill("F-1", G, "2024-06-10"), "dupFiling", ""), bill("F-2", G, "2024-06-12")}, 1},
      {"a second filing", {with(bill("G-1", G, "2024-06-10"), "dupFiling", "X"), bill("G-2", G, "2024-06-12")}, 0},
      {"reverse charge as text", {with(bill("H-1", G, "2024-06-10"), "reverseCharge", "true"), bill("H-2", G, "2024-06-12")}, 1},
      {"reverse charge", {with(bill("I-1", G, "2024-06-10"), "reverseCharge", true), bill("I-2", G, "2024-06-12")}, 0},
      {"an amended bill", {with(bill("J-1", G, "2024-06-10"), "amendedFrom", 5900.0), bill("J-2", G, "2024-06-12")}, 0},
      {"four of one tax",
       {bill("K-1", G, "2024-06-10"), bill("K-2", G, "2024-06-12"), bill("K-3", G, "2024-06-09"), bill("K-4", G, "2024-06-11")},
       3},
  };
  for (const Case& c : table) {
    const std::vector<Json> vouchers{voucher(11800, 1800)};
    const auto got = gstManyPortalsOneBookCases(c.bills, vouchers), want = plainManyBills(c.bills, vouchers);
    EXPECT_EQ(want.size(), c.cases) << c.what;
    EXPECT_EQ(got, want) << c.what;
  }
}

namespace {
// Payment evidence read plainly: every bill against every voucher, each pair's points read from the rows.
std::vector<Json> plainPaymentEvidence(const std::vector<Json>& bills, const QSet<QString>& singleKeys, const std::vector<Json>& vouchers) {
  std::vector<Json> out;
  for (const Json& row : bills) {
    const double total = crEffectivePortalTotal(row), tax = crMoneyAt(row, "portalTax");
    const QString pd = s(row, "portalDate");
    struct Cand {
      size_t j;
      qint64 gap, score;
    };
    std::vector<Cand> cands;
    for (size_t j = 0; j < vouchers.size(); ++j) {
      const Json& book = vouchers[j];
      if (!QStringList{"payment", "journal", "contra"}.contains(crBookType(book).toLower())) continue;
      const QString bd = crBookDate(book);
      if (crBookGst(book) > crGstTol(tax) || std::fabs(crBookValue(book) - total) > crValueTol(total)) continue;
      const qint64 gap = day(pd) == 0 || day(bd) == 0 ? 9999 : std::llabs(day(pd) - day(bd));
      if (gap >= 121 || crIsInformation(row) || singleKeys.contains(crPortalKey(row))) continue;
      const int doc = crDocPoints({s(row, "portalInvoiceNo")}, {crBookRef(book)});
      const GstIdentityPoints id = crIdentityPoints(row, book);
      if (!id.plausible || (gstIsAccountLedger(crBookParty(book)) && id.identity == 0 && doc == 0)) continue;
      const int datePts = gap == 0 ? 10 : gap <= 3 ? 8 : (!pd.isEmpty() && !bd.isEmpty() && crSameMonth(pd, bd)) ? 6 : gap <= 15 ? 5 : gap <= 45 ? 3 : 0;
      cands.push_back({j, gap, id.identity + id.name + doc + datePts + 25});
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.score != b.score ? a.score > b.score : a.gap < b.gap; });
    for (size_t k = 0; k < cands.size() && k < 2; ++k)
      out.push_back(crCase({vouchers[cands[k].j]}, QStringLiteral("Needs careful check"), QStringLiteral("Payment evidence only - not a purchase match"),
                           {row}, QStringLiteral("Keep Pending until purchase/GST voucher is found"), cands[k].score));
  }
  return out;
}
}  // namespace

// Suppliers of one GSTIN under other names, and parties alike, unlike or account ledgers, with or without a
// GSTIN, paying bills of a few totals: each pair's points as the plain reading gives them.
TEST(GstCaseFamilies, PaymentEvidenceAsEachPairReadPlainly) {
  std::mt19937 rng(61);
  auto pick = [&](size_t n) { return rng() % n; };
  const std::vector<const char*> names{"Acme Traders", "ACME TRADERS PVT LTD", "Zenith Steel", "HDFC Bank", "Cash", "", "Acme"};
  const QStringList gstins{G, H, "27ABCDE1234F9Z1", ""};
  const std::vector<double> totals{11800, 5900, 23600, 11799.5};
  size_t raised = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<Json> bills, vouchers;
    for (int i = 0; i < 25; ++i) {
      const double value = totals[pick(totals.size())];
      Json p = portalRow(QStringLiteral("P-%1").arg(i % 9), QDate(2024, 6, 1).addDays(int(pick(90))).toString(Qt::ISODate), value, value * 18 / 118,
                         gstins[qsizetype(pick(3))]);
      p["supplier"] = names[pick(3)];
      bills.push_back(std::move(p));
    }
    for (int v = 0; v < 30; ++v) {
      Json b = Json::object();
      b["voucherType"] = std::vector<const char*>{"Payment", "Journal", "Contra", "Purchase"}[pick(4)];
      b["voucherNumber"] = "PY" + std::to_string(v);
      b["bookDate"] = json::fromQString(QDate(2024, 6, 1).addDays(int(pick(200))).toString(QStringLiteral("yyyyMMdd")));
      b["booksValue"] = totals[pick(totals.size())];
      b["booksGst"] = 0.0;
      b["supplier"] = names[pick(names.size())];
      b["gstin"] = json::fromQString(gstins[qsizetype(pick(4))]);
      b["booksInvoiceNo"] = pick(3) ? "" : "P-" + std::to_string(pick(9));
      vouchers.push_back(std::move(b));
    }
    QSet<QString> singleKeys;
    for (const Json& p : bills)
      if (pick(8) == 0) singleKeys.insert(crPortalKey(p));
    const auto got = gstPaymentEvidenceCases(bills, singleKeys, vouchers), want = plainPaymentEvidence(bills, singleKeys, vouchers);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << round << " case " << k;
    raised += want.size();
  }
  EXPECT_GE(raised, 100u);
}

TEST(GstCaseFamilies, ManyBillsCrossSupplierGstOnlyAndPaymentEvidence) {
  auto voucher = [](const char* type, const char* vno, const char* date, double value, double gst, const QString& party, const QString& gstin) {
    Json b = Json::object();
    b["voucherType"] = type;
    b["voucherNumber"] = vno;
    b["bookDate"] = date;
    b["booksValue"] = value;
    b["booksGst"] = gst;
    b["supplier"] = json::fromQString(party);
    b["gstin"] = json::fromQString(gstin);
    b["booksInvoiceNo"] = "";
    return b;
  };
  // Two bills of one supplier in one voucher, the only candidate: a pair scoring 70 or more is strong.
  const std::vector<Json> bills{portalRow("M-1", "2024-06-10", 5900, 900), portalRow("M-2", "2024-06-10", 11800, 1800)};
  const Json merged = voucher("Purchase", "V1", "20240610", 17700, 2700, "Acme Traders", G);
  auto many = gstManyPortalsOneBookCases(bills, {merged});
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0]["score"], 15 + 5 + 10 + 0 + 58 - 6);
  EXPECT_EQ(s(many[0], "confidence"), "Strong candidate");
  EXPECT_TRUE(gstManyPortalsOneBookCases({bills[0]}, {merged}).empty());  // a single open bill never
  // The voucher's reference naming one of the bills adds its 15; bills 10 and 11 days off in the voucher's month
  // take the month's 6 date points, one day more and across the month's end the 15 days' 5.
  Json named = merged;
  named["booksInvoiceNo"] = "M-2";
  EXPECT_EQ(gstManyPortalsOneBookCases(bills, {named}).at(0)["score"], 15 + 5 + 10 + 15 + 58 - 6);
  const std::vector<Json> early{portalRow("M-1", "2024-06-05", 5900, 900), portalRow("M-2", "2024-06-06", 11800, 1800)};
  EXPECT_EQ(gstManyPortalsOneBookCases(early, {voucher("Purchase", "V1", "20240616", 17700, 2700, "Acme Traders", G)}).at(0)["score"],
            15 + 5 + 6 + 0 + 58 - 6);
  const std::vector<Json> late{portalRow("M-1", "2024-05-30", 5900, 900), portalRow("M-2", "2024-05-31", 11800, 1800)};
  EXPECT_EQ(gstManyPortalsOneBookCases(late, {voucher("Purchase", "V1", "20240611", 17700, 2700, "Acme Traders", G)}).at(0)["score"],
            15 + 5 + 5 + 0 + 58 - 6);
  // A third bill 50 days away never fits; bills 46 days apart never group.
  EXPECT_TRUE(gstManyPortalsOneBookCases({portalRow("M-1", "2024-04-25", 5900, 900), portalRow("M-2", "2024-06-10", 11800, 1800)},
                                         {voucher("Purchase", "V1", "20240603", 17700, 2700, "Acme Traders", G)})
                  .empty());

  // Two suppliers' bills of one day against one bank payment whose GST and value equal theirs: 57.
  const std::vector<Json> cross{portalRow("X-1", "2024-07-01", 5900, 900), portalRow("Y-1", "2024-07-01", 11800, 1800, H)};
  const auto cs = gstCrossSupplierCases(cross, {voucher("Payment", "B1", "20240701", 17700, 2700, "HDFC Bank", "")});
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0]["score"], 57);
  EXPECT_TRUE(gstCrossSupplierCases(cross, {voucher("Payment", "B1", "20240701", 17700, 2700, "Acme Traders", "")}).empty());
  EXPECT_TRUE(gstCrossSupplierCases({cross[0], portalRow("X-2", "2024-07-01", 11800, 1800)},
                                    {voucher("Payment", "B1", "20240701", 17700, 2700, "HDFC Bank", "")})
                  .empty());  // one GSTIN

  // GST booked by a journal of the same day whose total differs: one case holding both bills, same-date wins.
  const std::vector<Json> gstBills{portalRow("G-1", "2024-08-05", 5900, 900), portalRow("G-2", "2024-08-05", 1180, 100)};
  const Json journal = voucher("Journal", "J1", "20240805", 1000, 1000, "", "");
  const auto gstOnly = gstGstOnlyPostingCases(gstBills, {}, {journal});
  ASSERT_EQ(gstOnly.size(), 1u);
  EXPECT_EQ(gstOnly[0]["portalKeys"].size(), 2u);
  EXPECT_EQ(gstOnly[0]["score"], 10 + 30 + 4 - 3);
  EXPECT_TRUE(s(gstOnly[0], "reason").startsWith("The portal bill group has GST Rs 1000.00. Journal J1 carries exactly the same GST Rs 1000.00; "
                                                 "every row is on the same date."));
  EXPECT_TRUE(gstGstOnlyPostingCases(gstBills, {}, {voucher("Journal", "J1", "20240805", 7080, 1000, "", "")}).empty());  // totals agree

  // Payment evidence: 120 days is a candidate, 121 is not; a bill with a single-voucher candidate gets none.
  const Json bill = portalRow("P-1", "2024-06-01");
  const Json pay = voucher("Payment", "PY1", "20240929", 11800, 0, "Acme Traders", G);
  EXPECT_EQ(gstPaymentEvidenceCases({bill}, {}, {pay}).size(), 1u);
  EXPECT_TRUE(gstPaymentEvidenceCases({bill}, {}, {voucher("Payment", "PY1", "20240930", 11800, 0, "Acme Traders", G)}).empty());
  EXPECT_TRUE(gstPaymentEvidenceCases({bill}, {crPortalKey(bill)}, {pay}).empty());
  EXPECT_TRUE(gstPaymentEvidenceCases({bill}, {}, {voucher(" Payment", "PY1", "20240929", 11800, 0, "Acme Traders", G)}).empty());
  EXPECT_TRUE(gstPaymentEvidenceCases({bill}, {}, {voucher("Payment", "PY1", "20240929", 11800, 0, "HDFC Bank", "")}).empty());
  // Two payments for one bill raise a case each, the nearer first; one payment near two bills, a case for each:
  // every case names its own bill and voucher.
  const Json nearer = voucher("Payment", "PY0", "20240602", 11800, 0, "Acme Traders", G);
  const auto both = gstPaymentEvidenceCases({bill}, {}, {pay, nearer});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(s(both[0], "voucherNumber"), "PY0");
  EXPECT_EQ(s(both[1], "voucherNumber"), "PY1");
  const auto twoBills = gstPaymentEvidenceCases({bill, portalRow("P-2", "2024-06-03")}, {}, {nearer});
  ASSERT_EQ(twoBills.size(), 2u);
  EXPECT_EQ(s(twoBills[0], "portalInvoiceNo"), "P-1");
  EXPECT_EQ(s(twoBills[1], "portalInvoiceNo"), "P-2");
  EXPECT_EQ(s(twoBills[1], "voucherNumber"), "PY0");
}

}  // namespace gst_decision_surface_test
