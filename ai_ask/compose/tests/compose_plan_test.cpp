/*
 * Checks parseComposePlan, which turns a Json plan into a ComposePlan or a refusal text, together
 * with the writer composePlanToJson and the period rewrite composePlanWithPeriods. Plans are
 * single-quoted text that j turns into Json, parsed against the shared fixtures kComposable, kMenu
 * and kRatios. Fixed tables pin refusal texts, limits and the exact written form; PlanGen then
 * draws valid plans from a seeded generator, and mutate damages such plans. The main path is to
 * parse, write, parse again and compare. The tests share no changing state, so their order doesn't
 * matter.
 */
#include "ai_ask/compose/compose_plan.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace compose_plan_test {

using namespace compose;
using compose_test::j;
using compose_test::kComposable;
using compose_test::kMenu;
using compose_test::kRatios;

// Fixes the three lookup sets so that a test passes just the plan. The table rows depend on how
// the sets differ: "R1" is fine in a ranking yet refused as a ratio step. A test that needs
// another set calls parseComposePlan itself, as the alias test does with one id added to
// kComposable.
ComposePlanParse parse(const Json& plan) { return parseComposePlan(plan, kComposable, kMenu, kRatios); }

struct RefusalCase {
  const char* name;
  // The exact literal matters: 5.0 and '5' are refused as rows although 5 is accepted.
  const char* plan;
  // The whole refusal text, compared character by character, so rewording a message in the parser
  // means changing its row. A missing key is quoted as null, the number 12 as 12. A refusal from
  // inside a part of "several" gets a prefix counted from 1: when the first part is sound and the
  // second has rows 0, the text starts with "part 2: ".
  const char* refusal;
};

// One row per refusal, each plan otherwise sound so the row shows the check it names.
const RefusalCase kRefusals[] = {
    {"no shape", "{'steps':[{'id':'R1'}]}", "unknown plan shape \"null\""},
    {"shape with a capital", "{'shape':'Trend','steps':[{'id':'R1'}]}", "unknown plan shape \"Trend\""},
    {"view a number", "{'shape':'rank','view':3,'steps':[{'id':'R1'}]}", "unknown view \"3\""},
    {"view unknown, before steps", "{'shape':'rank','view':'pie'}", "unknown view \"pie\""},
    {"no steps", "{'shape':'rank'}", "a plan needs at least one step"},
    {"empty steps", "{'shape':'rank','steps':[]}", "a plan needs at least one step"},
    {"seven steps before any is read", "{'shape':'pair_measures','steps':[1,2,3,4,5,6,7]}",
     "a plan may have at most 6 steps"},
    {"step not an object", "{'shape':'rank','steps':[5]}", "every step must be an object"},
    {"step off the menu", "{'shape':'rank','steps':[{'id':'nope'}]}", "step names \"nope\", which is not on the menu"},
    {"step id not text", "{'shape':'rank','steps':[{'id':12}]}", "step names \"12\", which is not on the menu"},
    {"step without id", "{'shape':'rank','steps':[{}]}", "step names \"null\", which is not on the menu"},
    {"step not combinable", "{'shape':'rank','steps':[{'id':'bank.balance_position.v1'}]}",
     "\"bank.balance_position.v1\" cannot be combined with other answers yet"},
    {"ratio step not declared", "{'shape':'ratio','steps':[{'id':'R1'}]}", "\"R1\" is not one of the declared ratios"},
    {"step period a text", "{'shape':'rank','steps':[{'id':'R1','period':'last_month'}]}",
     "a step period must be an object or null"},
    {"step period kind unknown", "{'shape':'rank','steps':[{'id':'R1','period':{'kind':'fortnight'}}]}",
     "unknown period kind \"fortnight\""},
    {"step period without kind", "{'shape':'rank','steps':[{'id':'R1','period':{}}]}", "unknown period kind \"null\""},
    {"names a list", "{'shape':'rank','steps':[{'id':'R1','names':['a']}]}", "step names must be an object"},
    {"name kind party", "{'shape':'rank','steps':[{'id':'R1','names':{'party':'A'}}]}",
     "unknown name kind \"party\""},
    {"name kind group is not for steps", "{'shape':'rank','steps':[{'id':'R1','names':{'group':'A'}}]}",
     "unknown name kind \"group\""},
    {"name not text", "{'shape':'rank','steps':[{'id':'R1','names':{'customer':5}}]}",
     "a customer name must be text"},
    {"compare unknown", "{'shape':'compare_periods','steps':[{'id':'R1'}],'compare':'last_year'}",
     "unknown comparison \"last_year\""},
    {"order unknown", "{'shape':'rank','steps':[{'id':'R1'}],'order':'top'}", "order must be \"highest\" or \"lowest\""},
    {"rows 0", "{'shape':'rank','steps':[{'id':'R1'}],'rows':0}", "rows must be a whole number from 1 to 500"},
    {"rows 501", "{'shape':'rank','steps':[{'id':'R1'}],'rows':501}", "rows must be a whole number from 1 to 500"},
    {"rows 5.0", "{'shape':'rank','steps':[{'id':'R1'}],'rows':5.0}", "rows must be a whole number from 1 to 500"},
    {"rows text", "{'shape':'rank','steps':[{'id':'R1'}],'rows':'5'}", "rows must be a whole number from 1 to 500"},
    {"rows past 64 bits", "{'shape':'rank','steps':[{'id':'R1'}],'rows':18446744073709551615}",
     "rows must be a whole number from 1 to 500"},
    {"bucket unknown", "{'shape':'trend','steps':[{'id':'R1'}],'bucket':'week'}",
     "bucket must be \"month\" or \"quarter\""},
    {"quarter in a ranking", "{'shape':'rank','steps':[{'id':'R1'}],'bucket':'quarter'}",
     "\"quarter\" is for a trend only"},
    {"grid without periods", "{'shape':'grid','steps':[{'id':'R1'}]}", "a grid needs two to 4 periods"},
    {"grid of one period", "{'shape':'grid','steps':[{'id':'R1'}],'periods':[null]}", "a grid needs two to 4 periods"},
    {"grid of five periods", "{'shape':'grid','steps':[{'id':'R1'}],'periods':[null,null,null,null,null]}",
     "a grid needs two to 4 periods"},
    {"grid period a text", "{'shape':'grid','steps':[{'id':'R1'}],'periods':[null,'x']}",
     "a grid period must be an object or null"},
    {"grid period kind unknown", "{'shape':'grid','steps':[{'id':'R1'}],'periods':[null,{'kind':'Today'}]}",
     "unknown period kind \"Today\""},
    {"grid of 4 steps by 4 periods",
     "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1','names':{'customer':'B'}},"
     "{'id':'R1','names':{'customer':'C'}},{'id':'R1','names':{'customer':'D'}}],'periods':[null,null,null,null]}",
     "that is 16 answers to fetch; at most 12 at once \u2014 narrow the names or the periods"},
    {"periods outside a grid", "{'shape':'rank','steps':[{'id':'R1'}],'periods':[null,null]}",
     "\"periods\" is for a grid only"},
    {"filter outside a ratio", "{'shape':'rank','steps':[{'id':'R1'}],'filter':{'op':'above','value':5}}",
     "a filter is for a ratio only"},
    {"filter a number", "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':5}", "a filter must be an object"},
    {"filter op unknown", "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'over','value':5}}",
     "a filter is \"above\" or \"below\""},
    {"filter below 0", "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'above','value':-1}}",
     "a filter value is a percentage"},
    {"filter above 10000",
     "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'above','value':10001}}",
     "a filter value is a percentage"},
    {"filter value text", "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'above','value':'5'}}",
     "a filter value is a percentage"},
    {"where an object", "{'shape':'rank','steps':[{'id':'R1'}],'where':{'op':'is_zero'}}",
     "\"where\" is a list of conditions"},
    {"where empty", "{'shape':'rank','steps':[{'id':'R1'}],'where':[]}", "\"where\" is a list of conditions"},
    {"five conditions", "{'shape':'rank','steps':[{'id':'R1'}],'where':[1,2,3,4,5]}", "at most 4 conditions"},
    {"where in a trend", "{'shape':'trend','steps':[{'id':'R1'}],'where':[{'op':'is_zero'}]}",
     "a \"where\" filter needs a list of rows (a ranking, two periods, measures side by side, or a grid)"},
    {"condition not an object", "{'shape':'rank','steps':[{'id':'R1'}],'where':['x']}", "a condition must be an object"},
    {"condition on unknown", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'size','op':'is_zero'}]}",
     "unknown condition \"size\""},
    {"condition op missing", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'value'}]}",
     "unknown comparison \"null\""},
    {"contains on a value", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'contains','text':'a'}]}",
     "\"contains\" and \"starts_with\" are for names only"},
    {"name with above", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'name','op':'above','value':1}]}",
     "\"contains\" and \"starts_with\" are for names only"},
    {"top_share between",
     "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'top_share','op':'between','value':1,'value2':2}]}",
     "\"top_share\" takes \"above\" or \"below\" a percentage"},
    {"above without a number", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'above','value':'5'}]}",
     "\"above\" needs a number"},
    {"between without value2", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'between','value':5}]}",
     "\"between\" needs a second, larger number"},
    {"between value2 smaller",
     "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'between','value':5,'value2':4}]}",
     "\"between\" needs a second, larger number"},
    {"share above 100", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'share','op':'above','value':101}]}",
     "a share is a percentage from 0 to 100"},
    {"series 6", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'is_zero','series':6}]}",
     "\"series\" is a column number"},
    {"series 1.0", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'is_zero','series':1.0}]}",
     "\"series\" is a column number"},
    {"name condition blank", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'name','op':'contains','text':'  '}]}",
     "a name condition needs the text"},
    {"change in a ranking", "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'change','op':'is_positive'}]}",
     "a change needs two periods"},
    {"change checked before the next condition",
     "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'on':'change_pct','op':'is_positive'},'x']}",
     "a change needs two periods"},
    // Shape rules.
    {"period comparison of three",
     "{'shape':'compare_periods','steps':[{'id':'R1'},{'id':'R1','period':{'kind':'today'}},{'id':'R1'}]}",
     "a period comparison has one or two steps"},
    {"period comparison of two questions",
     "{'shape':'compare_periods','steps':[{'id':'R1'},{'id':'R12','period':{'kind':'today'}}]}",
     "a period comparison repeats ONE question"},
    {"period comparison of two names",
     "{'shape':'compare_periods','steps':[{'id':'R1','names':{'customer':'A'}},"
     "{'id':'R1','names':{'customer':'B'},'period':{'kind':'today'}}]}",
     "a period comparison keeps the same names on both sides"},
    {"period comparison second without period", "{'shape':'compare_periods','steps':[{'id':'R1'},{'id':'R1'}]}",
     "name both periods, or give one step and let the app choose the earlier one"},
    {"party comparison of one", "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'A'}}]}",
     "comparing parties needs at least two steps"},
    {"party comparison of two questions",
     "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R12','names':{'customer':'B'}}]}",
     "party comparison repeats ONE question"},
    {"party comparison step without name",
     "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1','names':{'customer':' '}}]}",
     "every compared step needs a name"},
    {"party comparison first without name",
     "{'shape':'compare_entities','steps':[{'id':'R1'},{'id':'R12','names':{'customer':'B'}}]}",
     "every compared step needs a name"},
    {"party comparison of two periods",
     "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'A'}},"
     "{'id':'R1','names':{'customer':'B'},'period':{'kind':'today'}}]}",
     "every compared party uses the SAME period"},
    {"party comparison names differ in case and order",
     "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'Asha Traders','item':'Rice'}},"
     "{'id':'R1','names':{'item':'RICE','customer':'asha traders'}}]}",
     "the same name appears twice"},
    {"pairing of one", "{'shape':'pair_measures','steps':[{'id':'R1'}]}", "pairing needs two to 4 questions"},
    {"pairing of five",
     "{'shape':'pair_measures','steps':[{'id':'R1'},{'id':'R12'},{'id':'sales.dashboard.summary'},"
     "{'id':'sales.dashboard.customers'},{'id':'purchase.supplier_total'}]}",
     "pairing needs two to 4 questions"},
    {"pairing one question twice", "{'shape':'pair_measures','steps':[{'id':'R1'},{'id':'R12'},{'id':'R1'}]}",
     "pairing needs two different questions, never one twice"},
    {"pairing other names", "{'shape':'pair_measures','steps':[{'id':'R1'},{'id':'R12','names':{'customer':'A'}}]}",
     "a pair keeps the same names on every side"},
    {"pairing other period", "{'shape':'pair_measures','steps':[{'id':'R1'},{'id':'R12','period':{'kind':'today'}}]}",
     "a pair uses ONE period for every side"},
    {"trend of two", "{'shape':'trend','steps':[{'id':'R1'},{'id':'R1'}]}", "this shape has exactly one step"},
    {"ranking of two", "{'shape':'rank','steps':[{'id':'R1'},{'id':'R12'}]}", "this shape has exactly one step"},
    {"explain of three", "{'shape':'explain','steps':[{'id':'R1'},{'id':'R1'},{'id':'R1'}]}",
     "\"why did it change\" has one or two steps"},
    {"explain two questions",
     "{'shape':'explain','steps':[{'id':'R1'},{'id':'R12','period':{'kind':'today'}}]}",
     "\"why did it change\" compares ONE question with itself"},
    {"explain second without period", "{'shape':'explain','steps':[{'id':'R1'},{'id':'R1'}]}",
     "name both periods, or give one step"},
    {"grid of two questions",
     "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R12','names':{'customer':'B'}}],"
     "'periods':[null,null]}",
     "a grid repeats ONE question"},
    {"grid step with a period",
     "{'shape':'grid','steps':[{'id':'R1','period':{'kind':'today'}}],'periods':[null,null]}",
     "a grid names its periods in \"periods\""},
    {"grid row without name",
     "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1'}],'periods':[null,null]}",
     "every row of a grid needs a name"},
    {"grid names twice",
     "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1','names':{'customer':'a'}}],"
     "'periods':[null,null]}",
     "the same name appears twice"},
    {"ratio of two", "{'shape':'ratio','steps':[{'id':'received_pct_sales'},{'id':'margin_pct_sales'}]}",
     "a ratio has exactly one step"},
    // Several plans.
    {"several without parts", "{'shape':'several'}", "\"several\" needs two to 4 parts"},
    {"several of one part", "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]}]}",
     "\"several\" needs two to 4 parts"},
    {"several of five parts", "{'shape':'several','parts':[1,2,3,4,5]}", "at most 4 questions in one message"},
    {"several part not an object", "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]},7]}",
     "every part must be an object"},
    {"several part itself several",
     "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]},"
     "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]},{'shape':'rank','steps':[{'id':'R12'}]}]}]}",
     "part 2: a part cannot itself hold several parts"},
    {"several part refused",
     "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]},{'shape':'rank','steps':[{'id':'R1'}],'rows':0}]}",
     "part 2: rows must be a whole number from 1 to 500"},
    {"several part off the menu",
     "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'nope'}]},{'shape':'rank','steps':[{'id':'R1'}]}]}",
     "part 1: step names \"nope\", which is not on the menu"},
    {"several of parts none combinable",
     "{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'bank.balance_position.v1'}]},"
     "{'shape':'rank','steps':[{'id':'stock.traded_margin_total'}]}]}",
     "none of these parts can be combined with other answers yet"},
};

// Some rows also fix which check speaks first when a plan breaks more than one rule. An unknown
// view is reported although steps are missing too, and seven steps that are plain numbers give the
// limit of 6, not "every step must be an object". Five conditions and five parts work the same
// way: the count is checked before an element is looked at. Moving a check in the parser changes
// which text such a row gets.
TEST(ComposePlanParse, PlanRefusals) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const ComposePlanParse r = parse(j(c.plan));
    EXPECT_FALSE(r.ok());
    // A plan that passes by mistake has no error to read, so "<passed>" takes its place and the
    // failure message says what happened.
    EXPECT_EQ(r.error.value_or(QStringLiteral("<passed>")).toStdString(), c.refusal);
  }
}

// A plan that isn't an object is refused by the shape check, since no shape can be read from it
// and the missing value prints as null. The list holding a ranking shows that a plan isn't
// unwrapped from an array.
TEST(ComposePlanParse, NeverThrowsOnOtherValues) {
  for (const char* text : {"null", "5", "'x'", "[]", "[{'shape':'rank'}]", "true"}) {
    SCOPED_TRACE(text);
    const ComposePlanParse r = parse(j(text));
    EXPECT_EQ(r.error.value_or(QString()).toStdString(), "unknown plan shape \"null\"");
  }
}

// The accepting side of limits whose refusing side is in the table: rows 1 and 500 pass while 0
// and 501 fail, and a filter takes 0 and 10000 but not -1 or 10001. "between" accepts 5 to 5 and
// refuses 5 to 4. The last grid has 3 steps and 4 periods, 3 x 4 = 12 answers, exactly the most
// allowed.
TEST(ComposePlanParse, BoundsThatPass) {
  // The change conditions pass because their shapes have two periods to compare. For
  // compare_periods that holds with a single step too, since the earlier period is then left to
  // the app.
  const char* passing[] = {
      "{'shape':'rank','steps':[{'id':'R1'}],'rows':1,'view':null}",
      "{'shape':'rank','steps':[{'id':'R1'}],'rows':500}",
      "{'shape':'trend','steps':[{'id':'R1'}],'bucket':'quarter'}",
      "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'above','value':0}}",
      "{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'op':'below','value':10000}}",
      "{'shape':'rank','steps':[{'id':'R1'}],'where':[{'op':'between','value':5,'value2':5}]}",
      "{'shape':'grid','steps':[{'id':'R1'}],'periods':[null,null],'where':[{'on':'change','op':'is_positive'}]}",
      "{'shape':'compare_periods','steps':[{'id':'R1'}],'where':[{'on':'change_pct','op':'above','value':10}]}",
      "{'shape':'compare_periods','steps':[{'id':'R1'}]}",
      "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1','names':{'customer':'B'}},"
      "{'id':'R1','names':{'customer':'C'}}],'periods':[null,null,null,{'kind':'fy_quarter','quarter':1}]}",
  };
  for (const char* text : passing) {
    SCOPED_TRACE(text);
    const ComposePlanParse r = parse(j(text));
    EXPECT_TRUE(r.ok()) << r.error.value_or(QString()).toStdString();
  }
  // An explicit null counts as no view given, and the plan then reports "auto".
  EXPECT_EQ(parse(j("{'shape':'rank','steps':[{'id':'R1'}],'view':null}")).plan->view(), QStringLiteral("auto"));
}

// Names are cleaned before the step is stored: the blank customer disappears without a refusal and
// the item loses its outer spaces. The party comparison rows build on this, since a step whose one
// name is ' ' is refused there as having no name.
TEST(ComposePlanParse, NamesTrimmedAndBlankDropped) {
  const auto r = parse(j("{'shape':'rank','steps':[{'id':'R1','names':{'customer':'   ','item':'  Rice '}}]}"));
  ASSERT_TRUE(r.ok());
  const ComposeNames expected = {{QStringLiteral("item"), QStringLiteral("Rice")}};
  EXPECT_EQ(r.plan->steps().front().names(), expected);
}

// The id purchase.supplier_bills isn't in kComposable, so the parser swaps it for
// purchase.supplier_total instead of refusing the step. With a single customer name the kind
// changes as well, from customer to ledger, while the text "Asha" stays.
TEST(ComposePlanParse, AliasOnlyWhenTheIdCannotBeCombined) {
  const Json plan = j("{'shape':'rank','steps':[{'id':'purchase.supplier_bills','names':{'customer':'Asha'}}]}");
  const auto aliased = parse(plan);
  // The text after << is evaluated just when the assertion fails. The plan has then been refused,
  // so error holds a value and can be read with ->.
  ASSERT_TRUE(aliased.ok()) << aliased.error->toStdString();
  const ComposeStep& step = aliased.plan->steps().front();
  EXPECT_EQ(step.id(), QStringLiteral("purchase.supplier_total"));
  const ComposeNames ledger = {{QStringLiteral("ledger"), QStringLiteral("Asha")}};
  EXPECT_EQ(step.names(), ledger);

  // Two names: the id is replaced, the names keep their kinds.
  const auto two = parse(j("{'shape':'rank','steps':[{'id':'purchase.supplier_bills',"
                           "'names':{'customer':'Asha','item':'Rice'}}]}"));
  ASSERT_TRUE(two.ok());
  // front() is the entry given first, so this shows that customer kept both its kind and its
  // place.
  EXPECT_EQ(two.plan->steps().front().names().front().first, QStringLiteral("customer"));

  // When the alias id is itself combinable it stays as it is.
  const auto plain = parseComposePlan(plan, kComposable + QSet<QString>{QStringLiteral("purchase.supplier_bills")}, kMenu,
                                      kRatios);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.plan->steps().front().id(), QStringLiteral("purchase.supplier_bills"));
  const ComposeNames customer = {{QStringLiteral("customer"), QStringLiteral("Asha")}};
  EXPECT_EQ(plain.plan->steps().front().names(), customer);
}

// composeCleanTitle gives back the trimmed text or nothing. An ASCII digit, the rupee sign, a
// percent sign or "Rs." is enough to drop a title. The last is matched as a substring with its
// dot, which is why "Sales in Rs" is kept. Values that aren't text, such as 42, are dropped too.
TEST(ComposePlanParse, TitlesCleaned) {
  struct Case {
    const char* title;
    const char* kept;  // nullptr: dropped
  };
  const Case cases[] = {
      {"'  Sales by customer  '", "Sales by customer"},
      {"'Top 5 customers'", nullptr},
      {"'Sales in \u20b9'", nullptr},
      {"'Growth %'", nullptr},
      {"'Sales over Rs. lakh'", nullptr},
      {"'Top suppliers.'", nullptr},  // "suppliers." holds "rs."
      {"'Sales in Rs'", "Sales in Rs"},
      {"'   '", nullptr},
      {"42", nullptr},
      {"null", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const auto t = composeCleanTitle(j(c.title));
    if (c.kept)
      EXPECT_EQ(t.value_or(QStringLiteral("<none>")).toStdString(), c.kept);
    else
      EXPECT_FALSE(t.has_value()) << t->toStdString();
  }
  // 60 characters is the longest title kept. With one more the title is dropped whole, not cut to
  // fit.
  EXPECT_TRUE(composeCleanTitle(json::fromQString(QString(60, QLatin1Char('a')))).has_value());
  EXPECT_FALSE(composeCleanTitle(json::fromQString(QString(61, QLatin1Char('a')))).has_value());
  // Devanagari digits are not the ASCII digits the title check looks for.
  EXPECT_EQ(composeCleanTitle(j("'\u0967\u0968 \u092c\u093f\u0915\u094d\u0930\u0940'")).value_or(QString()),
            QStringLiteral("\u0967\u0968 \u092c\u093f\u0915\u094d\u0930\u0940"));
}

// A grid refuses customer 'A' beside 'a', so its duplicate check ignores case. What keeps these
// two rows apart is the order of their entries: customer then item against item then customer. A
// party comparison ignores that order and refuses the same pair.
TEST(ComposePlanParse, GridKeepsEntryOrderSoCaseAndOrderDoNotClash) {
  // The same two steps that clash in a party comparison.
  const auto r = parse(j("{'shape':'grid','steps':[{'id':'R1','names':{'customer':'Asha Traders','item':'Rice'}},"
                         "{'id':'R1','names':{'item':'RICE','customer':'asha traders'}}],'periods':[null,null]}"));
  EXPECT_TRUE(r.ok()) << r.error.value_or(QString()).toStdString();
}

// A part that is on the menu but can't be combined is accepted as long as another part can be. As
// a plan of its own the bank step would be refused, and the table has the case where neither part
// is combinable.
TEST(ComposePlanParse, SeveralTakesMenuPartsBesideACombinableOne) {
  const auto r = parse(j("{'shape':'several','title':'Overview','view':'cards','steps':'ignored','rows':0,"
                         "'parts':[{'shape':'rank','steps':[{'id':'bank.balance_position.v1'}]},"
                         "{'shape':'rank','steps':[{'id':'R1'}],'rows':5}]}"));
  ASSERT_TRUE(r.ok()) << r.error->toStdString();
  const ComposePlan& p = *r.plan;
  EXPECT_EQ(p.shape(), ComposeShape::several);
  ASSERT_EQ(p.parts().size(), 2u);
  EXPECT_EQ(p.parts()[0].steps().front().id(), QStringLiteral("bank.balance_position.v1"));
  EXPECT_EQ(p.parts()[1].rows(), 5);
  // On the outer plan steps and rows are not judged at all: 'ignored' is no list and 0 is out of
  // range, yet neither refuses the plan and neither is stored.
  EXPECT_TRUE(p.steps().isEmpty());
  EXPECT_FALSE(p.rows().has_value());
  EXPECT_EQ(p.view(), QStringLiteral("cards"));
  EXPECT_EQ(p.title(), QStringLiteral("Overview"));
}

TEST(ComposePlanParse, StepEqualityHashAndTextForm) {
  const ComposeStep a(QStringLiteral("R1"), j("{'kind':'last_n_days','n':30}"),
                      {{QStringLiteral("customer"), QStringLiteral("A")}, {QStringLiteral("item"), QStringLiteral("B")}});
  const ComposeStep b(QStringLiteral("R1"), j("{'n':'30','kind':'last_n_days'}"),
                      {{QStringLiteral("item"), QStringLiteral("B")}, {QStringLiteral("customer"), QStringLiteral("A")}});
  EXPECT_EQ(a, b);  // 30 and "30" share a text form; entry order does not matter
  // Equal steps must hash alike, or a hashed container would keep both. The hash therefore has to
  // overlook the same differences as the comparison does.
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, ComposeStep(QStringLiteral("R1"), std::nullopt, a.names()));
  // The period is the same as in a, so the difference has to come from the names.
  EXPECT_NE(a, ComposeStep(QStringLiteral("R1"), a.period(), {{QStringLiteral("item"), QStringLiteral("b")}}));
  EXPECT_EQ(ComposeStep(QStringLiteral("R1"), std::nullopt, {}).toString(), QStringLiteral("ComposeStep(R1, null, {})"));
  // An absent map and an empty one count as different, while two absent ones are equal.
  EXPECT_FALSE(composeMapEq(std::nullopt, j("{}")));
  EXPECT_TRUE(composeMapEq(std::nullopt, std::nullopt));
}

// ---- writer ----

void expectRoundTrip(const Json& text) {
  // Parses, writes, dumps, parses and writes again, and expects the second plan and text to match
  // the first ones. The input isn't compared with what is written, because parsing trims and drops
  // things and the writer adds null keys. A failed ASSERT leaves just this void helper, so the
  // calling loop goes on to its next plan.
  const auto first = parse(text);
  ASSERT_TRUE(first.ok()) << json::dump(text).toStdString() << ": " << first.error->toStdString();
  const Json written = composePlanToJson(*first.plan);
  // Going through the bytes, instead of handing written over directly, also tests what dumping can
  // change, such as the spelling of a real number.
  const auto again = parse(json::parse(json::dump(written)));
  ASSERT_TRUE(again.ok()) << json::dump(written).toStdString() << ": " << again.error->toStdString();
  EXPECT_TRUE(*again.plan == *first.plan) << json::dump(written).toStdString();
  // Step equality overlooks the order of names, so the bytes are compared as well. That catches a
  // key order or number form that changes on the second pass.
  EXPECT_EQ(json::dump(composePlanToJson(*again.plan)), json::dump(written));
}

TEST(ComposePlanWriter, RoundTripOfEveryShape) {
  // The nine shapes are here, compare_periods twice: with both steps given, and with one step plus
  // compare. Optional keys are spread over the list, so a key the writer forgets makes the reread
  // plan differ. A new shape or key needs an entry here. The several plan carries a bank step that
  // can't be combined, which the written parts have to keep.
  const char* plans[] = {
      "{'shape':'compare_periods','steps':[{'id':'R1','names':{'customer':'Asha'}},"
      "{'id':'R1','names':{'customer':'Asha'},'period':{'kind':'last_month'}}],'where':[{'on':'change','op':'below',"
      "'value':-100}],'reason':' fell ','title':'Asha then and now'}",
      "{'shape':'compare_periods','steps':[{'id':'R1'}],'compare':'same_period_last_year'}",
      "{'shape':'compare_entities','steps':[{'id':'R1','names':{'customer':'A'}},{'id':'R1','names':{'customer':'B'}}],"
      "'order':'lowest','view':'bars'}",
      "{'shape':'pair_measures','steps':[{'id':'R1','period':{'kind':'this_fy'}},{'id':'R12','period':{'kind':'this_fy'}}],"
      "'where':[{'on':'value','op':'above','value':5,'series':1}]}",
      "{'shape':'trend','steps':[{'id':'sales.dashboard.summary','period':{'kind':'last_n_days','n':90}}],'bucket':'quarter'}",
      "{'shape':'rank','steps':[{'id':'sales.dashboard.customers'}],'rows':10,'order':'highest',"
      "'where':[{'on':'name','op':'starts_with','text':'  Ash '},{'on':'share','op':'between','value':1.5,'value2':20}]}",
      "{'shape':'explain','steps':[{'id':'R1','period':{'kind':'month','month':'202404'}},"
      "{'id':'R1','period':{'kind':'month','month':'202403'}}],'view':'bridge'}",
      "{'shape':'grid','steps':[{'id':'R1','names':{'customer':'A','item':'x'}},{'id':'R1','names':{'customer':'B'}}],"
      "'periods':[{'kind':'fy_quarter','quarter':1,'fy':'2024-25'},null,{'kind':'custom','from':'20240101','to':'20240131'}],"
      "'where':[{'on':'change_pct','op':'missing_or_zero'}]}",
      "{'shape':'ratio','steps':[{'id':'received_pct_sales','period':{'kind':'this_fy'}}],'filter':{'op':'below','value':40}}",
      "{'shape':'several','view':'columns','parts':[{'shape':'rank','steps':[{'id':'R1'}],'rows':5,'view':'table'},"
      "{'shape':'trend','steps':[{'id':'R12'}],'bucket':'quarter'},{'shape':'rank','steps':[{'id':'bank.balance_position.v1'}]}]}",
  };
  for (const char* text : plans) {
    SCOPED_TRACE(text);
    expectRoundTrip(j(text));
  }
}

// Pins which absent keys are written and which are left out. compare, order, rows and reason come
// out as null, and a step keeps a null period and empty names, while where, view, title and bucket
// don't appear at all.
TEST(ComposePlanWriter, BareRankingKeyOrderAndNulls) {
  const auto r = parse(j("{'shape':'rank','steps':[{'id':'R1'}]}"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(json::dump(composePlanToJson(*r.plan)).toStdString(),
            R"({"shape":"rank","steps":[{"id":"R1","period":null,"names":{}}],"compare":null,"order":null,"rows":null,"reason":null})");
}

// The input keys are out of order, yet the output follows the writer's own order. Condition and
// filter values become reals, so 5 is written as 5.0, whereas rows stays 3. Series 0 and bucket
// "month" are left out of the grid's text. The names keep the order in which they came, item
// before customer.
TEST(ComposePlanWriter, FullKeyOrderAndRealValues) {
  const auto grid = parse(j("{'bucket':'month','where':[{'series':0,'op':'above','value':5,'on':'value'},"
                            "{'on':'name','op':'contains','text':'rice'}],'title':'By quarter','view':'table',"
                            "'periods':[null,{'kind':'today'}],'steps':[{'id':'R1','names':{'item':'Rice','customer':'A'}}],"
                            "'reason':'why','rows':3,'order':'lowest','shape':'grid'}"));
  ASSERT_TRUE(grid.ok()) << grid.error->toStdString();
  EXPECT_EQ(json::dump(composePlanToJson(*grid.plan)).toStdString(),
            R"({"shape":"grid","periods":[null,{"kind":"today"}],"where":[{"on":"value","op":"above","value":5.0},)"
            R"({"on":"name","op":"contains","text":"rice"}],"view":"table","title":"By quarter",)"
            R"("steps":[{"id":"R1","period":null,"names":{"item":"Rice","customer":"A"}}],"compare":null,)"
            R"("order":"lowest","rows":3,"reason":"why"})");
  const auto ratio = parse(j("{'shape':'ratio','steps':[{'id':'received_pct_sales'}],'filter':{'value':5,'op':'above'}}"));
  ASSERT_TRUE(ratio.ok());
  EXPECT_EQ(ratio.plan->ratioId(), QStringLiteral("received_pct_sales"));
  EXPECT_EQ(json::dump(composePlanToJson(*ratio.plan)).toStdString(),
            R"({"shape":"ratio","filter":{"op":"above","value":5.0},"steps":[{"id":"received_pct_sales","period":null,)"
            R"("names":{}}],"compare":null,"order":null,"rows":null,"reason":null})");
  const auto trend = parse(j("{'shape':'trend','steps':[{'id':'R1'}],'bucket':'quarter'}"));
  // bucket comes after reason as the last key. The tail from its comma to the closing brace is 20
  // characters long, so that number has to change with the expected text.
  EXPECT_EQ(json::dump(composePlanToJson(*trend.plan)).right(20).toStdString(), R"(,"bucket":"quarter"})");
  const auto several = parse(j("{'shape':'several','parts':[{'shape':'rank','steps':[{'id':'R1'}]},"
                               "{'shape':'rank','steps':[{'id':'R12'}]}]}"));
  const Json w = composePlanToJson(*several.plan);
  // A several plan writes an empty steps list and keeps its real steps inside parts. Reading it
  // back works because the "at least one step" check doesn't apply to this shape.
  EXPECT_EQ(json::dump(w["steps"]), QByteArray("[]"));
  EXPECT_EQ(w["parts"].size(), 2u);
  QStringList keys;
  // Iteration follows the order in which the object holds its keys, so the joined text pins the
  // order as well as the set of keys.
  for (auto it = w.begin(); it != w.end(); ++it) keys.append(json::toQString(it.key()));
  EXPECT_EQ(keys.join(QLatin1Char(',')), QStringLiteral("shape,parts,steps,compare,order,rows,reason"));
}

// A generator of valid plans over every shape, with conditions, grid periods and several parts.
class PlanGen {
 public:
  // The seed fixes the sequence of draws, so a failing plan comes back on the next run of the same
  // build. Adding or removing one draw shifts the plans after it, and with them the counts the
  // tests check.
  explicit PlanGen(quint32 seed) : rng_(seed) {}

  // Builds one valid plan: picks a shape, adds optional keys on coin tosses, then the steps that
  // shape demands. With nested set, pick(8) gives 0 to 7 and can't reach "several" at index 8,
  // because a part may not hold parts itself. So "several" must stay last in kShapes; this also
  // ends the recursion after one level.
  Json plan(bool nested = false) {
    const int shape = pick(nested ? 8 : 9);
    static const char* kShapes[] = {"compare_periods", "compare_entities", "pair_measures", "trend", "rank",
                                    "explain",         "grid",             "ratio",         "several"};
    Json p = Json::object();
    p["shape"] = kShapes[shape];
    const std::string s = kShapes[shape];
    if (chance()) p["view"] = pickOf({"auto", "headline", "bars", "table", "cards", "columns", "bridge"});
    // "Top 3" and "Rs. view" don't survive title cleaning. The plan stays valid and is read
    // without a title.
    if (chance()) p["title"] = pickOf({"Sales view", "Who owes", "  Trimmed title  ", "Top 3", "Rs. view"});
    if (s == "several") {
      Json parts = Json::array();
      // Gives 2 to 4 parts, the range the parser accepts.
      const int n = 2 + pick(3);
      for (int i = 0; i < n; ++i) parts.push_back(plan(true));
      p["parts"] = parts;
      return p;
    }
    const std::string id = pickOf({"R1", "R12", "sales.dashboard.summary", "sales.dashboard.customers"});
    Json steps = Json::array();
    if (s == "compare_periods" || s == "explain") {
      // One names value serves both steps, because a period comparison with different names on its
      // two sides is refused.
      Json names = maybeNames();
      steps.push_back(step(id, chance() ? period() : Json(nullptr), names));
      // The second step gets a real period in any case, since a null one is refused there. The
      // first step may go without.
      if (chance()) steps.push_back(step(id, period(), names));
      if (s == "compare_periods" && chance()) p["compare"] = pickOf({"previous_equal_period", "same_period_last_year"});
    } else if (s == "compare_entities") {
      // The period is drawn once before the loop because compared parties must share it, and the
      // numbered names keep the parties distinct. pick(4) gives 0 to 3, hence 2 to 5 parties.
      const Json per = chance() ? period() : Json(nullptr);
      const int n = 2 + pick(4);
      for (int i = 0; i < n; ++i) steps.push_back(step(id, per, Json{{"customer", "Party " + std::to_string(i)}}));
    } else if (s == "pair_measures") {
      const Json per = chance() ? period() : Json(nullptr);
      const Json names = maybeNames();
      // Takes 2 to 4 questions from the front of ids. As i runs upwards no id comes twice, which
      // pairing would refuse, and n can't pass the four entries.
      const int n = 2 + pick(3);
      const char* ids[] = {"R1", "R12", "sales.dashboard.summary", "sales.dashboard.customers"};
      for (int i = 0; i < n; ++i) steps.push_back(step(ids[i], per, names));
    } else if (s == "trend" || s == "rank") {
      steps.push_back(step(id, chance() ? period() : Json(nullptr), maybeNames()));
      if (s == "trend" && chance()) p["bucket"] = pickOf({"month", "quarter"});
    } else if (s == "grid") {
      // Grid steps get a null period, since a grid lists its periods separately and refuses a step
      // that has one. The item number keeps the rows distinct.
      const int rows = 1 + pick(3);
      for (int i = 0; i < rows; ++i)
        steps.push_back(step(id, nullptr, Json{{"item", "Item " + std::to_string(i)}, {"customer", "C"}}));
      Json periods = Json::array();
      // At most 3 rows meet at most 4 periods, and 3 x 4 = 12 is just what a grid may fetch.
      // Raising either bound would produce plans the parser refuses.
      const int cols = 2 + pick(3);
      for (int i = 0; i < cols && i * rows < 12; ++i) periods.push_back(chance() ? period() : Json(nullptr));
      if (periods.size() < 2) periods.push_back(nullptr);
      p["periods"] = periods;
    } else if (s == "ratio") {
      steps.push_back(step(pickOf({"received_pct_sales", "margin_pct_sales"}), chance() ? period() : Json(nullptr),
                           Json::object()));
      // The largest value is 10000 / 3, about 3333.33, inside the 0 to 10000 a filter accepts.
      // Dividing by three gives many fractions with no short decimal form, so the round trip fails
      // if the writer loses digits.
      if (chance()) p["filter"] = Json{{"op", pickOf({"above", "below"})}, {"value", double(pick(10001)) / 3.0}};
    }
    p["steps"] = steps;
    if (chance()) p["order"] = pickOf({"highest", "lowest"});
    if (chance()) p["rows"] = 1 + pick(500);
    if (chance()) p["reason"] = pickOf({"because", "  spaced  ", "   "});
    // Conditions need a list of rows, which these four shapes give. The parser refuses them on a
    // trend.
    if ((s == "rank" || s == "compare_periods" || s == "pair_measures" || s == "grid") && chance()) {
      Json where = Json::array();
      const int n = 1 + pick(4);
      // A condition on a change needs two periods and is refused in a ranking, so condition() is
      // told whether it may draw one.
      const bool change = s == "compare_periods" || s == "grid";
      for (int i = 0; i < n; ++i) where.push_back(condition(change));
      p["where"] = where;
    }
    return p;
  }

 private:
  // Gives 0 to n - 1, so callers add their own lower bound: 1 + pick(500) covers rows 1 to 500.
  int pick(int n) { return int(rng_.bounded(quint32(n))); }
  bool chance() { return rng_.bounded(2u) == 1; }
  // The chosen pointer becomes a std::string before the list goes away, so the caller holds its
  // own copy.
  std::string pickOf(std::initializer_list<const char*> options) { return *(options.begin() + pick(int(options.size()))); }
  // Writes period and names even when there is nothing in them. A null period and an empty names
  // object read the same as keys left out.
  static Json step(const std::string& id, const Json& period, const Json& names) {
    return Json{{"id", id}, {"period", period}, {"names", names}};
  }
  Json maybeNames() {
    if (chance()) return Json::object();
    return Json{{"customer", "Asha " + std::to_string(pick(9))}};
  }
  // Draws a period kind along with the fields that go with it. Kinds are matched by exact
  // spelling, as the refusal of "Today" shows, so a new case has to use the parser's own word.
  Json period() {
    switch (pick(5)) {
      case 0: return Json{{"kind", "last_month"}};
      case 1: return Json{{"kind", "last_n_days"}, {"n", 1 + pick(700)}};
      case 2: return Json{{"kind", "fy_quarter"}, {"quarter", 1 + pick(4)}, {"fy", "last"}};
      case 3: return Json{{"kind", "custom"}, {"from", "20240401"}, {"to", "20240430"}};
      default: return Json{{"kind", "month"}, {"month", "202402"}};
    }
  }
  Json condition(bool change) {
    Json c = Json::object();
    // The change conditions sit at 4 and above, where pick(4) can't reach them. A new condition
    // that suits a ranking has to go before them, with both bounds raised.
    switch (pick(change ? 6 : 4)) {
      case 0: c = {{"op", "above"}, {"value", pick(1000) - 500}}; break;
      case 1: {
        // Keeps a share inside 0 to 100 with the second number larger: lo is at most 49, so value2
        // is at most 49 + 49 + 0.25 = 98.25 and at least lo + 0.25.
        const double lo = pick(50);
        c = {{"on", "share"}, {"op", "between"}, {"value", lo}, {"value2", lo + pick(50) + 0.25}};
        break;
      }
      case 2: c = {{"on", "name"}, {"op", pickOf({"contains", "starts_with"})}, {"text", " ric "}}; break;
      // pick(6) gives columns 0 to 5; series 6 is refused.
      case 3: c = {{"on", "top_share"}, {"op", "below"}, {"value", 12.5}, {"series", pick(6)}}; break;
      case 4: c = {{"on", "change"}, {"op", pickOf({"is_zero", "is_negative", "missing"})}}; break;
      // "above" works with one number, so value2 is surplus here. The plan has to stay valid and
      // survive the round trip all the same.
      default: c = {{"on", "change_pct"}, {"op", "above"}, {"value", 10}, {"value2", 3}}; break;
    }
    return c;
  }
  QRandomGenerator rng_;
};

TEST(ComposePlanWriter, GeneratedPlansRoundTrip) {
  PlanGen gen(5612);
  // Indexed by the numeric value of ComposeShape, so a further shape needs a larger array as well
  // as an entry in kShapes.
  int shapes[9] = {};
  for (int i = 0; i < 600; ++i) {
    const Json p = gen.plan();
    const auto first = parse(p);
    // The generator may produce nothing the parser refuses. When a parser rule gets stricter,
    // PlanGen has to follow or this stops at the first such plan.
    ASSERT_TRUE(first.ok()) << json::dump(p).toStdString() << ": " << first.error->toStdString();
    ++shapes[int(first.plan->shape())];
    const Json written = composePlanToJson(*first.plan);
    const auto again = parse(json::parse(json::dump(written)));
    ASSERT_TRUE(again.ok()) << json::dump(written).toStdString();
    ASSERT_TRUE(*again.plan == *first.plan) << json::dump(p).toStdString() << "\n" << json::dump(written).toStdString();
  }
  // 600 plans over nine shapes make about 67 of each, so more than 10 leaves wide room for chance.
  // Parts inside a several plan aren't counted.
  for (int n : shapes) EXPECT_GT(n, 10);  // every shape was drawn
}

// Mutated plans: keys dropped, values swapped for other kinds, nulls and deep nesting. Every one gives
// exactly a plan or a refusal, and nothing throws.
Json mutate(Json v, QRandomGenerator& rng, int budget) {
  // Replacements of other kinds, including near misses such as 5, 5.0 and "5", which the parser
  // tells apart when it reads rows.
  static const Json kOthers[] = {Json(nullptr), Json(5), Json(5.0), Json("5"), Json::array(), Json::object(),
                                 Json(true), Json(-1), Json(1e300), Json("shape")};
  for (int m = 0; m < budget; ++m) {
    // Each change moves nodes about, so the nodes are listed afresh every time.
    std::vector<Json*> nodes{&v};
    // The list grows while it is walked, so the loop uses an index; push_back may move the
    // vector's storage and would break iterators. The pointers stay good because the Json tree
    // isn't altered during the walk. The root is the first node, so the whole plan can be hit too.
    for (size_t i = 0; i < nodes.size(); ++i) {
      Json* n = nodes[i];
      if (n->is_object())
        for (auto& [k, child] : n->items()) nodes.push_back(&child);
      else if (n->is_array())
        for (auto& child : *n) nodes.push_back(&child);
    }
    Json* n = nodes[rng.bounded(quint32(nodes.size()))];
    switch (rng.bounded(3u)) {
      case 0:
        // Drops one random key. If the chosen node is no object or is empty, this change does
        // nothing, so a plan may come out less altered than budget suggests.
        if (n->is_object() && !n->empty()) n->erase(std::next(n->begin(), rng.bounded(quint32(n->size()))));
        break;
      case 1: *n = kOthers[rng.bounded(quint32(std::size(kOthers)))]; break;
      default: {
        Json deep = Json::array();
        // at follows the innermost array: each turn puts an empty array into it and steps inside.
        // A depth of 2 gives [[[]]], and the deepest case has 399 steps.
        Json* at = &deep;
        const int depth = int(rng.bounded(400u));
        for (int d = 0; d < depth; ++d) {
          at->push_back(Json::array());
          at = &(*at)[0];
        }
        *n = std::move(deep);
        break;
      }
    }
  }
  return v;
}

TEST(ComposePlanParse, MutatedPlansGiveOneOutcome) {
  PlanGen gen(977);
  QRandomGenerator rng(31);
  int refused = 0;
  for (int i = 0; i < 2000; ++i) {
    // One to three changes for a plan. gen and rng are separate generators, so the number of draws
    // mutate makes doesn't shift the plans gen gives.
    const Json p = mutate(gen.plan(), rng, 1 + int(rng.bounded(3u)));
    ComposePlanParse r;
    ASSERT_NO_THROW(r = parse(p)) << json::dump(p).toStdString();
    // ok() and a present error must be opposites. Other tests lean on this when they read error
    // after a failed ok().
    ASSERT_NE(r.ok(), r.error.has_value());
    if (r.error) {
      ++refused;
      EXPECT_FALSE(r.error->isEmpty());
      // Refusals are non-empty and carry no closing full stop, which a new message in the parser
      // has to keep to.
      EXPECT_FALSE(r.error->endsWith(QLatin1Char('.')));
    } else {
      // What passes still writes and reads back to itself.
      const auto again = parse(composePlanToJson(*r.plan));
      ASSERT_TRUE(again.ok()) << json::dump(p).toStdString();
      EXPECT_TRUE(*again.plan == *r.plan);
    }
  }
  // Guards the test itself: if the changes hardly ever broke a plan, the refusal branch would go
  // almost unchecked.
  EXPECT_GT(refused, 200);
}

// ---- period rewrites ----

const ComposeDates kApril{QStringLiteral("20240401"), QStringLiteral("20240430")};
// In the calls below kApril is passed as the current period and kMarch as the one to compare with.
const ComposeDates kMarch{QStringLiteral("20240301"), QStringLiteral("20240331")};

// Gives the period as Json text, or "null" when there is none. Key order counts in the
// comparisons, so a rewritten period must start with kind, then from and to.
QString periodOf(const ComposeStep& s) { return s.period() ? QString::fromUtf8(json::dump(*s.period())) : QStringLiteral("null"); }

TEST(ComposePlanWithPeriods, Cases) {
  const ComposePlan two = *parse(j("{'shape':'compare_periods','compare':'previous_equal_period','steps':["
                                   "{'id':'R1','names':{'customer':'A'},'period':{'kind':'this_month'}},"
                                   "{'id':'R1','names':{'customer':'A'},'period':{'kind':'last_month'}}],'rows':4}"))
                              .plan;
  // With just a current period the first step is rewritten. The second step, compare and the names
  // stay as they were.
  const ComposePlan cur = composePlanWithPeriods(two, kApril, std::nullopt);
  ASSERT_EQ(cur.steps().size(), 2);
  EXPECT_EQ(periodOf(cur.steps()[0]), QStringLiteral(R"({"kind":"custom","from":"20240401","to":"20240430"})"));
  EXPECT_EQ(periodOf(cur.steps()[1]), QStringLiteral(R"({"kind":"last_month"})"));
  EXPECT_EQ(cur.compare(), QStringLiteral("previous_equal_period"));
  EXPECT_EQ(cur.steps()[0].names(), two.steps()[0].names());

  // With just a comparison period the second step is rewritten. compare is cleared, since the
  // earlier period is now named outright, while rows stays at 4.
  const ComposePlan cmp = composePlanWithPeriods(two, std::nullopt, kMarch);
  ASSERT_EQ(cmp.steps().size(), 2);
  EXPECT_EQ(periodOf(cmp.steps()[0]), QStringLiteral(R"({"kind":"this_month"})"));
  EXPECT_EQ(periodOf(cmp.steps()[1]), QStringLiteral(R"({"kind":"custom","from":"20240301","to":"20240331"})"));
  EXPECT_FALSE(cmp.compare().has_value());
  EXPECT_EQ(cmp.rows(), 4);

  const ComposePlan one = *parse(j("{'shape':'compare_periods','compare':'same_period_last_year','steps':[{'id':'R1'}]}")).plan;
  // The plan has one step, so the comparison period has nowhere to go until a second step with the
  // same id is added. Both periods are then explicit and compare is cleared here too.
  const ComposePlan both = composePlanWithPeriods(one, kApril, kMarch);
  ASSERT_EQ(both.steps().size(), 2);
  EXPECT_EQ(both.steps()[1].id(), QStringLiteral("R1"));
  EXPECT_EQ(periodOf(both.steps()[1]), QStringLiteral(R"({"kind":"custom","from":"20240301","to":"20240331"})"));
  EXPECT_FALSE(both.compare().has_value());

  const ComposePlan explain = *parse(j("{'shape':'explain','steps':[{'id':'R1'}]}")).plan;
  // An explain plan grows a second step in the same way, even when no current period is given.
  EXPECT_EQ(composePlanWithPeriods(explain, std::nullopt, kMarch).steps().size(), 2);

  const ComposePlan trend = *parse(j("{'shape':'trend','steps':[{'id':'R1','period':{'kind':'this_fy'}}]}")).plan;
  EXPECT_EQ(periodOf(composePlanWithPeriods(trend, kApril, std::nullopt).steps()[0]),
            QStringLiteral(R"({"kind":"custom","from":"20240401","to":"20240430"})"));
  // A trend has one step and no side to compare with, so a comparison period leaves the plan equal
  // to what it was.
  EXPECT_TRUE(composePlanWithPeriods(trend, std::nullopt, kMarch) == trend);

  const ComposePlan pair = *parse(j("{'shape':'pair_measures','steps':[{'id':'R1'},{'id':'R12'}]}")).plan;
  // Paired questions must share one period, so both steps get April. March is not used, although
  // it is passed.
  const ComposePlan pairNow = composePlanWithPeriods(pair, kApril, kMarch);
  ASSERT_EQ(pairNow.steps().size(), 2);
  for (const ComposeStep& s : pairNow.steps())
    EXPECT_EQ(periodOf(s), QStringLiteral(R"({"kind":"custom","from":"20240401","to":"20240430"})"));
  // The plan given is left as it was.
  EXPECT_FALSE(pair.steps()[0].period().has_value());
}

}  // namespace compose_plan_test
