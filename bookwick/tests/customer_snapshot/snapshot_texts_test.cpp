// The snapshot's words and figures as tables: tile money, overdue words, comparison lines, the not-counted
// caption, activity amounts, the payment habit, the share text and the contact links.
#include "core/errors.h"
#include "final/customer_snapshot/snapshot_texts.h"
#include "platform/preferences_store.h"
#include "utils/app_config.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_snapshot_texts_test {

using namespace snapshot_texts;

// Malformed JSON throws from the parser, so a slip in a literal fails its test at once.
CustomerSnapshotSection sec(const char* text) { return CustomerSnapshotSection(Json::parse(text)); }
// The expected texts hold characters such as ₹, — and ·, which take several bytes in UTF-8.
// Reading them as Latin-1 would split each into several characters and no comparison would match.
QString u(const char* s) { return QString::fromUtf8(s); }

// Large amounts are shortened and keep two decimals where there is a fraction: 1500 / 1000 gives
// 1.50 K. The minus sign stands before the currency sign, zero has no decimals, and a figure that
// is absent shows a dash so that it cannot be taken for zero.
TEST(SnapshotTextCases, TileMoney) {
  EXPECT_EQ(tileMoney(0.4), u("₹0.40"));
  EXPECT_EQ(tileMoney(0), u("₹0"));
  EXPECT_EQ(tileMoney(-1500), u("-₹1.50 K"));
  EXPECT_EQ(tileMoney(std::nullopt), u("—"));
}

// The tile opens only when the state is available, and asks for attention only if the known amount
// is also above zero. An unassessed amount changes the label to "Known overdue" on an available
// section alone, but its caption appears even on an unavailable one. In the second row 250000 /
// 100000 gives ₹2.50 L, with no attention because the known amount is 0.
TEST(SnapshotTextCases, OverdueTile) {
  // The tail shared by the captions, made from the date 20250331 that is passed to overdueTile
  // below.
  const QString on = u("As on 31 March 2025");
  struct Case {
    const char* overdue;
    const char* label;
    QString caption;
    bool attention, opens;
  } cases[] = {
      {R"({"state":"available","amount":100,"unassessed_amount":0.5})", "Known overdue", u("₹0.50 timing unavailable · ") + on, true, true},
      {R"({"state":"available","amount":0,"unassessed_amount":250000})", "Known overdue", u("₹2.50 L timing unavailable · ") + on, false, true},
      {R"({"state":"unavailable","amount":100,"unassessed_amount":10})", "Overdue", u("₹10 timing unavailable · ") + on, false, false},
      {R"({"state":"available","amount":0})", "Overdue", on, false, true},
      {R"({"state":"unavailable"})", "Overdue", u("Overdue not available"), false, false},
  };
  for (const Case& c : cases) {
    const OverdueTile t = overdueTile(sec(c.overdue), QStringLiteral("20250331"));
    EXPECT_EQ(t.label, u(c.label)) << c.overdue;
    EXPECT_EQ(t.caption, c.caption) << c.overdue;
    EXPECT_EQ(t.attention, c.attention) << c.overdue;
    EXPECT_EQ(t.opens, c.opens) << c.overdue;
  }
}

// The metrics arrive as prior_sales, change_pct, change_pct, change and 7, yet the lines come out
// as headline, change, percentage, earlier sales. The second change_pct has no value and neither
// adds a line nor replaces 12.5. The key 7 is not text and is passed over, while a change without
// a value still gets its line, with a dash.
TEST(SnapshotTextCases, ComparisonLinesInFixedOrder) {
  const Comparison c = comparison(sec(R"({"state":"available","headline":"Up",
      "selections":{"compare_from_date":"20230401","compare_to_date":"20240331"},
      "metrics":[{"key":"prior_sales","value":"150000"},{"key":"change_pct","value":12.5},{"key":"change_pct"},
                 {"key":"change"},{"key":7,"value":1}]})"));
  EXPECT_EQ(c.lines, (QStringList{u("Up"), u("Change —"), u("+12.5% against the earlier period"), u("₹1.50 L in the earlier period")}));
  // The section carries no label here, so the period is worded from the two dates in its
  // selections.
  EXPECT_EQ(c.period, u("1 April 2023 to 31 March 2024"));
  // A blank label and no selections leave the period empty.
  const Comparison none = comparison(sec(R"({"state":"not_loaded","comparison_period_label":""})"));
  EXPECT_FALSE(none.available);
  EXPECT_TRUE(none.period.isEmpty());
  // Metrics given as a map throw; they are not read as an empty list.
  EXPECT_THROW(comparison(sec(R"({"state":"available","metrics":{"key":"change"}})")), FormatError);
}

// There is no caption without both an amount and a count. The kinds are worded in a fixed order,
// whatever order the map has: reversal comes first in the fourth row, but the bounced cheque is
// named first. Counts are cut to whole numbers, so 2.7 becomes 2 and a refund of 0.9 becomes 0.
// That leaves by_kind with nothing to name, and the unknown kind "x" gives "2 paid back".
TEST(NotCountedCaptionCases, Table) {
  struct Case {
    const char* notCounted;
    std::optional<QString> want;
  } cases[] = {
      {R"({"amount":0,"count":2})", std::nullopt},
      {R"({"count":2})", std::nullopt},
      {R"({"amount":500,"count":0})", std::nullopt},
      {R"({"amount":25000,"count":3,"by_kind":{"reversal":2,"cheque_return":1}})", u("₹25 K not counted · 1 cheque bounced, 2 reversed")},
      {R"({"amount":25000,"count":2.7,"by_kind":{"refund":0.9},"kind":"x"})", u("₹25 K not counted · 2 paid back")},
      {R"({"amount":1000,"count":1,"kind":"cheques_bounced"})", u("₹1 K not counted · 1 cheque bounced")},
      {R"({"amount":1000,"count":4,"kind":"returned_or_reversed"})", u("₹1 K not counted · 4 returned or reversed")},
      {R"({"amount":1000,"count":1000,"by_kind":{"matched":1000,"paid_for":1,"probable_bounce":2}})",
       u("₹1 K not counted · 2 probable cheque bounces, 1 paid on for him, 1000 paid back")},
  };
  for (const Case& c : cases) EXPECT_EQ(notCountedCaption(sec(c.notCounted)), c.want) << c.notCounted;
  // Nothing was left uncounted, so the basis comes back as it was, with no separator added.
  EXPECT_EQ(receivedBasis(u("Cash and bank"), sec(R"({"not_counted":{"amount":0}})")), u("Cash and bank"));
  // Each kind of an undone receipt in its own words; any other kind, none included, is "Paid back".
  const std::pair<const char*, const char*> kinds[] = {
      {"cheque_return", "Cheque came back"}, {"reversal", "Reversed"},
      {"probable_bounce", "Probable cheque bounce, no reason written"}, {"refund", "Refunded"},
      {"paid_for", "Paid on for him"}, {"other", "Paid back"}, {"", "Paid back"}};
  for (const auto& [kind, words] : kinds) EXPECT_EQ(matchedKindWords(u(kind)), u(words)) << kind;
  // An unreadable amount throws, unlike an absent one, which only leaves the caption out.
  EXPECT_THROW(notCountedCaption(sec(R"({"amount":"lots","count":1})")), FormatError);
}

// A side that is zero is dropped and the other gets its Dr or Cr; two zeros give "₹0 Dr". An
// absent side is not the same as zero: with credit missing both sides are shown, the unknown one
// as a dash.
TEST(SnapshotTextCases, ActivityAmountsAndHabit) {
  EXPECT_EQ(activityAmount(sec(R"({"debit":5000,"credit":0})")), u("₹5 K Dr"));
  EXPECT_EQ(activityAmount(sec(R"({"debit":"0","credit":"1200"})")), u("₹1.20 K Cr"));
  EXPECT_EQ(activityAmount(sec(R"({"debit":5000})")), u("₹5 K Dr · — Cr"));
  EXPECT_EQ(activityAmount(sec(R"({"debit":0,"credit":0})")), u("₹0 Dr"));

  // habit_known has to be a JSON true. As the text "true" it does not count, and the 9 days are
  // not shown.
  const Habit text = paymentHabit(sec(R"({"state":"available","totals":{"selected_customer_habit":{"habit_known":"true","habit_days":9}}})"));
  EXPECT_EQ(text.kind, HabitCase::NotEstablished);
  EXPECT_EQ(text.captions, QStringList{u("Not enough settled bills")});
  // With bookMedian as the source, the 42 days are worded as a company reference and not as this
  // customer's own habit.
  const Habit ref = paymentHabit(sec(R"({"state":"available","totals":{"book_sample_count":1250,
      "selected_customer_habit":{"habit_known":true,"habit_source":"bookMedian","habit_days":42}}})"));
  EXPECT_EQ(ref.kind, HabitCase::CompanyReference);
  EXPECT_EQ(ref.captions, (QStringList{u("Not enough settled bills"), u("Company reference: 42 days")}));
  // With no source named, the days are the customer's own: they go into the headline and no
  // caption is needed.
  const Habit own = paymentHabit(sec(R"({"state":"available","totals":{"selected_customer_habit":{"habit_known":true,"habit_days":18}}})"));
  EXPECT_EQ(own.headline, u("Usually pays in 18 days"));
  EXPECT_TRUE(own.captions.isEmpty());
  // The section's state is looked at before the habit, so habit_known being true does not help
  // here.
  EXPECT_EQ(paymentHabit(sec(R"({"state":"error","totals":{"selected_customer_habit":{"habit_known":true}}})")).captions,
            QStringList{u("Payment habit is unavailable")});
}

// Goes through fromJson, so the reply has to pass its checks: the selections come from the same
// scope, and the sections passed in must include an identity. Sections without selections of their
// own are accepted.
CustomerSnapshotData dataOf(const char* sections) {
  const CustomerSnapshotScope scope{u("C1"), u("L9"), u("20240401"), u("20250331")};
  Json reply{{"page_id", "customer.snapshot"}, {"selections", scope.selections()}, {"sections", Json::parse(sections)}};
  return CustomerSnapshotData::fromJson(std::move(reply), scope);
}

// The text keeps its eight lines whatever is missing, so each line can be found by its position.
// Amounts are written in full with two decimals, 1500.5 as ₹1,500.50, not shortened as on the
// tiles.
TEST(SnapshotTextCases, ShareTextEightLines) {
  const CustomerSnapshotData full = dataOf(R"({"identity":{"state":"available","customer":"Ravi Traders"},
      "net_sales":{"state":"available","amount":"104"},"receipts":{"state":"available","amount":"-2"},
      "closing":{"state":"available","display_amount":"0","direction":""},
      "receivables":{"overdue":{"state":"available","amount":"1500.5","basis_label":"open bills past their due date","unassessed_amount":0}}})");
  // The empty second argument still takes up the first line, hence the leading line break. The
  // customer name in the identity wins over the "Ravi" passed in. An empty direction leaves the
  // space after ₹0.00, and an unassessed amount of 0 is still written out.
  EXPECT_EQ(shareText(full, QString(), u("Ravi")),
            u("\nRavi Traders\n01-Apr-2024 to 31-Mar-2025\nNet sales excluding GST: ₹104.00\nCash and bank received: -₹2.00\n"
              "Closing balance As on 31 March 2025: ₹0.00 \nOverdue As on 31 March 2025: ₹1,500.50; open bills past their due date; "
              "timing unavailable: ₹0.00\nCustomer snapshot summary"));
  // The identity has no customer, so the name passed in is used. Net sales has an amount, but its
  // state is not_loaded, so a dash is shown and not the 5.
  const CustomerSnapshotData gaps = dataOf(R"({"identity":{"state":"available"},"net_sales":{"state":"not_loaded","amount":"5"}})");
  const QStringList lines = shareText(gaps, u("Acme"), u("Ravi")).split(u'\n');
  // Ends the test if the count is off, because the lines below index up to 6.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], u("Acme"));
  EXPECT_EQ(lines[1], u("Ravi"));
  EXPECT_EQ(lines[3], u("Net sales excluding GST: —"));
  EXPECT_EQ(lines[6], u("Overdue As on 31 March 2025: Overdue not available"));
}

// Spaces are removed from the number. A call link keeps a leading plus; a chat link drops it and
// needs a country code, either in the number itself or from isd_code. With neither, or with a code
// that is not made of digits, it asks. Hyphens and brackets in the number make it ask as well, and
// requires_contact_selection does so even for a good number.
TEST(ContactLinkCases, Table) {
  struct Case {
    const char* kind;
    const char* action;
    const char* link;  // empty: it asks
  } cases[] = {
      {"call", R"({"number":"98 450 12345"})", "tel:9845012345"},
      {"call", R"({"number":"+91 98450 12345"})", "tel:+919845012345"},
      {"whatsapp", R"({"number":"98450 12345","isd_code":"+91"})", "https://wa.me/919845012345"},
      {"whatsapp", R"({"number":"+44 7700 900123","isd_code":""})", "https://wa.me/447700900123"},
      {"whatsapp", R"({"number":"9845012345","isd_code":""})", ""},
      {"whatsapp", R"({"number":"9845012345","isd_code":"-"})", ""},
      {"whatsapp", R"({"number":"9845012345","isd_code":"91/../x"})", ""},
      {"whatsapp", R"({"number":"9845012345","isd_code":"91?a#b"})", ""},
      {"call", R"({"number":"9845012345","requires_contact_selection":true})", ""},
      {"call", R"({"number":"98450-12345"})", ""},
      {"call", R"({"number":"(080) 2345"})", ""},
      {"call", R"({"number":""})", ""},
  };
  for (const Case& c : cases) {
    const CustomerSnapshotSection identity(Json{{"actions", {{c.kind, Json::parse(c.action)}}}});
    const ContactLink l = contactLink(identity, QString::fromLatin1(c.kind));
    // The empty link column also sets what asks should be, so a row cannot expect both a link and
    // a question.
    EXPECT_EQ(l.asks, std::string_view(c.link).empty()) << c.action;
    EXPECT_EQ(l.link.toString(), QString::fromLatin1(c.link)) << c.action;
  }
  // A number typed in the dialog: no code in front.
  const CustomerSnapshotSection identity(Json::parse(R"({"actions":{"whatsapp":{"number":"","isd_code":"+91"}}})"));
  // The typed number brings its own 91, so the stored +91 is not added again; otherwise the link
  // would start with 9191.
  EXPECT_EQ(contactLink(identity, u("whatsapp"), u("+91 98450 12345")).link.toString(), u("https://wa.me/919845012345"));
}

// The chat host is a setting whose default is the click-to-chat host; only a bare host name is taken.
TEST(ContactLinkCases, TheChatHostIsASetting) {
  // Declared before scoped, which is built on it, so it is destroyed after it.
  MemoryPreferencesStore store;
  ScopedPreferences scoped(store);
  const CustomerSnapshotSection identity(Json::parse(R"({"actions":{"whatsapp":{"number":"98450 12345","isd_code":"+91"}}})"));
  // A stored host is trimmed and put in lower case. An empty value, or one with a path, a user
  // part, a port or a leading hyphen, is set aside as a whole and the default is used; no part of
  // it reaches the link.
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* link;
  } cases[] = {
      {nullptr, "https://wa.me/919845012345"},
      {"chat.example.in", "https://chat.example.in/919845012345"},
      {" Chat.Example.IN ", "https://chat.example.in/919845012345"},
      {"", "https://wa.me/919845012345"},
      {"evil.example/x?y#z", "https://wa.me/919845012345"},
      {"user@evil.example", "https://wa.me/919845012345"},
      {"evil.example:8080", "https://wa.me/919845012345"},
      {"-bad.example", "https://wa.me/919845012345"},
  };
  for (const Case& c : cases) {
    // Each row either writes the key or removes it, so no value is left over from the row before.
    if (c.stored)
      store.setValue(AppConfig::kWhatsAppChatHostKey, u(c.stored));
    else
      store.remove(AppConfig::kWhatsAppChatHostKey);
    // The identity stays the same while the host changes, so the setting has to be read again on
    // each call.
    EXPECT_EQ(contactLink(identity, u("whatsapp")).link.toString(), u(c.link)) << (c.stored ? c.stored : "(none)");
  }
  // Pins the default itself; the table alone would show it only as part of a link.
  EXPECT_EQ(AppConfig::kDefaultWhatsAppChatHost, u("wa.me"));
}

// Spaces are ignored here too. A chat entry needs a plus and a first digit other than 0, since no
// stored code is put in front of it. Its lower limit lies between +123456, six digits and refused,
// and +1234567, seven digits and accepted. A call entry needs no plus, but five digits are too few
// and a hyphen is refused.
TEST(ContactLinkCases, DialogRegexTable) {
  struct Case {
    const char* kind;
    const char* entry;
    bool accepts;
  } cases[] = {
      {"call", "12345", false},          {"call", "9845012345", true},     {"call", " +91 98450 12345 ", true},
      {"whatsapp", "9845012345", false}, {"whatsapp", "+0845012345", false}, {"whatsapp", "+91 98450 12345", true},
      {"whatsapp", "+123456", false},    {"whatsapp", "+1234567", true},    {"call", "98450-12345", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogAccepts(u(c.kind), u(c.entry)), c.accepts) << c.kind << " " << c.entry;
}

}  // namespace customer_snapshot_texts_test
