// A ledger's family from its group words, the line verbs and balance sides that follow from it, the pooled
// and own-branch rules, the ledger sheet's date and money texts, and this or last financial year as the
// cloud's period service names them (the stand-in on a free port, and scripted replies).
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "services/drilldown_data/ledger_family.h"
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_family_test {

using testing_support::run;
using F = LedgerFamily;

// Table texts are char literals read as UTF-8, which the rupee sign needs: it is three bytes there
// but one character in the QString it is compared with.
QString s(const char* t) { return QString::fromUtf8(t); }
QStringList words(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* w : list) out << s(w);
  return out;
}

TEST(LedgerFamilyWords, FamilyFromGroupWords) {
  // The columns stand path first and kinds second, while resolve takes the kinds first. Both are
  // string lists, so swapping them would compile; the second row would then give debtors and fail.
  struct Case {
    QStringList path;
    QStringList kinds;
    bool ownBranch;
    F family;
  };
  // Case and outer spaces do not count: " Bank OD A/c" and "BANK OCC A/C " both give bankOd. An
  // empty path with no kinds ends at other, just as unrecognised words do.
  const Case cases[] = {
      {words({"Primary", "Sundry Debtors"}), {}, false, F::debtors},
      {words({"Primary", "Sundry Debtors"}), words({"sundry creditors"}), false, F::creditors},  // a kind outweighs the path
      {words({"Sundry Debtors", "Bank Accounts"}), {}, false, F::bank},                           // a later group wins
      {words({"Bank Accounts", "My Parties"}), {}, false, F::bank},                               // a word naming none keeps it
      {words({" Bank OD A/c"}), {}, false, F::bankOd},
      {words({"BANK OCC A/C "}), {}, false, F::bankOd},
      {words({"Sundry Debtors - North"}), {}, false, F::other},  // holding a family word is not naming it
      {words({"Primary", "Sundry Debtors - North"}), {}, false, F::other},
      {words({"Cash-in-Hand"}), {}, false, F::cash},
      {words({"Duties & Taxes"}), {}, false, F::taxes},
      {words({"Sales Accounts"}), {}, false, F::sales},
      {words({"Purchase Accounts"}), {}, false, F::purchase},
      {words({"Expenses (Indirect)"}), {}, false, F::expense},
      {words({"Direct Expenses"}), {}, false, F::expense},
      {words({"Indirect Incomes"}), {}, false, F::income},
      {words({"Income (Direct)"}), {}, false, F::income},
      {words({"Loans & Advances (Asset)"}), {}, false, F::loansAdvances},
      {words({"Stock-in-Hand"}), {}, false, F::assets},
      {words({"Deposits (Asset)"}), {}, false, F::assets},
      {words({"Loans (Liability)", "Unsecured Loans"}), {}, false, F::loans},
      {words({"Reserves & Surplus"}), {}, false, F::capital},
      {words({"Primary", "Sundry Debtors"}), words({"sundry debtors"}), true, F::branch},  // own branch outweighs all
      {{}, {}, false, F::other},
  };
  // Several rows expect the same family, so the path is printed with a failure to tell which row
  // broke.
  for (const Case& c : cases)
    EXPECT_EQ(LedgerFamilyWords::resolve(c.kinds, c.path, c.ownBranch), c.family) << c.path.join(s("|")).toStdString();
  // One list on its own follows the same rule that the last recognised word wins: creditors comes
  // first and debtors second, so debtors stands.
  EXPECT_EQ(LedgerFamilyWords::of(words({"sundry creditors", "Sundry Debtors"})), F::debtors);
}

// A GSTIN is fifteen characters: two for the state, the ten of the PAN, then three more.
// 27AAACV1234F1Z9 and 29AAACV1234F1ZX differ in state but both hold AAACV1234F, so a ledger
// registered in another state still counts as the company's own branch.
TEST(LedgerFamilyWords, OwnBranchByPan) {
  struct Case {
    const char* companyGstin;
    const char* companyPan;
    const char* ledgerGstin;
    const char* ledgerPan;
    bool own;
  };
  // Company and ledger each find their PAN separately, from the GSTIN first and the PAN field
  // second. In the last row the ledger's GSTIN holds ABCDE1234F, which is compared and differs
  // although the PAN field would match. Two missing PANs must not match as equal blanks, or a
  // ledger without tax details would become a branch, which outweighs its groups in resolve.
  const Case cases[] = {
      {"27AAACV1234F1Z9", "", "29AAACV1234F1ZX", "", true},     // both PANs inside GSTINs
      {"", "aaacv1234f ", " 29aaacv1234f1zx", "", true},        // case and spaces do not count
      {"27AAACV1234F1Z9", "", "", "AAACV1234F", true},          // the ledger's own PAN field
      {"27AAACV1234F1Z9", "", "29AAACV1234F1Z", "AAACV1234F", true},   // a 14-character GSTIN: the PAN field instead
      {"27AAACV1234F1Z9", "", "29AAACV1234F1Z", "", false},
      {"27AAACV1234F1Z9", "", "", "AAACV1234", false},          // nine characters: no PAN
      {"", "AAACV123", "", "AAACV123", false},                  // neither has a PAN
      {"", "", "", "", false},
      {"27AAACV1234F1Z9", "", "27ABCDE1234F1Z5", "AAACV1234F", false},  // a GSTIN outweighs the PAN field
  };
  for (const Case& c : cases)
    EXPECT_EQ(LedgerFamilyWords::isOwnBranch(s(c.companyGstin), s(c.companyPan), s(c.ledgerGstin), s(c.ledgerPan)), c.own)
        << c.ledgerGstin << " / " << c.ledgerPan;
}

TEST(LedgerFamilyWords, PooledCustomerAccount) {
  // Four conditions must hold together: the debtors family, more than 200 lines, some debit, and a
  // credit that is as good as zero. Each false row breaks one of them while the others hold, so a
  // failure points to a single condition.
  struct Case {
    F family;
    std::int64_t lines;
    double debit;
    double credit;
    bool pooled;
  };
  // The limits are exact: 200 lines are too few and 201 are enough; a credit of 0.004 still counts
  // as nothing, while 0.005 counts as money received. The row with -0.004 keeps a small rounding
  // remainder below zero from spoiling the match.
  const Case cases[] = {
      {F::debtors, 200, 50000, 0, false},  {F::debtors, 201, 50000, 0, true},
      {F::debtors, 201, 50000, 0.004, true}, {F::debtors, 201, 50000, -0.004, true},
      {F::debtors, 201, 50000, 0.005, false}, {F::debtors, 201, 0, 0, false},
      {F::creditors, 500, 50000, 0, false}, {F::branch, 500, 50000, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LedgerFamilyWords::isPooled(c.family, c.lines, c.debit, c.credit), c.pooled) << c.lines << " " << c.credit;
}

TEST(LedgerFamilyWords, LineVerbs) {
  struct Case {
    F family;
    const char* kind;
    bool debit;
    const char* word;
  };
  // For debtors, creditors, branch and other the voucher kind can choose the word, and an unlisted
  // kind falls back to the family's word for that side: "memo" on other's credit side reads
  // "Credit". In the bank and sales rows the side decides whatever the kind: a sales voucher
  // debited to the bank reads "In", and a receipt debited to sales reads "Returned".
  const Case cases[] = {
      {F::debtors, "Sales", true, "Billed"},          {F::debtors, "sales", false, "Sales return"},
      {F::debtors, "Receipt ", false, "Received"},    {F::debtors, "receipt", true, "Refunded"},
      {F::creditors, "Purchase", false, "Bought"},    {F::creditors, "purchase", true, "Purchase return"},
      {F::creditors, "payment", true, "Paid"},        {F::creditors, "Payment", false, "Payment reversed"},
      {F::other, "Credit Note", true, "Credit note"}, {F::other, "credit note", false, "Credit note"},
      {F::branch, "debit note", false, "Debit note"}, {F::branch, "Journal", true, "Debit"},
      {F::other, "contra", true, "In"},               {F::other, "Contra", false, "Out"},
      {F::debtors, "Sales Order", true, "Billed"},    {F::debtors, "", false, "Received"},
      {F::creditors, "Stock Journal", true, "Paid"},  {F::creditors, "", false, "Bought"},
      {F::branch, "memo", true, "Debit"},             {F::other, "memo", false, "Credit"},
      {F::sales, "receipt", true, "Returned"},        {F::sales, "sales", false, "Sold"},
      {F::bank, "sales", true, "In"},                 {F::bankOd, "", false, "Out"},
      {F::cash, "payment", false, "Out"},             {F::taxes, "", true, "Paid"},
      {F::taxes, "", false, "Charged"},               {F::purchase, "", true, "Bought"},
      {F::purchase, "", false, "Returned"},           {F::expense, "", true, "Spent"},
      {F::expense, "", false, "Recovered"},           {F::income, "", true, "Paid back"},
      {F::income, "", false, "Earned"},               {F::loansAdvances, "", true, "Given"},
      {F::loansAdvances, "", false, "Returned"},      {F::assets, "", true, "Bought"},
      {F::assets, "", false, "Sold"},                 {F::loans, "", true, "Repaid"},
      {F::loans, "", false, "Taken"},                 {F::capital, "", true, "Drawn"},
      {F::capital, "", false, "Put in"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LedgerFamilyWords::rowWordFor(c.family, s(c.kind), c.debit), s(c.word))
        << int(c.family) << " " << c.kind << " " << c.debit;

  const F debitSide[] = {F::debtors, F::bank, F::cash, F::loansAdvances, F::assets, F::expense, F::purchase};
  // The loop relies on the enum running from 0 without gaps and ending with other. A family added
  // before other is checked at once and expected not to be of debit nature until it is put in
  // debitSide; one added after other would go unchecked.
  for (int f = 0; f <= int(F::other); ++f)
    EXPECT_EQ(LedgerFamilyWords::debitNature(F(f)), std::find(std::begin(debitSide), std::end(debitSide), F(f)) != std::end(debitSide))
        << f;
}

TEST(LedgerSheetFormats, DatesAndMoney) {
  struct Text {
    QString got;
    const char* want;
  };
  // Both money functions drop the sign, and digits group in the Indian way: the last three, then
  // pairs. ledgerSheetMoney leaves out paise that round to nothing, while ledgerSheetPaise keeps
  // two decimals, so 999 gives "999.00". 1234566.996 lies 0.004 below the next rupee and has to
  // carry into the rupees before grouping.
  const Text texts[] = {
      {ledgerSheetMoney(-1234.004), "₹1,234"},
      {ledgerSheetMoney(1234.5), "₹1,234.50"},
      {ledgerSheetMoney(1234567), "₹12,34,567"},
      {ledgerSheetMoney(1234566.996), "₹12,34,567"},  // within 0.005 of a rupee: rounded to it
      {ledgerSheetMoney(0.5), "₹0.50"},
      {ledgerSheetMoney(-0.0), "₹0"},
      {ledgerSheetMoney(123456789.75), "₹12,34,56,789.75"},
      {ledgerSheetPaise(-1234567.891), "12,34,567.89"},
      {ledgerSheetPaise(999), "999.00"},
      {ledgerSheetPaise(-0.0), "0.00"},
      {ledgerSheetPaise(-0.001), "0.00"},
      {ledgerSheetPaise(2.675), "2.67"},  // the double just below 2.675
      {ledgerSheetLongDate(s("20240405")), "5 Apr 2024"},
      {ledgerSheetLongDate(s("20241231")), "31 Dec 2024"},
      {ledgerSheetLongDate(s("20241305")), "20241305"},  // month 13
      {ledgerSheetLongDate(s("20240005")), "20240005"},
      {ledgerSheetLongDate(s("2024045")), "2024045"},
      {ledgerSheetLongDate(s("2024ab05")), "2024ab05"},
      {ledgerSheetLongDate(s("202404xx")), "0 Apr 2024"},  // a day that is no number reads 0
      {ledgerSheetLongDate(s("abcd0405")), "5 Apr abcd"},   // the year as it stands
      {ledgerSheetDayMonth(s("20240405")), "5 Apr"},
      {ledgerSheetDayMonth(s("20241315")), "20241315"},
      {ledgerSheetDayMonth(s("")), ""},
      {ledgerSheetMonthName(s("20240405")), "April"},
      {ledgerSheetMonthName(s("202409")), "September"},
      {ledgerSheetMonthName(s("20241")), "20241"},
      {ledgerSheetMonthName(s("202400")), "202400"},
      {ledgerSheetMonthName(s("2024-1")), "2024-1"},
  };
  // Dates with a wrong length or month come back as given, and an empty one stays empty, so a
  // caller can show the result without checking the text first.
  for (const Text& t : texts) EXPECT_EQ(t.got, s(t.want));

  // A QDateTime made from a date and a time alone is in local time, so the expected days hold in
  // whatever zone the test runs.
  const auto local = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); };
  // The result is the earlier of the period's end and the day of the data: data of 12 March 2025
  // cuts a year ending 31 March to 12 March, while data of 2 April leaves the end as it is.
  EXPECT_EQ(ledgerSheetAsOnYmd(s("20250331"), local(2025, 3, 12)), s("20250312"));
  EXPECT_EQ(ledgerSheetAsOnYmd(s("20250331"), local(2025, 4, 2)), s("20250331"));
  EXPECT_EQ(ledgerSheetAsOnYmd(s("20250331"), local(2025, 3, 31)), s("20250331"));
  // Seven characters are no full date to compare with, so the text comes back as given even though
  // the other argument is a good date.
  EXPECT_EQ(ledgerSheetAsOnYmd(s("2025033"), local(2025, 3, 12)), s("2025033"));
}

// The stand-in keeps its own day, 15 April 2026.
class LedgerYearOverHttp : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  // Bases are built in the order the class names them, so CloudClientStores is complete before
  // PeriodsCloud receives home.path(). Keep that order in the class head; the order of an
  // initializer list would not change it.
  LedgerYearOverHttp() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }
};

TEST_F(LedgerYearOverHttp, ThisAndLastFinancialYear) {
  // The financial year runs from 1 April to 31 March, so 15 April 2026 is already in the year that
  // began two weeks earlier. The current year's period runs to its full end, 31 March 2027, and
  // does not stop at today.
  EXPECT_EQ(run(ledgerYearPeriod(*api, s("lastfy"))), (UniversalDrilldownPeriod{s("20250401"), s("20260331")}));
  EXPECT_EQ(run(ledgerYearPeriod(*api, s("fy"))), (UniversalDrilldownPeriod{s("20260401"), s("20270331")}));
  // The key is not sent: the request names unit, mode and year basis, and the wanted period is
  // picked from the reply. Comparing the whole object also catches an extra field.
  EXPECT_EQ(standin.requests().last().json(),
            (Json{{"p_unit", "months"}, {"p_mode", "complete"}, {"p_year_basis", "financial"}}));

  // The count is taken after the two good calls, so the later comparison covers the bad keys
  // alone. "FY" is among them because keys are matched with their case.
  const int before = standin.countFor("/v1/rpc/getFinalDatePeriods");
  EXPECT_THROW(run(ledgerYearPeriod(*api, s("cy"))), LedgerYearKeyError);
  EXPECT_THROW(run(ledgerYearPeriod(*api, s("FY"))), LedgerYearKeyError);
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalDatePeriods"), before) << "a bad key asks nothing";
}

// Default periods whose quick periods are those given.
struct Quick {
  const char* key;
  const char* from;
  const char* to;
};
Json periodsWith(std::initializer_list<Quick> quick) {
  // An explicit array keeps quick_periods a list when no period is given; a default Json would be
  // null.
  Json list = Json::array();
  for (const Quick& q : quick) list.push_back({{"key", q.key}, {"from_date", q.from}, {"to_date", q.to}});
  return Json{{"reference_date", "20260415"}, {"unit", "months"}, {"mode", "complete"}, {"year_basis", "financial"},
              {"count", nullptr}, {"end_year", nullptr}, {"options", Json::array()}, {"quick_periods", list}};
}

TEST(LedgerYearScripted, ExactlyOnePeriodOfTheKey) {
  FakeClock clock;
  ScopedClock scoped{clock};
  struct Case {
    Json reply;
    bool fails;
  };
  // The failing replies are asked for "fy" and the good one for "lastfy". The two "fy" entries
  // carry the same dates and are still refused, so a duplicate is not settled by taking the first.
  const Case cases[] = {
      {periodsWith({{"thism", "20260401", "20260415"}, {"lastfy", "20250401", "20260331"}}), false},
      {periodsWith({{"lastfy", "20250401", "20260331"}, {"fy", "20260401", "20270331"}, {"fy", "20260401", "20270331"}}),
       true},  // two "fy"
      {periodsWith({{"thism", "20260401", "20260415"}}), true},  // none
  };
  for (const Case& c : cases) {
    // The route ignores the call's name and arguments and gives the same reply each time. A
    // coroutine lambda reads its captures from the lambda object, not from its own frame, so the
    // route holding it has to live until run has the result.
    const CallRoutePtr route = makeCallRoute([reply = c.reply](QString, Json) -> QCoro::Task<Json> { co_return reply; });
    FinalDateApi api(route);
    if (c.fails) {
      // A reply without exactly one match is an error of the reply's form, a different type from
      // the LedgerYearKeyError thrown for a key that is refused before asking.
      EXPECT_THROW(run(ledgerYearPeriod(api, s("fy"))), FormatError) << c.reply.dump();
    } else {
      EXPECT_EQ(run(ledgerYearPeriod(api, s("lastfy"))), (UniversalDrilldownPeriod{s("20250401"), s("20260331")}));
    }
  }
}

}  // namespace ledger_family_test
