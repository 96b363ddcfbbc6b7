// The buying and payment trend over a scripted route: the paging windows, bar and closing geometry, the echo,
// the picker, the period, the headline and month texts; the supporting vouchers' paging and the checks before
// a voucher opens.
#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"
#include "kits/final_shared/final_date_control.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace buying_payment_test {

// Month 0 is April 2024. For i = 9, 3 + 9 = 12 gives the year 2024 + 1 and the month 0 + 1, so the
// key is "202501"; i = 11 gives "202503". Only the last month is partial. Sales are 1000 × (i + 1)
// and receipts 500 × i, so the twelfth month has 12,000 and 5,500.
Json monthOf(int i, int count) {
  const int y = 2024 + (3 + i) / 12, m = (3 + i) % 12 + 1;
  const std::string key = std::to_string(y) + (m < 10 ? "0" : "") + std::to_string(m);
  return Json{{"key", key}, {"label", "Month " + std::to_string(i + 1)}, {"short_label", "M" + std::to_string(i + 1)},
              {"partial", i == count - 1}, {"sales", 1000.0 * (i + 1)}, {"receipts", 500.0 * i},
              {"receipts_state", "available"}, {"closing", 2000}, {"closing_direction", "Dr"},
              {"to_date", key + "28"}, {"sales_bar_fraction", 0.5}, {"receipts_bar_fraction", 0.25},
              {"closing_point_fraction", 0.5},
              {"sales_vouchers", {{{"voucher_guid", "s" + std::to_string(i)}}}}, {"receipt_vouchers", Json::array()}};
}

// Echoes the four selections of the request, so the reply is accepted until a test spoils it. As
// it stands there is one overdue bill, while the vouchers of the sales since overdue and of the
// receipts are empty lists.
Json trendReply(const Json& q, int count) {
  Json months = Json::array();
  for (int i = 0; i < count; ++i) months.push_back(monthOf(i, count));
  return Json{{"question_id", "customer.buying_payment_trend"},
              {"page_id", "customer.buying_payment_trend"},
              {"selections", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]},
                              {"from_date", q["from_date"]}, {"to_date", q["to_date"]}}},
              {"state", "available"},
              {"months", months},
              {"headline", "Bought ₹12 L"},
              {"as_on", "20250331"},
              {"latest_book_date", "20250331"},
              {"overdue", {{"state", "available"}, {"amount", 50000}, {"habit_source", "unknown"}, {"habit_days", 40},
                           {"overdue_since", "20250105"}, {"elapsed_days", 85}, {"bills", {{{"voucher_guid", "b1"}}}}}},
              {"sales_since_overdue", {{"amount", 20000}, {"vouchers", Json::array()}}},
              {"last_receipt_date", "20250320"},
              {"partial_latest_month", true}};
}

// count and spoil are read at each call, so a test can change them and retry on the same state.
// The route and the services keep this object's address, so it must not move.
struct Trend {
  int count = 12;
  std::function<void(Json&)> spoil;
  std::vector<Json> asked;
  std::vector<std::pair<QString, QVariantMap>> pages;
  std::optional<QVariantMap> picked;
  int picks = 0;
  struct Sheet {
    QString title, basis, cutoff;
    Json notes;
  };
  std::vector<Sheet> sheets;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    EXPECT_EQ(name, u"getFinalCustomerBuyingPaymentTrend"_qs);
    asked.push_back(q);
    Json r = trendReply(q, count);
    // The spoiling runs on the finished reply, after the echo and the months are in place.
    if (spoil) spoil(r);
    co_return r;
  });
  CustomerBuyingPaymentTrendScreenState state;
  using Body = CustomerBuyingPaymentTrendScreenState::Body;
  // A blank ledger opens the screen without a customer, which leads to the picker; leaving picked
  // unset is the same as dismissing it.
  void open(const QString& ledger = u"led-1"_qs) {
    // The picker gives `picked`; pages and sheets are recorded; nothing else reaches out.
    struct Recorded : BuyingPaymentServices {
      explicit Recorded(Trend* t) : t(t) {}
      QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
        ++t->picks;
        co_return t->picked;
      }
      void openPage(QString id, QVariantMap p) override { t->pages.emplace_back(id, p); }
      QCoro::Task<void> information(DialogHost*, QString title, QString basis, Json, Json notes,
                                    QString cutoff) override {
        t->sheets.push_back({title, basis, cutoff, notes});
        co_return;
      }
      void notice(QObject*, QString) override {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString, Json, CallRoutePtr,
                                    std::function<bool()>) override {
        co_return;
      }
      Trend* t;
    };
    state.setServices(std::make_shared<Recorded>(this));
    state.open(u"co-1"_qs, u"Sahyadri"_qs, u"20240401"_qs, u"20250331"_qs, ledger, u"Apex"_qs, route);
    state.start();
    // Lets the read begun by start() settle, so tests can check the state straight after open().
    QCoreApplication::processEvents();
  }
  QStringList shown() const {
    QStringList out;
    // Slots hold indexes from 0 over all months, not over the window; adding 1 gives the month's
    // number.
    for (const MonthSlot& s : state.slotList()) out << QString::number(s.index + 1);
    return out;
  }
};

// Windows start at multiples of six and are not the last six months: 7 months start at 6 and show
// one, 12 start at 6 and show six, 13 start at 12 and show one. Paging appears only above six
// months.
TEST(TrendMonthWindows, PagingByCount) {
  struct Case {
    int count, start;
    bool paging, earlier, later;
  };
  const Case cases[] = {{0, 0, false, false, false}, {1, 0, false, false, false}, {6, 0, false, false, false},
                        {7, 6, true, true, false},   {12, 6, true, true, false},  {13, 12, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const int start = TrendMonthWindows::startForLast(c.count);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(TrendMonthWindows::paging(c.count), c.paging);
    EXPECT_EQ(TrendMonthWindows::earlierEnabled(start), c.earlier);
    EXPECT_EQ(TrendMonthWindows::laterEnabled(start, c.count), c.later);
  }
  // Six back never leaves 0..count − 1, and an empty list gives 0, not −1.
  EXPECT_EQ(TrendMonthWindows::earlier(6, 12), 0);
  // 3 − 6 = −3 is held to 0.
  EXPECT_EQ(TrendMonthWindows::earlier(3, 12), 0);
  EXPECT_EQ(TrendMonthWindows::earlier(0, 0), 0);
}

TEST(TrendGeometry, BarsAndClosingLine) {
  // A bar 191 high: halves of 95 either side of the 1-high middle line at 95.
  struct Case {
    double fraction, top, height;
  };
  // For 0.5 the bar is 95 × 0.5 = 47.5 high and starts at 95 − 47.5 = 47.5, growing up from the
  // middle line. A negative fraction hangs from 96, just below that line. Beyond 1 or −1 the bar
  // fills its half and no more.
  const Case cases[] = {{1.4, 0, 95}, {1, 0, 95}, {0.5, 47.5, 47.5}, {0, 95, 0}, {-0.5, 96, 47.5}, {-3, 96, 95}};
  for (const Case& c : cases) EXPECT_EQ(TrendBarGeometry::of(c.fraction, 191), (TrendBarGeometry{c.top, c.height})) << c.fraction;
  // Not-a-number draws as zero does: no height, at the middle line.
  EXPECT_EQ(TrendBarGeometry::of(std::nan(""), 191), (TrendBarGeometry{95, 0}));
  // The points spread over the full width, 300 / 3 = 100 apart. Vertically 7 is kept free at both
  // edges, so 0 lies at 58 − 7 = 51, 1 at 7 and 0.5 halfway at 29.
  const auto pts = ClosingLineGeometry::points({0, 1, 0.5, 2}, 300, 58);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0], QPointF(0, 51));
  EXPECT_EQ(pts[1], QPointF(100, 7));
  EXPECT_EQ(pts[2], QPointF(200, 29));
  EXPECT_EQ(pts[3], QPointF(300, 7)) << "held to 1";
  const auto one = ClosingLineGeometry::points({0.5}, 300, 58);
  // A single point has no spacing to work out: dividing the width by the number of points less one
  // would divide by zero.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].x(), 0) << "one month: one dot at the left edge";
  EXPECT_TRUE(ClosingLineGeometry::points({}, 300, 58).empty());
  // Fractions may arrive as text. An unreadable closing point goes to the middle so that the line
  // stays unbroken, while an unreadable bar gives no value at all, which the slot can show as
  // unknown.
  EXPECT_EQ(buying_payment::closingPoint(Json{{"closing_point_fraction", "0.25"}}), 0.25);
  EXPECT_EQ(buying_payment::closingPoint(Json{{"closing_point_fraction", "?"}}), 0.5);
  EXPECT_FALSE(buying_payment::barFraction(Json{{"sales_bar_fraction", "?"}}, "sales_bar_fraction"));
  EXPECT_EQ(*buying_payment::barFraction(Json{{"sales_bar_fraction", 1.4}}, "sales_bar_fraction"), 1.0);
  EXPECT_EQ(buying_payment::fullDate(u"20240231"_qs), u"—"_qs) << "no roll into March";
  EXPECT_EQ(buying_payment::fullDate(u"20250305"_qs), u"5 March 2025"_qs);
}

TEST(BuyingPaymentCases, TwelveMonthsPageBySix) {
  Trend t;
  t.open();
  ASSERT_EQ(t.state.body(), Trend::Body::Report);
  EXPECT_EQ(t.shown(), (QStringList{"7", "8", "9", "10", "11", "12"}));
  // Opening shows the last window and selects its latest month, index 11.
  EXPECT_EQ(t.state.selectedIndex(), 11);
  // The axis label is built from the month's key, "202503", and not from its short_label "M12".
  // The star marks the partial month.
  EXPECT_EQ(t.state.slotList().back().axisLabel, u"Mar 25*"_qs);
  EXPECT_EQ(t.state.month().selectedWhere, u"Latest month in view"_qs);
  // Paging changes the six slots' figures in place: no delegate is dropped and made again.
  int moved = 0, updated = 0;
  QAbstractItemModel* slotModel = t.state.monthSlots();
  // Inserts, removals and resets are the signals that would make a view rebuild its delegates;
  // only dataChanged is allowed while paging between two full windows.
  QObject::connect(slotModel, &QAbstractItemModel::rowsInserted, [&] { ++moved; });
  QObject::connect(slotModel, &QAbstractItemModel::rowsRemoved, [&] { ++moved; });
  QObject::connect(slotModel, &QAbstractItemModel::modelReset, [&] { ++moved; });
  QObject::connect(slotModel, &QAbstractItemModel::dataChanged, [&] { ++updated; });
  t.state.earlierMonths();
  EXPECT_EQ(moved, 0);
  EXPECT_GT(updated, 0);
  EXPECT_EQ(t.shown(), (QStringList{"1", "2", "3", "4", "5", "6"}));
  // Paging selects the first month of the new window. Going back to the later window therefore
  // selects index 6 and not the 11 that was selected on opening.
  EXPECT_EQ(t.state.selectedIndex(), 0);
  EXPECT_EQ(t.state.month().selectedWhere, u"Historical month"_qs);
  EXPECT_TRUE(t.state.month().laterEnabled);
  t.state.laterMonths();
  EXPECT_EQ(t.shown(), (QStringList{"7", "8", "9", "10", "11", "12"}));
  EXPECT_EQ(t.state.selectedIndex(), 6);

  Trend thirteen;
  // 13 months leave one month in the last window, so a window can hold fewer than six slots.
  thirteen.count = 13;
  thirteen.open();
  EXPECT_EQ(thirteen.shown(), (QStringList{"13"}));
  EXPECT_FALSE(thirteen.state.month().laterEnabled);

  Trend six;
  six.count = 6;
  six.open();
  EXPECT_FALSE(six.state.month().pagingShown);

  Trend none;
  // With no months there is no window and no selection. Paging must still leave the list empty
  // instead of reaching for an index below zero.
  none.count = 0;
  none.open();
  EXPECT_TRUE(none.state.slotList().empty());
  EXPECT_FALSE(none.state.month().pagingShown);
  EXPECT_EQ(none.state.month().selectedLabel, u"—"_qs);
  none.state.earlierMonths();
  EXPECT_TRUE(none.state.slotList().empty());
}

TEST(BuyingPaymentCases, HeadlineAndMonthTexts) {
  Trend t;
  t.spoil = [](Json& r) {
    // Index 11 is the month selected on opening, so the spoilt split shows both in the month's
    // texts and in the last slot.
    r["months"][11]["receipts_state"] = "partial";
    r["months"][11].erase("receipts_bar_fraction");
  };
  t.open();
  const BuyingPaymentHeadline h = t.state.headline();
  // as_on equals latest_book_date in this reply, which gives the ending "latest book date". The
  // last case of this test moves as_on back a day and gets "selected end date" instead.
  EXPECT_EQ(h.asOnCaption, u"As on 31 March 2025 · latest book date"_qs);
  // The reply does give 40 habit days, but with an unknown source the line points to the bill due
  // basis instead of quoting them.
  EXPECT_EQ(h.habitLine, u"Overdue · see bill due basis"_qs);
  // From 5 January to 31 March 2025 is 26 + 28 + 31 = 85 days, which agrees with the elapsed_days
  // sent.
  EXPECT_EQ(h.sinceDetail, u"85 days · as on 31-Mar-2025"_qs);
  EXPECT_EQ(h.overdueBillsButton, u"View 1 overdue bills"_qs);
  // The button follows the list of vouchers and not the amount: 20,000 is reported, but there is
  // no voucher to open.
  EXPECT_FALSE(h.salesSinceEnabled);
  EXPECT_EQ(h.lastReceipt, u"Last cash / bank receipt · 20 March 2025"_qs);
  const BuyingPaymentMonth m = t.state.month();
  // The month still carries receipts of 5,500, but a partial split makes the panel show a dash so
  // that the figure is not taken as complete.
  EXPECT_EQ(m.receiptsCompact, u"—"_qs);
  EXPECT_EQ(m.receiptsExact, u"Receipt split unavailable"_qs);
  EXPECT_EQ(m.partialCaption, u"* Partial month · tap a bar to select"_qs);
  EXPECT_FALSE(t.state.slotList().back().receiptsKnown) << "no fraction: \"?\"";
  EXPECT_EQ(m.closingCompact, u"₹2 K Dr"_qs);
  // The month's sheet gives the exact receipts even when their split is unavailable.
  t.state.showMonthDetails();
  ASSERT_EQ(t.sheets.size(), 1u);
  EXPECT_EQ(t.sheets[0].title, u"Month 12"_qs);
  EXPECT_EQ(t.sheets[0].basis,
            u"Sales · incl. GST: ₹12,000.00\nCash / bank received: ₹5,500.00\nClosing outstanding: ₹2,000.00 Dr"_qs);

  // The information sheet: each field_info text becomes a note under its key; a non-map gives none.
  Trend info;
  info.spoil = [](Json& r) {
    r["basis_line"] = "Sales include GST.";
    r["book_cutoff_note"] = "Figures run up to the end date.";
    r["field_info"] = {{"closing", "Dr when the customer owes you."}};
  };
  info.open();
  info.state.showInformation();
  // This replaces the whole spoiler, so the basis line and the cutoff note are gone from the
  // second reply as well.
  info.spoil = [](Json& r) { r["field_info"] = "not a map"; };
  info.state.retry();
  QCoreApplication::processEvents();
  // A field_info of the wrong type costs only the notes; the report itself still loads.
  ASSERT_EQ(info.state.body(), Trend::Body::Report);
  info.state.showInformation();
  ASSERT_EQ(info.sheets.size(), 2u);
  EXPECT_EQ(info.sheets[0].title, u"Buying & payment trend"_qs);
  EXPECT_EQ(info.sheets[0].basis, u"Sales include GST."_qs);
  EXPECT_EQ(info.sheets[0].cutoff, u"Figures run up to the end date."_qs);
  // Each text is wrapped in a map under "info", the shape in which the sheet receives its notes.
  EXPECT_EQ(info.sheets[0].notes, (Json{{"closing", {{"info", "Dr when the customer owes you."}}}}));
  EXPECT_EQ(info.sheets[1].notes, Json::object());

  Trend unassessed;
  unassessed.spoil = [](Json& r) {
    // The whole overdue map is replaced, so its state and amount are gone and the overdue part is
    // hidden. The habit source must be set after this line, or the replacement would drop it.
    r["overdue"] = {{"unassessed_amount", 1200}};
    r["as_on"] = "20250330";
    r["overdue"]["habit_source"] = "ownRecent";
  };
  unassessed.open();
  const BuyingPaymentHeadline u = unassessed.state.headline();
  EXPECT_EQ(u.unassessed, u"₹1,200.00 could not be checked"_qs);
  EXPECT_FALSE(u.overdueShown);
  EXPECT_TRUE(u.asOnCaption.endsWith(u"selected end date"_qs));
}

TEST(BuyingPaymentCases, EchoPickerAndPeriod) {
  Trend other;
  // The other three selections still match, so the ledger alone causes the refusal.
  other.spoil = [](Json& r) { r["selections"]["ledger_guid"] = "led-2"; };
  other.open();
  EXPECT_EQ(other.state.body(), Trend::Body::Failed);
  Trend notList;
  // An object in place of the list fails the report; it is not read as a period without months,
  // which would show an empty report.
  notList.spoil = [](Json& r) { r["months"] = Json::object(); };
  notList.open();
  EXPECT_EQ(notList.state.body(), Trend::Body::Failed);

  Trend picker;
  // The picker opens once, and its unset answer leaves the screen without a customer. That is a
  // state of its own and not a failure.
  picker.open(QString());
  EXPECT_EQ(picker.picks, 1);
  EXPECT_EQ(picker.state.body(), Trend::Body::NoCustomer);
  EXPECT_TRUE(picker.asked.empty()) << "no call after dismissing";

  Trend period;
  period.open();
  FinalDateSelection same;
  same.fromYmd = u"20240401"_qs;
  same.toYmd = u"20250331"_qs;
  same.label = u"FY 2024-25"_qs;
  same.key = u"fy"_qs;
  // The selection is applied in its map form. Only the dates are compared to decide on a read, but
  // the new label is taken over either way.
  period.state.applyPeriod(finalSelectionToMap(same));
  EXPECT_EQ(period.asked.size(), 1u) << "equal dates under a new label make no call";
  EXPECT_EQ(period.state.periodSelection().label, u"FY 2024-25"_qs);
  FinalDateSelection next = same;
  next.fromYmd = u"20250401"_qs;
  next.toYmd = u"20250630"_qs;
  period.state.applyPeriod(finalSelectionToMap(next));
  ASSERT_EQ(period.asked.size(), 2u);
  EXPECT_EQ(period.asked[1]["from_date"], "20250401");
  period.state.openSupport(u"sales"_qs);
  ASSERT_EQ(period.pages.size(), 1u);
  EXPECT_EQ(period.pages[0].second.value(u"title"_qs).toString(), u"Supporting bills"_qs);
  // The support page gets the customer along with the rows, since it checks each row against that
  // ledger before opening a voucher.
  EXPECT_EQ(period.pages[0].second.value(u"ledgerGuid"_qs).toString(), u"led-1"_qs);
}

TEST(BuyingPaymentCases, EachSupportListOpensItsRows) {
  Trend t;
  // The plain reply has no receipt vouchers and none since the overdue date. One distinct GUID in
  // each list shows which list every button reads.
  t.spoil = [](Json& r) {
    r["months"][11]["receipt_vouchers"] = {{{"voucher_guid", "r11"}}};
    r["sales_since_overdue"]["vouchers"] = {{{"voucher_guid", "s-since"}}};
    r["overdue"]["settlement_note"] = "  Oldest bills first.  ";
  };
  t.open();
  struct Case {
    const char *which, *title, *guid, *note;
  };
  // The first two lists come from the selected month, here index 11, hence "s11" and "r11". The
  // other two belong to the whole reply. Only the overdue list carries the settlement note,
  // trimmed at both ends.
  const Case cases[] = {{"sales", "Supporting bills", "s11", ""},
                        {"receipts", "Supporting receipts", "r11", ""},
                        {"since", "Sales since overdue", "s-since", ""},
                        {"overdue", "Overdue bills", "b1", "Oldest bills first."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    // Cleared for each case, so pages[0] is the page this button opened.
    t.pages.clear();
    t.state.openSupport(QString::fromLatin1(c.which));
    ASSERT_EQ(t.pages.size(), 1u);
    EXPECT_EQ(t.pages[0].first, u"customerBuyingPaymentSupport"_qs);
    const QVariantMap& p = t.pages[0].second;
    EXPECT_EQ(p.value(u"title"_qs).toString(), QString::fromLatin1(c.title));
    // The rows travel as JSON text inside the page's parameters, so they are parsed back before
    // checking.
    const Json rows = json::parse(p.value(u"rows"_qs).toString().toUtf8());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["voucher_guid"], c.guid);
    EXPECT_EQ(p.value(u"note"_qs).toString(), QString::fromLatin1(c.note));
    // The route travels as a shared pointer inside a QVariant, and the page must get the same one
    // and not a new route.
    EXPECT_EQ(p.value(u"rpc"_qs).value<CallRoutePtr>(), t.route);
  }
}

// ---- the supporting vouchers ----

Json supportRow(int i, const std::string& ledger = "led-1") {
  // Each row carries the scope its voucher belongs to. Passing another ledger changes only that
  // scope, which makes a row of a different customer.
  return Json{{"voucher_guid", "v" + std::to_string(i)}, {"state", "available"}, {"kind", "Sales"},
              {"voucher_number", "S/" + std::to_string(i)}, {"amount", 100 * i}, {"date", "20250305"},
              {"basis_label", "Invoice value"},
              {"voucher_scope", {{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"from_date", "20240401"},
                                 {"to_date", "20250331"}}}};
}

// parent is the reply to the probe that runs before a voucher opens: the state reads the
// customer's vouchers page, takes the fingerprint from its entries, and only then asks for the
// voucher. calls counts the probes and voucherAsks the openings.
struct Support {
  Json parent = Json{{"page_id", "customer.vouchers"}, {"sections", {{"entries", {{"data_fingerprint", "fp-1"}}}}}};
  std::vector<QString> calls;
  std::vector<Json> voucherAsks;
  std::vector<QString> notices;
  CallRoutePtr route = makeCallRoute([this](QString name, Json) -> QCoro::Task<Json> {
    calls.push_back(name);
    co_return Json(parent);
  });
  BuyingPaymentSupportState state;
  void open(const Json& rows, const QString& note = {}) {
    // Vouchers and notices are recorded; nothing else reaches out.
    struct Recorded : BuyingPaymentServices {
      explicit Recorded(Support* t) : t(t) {}
      QCoro::Task<void> openVoucher(QPointer<QObject>, CustomerSnapshotScope, QString, QString, Json request,
                                    CallRoutePtr, std::function<bool()> canPresent) override {
        // The opening has to be still wanted when the voucher is about to be shown.
        EXPECT_TRUE(canPresent());
        t->voucherAsks.push_back(request);
        co_return;
      }
      void notice(QObject*, QString text) override { t->notices.push_back(text); }
      QCoro::Task<std::optional<QVariantMap>> pickCustomer(QString, QString, CallRoutePtr) override {
        co_return std::nullopt;
      }
      void openPage(QString, QVariantMap) override {}
      QCoro::Task<void> information(DialogHost*, QString, QString, Json, Json, QString) override { co_return; }
      Support* t;
    };
    state.setServices(std::make_shared<Recorded>(this));
    // The rows are handed over ready made, so opening the list reads nothing and the first call
    // recorded is a probe.
    state.open(u"Supporting bills"_qs, u"Sahyadri"_qs, u"co-1"_qs, u"led-1"_qs, note, rows, route);
  }
};

TEST(BuyingPaymentSupportCases, RowsPageFiveThenTen) {
  Support three;
  three.open(Json::array({supportRow(1), supportRow(2), supportRow(3)}));
  EXPECT_EQ(three.state.rowList().size(), 3u);
  EXPECT_TRUE(three.state.moreLabel().isEmpty());
  EXPECT_EQ(three.state.rowList()[0].title, u"Sales S/1"_qs);
  EXPECT_EQ(three.state.rowList()[0].dateLine, u"5 March 2025 · Invoice value"_qs);

  Json rows = Json::array();
  // 17 rows show 5 first. The label then offers the smaller of ten and what is left: 17 − 5 = 12
  // gives 10, and 17 − 15 = 2 gives 2.
  for (int i = 0; i < 17; ++i) rows.push_back(supportRow(i));
  Support many;
  many.open(rows, u"  Receipts apply to the oldest bills.  "_qs);
  EXPECT_EQ(many.state.note(), u"Receipts apply to the oldest bills."_qs);
  EXPECT_EQ(many.state.rowList().size(), 5u);
  EXPECT_EQ(many.state.moreLabel(), u"Load 10 more"_qs);
  many.state.loadMore();
  EXPECT_EQ(many.state.rowList().size(), 15u);
  EXPECT_EQ(many.state.moreLabel(), u"Load 2 more"_qs);
  many.state.loadMore();
  EXPECT_EQ(many.state.rowList().size(), 17u);
  EXPECT_TRUE(many.state.moreLabel().isEmpty());

  // A row with no voucher GUID, kind, number or date. The title uses "Voucher" and the trimmed
  // reference, the date line is a dash, and the row cannot be opened, yet its due date journey is
  // kept.
  Json plain{{"reference", " R-9 "}, {"state", "partial"}, {"due_date_journey", {{"as_on", "20250331"}}}};
  Support odd;
  odd.open(Json::array({plain}));
  EXPECT_EQ(odd.state.rowList()[0].title, u"Voucher R-9"_qs);
  EXPECT_FALSE(odd.state.rowList()[0].openable);
  EXPECT_FALSE(odd.state.rowList()[0].journey.isEmpty()) << "its journey link still works";
  EXPECT_EQ(odd.state.rowList()[0].dateLine, u"—"_qs);
}

TEST(BuyingPaymentSupportCases, ARowOpensOnlyInsideTheScreensScope) {
  Support s;
  // Only the middle row lies outside the screen's scope, so the same list shows both outcomes.
  s.open(Json::array({supportRow(1), supportRow(2, "led-other"), supportRow(3)}));
  s.state.openRow(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(s.voucherAsks.size(), 1u);
  EXPECT_EQ(s.calls, (std::vector<QString>{u"getFinalCustomerVouchers"_qs}));
  EXPECT_EQ(s.voucherAsks[0]["voucher_guid"], "v1");
  // The fingerprint comes from the probe's reply; the row itself has none.
  EXPECT_EQ(s.voucherAsks[0]["parent_data_fingerprint"], "fp-1");
  EXPECT_EQ(s.voucherAsks[0]["ledger_guid"], "led-1");
  // The busy mark is cleared once the opening ends, so that it does not hold up the next one.
  EXPECT_TRUE(s.state.busyGuid().isEmpty());
  // Another customer's row: no probe, no voucher, no notice.
  s.state.openRow(1);
  QCoreApplication::processEvents();
  // Still the one probe from row 0: the scope is checked before anything is read.
  EXPECT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.voucherAsks.size(), 1u);
  EXPECT_TRUE(s.notices.empty());

  // A probe of another page, or without a fingerprint: the notice and no voucher call.
  for (const Json& parent : {Json{{"page_id", "customer.ledger"}, {"sections", {{"entries", {{"data_fingerprint", "fp"}}}}}},
                             Json{{"page_id", "customer.vouchers"}, {"sections", {{"entries", {{"data_fingerprint", " "}}}}}}}) {
    Support bad;
    // The first parent has a usable fingerprint but is the wrong page. The second is the right
    // page with a fingerprint of one space, which counts as missing.
    bad.parent = parent;
    bad.open(Json::array({supportRow(1)}));
    bad.state.openRow(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bad.voucherAsks.empty());
    ASSERT_EQ(bad.notices.size(), 1u);
    EXPECT_EQ(bad.notices[0], u"Could not open this voucher. Try again."_qs);
    // The busy mark is cleared on failure too, otherwise the advice to try again could not be
    // followed.
    EXPECT_TRUE(bad.state.busyGuid().isEmpty());
  }
}

}  // namespace buying_payment_test
