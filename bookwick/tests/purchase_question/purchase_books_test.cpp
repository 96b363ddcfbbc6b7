// The purchase question page over the cloud stand-in with the medium books synced into it, against the
// books' own figures: the overview of a financial year and its lines placed nowhere (also read on their own),
// a ledger's bills and one bill opened after its proof, the items answer with its quantities by unit, the
// comparison with the year before, and the shared CSV read back.
#include "final/purchase/screen/purchase_question_screen.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace purchase_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

// The overview writes rupees as numbers, the bills as decimal texts.
sb::Paise paise(const Json& v) {
  if (v.is_string()) return moneyPaise(v);
  return std::llround(v.get<double>() * 100);
}

class PurchaseBooks : public HomeBooksCloud {
 protected:
  PurchaseBooks() { cloud_standin::wireRoutes(standin, routes, {"drilldown"}); }

  void open(PurchaseQuestionScreenState& s, const char* id, const std::string& from, const std::string& to,
            QVariantMap extra = {}) {
    // Reads each voucher through its loader and records the sheets and pages.
    struct Recorded : PurchaseQuestionServices {
      explicit Recorded(PurchaseBooks* t) : t(t) {}
      QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        auto job = o.load->load(r);
        t->opened.push_back(co_await std::move(job));
      }
      QCoro::Task<void> showExport(DialogHost*, QString csv, QString) override {
        t->csvs.push_back(csv);
        co_return;
      }
      QCoro::Task<QVariant> push(QString, QVariantMap p) override {
        t->pages.push_back(p);
        co_return QVariant();
      }
      PurchaseBooks* t;
    };
    s.setServices(std::make_shared<Recorded>(this));
    QVariantMap p{{u"listingId"_s, QString::fromLatin1(id)}, {u"wording"_s, u"How much did we purchase?"_s},
                  {u"companyGuid"_s, company}, {u"companyName"_s, qs(books().company.name)}, {u"fromYmd"_s, qs(from)},
                  {u"toYmd"_s, qs(to)}, {u"call"_s, QVariant::fromValue(route)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    s.open(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.reading(); }, 30000));
  }
  static bool settle(PurchaseQuestionScreenState& s) {
    return QTest::qWaitFor([&] { return !s.reading() && !s.loadingMore() && !s.exporting() && !s.openingVoucher(); }, 30000);
  }

  // Each counting purchase voucher of the period (one with a line on a Purchase ledger) adds its net debit
  // there, and each of its other ledgers that is neither its supplier nor a duty is a line placed nowhere.
  struct PlacedByBooks {
    sb::Paise components = 0, elsewhere = 0;
    std::int64_t elsewhereLines = 0;
  };
  PlacedByBooks placedByBooks(const std::string& from, const std::string& to) {
    std::set<std::string> purchaseLedgers;
    for (const auto& [name, root] : rootsOf(books()))
      if (root == "Purchase Accounts") purchaseLedgers.insert(name);
    std::map<std::string, const sb::Group*> groups;
    for (const sb::Group& g : books().groups) groups[g.name] = &g;
    std::map<std::string, std::string> parentOf;
    for (const sb::Ledger& l : books().ledgers) parentOf.emplace(l.name, l.parent);
    const auto isDuty = [&](const std::string& ledger) {
      const auto p = parentOf.find(ledger);
      std::string g = p == parentOf.end() ? std::string() : p->second;
      for (int step = 0; step < 64 && !g.empty(); ++step) {
        const auto it = groups.find(g);
        if (g == "Duties & Taxes" || (it != groups.end() && it->second->reservedName == "Duties & Taxes")) return true;
        g = it == groups.end() ? std::string() : it->second->parent;
      }
      return false;
    };
    PlacedByBooks out;
    for (const sb::Voucher& v : books().vouchers) {
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
      std::map<std::string, sb::Paise> byLedger;
      bool onPurchase = false;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        byLedger[l.ledgerName] += l.amount;
        if (purchaseLedgers.count(l.ledgerName)) onPurchase = true, out.components -= l.amount;
      }
      if (!onPurchase) continue;
      for (const auto& [ledger, amount] : byLedger) {
        if (ledger == v.partyLedgerName || purchaseLedgers.count(ledger) || isDuty(ledger)) continue;
        out.elsewhere -= amount;
        ++out.elsewhereLines;
      }
    }
    return out;
  }

  CallRoutePtr route = clientRoute(*client);
  std::vector<std::optional<VoucherDetail>> opened;
  std::vector<QString> csvs;
  std::vector<QVariantMap> pages;
};

TEST_F(PurchaseBooks, PurchaseQuestionMatchesBooks) {
  sync();
  const std::string fy = books().company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const Expected e = expected(fy, fyEnd);
  const sb::Paise net = -e.net("Purchase Accounts");
  ASSERT_NE(net, 0);

  // The overview of the year: the books' net purchases, its ledger rows adding up to them.
  PurchaseQuestionScreenState overview;
  open(overview, "purchase.overview", fy, fyEnd);
  ASSERT_TRUE(overview.available()) << overview.readCard().message.toStdString();
  const Json& answer = *overview.answer();
  EXPECT_EQ(paise(answer["hero"]["value"]), net);
  sb::Paise sum = 0;
  for (const Json& r : answer["rows"]) {
    sum += paise(r["value"]);
    EXPECT_EQ(paise(r["value"]), -e.ledger.at(r["label"].get<std::string>())) << r["label"];
  }
  EXPECT_EQ(sum, net);
  EXPECT_EQ(answer["has_more"], false);  // the top level asks for up to 500 ledgers

  // The voucher components and the lines placed nowhere, as the books give them.
  std::set<std::string> purchaseLedgers;
  for (const auto& [name, root] : rootsOf(books()))
    if (root == "Purchase Accounts") purchaseLedgers.insert(name);
  {
    const PlacedByBooks byBooks = placedByBooks(fy, fyEnd);
    ASSERT_GT(byBooks.elsewhereLines, 0) << "the books have no purchase line placed elsewhere to check";
    sb::Paise shownComponents = 0;
    ASSERT_EQ(answer["voucher_components"].size(), 3u);
    for (const Json& c : answer["voucher_components"]) shownComponents += paise(c["value"]);
    EXPECT_EQ(shownComponents, byBooks.components);
    EXPECT_EQ(shownComponents, net);
    ASSERT_TRUE(answer.contains("unresolved"));
    EXPECT_EQ(paise(answer["unresolved"]["known_value"]), byBooks.elsewhere);
    EXPECT_EQ(answer["unresolved"]["line_count"], byBooks.elsewhereLines);
  }

  // A ledger's drill: a new page listing exactly its bills of the year, all pages.
  ASSERT_FALSE(answer["rows"].empty());
  const std::string ledger = answer["rows"][0]["label"];
  overview.openBreakup(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.empty(); }, 2000));
  PurchaseQuestionScreenState bills;
  open(bills, "purchase.overview", fy, fyEnd, pages[0]);
  ASSERT_TRUE(bills.available());
  for (int i = 0; i < 200 && bills.answer()->at("has_more") == true; ++i) {
    bills.more();
    ASSERT_TRUE(settle(bills));
    ASSERT_EQ(bills.pagingError(), QString());
  }
  std::map<std::string, sb::Paise> expectedBills;
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == ledger) expectedBills[v.guid] -= l.amount;
  }
  std::map<std::string, sb::Paise> shownBills;
  for (const Json& r : bills.answer()->at("rows")) shownBills[r["voucher_guid"].get<std::string>()] = paise(r["value"]);
  EXPECT_EQ(shownBills, expectedBills);
  EXPECT_EQ(bills.rows()->rowCount(), int(expectedBills.size()));

  // A bill opens the books' voucher after the proof.
  bills.openRow(0);
  ASSERT_TRUE(settle(bills));
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(opened[0].has_value());
  EXPECT_EQ(bills.voucherError(), QString());

  // The shared CSV of the bills, read back: one line per bill, summing to the hero.
  bills.exportAnswer();
  ASSERT_TRUE(settle(bills));
  ASSERT_EQ(csvs.size(), 1u) << bills.exportError().toStdString();
  const QStringList lines = csvs[0].split(u"\r\n"_s);
  const qsizetype header = lines.indexOf(u"\"Date\",\"Voucher type\",\"Voucher number\",\"Supplier\",\"Purchase value\""_s);
  ASSERT_GE(header, 0);
  EXPECT_EQ(lines.size() - header - 1, qsizetype(expectedBills.size()));
  sb::Paise csvSum = 0;
  for (qsizetype i = header + 1; i < lines.size(); ++i) {
    const QString value = lines[i].section(u","_s, -1).remove(u'"').remove(u'\'');
    csvSum += paise(Json(value.toStdString()));
  }
  EXPECT_EQ(csvSum, paise(bills.answer()->at("hero")["value"]));

  // The items answer's values are the books' stock lines on purchase vouchers.
  std::map<std::string, sb::Paise> items;
  std::map<std::string, std::map<std::string, double>> quantities;  // item -> unit -> net quantity
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    bool onPurchase = false;
    for (const sb::LedgerLine& l : v.ledgerLines) onPurchase = onPurchase || purchaseLedgers.count(l.ledgerName);
    if (onPurchase)
      for (const sb::StockLine& s : v.stockLines) {
        items[s.itemName] -= s.amount;
        quantities[s.itemName][s.unit] += (s.amount <= 0 ? 1.0 : -1.0) * double(s.actualQty) / 1000.0;
      }
  }
  PurchaseQuestionScreenState itemAnswer;
  open(itemAnswer, "purchase.items.value", fy, fyEnd);
  ASSERT_TRUE(itemAnswer.available());
  for (int i = 0; i < 100 && itemAnswer.answer()->at("has_more") == true; ++i) {
    itemAnswer.more();
    ASSERT_TRUE(settle(itemAnswer));
  }
  // The comparison with the year before shows both years' purchases, and a line's comparison bills are that
  // supplier's bills of the year before.
  const std::string year2 = ymd(day(fy).addYears(1)), year2End = ymd(day(fy).addYears(2).addDays(-1));
  PurchaseQuestionScreenState comparison;
  open(comparison, "purchase.comparison", year2, year2End, {{u"compareFromYmd"_s, qs(fy)}, {u"compareToYmd"_s, qs(fyEnd)}});
  ASSERT_TRUE(comparison.available()) << comparison.readCard().message.toStdString();
  const Json& cmp = *comparison.answer();
  ASSERT_EQ(cmp["metrics"].size(), 2u);
  EXPECT_EQ(paise(cmp["metrics"][0]["value"]), -expected(year2, year2End).net("Purchase Accounts"));
  EXPECT_EQ(paise(cmp["metrics"][1]["value"]), net);
  EXPECT_TRUE(comparison.hero().contains(u"pair"_s));
  ASSERT_FALSE(cmp["rows"].empty());
  comparison.openComparison(0, true);
  ASSERT_TRUE(settle(comparison));
  ASSERT_TRUE(comparison.available()) << comparison.readCard().message.toStdString();
  for (const Json& r : comparison.answer()->at("rows")) {
    EXPECT_GE(r["booking_date"].get<std::string>(), fy);
    EXPECT_LE(r["booking_date"].get<std::string>(), fyEnd);
  }

  std::map<std::string, sb::Paise> shownItems;
  for (const Json& r : itemAnswer.answer()->at("rows")) {
    const std::string name = r["label"];
    shownItems[name] = paise(r["value"]);
    // The quantities by unit are the books' too.
    std::map<std::string, double> shownUnits;
    for (const Json& q : r["quantities"]) shownUnits[q["unit"].get<std::string>()] = q["value"].get<double>();
    ASSERT_EQ(shownUnits.size(), quantities[name].size()) << name;
    for (const auto& [unit, n] : quantities[name]) EXPECT_NEAR(shownUnits[unit], n, 1e-6) << name << " " << unit;
  }
  EXPECT_EQ(shownItems, items);
}

// The lines placed nowhere, read on their own: the same when the period's vouchers are already held for the
// reply (the lines are then read by their keys) as when the vouchers' read hands its keys to the lines' read
// beside it, both as the books give them.
TEST_F(PurchaseBooks, UnplacedLinesWhetherOrNotTheVouchersAreHeld) {
  cloud_standin::addCompanyReadRoute(standin, cloud, {"testPurchaseUnplacedLines", "company_guid", true},
                                     [](pg_conn* c, const Json& body) {
                                       const std::string co = body.at("company_guid").get<std::string>(),
                                                         from = body.at("from_date").get<std::string>(),
                                                         to = body.at("to_date").get<std::string>();
                                       const stored_rows::SameReadsOnce reads;
                                       if (body.at("held") == true)
                                         purchase_rows::sharedVouchers(c, co, from, to, purchase_rows::purchaseLedgers(c, co));
                                       return Json{{"unplaced", cloud_standin::purchaseUnplacedLines(c, co, from, to)}};
                                     });
  sync();
  const std::string fy = books().company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const PlacedByBooks byBooks = placedByBooks(fy, fyEnd);
  ASSERT_GT(byBooks.elsewhereLines, 0);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "vouchers held" : "vouchers read beside");
    const Json reply = run(client->rpc(u"testPurchaseUnplacedLines"_s, Json{{"company_guid", company.toStdString()},
                                                                             {"from_date", fy}, {"to_date", fyEnd}, {"held", held}}));
    const Json& unplaced = reply.at("unplaced");
    ASSERT_TRUE(unplaced.is_object()) << reply.dump();
    EXPECT_EQ(paise(unplaced["known_value"]), byBooks.elsewhere);
    EXPECT_EQ(unplaced["line_count"], byBooks.elsewhereLines);
  }
}

// The answers' choice lists narrow the answer to what the books hold for the pick, the search narrows the rows,
// and the stand-in's misbehaviours reach the page as its own notes and failed state.
TEST_F(PurchaseBooks, ChoicesSearchAndMisbehaviour) {
  sync();
  const std::string fy = books().company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  PurchaseQuestionScreenState items;
  open(items, "purchase.items.value", fy, fyEnd);
  ASSERT_TRUE(items.available()) << items.readCard().message.toStdString();
  const Json first = *items.answer();
  for (const char* list : {"supplier_choices", "ledger_choices", "item_choices", "unit_choices"})
    EXPECT_TRUE(first[list].is_array() && !first[list].empty()) << list;

  // Picking a supplier: the items are exactly that party's stock lines on purchase vouchers.
  const Json supplier = first["supplier_choices"][0];
  items.choose(u"supplier"_s);
  items.pickChoice(0);
  ASSERT_TRUE(settle(items));
  ASSERT_TRUE(items.available()) << items.readCard().message.toStdString();
  for (int i = 0; i < 100 && items.answer()->at("has_more") == true; ++i) {
    items.more();
    ASSERT_TRUE(settle(items));
  }
  EXPECT_EQ(items.answer()->at("selected_labels")["supplier"], supplier["label"]);
  std::set<std::string> purchaseLedgers;
  for (const auto& [name, root] : rootsOf(books()))
    if (root == "Purchase Accounts") purchaseLedgers.insert(name);
  std::map<std::string, sb::Paise> expectedItems;
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    if (v.partyLedgerName != supplier["label"].get<std::string>()) continue;
    bool onPurchase = false;
    for (const sb::LedgerLine& l : v.ledgerLines) onPurchase = onPurchase || purchaseLedgers.count(l.ledgerName);
    if (onPurchase)
      for (const sb::StockLine& line : v.stockLines) expectedItems[line.itemName] -= line.amount;
  }
  std::map<std::string, sb::Paise> shown;
  for (const Json& r : items.answer()->at("rows")) shown[r["label"].get<std::string>()] = paise(r["value"]);
  ASSERT_FALSE(expectedItems.empty());
  EXPECT_EQ(shown, expectedItems);

  // The search keeps the rows whose name holds the text, in any case.
  const std::string name = items.answer()->at("rows")[0]["label"];
  const QString word = qs(name).simplified().section(u' ', 0, 0);
  const QString fragment = (word.size() > 3 ? word.mid(1, 3) : word).toUpper();
  PurchaseQuestionScreenState searched;
  open(searched, "purchase.items.value", fy, fyEnd, {{u"initialSearch"_s, u" "_s + fragment + u" "_s}});
  ASSERT_TRUE(searched.available()) << searched.readCard().message.toStdString();
  EXPECT_EQ(searched.answer()->at("selection")["search"], fragment.toStdString());
  ASSERT_FALSE(searched.answer()->at("rows").empty());
  EXPECT_LT(searched.answer()->at("row_count").get<int>(), first["row_count"].get<int>());
  for (const Json& r : searched.answer()->at("rows"))
    EXPECT_TRUE(qs(r["label"].get<std::string>()).contains(fragment, Qt::CaseInsensitive)) << r["label"];

  // A later page counting one row more keeps the rows and gives the paging note.
  PurchaseQuestionScreenState paged;
  open(paged, "purchase.items.value", fy, fyEnd);
  ASSERT_TRUE(paged.available());
  ASSERT_EQ(paged.answer()->at("has_more"), true);
  const int before = paged.rows()->rowCount();
  switches->purchase.laterPageRowCount = true;
  paged.more();
  ASSERT_TRUE(settle(paged));
  EXPECT_NE(paged.pagingError(), QString());
  EXPECT_EQ(paged.rows()->rowCount(), before);
  switches->purchase.laterPageRowCount = false;

  // The whole export shares one line per item; one a row short is refused with the export note and no sheet.
  paged.exportAnswer();
  ASSERT_TRUE(settle(paged));
  ASSERT_EQ(csvs.size(), 1u) << paged.exportError().toStdString();
  EXPECT_EQ(paged.exportError(), QString());
  csvs.clear();
  switches->purchase.exportRowShort = true;
  paged.exportAnswer();
  ASSERT_TRUE(settle(paged));
  EXPECT_NE(paged.exportError(), QString());
  EXPECT_TRUE(csvs.empty());
  switches->purchase.exportRowShort = false;

  // A reply naming another company fails the page, with its retry.
  switches->purchase.echoCompany = "another-company";
  PurchaseQuestionScreenState wrong;
  open(wrong, "purchase.ledgers", fy, fyEnd);
  EXPECT_TRUE(wrong.failed());
  EXPECT_EQ(wrong.readCard().mode, PurchaseRead::Failed);
  switches->purchase.echoCompany.clear();
}

}  // namespace purchase_books_test
