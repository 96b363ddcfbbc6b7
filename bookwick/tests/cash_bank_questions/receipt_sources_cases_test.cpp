// Receipt sources: the amount rule, the bar and the titles as tables; the main and drill views over a
// scripted answer (rows, extra sources, voucher lines, unavailable answers, the information sheet); the
// page offscreen at every level, photographed.
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace receipt_sources_cases_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;

Json voucher(const char* guid, const char* type = "Receipt") {
  return Json{{"guid", guid}, {"number", "R1"}, {"date", "20240410"}, {"type", type}, {"amount", "10.00"}, {"whole_voucher_money_received", "-12.50"}};
}
Json month(const char* label, Json vouchers = Json::array({voucher("v1")})) {
  return Json{{"label", label}, {"amount", "10.00"}, {"voucher_count", 1}, {"vouchers", std::move(vouchers)}};
}
Json ledger(const char* guid, const char* name, Json months) {
  return Json{{"guid", guid}, {"name", name}, {"group", "Sundry Debtors"}, {"amount", "20.00"}, {"months", std::move(months)}};
}
Json category(const char* id, const char* label, const char* amount, int weight, Json ledgers) {
  return Json{{"id", id}, {"label", label}, {"amount", amount}, {"chart_weight", weight}, {"ledgers", std::move(ledgers)}};
}
Json answerOf(const char* from = "20240401", const char* to = "20250331") {
  return Json{{"question_id", "cash_bank.receipt_sources.v1"},
              {"selections", {{"company_guid", kCompany}, {"from_date", from}, {"to_date", to}}},
              {"tags", Json::object()},
              {"field_info", {{"total", {{"description", "Money received into cash and bank."}}}, {"chart_weight", "Share of the bar."}, {"x", {{"other", 1}}}}},
              {"state", "available"},
              {"basis_note", "Receipts into cash and bank, transfers left out."},
              {"total", "125400.30"},
              {"categories", Json::array({category("customers", "Customers", "120000.00", 5,
                                                   Json::array({ledger("g-a", "SHREE GANESH TRADERS", Json::array({month("2024-04"), month("2024-05")})),
                                                                ledger("g-b", "MEHTA & SONS", Json::array({month("2024-06")}))})),
                                          category("interest", "Interest", "0.30", 0, Json::array({ledger("g-c", "HDFC INTEREST", Json::array({month("2024-04")}))})),
                                          category("other", "Other income", "5400.00", 2, Json::array())})},
              {"adjustments", {{"id", "adjustments"}, {"label", "Deductions"}, {"amount", "-1.00"}, {"show", true}, {"ledgers", Json::array()}}},
              {"transfers", {{"id", "transfers"}, {"label", "Own-account transfers"}, {"amount", "50000.00"}, {"show", true},
                             {"ledgers", Json::array({ledger("g-t", "HDFC CURRENT", Json::array({month("2024-04", Json::array({voucher("vt", "Contra")}))}))})}}}};
}

TEST(ReceiptSourcesCases, AmountsBarAndTitles) {
  struct Case {
    const char* amount;
    bool exactAsked;
    bool showExact;
  };
  for (const Case& c : std::vector<Case>{{"0.30", false, true}, {"-0.30", false, true}, {"0.00", false, false}, {"0", false, false},
                                         {"1500.00", false, false}, {"1500.00", true, true}, {"0.00", true, true}}) {
    const auto a = receipt_sources::amountOf(Json(c.amount), c.exactAsked);
    EXPECT_EQ(a.showExact, c.showExact) << c.amount << " " << c.exactAsked;
    EXPECT_EQ(a.exact, QbMoney::exactText(QString::fromLatin1(c.amount)));
  }
  const Json cats = Json::array({Json{{"chart_weight", 5}}, Json{{"chart_weight", 0}}, Json{{"chart_weight", 2}}});
  EXPECT_EQ(receipt_sources::barSegments(cats), (std::vector<std::pair<int, qint64>>{{0, 5}, {2, 2}}));
  EXPECT_EQ(receipt_sources::titleAt(0), u"Cash & bank"_s);
  EXPECT_EQ(receipt_sources::titleAt(1), u"Sources"_s);
  EXPECT_EQ(receipt_sources::titleAt(2), u"Months"_s);
  EXPECT_EQ(receipt_sources::titleAt(3), u"Vouchers"_s);
  EXPECT_EQ(receipt_sources::titleAt(4), u"Vouchers"_s);
  EXPECT_FALSE(receipt_sources::stacked(1.0, 390));
  EXPECT_TRUE(receipt_sources::stacked(1.0, 359));
  EXPECT_TRUE(receipt_sources::stacked(1.4, 1280));
}

struct ReceiptSourcesPage : ::testing::Test {
  void SetUp() override {
    rpc.answer = [this](const QString&, const Json& p) {
      if (failNext) throw std::runtime_error("offline");
      Json r = answer;
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      return r;
    };
  }
  // The vouchers opened and the calls they were given, kept on the page.
  class Recorded : public ReceiptSourcesServices {
   public:
    explicit Recorded(ReceiptSourcesPage& page) : page_(page) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      page_.vouchers.push_back(r.voucherGuid);
      page_.snapshotRpcs.push_back(o.snapshotRpc);
      co_return;
    }

   private:
    ReceiptSourcesPage& page_;
  };
  ReceiptSourcesServicesPtr services() { return std::make_shared<Recorded>(*this); }
  ReceiptSourcesScreenState::Inputs inputs() {
    return {u"cash_bank.receipt_sources.v1"_s, QString::fromLatin1(kCompany), u"SAHYADRI TRADING"_s, u"20240401"_s, u"20250331"_s, route};
  }
  Json answer = answerOf();
  bool failNext = false;
  ScriptedRoute rpc;
  CallRoutePtr route = rpc.route();
  std::vector<QString> vouchers;
  std::vector<CallRoutePtr> snapshotRpcs;
};

QStringList keysOf(const QVariantList& rows) {
  QStringList out;
  for (const QVariant& r : rows) out << r.toMap().value(u"key"_s).toString();
  return out;
}

TEST_F(ReceiptSourcesPage, MainDrillAndSheet) {
  ReceiptSourcesScreenState s;
  s.setServices(services());
  s.setShown(true);
  EXPECT_FALSE(s.hasAnswer());  // the information button is off until an answer is held
  s.info();
  EXPECT_FALSE(s.infoOpen());
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.body(), ReceiptSourcesScreenState::Body::Main);
  const ReceiptSourcesMain main = s.mainView();
  EXPECT_EQ(keysOf(main.rows), (QStringList{u"source-customers"_s, u"source-interest"_s, u"source-other"_s}));
  // Weights 5, 0, 2: two segments, shades 0 and 2 of 3; every row keeps its dot's shade.
  const QVariantList bar = main.bar;
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0].toMap().value(u"shade"_s).toInt(), 0);
  EXPECT_EQ(bar[1].toMap().value(u"shade"_s).toInt(), 2);
  EXPECT_EQ(bar[1].toMap().value(u"count"_s).toInt(), 3);
  EXPECT_EQ(main.barTotal, bar[0].toMap().value(u"weight"_s).toDouble() + bar[1].toMap().value(u"weight"_s).toDouble());
  // The page draws the bar and the rows through the state's models.
  EXPECT_EQ(s.mainBarModel()->rowCount(), 2);
  EXPECT_EQ(s.mainRowsModel()->rowCount(), 3);
  EXPECT_EQ(main.rows[2].toMap().value(u"shade"_s).toInt(), 2);
  // 0.30 shows its exact amount; the adjustments row is exact and negative.
  EXPECT_TRUE(main.rows[1].toMap().value(u"showExact"_s).toBool());
  EXPECT_FALSE(main.rows[0].toMap().value(u"showExact"_s).toBool());
  EXPECT_TRUE(main.adjustments.shown);
  EXPECT_TRUE(main.adjustments.negative);
  EXPECT_TRUE(main.transfers.shown);
  EXPECT_EQ(main.basis, u"Receipts into cash and bank, transfers left out."_s);

  // Down three levels and back, each step with its title and its saved offset.
  s.openSource(u"customers"_s, 120);
  EXPECT_EQ(s.title(), u"Sources"_s);
  ReceiptDrillView drill = s.drillView();
  EXPECT_EQ(drill.head.title, u"Customers"_s);
  EXPECT_EQ(keysOf(drill.rows), (QStringList{u"drill-1-0"_s, u"drill-1-1"_s}));
  EXPECT_EQ(drill.rows[0].toMap().value(u"detail"_s).toString(), u"Sundry Debtors"_s);
  s.openDrillRow(0, 40);
  EXPECT_EQ(s.title(), u"Months"_s);
  drill = s.drillView();
  EXPECT_EQ(drill.rows[0].toMap().value(u"text"_s).toString(), OnbFmt::month(std::optional<QString>(u"202404"_s)));
  EXPECT_EQ(drill.rows[0].toMap().value(u"detail"_s).toString(), u"1 vouchers"_s);
  EXPECT_TRUE(drill.rows[0].toMap().value(u"exactBelow"_s).toBool());
  s.openDrillRow(1, 0);
  EXPECT_EQ(s.title(), u"Vouchers"_s);
  drill = s.drillView();
  EXPECT_EQ(drill.head.title, OnbFmt::month(std::optional<QString>(u"202405"_s)));
  EXPECT_EQ(drill.head.caption, u"Amount from this source"_s);
  const QVariantMap v = drill.rows[0].toMap();
  EXPECT_EQ(v.value(u"text"_s).toString(), u"Receipt · R1"_s);
  EXPECT_TRUE(v.value(u"detail"_s).toString().contains(u"\nWhole voucher money received: "_s)) << v.value(u"detail"_s).toString().toStdString();
  EXPECT_TRUE(v.value(u"showExact"_s).toBool());
  // A voucher opens its view through the screen's own call.
  s.openDrillRow(0, 0);
  ASSERT_EQ(vouchers, std::vector<QString>{u"v1"_s});
  EXPECT_EQ(snapshotRpcs[0], route);
  EXPECT_EQ(s.backStep(), 0);
  EXPECT_EQ(s.backStep(), 40);
  EXPECT_EQ(s.backStep(), 120);
  EXPECT_EQ(s.backStep(), -1);
  EXPECT_FALSE(s.takeBack());
  // A transfer voucher shows only its date.
  s.openSource(u"transfers"_s, 0);
  s.openDrillRow(0, 0);
  s.openDrillRow(0, 0);
  EXPECT_EQ(s.drillView().head.caption, u"Amount transferred"_s);
  EXPECT_FALSE(s.drillView().rows[0].toMap().value(u"detail"_s).toString().contains(u"Whole"_s));
  while (s.takeBack()) {
  }
  // The sheet: one paragraph per field_info value.
  s.info();
  EXPECT_TRUE(s.infoOpen());
  EXPECT_EQ(s.infoParagraphs(), (QStringList{u"Money received into cash and bank."_s, u"Share of the bar."_s, QString()}));

  // "show" as text hides the row; unavailable answers say the first text they have.
  answer["adjustments"]["show"] = "true";
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(s.mainView().adjustments.shown);
  answer = Json{{"question_id", "cash_bank.receipt_sources.v1"}, {"selections", answer["selections"]}, {"tags", Json::object()},
                {"field_info", Json::object()}, {"state", "unavailable"}, {"message", "Books are still syncing."}};
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), ReceiptSourcesScreenState::Body::Unavailable);
  EXPECT_EQ(s.unavailableText(), u"Books are still syncing."_s);
  answer.erase("message");
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.unavailableText(), u"Receipt information is unavailable for this period."_s);
  failNext = true;
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.body(), ReceiptSourcesScreenState::Body::Failed);
  EXPECT_EQ(s.errorText(), u"Receipts could not load. Retry"_s);
}

TEST_F(ReceiptSourcesPage, PageDrawnAtEveryLevel) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/ReceiptSourcesScreen.qml"_s);
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    vouchers.clear();
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(view,
                       {{u"listingId"_s, u"cash_bank.receipt_sources.v1"_s}, {u"companyGuid"_s, kCompany},
                        {u"companyName"_s, u"SAHYADRI TRADING & CO."_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
                        {u"call"_s, QVariant::fromValue(route)}},
                       size, [&](QObject* state) { static_cast<ReceiptSourcesScreenState*>(state)->setServices(services()); }))
        << h.warnings().join('\n').toStdString();
    const auto find = [&](const QString& name) { return firstShownNamed(h.window()->contentItem(), name); };
    const auto tap = [&](const QString& name) { return tapShown(h.window()->contentItem(), name); };
    ASSERT_TRUE(h.settleUntil([&] { return find(u"source-customers"_s) != nullptr; }));
    h.settleLayout();
    EXPECT_TRUE(find(u"receipt-bar-0"_s) && find(u"receipt-bar-2"_s) && !find(u"receipt-bar-1"_s));
    EXPECT_TRUE(find(u"source-adjustments"_s) && find(u"source-transfers"_s));
    EXPECT_FALSE(find(u"receipt-back"_s));
    EXPECT_TRUE(find(u"back"_s));
    const QString tag = lookTag(dark, scale, size);
    h.savePng(u"receipt_sources_"_s + tag);
    ASSERT_TRUE(tap(u"source-customers"_s));
    ASSERT_TRUE(h.settleUntil([&] { return find(u"drill-1-0"_s) != nullptr; }));
    EXPECT_EQ(find(u"receiptTitle"_s)->property("text").toString(), u"Sources"_s);
    h.settleLayout();
    h.savePng(u"receipt_sources_ledgers_"_s + tag);
    ASSERT_TRUE(tap(u"drill-1-0"_s));
    ASSERT_TRUE(h.settleUntil([&] { return find(u"drill-2-1"_s) != nullptr; }));
    h.settleLayout();
    h.savePng(u"receipt_sources_months_"_s + tag);
    ASSERT_TRUE(tap(u"drill-2-0"_s));
    ASSERT_TRUE(h.settleUntil([&] { return find(u"receiptTitle"_s)->property("text").toString() == u"Vouchers"_s; }));
    h.settleLayout();
    h.savePng(u"receipt_sources_vouchers_"_s + tag);
    ASSERT_TRUE(tap(u"drill-3-0"_s));
    EXPECT_EQ(vouchers, std::vector<QString>{u"v1"_s});
    // Back out through the navigator's back, then the sheet.
    for (int i = 0; i < 3; ++i) {
      QVariant took;
      QMetaObject::invokeMethod(h.root(), "takeBack", Q_RETURN_ARG(QVariant, took));
      EXPECT_TRUE(took.toBool());
    }
    ASSERT_TRUE(h.settleUntil([&] { return find(u"source-customers"_s) != nullptr; }));
    QQuickItem* info = find(u"info"_s);
    ASSERT_TRUE(info);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(24, 24)).toPoint());
    h.settleLayout();
    EXPECT_TRUE(h.root()->property("screenState").value<QObject*>()->property("infoOpen").toBool());
    h.savePng(u"receipt_sources_info_"_s + tag);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace receipt_sources_cases_test
