// The portal duplicate collapse: which copy stands, what the dropped copies carry onto it, the key that
// groups copies, and collapsing again over carried copies.
#include "gst_recon/gst_portal_collapse.h"

#include <gtest/gtest.h>

#include <QHash>
#include <random>
#include <string>

namespace gst_collapse_test {

using namespace gst_recon;

GstDocPtr doc(const char* text) { return GstDoc::make(Json::parse(text)); }

// One bill of one supplier; the rest of the fields come from `extra`.
GstDocPtr bill(const char* extra) {
  Json j = Json::parse(R"({"financialYear":"2024-25","supplierGstin":"27AAPFU0939F1ZV","docNo":"INV/001",
    "docType":"INV","docDateIso":"2024-04-10"})");
  j.update(Json::parse(extra));
  return GstDoc::make(std::move(j));
}

TEST(GstCollapse, EmptyList) {
  const GstCollapseResult r = collapsePortalDuplicates({});
  EXPECT_EQ(r.removed, 0);
  EXPECT_EQ(r.removedTax, 0);
  EXPECT_EQ(r.removedTaxable, 0);
  EXPECT_TRUE(r.kept.empty());
}

TEST(GstCollapse, WhichCopyStands) {
  const struct {
    const char* first;
    const char* second;
    int stands;  // 0 or 1
  } cases[] = {
      // GSTR-2B stands over a later GSTR-2A
      {R"({"source":"2A","returnPeriod":"052024"})", R"({"source":"2B","returnPeriod":"042024"})", 1},
      {R"({"source":"2B","returnPeriod":"042024"})", R"({"source":"2A","returnPeriod":"052024"})", 0},
      // the later period among copies of one return; a tie goes to the later copy
      {R"({"source":"2B","returnPeriod":"062024"})", R"({"source":"2B","returnPeriod":"032024"})", 0},
      {R"({"source":"2B","returnPeriod":"032024"})", R"({"source":"2B","returnPeriod":"062024"})", 1},
      {R"({"source":"2B","returnPeriod":"062024"})", R"({"source":"2B","returnPeriod":"062024"})", 1},
      // the year compares before the month
      {R"({"source":"2A","returnPeriod":"122023"})", R"({"source":"2A","returnPeriod":"012024"})", 1},
      // a superseded copy loses whatever its return
      {R"({"source":"2B","isSuperseded":true})", R"({"source":"2A"})", 1},
      {R"({"source":"2A"})", R"({"source":"2B","isSuperseded":true})", 0},
      // an unreadable period orders as 0
      {R"({"source":"2A","returnPeriod":"05-2024"})", R"({"source":"2A","returnPeriod":"012020"})", 1},
      {R"({"source":"2A","returnPeriod":"012020"})", R"({"source":"2A","returnPeriod":"0A2024"})", 0},
  };
  for (const auto& c : cases) {
    const std::vector<GstDocPtr> docs{bill(c.first), bill(c.second)};
    const GstCollapseResult r = collapsePortalDuplicates(docs);
    ASSERT_EQ(r.kept.size(), 1u) << c.first << c.second;
    EXPECT_EQ(r.kept[0], docs[c.stands]) << c.first << " vs " << c.second;
    EXPECT_EQ(r.removed, 1);
  }
}

TEST(GstCollapse, SumsWhatItDropsAndKeepsFirstOccurrenceOrder) {
  const std::vector<GstDocPtr> docs{
      bill(R"({"source":"2A","returnPeriod":"052024","totalTax":18,"taxableValue":100})"),
      bill(R"({"docNo":"INV/002","totalTax":5})"),
      bill(R"({"source":"2B","returnPeriod":"042024","totalTax":17.5,"taxableValue":99})"),
      bill(R"({"source":"2A","returnPeriod":"062024","totalTax":0.1,"taxableValue":0.2})"),
  };
  const GstCollapseResult r = collapsePortalDuplicates(docs);
  ASSERT_EQ(r.kept.size(), 2u);
  EXPECT_EQ(r.kept[0], docs[2]);  // the 2B copy, where the bill first occurred
  EXPECT_EQ(r.kept[1], docs[1]);
  EXPECT_EQ(r.removed, 2);
  EXPECT_DOUBLE_EQ(r.removedTax, 18.1);
  EXPECT_DOUBLE_EQ(r.removedTaxable, 100.2);
  EXPECT_EQ(docs[0]->s("source"), "2A");  // the input is not changed
}

TEST(GstCollapse, CarriesSupplierStatusFromDroppedCopies) {
  const std::vector<GstDocPtr> docs{
      bill(R"({"source":"2A","itcAvailable":"N","invoicedAfterCancellation":true,"differentialPercent":65,
        "supplierFiledGstr1":"Y","checksum":"0","taxableValue":1,"totalTax":1})"),
      bill(R"({"source":"2A","itcAvailable":"Y","irn":"IRN-2","supplierFiledGstr1":"N"})"),
      bill(R"({"source":"2B","itcAvailable":"","invoicedAfterCancellation":"false","differentialPercent":0,
        "supplierFiledGstr1":false,"taxableValue":500,"totalTax":90,"taxRates":[18]})"),
  };
  const GstCollapseResult r = collapsePortalDuplicates(docs);
  ASSERT_EQ(r.kept.size(), 1u);
  const GstDoc& kept = *r.kept[0];
  ASSERT_NE(dynamic_cast<const CarriedGstDoc*>(&kept), nullptr);
  EXPECT_EQ(kept.itcAvailable(), "N");  // the first dropped copy holding it, in input order
  EXPECT_TRUE(kept.invoicedAfterCancellation());  // "false" counted as blank
  EXPECT_EQ(kept.s("invoicedAfterCancellation"), "true");
  EXPECT_EQ(kept.s("differentialPercent"), "65");  // carried as text ...
  EXPECT_DOUBLE_EQ(kept.d("differentialPercent"), 0);  // ... amounts stay the standing copy's ("0" is blank)
  EXPECT_EQ(kept.s("supplierFiledGstr1"), "Y");
  EXPECT_EQ(kept.s("checksum"), "");  // "0" is blank: nothing carried
  EXPECT_EQ(kept.s("irn"), "IRN-2");
  EXPECT_EQ(kept.source(), "2B");
  EXPECT_DOUBLE_EQ(kept.taxableValue(), 500);
  EXPECT_EQ(kept.taxRates(), QList<double>{18});

  // A standing copy with its own value keeps it.
  const GstCollapseResult own =
      collapsePortalDuplicates({bill(R"({"source":"2A","itcAvailable":"N"})"), bill(R"({"source":"2B","itcAvailable":"Y"})")});
  EXPECT_EQ(own.kept[0]->itcAvailable(), "Y");
  EXPECT_EQ(dynamic_cast<const CarriedGstDoc*>(own.kept[0].get()), nullptr);  // nothing to carry: the copy itself
}

TEST(GstCollapse, CarriedCopiesNestWhenCollapsedAgain) {
  const auto first = collapsePortalDuplicates({bill(R"({"source":"2A","returnPeriod":"042024","itcAvailable":"N"})"),
                                               bill(R"({"source":"2A","returnPeriod":"052024","totalTax":3})")});
  ASSERT_EQ(first.kept.size(), 1u);
  ASSERT_NE(dynamic_cast<const CarriedGstDoc*>(first.kept[0].get()), nullptr);
  // The next page brings the 2B copy, which stands over the carried one and takes both its carried field
  // and the carried copy's own.
  std::vector<GstDocPtr> joined = first.kept;
  joined.push_back(bill(R"({"source":"2B","returnPeriod":"042024","totalTax":7})"));
  joined.push_back(bill(R"({"source":"2A","returnPeriod":"032024","irn":"IRN-9","totalTax":11})"));
  const auto second = collapsePortalDuplicates(joined);
  ASSERT_EQ(second.kept.size(), 1u);
  EXPECT_EQ(second.removed, 2);  // only this call's drops
  EXPECT_DOUBLE_EQ(second.removedTax, 3 + 11);  // the carried copy reads the amounts of its kept document
  EXPECT_EQ(second.kept[0]->source(), "2B");
  EXPECT_EQ(second.kept[0]->itcAvailable(), "N");
  EXPECT_EQ(second.kept[0]->s("irn"), "IRN-9");
  EXPECT_DOUBLE_EQ(second.kept[0]->totalTax(), 7);

  // A carried copy can itself stand and be wrapped again.
  std::vector<GstDocPtr> again = first.kept;
  again.push_back(bill(R"({"source":"2A","returnPeriod":"012024","irn":"IRN-1"})"));
  const auto third = collapsePortalDuplicates(again);
  const auto* outer = dynamic_cast<const CarriedGstDoc*>(third.kept[0].get());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->inner(), first.kept[0]);
  EXPECT_EQ(outer->itcAvailable(), "N");
  EXPECT_EQ(outer->s("irn"), "IRN-1");
  EXPECT_EQ(outer->returnPeriod(), "052024");
}

// A document read only through its readers, as a carried copy is: the collapse then takes the general path.
struct ReadThrough final : GstDoc {
  using GstDoc::GstDoc;
};

// Plain documents read field by field once give what their readers give, copy by copy: random groups of
// copies, each holding a random few of the carried keys as true, false, texts, blanks, zeros and numbers.
TEST(GstCollapse, PlainCopiesCarryWhatTheirReadersCarry) {
  std::mt19937 rng(11);
  const auto pick = [&](size_t n) { return size_t(rng() % n); };
  const std::vector<Json> values{true, false, "", "0", "false", "Y", "2024-05-01", 0, 1, 2.5, nullptr};
  for (int round = 0; round < 40; ++round) {
    std::vector<Json> maps;
    for (int i = 0; i < 30; ++i) {
      Json j = Json::parse(R"({"financialYear":"2024-25","docType":"INV","docDateIso":"2024-04-10","totalTax":18,
        "taxableValue":100})");
      j["supplierGstin"] = "27AAPFU0939F1Z" + std::to_string(pick(3));
      j["docNo"] = "INV/" + std::to_string(pick(6));
      j["source"] = pick(2) ? "2A" : "2B";
      j["returnPeriod"] = "0" + std::to_string(4 + pick(3)) + "2024";
      if (pick(5) == 0) j["isSuperseded"] = true;
      for (const char* key : kGstCarriedKeys)
        if (pick(4) == 0) j[key] = values[pick(values.size())];
      maps.push_back(std::move(j));
    }
    std::vector<GstDocPtr> plain, through;
    for (const Json& m : maps) {
      plain.push_back(GstDoc::make(m));
      through.push_back(std::make_shared<const ReadThrough>(m));
    }
    const GstCollapseResult a = collapsePortalDuplicates(plain), b = collapsePortalDuplicates(through);
    // The rule itself, read key by key: in first-seen order of the groups, the standing copy's own value
    // where it holds the key (true, or a text other than "", "0" and "false"), else the first other copy's.
    std::vector<std::vector<GstDocPtr>> groups;
    QHash<QString, size_t> at;
    for (const GstDocPtr& d : plain) {
      const QString key = portalCollapseKey(*d);
      if (!at.contains(key)) at.insert(key, groups.size()), groups.emplace_back();
      groups[at.value(key)].push_back(d);
    }
    ASSERT_EQ(a.kept.size(), groups.size()) << round;
    const auto holdsKey = [](const GstDoc& d, const char* key) {
      const QString t = d.s(key);
      return d.b(key) || !(t.isEmpty() || t == u"0" || t == u"false");
    };
    for (size_t g = 0; g < groups.size(); ++g) {
      const GstDoc* standing = groups[g].front().get();
      for (const GstDocPtr& d : groups[g])
        if (d.get() != standing && portalStandsAgainst(*d, *standing)) standing = d.get();
      EXPECT_EQ(a.kept[g]->docNo(), standing->docNo()) << round << " " << g;
      for (const char* key : kGstCarriedKeys) {
        const GstDoc* from = standing;
        if (!holdsKey(*standing, key))
          for (const GstDocPtr& d : groups[g])
            if (d.get() != standing && holdsKey(*d, key)) {
              from = d.get();
              break;
            }
        EXPECT_EQ(a.kept[g]->b(key), from->b(key)) << round << " " << g << " " << key;
        if (!from->b(key)) {
          EXPECT_EQ(a.kept[g]->s(key), from->s(key)) << round << " " << g << " " << key;
        }
      }
    }
    ASSERT_GT(a.removed, 0) << round;
    EXPECT_EQ(a.removed, b.removed) << round;
    EXPECT_EQ(a.removedTax, b.removedTax) << round;
    EXPECT_EQ(a.removedTaxable, b.removedTaxable) << round;
    ASSERT_EQ(a.kept.size(), b.kept.size()) << round;
    for (size_t i = 0; i < a.kept.size(); ++i) {
      EXPECT_EQ(a.kept[i]->docNo(), b.kept[i]->docNo()) << round << " " << i;
      EXPECT_EQ(a.kept[i]->returnPeriod(), b.kept[i]->returnPeriod()) << round << " " << i;
      for (const char* key : kGstCarriedKeys) {
        EXPECT_EQ(a.kept[i]->s(key), b.kept[i]->s(key)) << round << " " << i << " " << key;
        EXPECT_EQ(a.kept[i]->b(key), b.kept[i]->b(key)) << round << " " << i << " " << key;
      }
    }
  }
}

TEST(GstCollapse, DocumentNumbers) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {" inv/24-25/0012 ", "INV24250012"}, {"0012", "12"}, {"000", "0"}, {"00A1", "0A1"}, {"0A", "0A"},
      {"", ""},                            {"0", "0"},     {"/0/0/7", "7"}, {"A00", "A00"}, {"00-1", "1"},
      {"\u00e9t\u00e9 9", "T9"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalisePortalDocNo(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(GstCollapse, Keys) {
  EXPECT_EQ(portalCollapseKey(*bill("{}")), "2024-25|27AAPFU0939F1ZV|INV001|INV|2024-04-10");
  EXPECT_EQ(portalCollapseKey(*doc(R"({"supplierGstin":"","portCode":" inmaa1 ","docNo":"0042","docType":"BOE",
    "docDate":" 01-05-2024 "})")),
            "|INMAA1|42|BOE|01-05-2024");
  EXPECT_EQ(portalCollapseKey(*bill(R"({"matchKey":"27AAPFU0939F1ZV|INV001"})")),
            portalCollapseKey(*bill("{}")));  // a match key that reads like party and number
  const struct {
    const char* a;
    const char* b;
    bool same;
  } pairs[] = {
      {"{}", R"({"docNo":"inv-001","supplierGstin":" 27aapfu0939f1zv"})", true},
      {"{}", R"({"matchKey":"27AAPFU0939F1ZV-INV001"})", false},
      {"{}", R"({"docType":"CN"})", false},
      {"{}", R"({"docDateIso":"","docDate":"2024-04-10"})", true},
      {"{}", R"({"docDateIso":"","docDate":"10-04-2024"})", false},
      {"{}", R"({"financialYear":"2025-26"})", false},
  };
  for (const auto& p : pairs)
    EXPECT_EQ(portalCollapseKey(*bill(p.a)) == portalCollapseKey(*bill(p.b)), p.same) << p.a << " / " << p.b;
}

}  // namespace gst_collapse_test
