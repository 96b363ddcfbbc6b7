// End to end: the medium sample books synced in full from the Tally stand-in into the cloud stand-in, then
// the voucher prompt's masters, resolver, reading, party balance, scanned-bill aliases and offline parser
// over them, each compared with the books themselves.
#include "core/errors.h"
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/api/scan_alias_api.h"
#include "services/api/voucher_masters_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_draft/voucher_draft.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "services/voucher_understanding/voucher_understand_client.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/sample_books_groups.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <libpq-fe.h>
#include <gtest/gtest.h>
#include <set>

namespace voucher_prompt_books_test {

using namespace api_test;
namespace sb = sample_books;

QString qs(const std::string& s) { return QString::fromStdString(s); }

using standin_books::mediumBooks;

constexpr auto under = sample_books_groups::underGroup;

// The signed paise of a side as the preview gives it (debit negative, as the books keep it).
sb::Paise signedPaise(const VoucherBalanceSide& s) {
  const sb::Paise p = std::llround(s.display.toDouble() * 100);
  return s.direction == QStringLiteral("Dr") ? -p : p;
}

class VoucherPromptBooks : public standin_books::StandinBooks {
 protected:
  VoucherPromptBooks() : StandinBooks(mediumBooks(), {.routes = {"workspaces", "ingest", "voucher_prompt"}}) {
    connectCompany();
  }

  std::optional<QString> fullSync() { return runSync(true); }

  const sb::Books& books = standinBooks();
};

TEST_F(VoucherPromptBooks, VoucherPromptMatchesBooks) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);
  const std::string today = "20250315";
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, today);

  // A customer whose name holds no kind keyword, in plain letters, owing something today; and the cash ledger.
  const VoucherPromptParser noMasters({}, {}, {}, {});
  size_t customer = books.ledgers.size(), cash = books.ledgers.size();
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const sb::Ledger& l = books.ledgers[i];
    const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; });
    if (customer == books.ledgers.size() && plain && under(books, l.parent, "Sundry Debtors") && closings[i] != 0 &&
        !noMasters.parse(qs(l.name)).primaryType && l.name.find(' ') != std::string::npos)
      customer = i;
    if (cash == books.ledgers.size() && l.parent == "Cash-in-Hand") cash = i;
  }
  ASSERT_LT(customer, books.ledgers.size());
  ASSERT_LT(cash, books.ledgers.size());
  const sb::Ledger& who = books.ledgers[customer];
  const QString name = qs(who.name), guid = qs(who.guid);

  // The resolver over getVoucherMasters: the name in lower case resolves; a misspelt one is offered first.
  const VoucherMasters masters = run(VoucherMastersApi(cloudRoute()).fetch(company));
  ASSERT_TRUE(masters.revision);
  EXPECT_EQ(masters.ledgers.size(), books.ledgers.size());
  const VoucherPromptMasterResolver resolver = VoucherPromptMasterResolver::fromMasters(company, masters);
  const VoucherPromptMatches exact = run(resolver.resolve(company, QStringLiteral("ledger"), name.toLower()));
  ASSERT_EQ(exact.status, QStringLiteral("resolved")) << name.toStdString();
  EXPECT_EQ(exact.selected->guid, guid);
  QString misspelt = name;
  const qsizetype space = misspelt.indexOf(QLatin1Char(' '));
  misspelt.remove(space > 2 ? space - 2 : 1, 1);
  const VoucherPromptMatches fuzzy = run(resolver.resolve(company, QStringLiteral("ledger"), misspelt));
  ASSERT_EQ(fuzzy.status, QStringLiteral("choose")) << misspelt.toStdString();
  ASSERT_FALSE(fuzzy.choices.empty());
  EXPECT_EQ(fuzzy.choices[0].guid, guid) << misspelt.toStdString() << " gave " << fuzzy.choices[0].name.toStdString();

  // The customer keeps bills: the reading first asks which bills the receipt settles, with the plan taking
  // the oldest open bill first.
  const VoucherUnderstandClient understandClient;  // the cloud client's post
  const QString words = QStringLiteral("received rs 12500 from %1 in cash today").arg(name);
  ASSERT_TRUE(who.isBillwiseOn);
  const Json settle = {{"bill", "Settle"}};
  const VoucherUnderstanding asked = run(understandClient.understand(company, words));
  ASSERT_TRUE(asked.question()) << asked.data().dump();
  EXPECT_EQ(asked.question()->id, QStringLiteral("bill"));
  EXPECT_FALSE(asked.postable());
  const Json& plan = asked.data()["billSettlement"];
  ASSERT_TRUE(plan.is_object() && !plan["rows"].empty());
  EXPECT_EQ(plan["allocated"], "12500.00");
  EXPECT_EQ(plan["rows"][0]["selected"], true);
  // Settled, the reading is ready and postable, naming the customer and the cash ledger, the review at 12500.00.
  const VoucherUnderstanding u = run(understandClient.understand(company, words, settle));
  EXPECT_EQ(u.status(), QStringLiteral("ready")) << u.data().dump();
  EXPECT_TRUE(u.postable()) << u.data().dump();
  EXPECT_EQ(u.kind(), QStringLiteral("Receipt"));
  EXPECT_EQ((*u.party())["guid"], who.guid);
  EXPECT_EQ((*u.entity("cashBank"))["guid"], books.ledgers[cash].guid);
  EXPECT_EQ(u.debitTotal(), QStringLiteral("12500.00"));
  EXPECT_EQ(u.creditTotal(), QStringLiteral("12500.00"));
  EXPECT_EQ(u.dateIso(), QStringLiteral("2025-03-15"));
  // The customer's entry carries the plan's bills as Agst Refs.
  const Json bills = (*u.payload())["entries"][0]["bill_allocations"];
  ASSERT_EQ(bills.size(), 1u) << bills.dump();
  EXPECT_EQ(bills[0]["name"], plan["rows"][0]["name"]);
  EXPECT_EQ(bills[0]["bill_type"], "Agst Ref");
  EXPECT_EQ(bills[0]["amount"], 12500.0);

  // A ledger renamed in the books after a reading is read by its new name on the next one.
  const auto rename = [&](const std::string& to) {
    const std::string named = Json(to).dump();
    const char* params[] = {books.company.guid.c_str(), who.guid.c_str(), named.c_str()};
    PGresult* r = PQexecParams(store->connection(),
                               "UPDATE ingest_rows SET row = jsonb_set(row, '{name}', $3::jsonb) WHERE company_guid = $1"
                               " AND tbl = 'ledgers' AND row->>'ledger_guid' = $2",
                               3, nullptr, params, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::string(PQcmdTuples(r)) == "1";
    PQclear(r);
    return ok;
  };
  ASSERT_TRUE(rename("Zephyr Quill Traders"));
  const VoucherUnderstanding renamed =
      run(understandClient.understand(company, QStringLiteral("received rs 12500 from zephyr quill traders in cash today")));
  ASSERT_TRUE(renamed.party()) << renamed.data().dump();
  EXPECT_EQ((*renamed.party())["guid"], who.guid);
  ASSERT_TRUE(rename(who.name));

  // The party's balance: the books' closing today, and 12,500 less owed after the receipt.
  const auto balance = run(understandClient.partyBalance(company, u.kind(), guid, u.payload(), std::nullopt));
  ASSERT_TRUE(balance);
  EXPECT_FALSE(balance->disputed) << balance->reason.value_or(QString()).toStdString();
  ASSERT_TRUE(balance->before && balance->after);
  EXPECT_EQ(signedPaise(*balance->before), closings[customer]);
  EXPECT_EQ(signedPaise(*balance->after), closings[customer] + 1250000);
  EXPECT_EQ(balance->basis, QStringLiteral("ledger_closing_as_on"));
  EXPECT_EQ(balance->checkedAgainstSavedAsOn, QStringLiteral("20250228"));
  EXPECT_TRUE(balance->entryPosts);
  EXPECT_TRUE(balance->syncedAt);
  // Asked before the entry has its lines, the balance says nothing of what the entry does; lines that leave
  // the party out say it does not move his balance.
  const auto unknown = run(understandClient.partyBalance(company, u.kind(), guid, std::nullopt, std::nullopt));
  ASSERT_TRUE(unknown && unknown->before);
  EXPECT_FALSE(unknown->after);
  EXPECT_TRUE(unknown->entryPosts);
  Json elsewhere = *u.payload();
  for (Json& e : elsewhere["entries"]) e["ledger_guid"] = qs(books.ledgers[cash].guid).toStdString();
  const auto untouched = run(understandClient.partyBalance(company, u.kind(), guid, elsewhere, std::nullopt));
  ASSERT_TRUE(untouched && untouched->before);
  EXPECT_FALSE(untouched->entryPosts);

  // An alias put in the stand-in resolves its printed name.
  routes.voucherPrompt->scanAliases[books.company.guid] = Json::array(
      {{{"printed", "M/S " + who.name}, {"target_guid", who.guid}, {"target_name", who.name}, {"hits", 4}, {"kind", "ledger"}}});
  const ScanAliases aliases = run(ScanAliasApi().fetch(company));
  ASSERT_EQ(aliases.ledgers.count(QStringLiteral("M/S ") + name), 1u);
  EXPECT_EQ(aliases.ledgers.at(QStringLiteral("M/S ") + name).targetGuid, guid);

  // The offline parser over the same masters picks the customer, "Receipt" and the cash ledger.
  const VoucherPromptParser parser = VoucherPromptParser::fromMasters(masters);
  const VoucherPromptDraft draft = parser.parse(words);
  EXPECT_EQ(draft.primaryType, QStringLiteral("Receipt"));
  EXPECT_EQ(draft.partyLedgerGuid, guid);
  EXPECT_EQ(draft.counterLedgerGuid, qs(books.ledgers[cash].guid));
  EXPECT_EQ(draft.amount, 12500.0);

  // Switches and faults: another company's reply and a fractional call count are refused; a list for the
  // balance, a server error and a slow reply's failure give no balance.
  routes.voucherPrompt->replyCompany = "OTHER";
  try {
    run(understandClient.understand(company, words));
    ADD_FAILURE();
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), VoucherUnderstanding::kOtherCompany);
  }
  routes.voucherPrompt->replyCompany.clear();
  routes.voucherPrompt->fractionalModelCalls = true;
  EXPECT_THROW(run(understandClient.understand(company, words)), FormatError);
  routes.voucherPrompt->fractionalModelCalls = false;
  routes.voucherPrompt->partyBalanceList = true;
  EXPECT_FALSE(run(understandClient.partyBalance(company, u.kind(), guid, u.payload(), std::nullopt)));
  routes.voucherPrompt->partyBalanceList = false;
  standin.queueFault(QStringLiteral("voucherPromptPartyBalance"), {cloud_standin::Fault::Html502, 0});
  EXPECT_FALSE(run(understandClient.partyBalance(company, u.kind(), guid, u.payload(), std::nullopt)));
  routes.voucherPrompt->failNext["voucherPromptPartyBalance"] = 1;
  EXPECT_FALSE(run(understandClient.partyBalance(company, u.kind(), guid, u.payload(), std::nullopt)));
  standin.queueFault(QStringLiteral("getScanAliases"), {cloud_standin::Fault::Html502, 0});
  EXPECT_TRUE(run(ScanAliasApi().fetch(company)).isEmpty());
  // A refusal of the reading reaches the caller as the server gave it; a slow reply is still read.
  routes.voucherPrompt->failNext["understandVoucherPrompt"] = 1;
  try {
    run(understandClient.understand(company, words));
    ADD_FAILURE();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.statusCode(), 500);
    EXPECT_EQ(e.code(), QStringLiteral("internal"));
  }
  standin.queueFault(QStringLiteral("understandVoucherPrompt"), {cloud_standin::Fault::Slow, 200});
  EXPECT_TRUE(run(understandClient.understand(company, words, settle)).postable());
  // Tally's saved closing moved by ₹ 5: the preview says so with both figures instead of a balance.
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_rows SET row = jsonb_set(row, '{amount}', to_jsonb((row->>'amount')::numeric + 5))"
                                          " WHERE tbl = 'ledger_closing_balances' AND row->>'ledger_guid' = '%1'"
                                          " AND replace(row->>'closing_date', '-', '') = '20250228'")
                               .arg(guid));
  const auto disputed = run(understandClient.partyBalance(company, u.kind(), guid, u.payload(), std::nullopt));
  ASSERT_TRUE(disputed);
  EXPECT_TRUE(disputed->disputed);
  EXPECT_FALSE(disputed->before);
  EXPECT_FALSE(disputed->entryPosts);
  const auto figure = [&](const char* key) {
    for (const auto& [k, v] : disputed->disputedFigures)
      if (k == QLatin1String(key)) return v;
    return QString();
  };
  EXPECT_EQ(figure("saved_as_on"), QStringLiteral("20250228"));
  EXPECT_EQ(figure("difference"), QStringLiteral("5.00"));

  // Answers fill roles: without the party named the reading asks, and the answer by id completes it.
  const VoucherUnderstanding ask = run(understandClient.understand(company, QStringLiteral("received rs 500 in cash")));
  ASSERT_EQ(ask.status(), QStringLiteral("ask"));
  ASSERT_TRUE(ask.question());
  EXPECT_EQ(ask.question()->id, QStringLiteral("party"));
  EXPECT_FALSE(ask.question()->options.empty());
  const VoucherUnderstanding answered =
      run(understandClient.understand(company, QStringLiteral("received rs 500 in cash"), Json{{"party", who.guid}, {"bill", "Settle"}}));
  EXPECT_TRUE(answered.postable()) << answered.data().dump();
}

// What a typed sentence says is taken: the party named without its bracketed part, a bare figure, the bank
// named or only the banks offered when none is, the day said with a month; nothing said is asked again.
TEST_F(VoucherPromptBooks, TheSentenceSaysPartyAmountBankAndDay) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);
  const auto guidOf = [&](const std::string& name) {
    for (const sb::Ledger& l : books.ledgers)
      if (l.name == name) return l.guid;
    return std::string();
  };
  // A supplier in plain letters whose name no other ledger's holds.
  std::string supplier;
  for (const sb::Ledger& l : books.ledgers) {
    const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127 && c != ','; });
    const bool alone = std::none_of(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& o) {
      return o.name != l.name && o.name.find(l.name) != std::string::npos;
    });
    if (supplier.empty() && plain && alone && under(books, l.parent, "Sundry Creditors")) supplier = l.name;
  }
  ASSERT_FALSE(supplier.empty());
  const std::string sharma = "Sharma & Sons <Retail>", hdfc = "HDFC Bank A/c 50100012345", kotak = "Kotak Bank A/c 8812004567";
  ASSERT_FALSE(guidOf(sharma).empty());
  ASSERT_FALSE(guidOf(hdfc).empty());
  ASSERT_FALSE(guidOf(kotak).empty());
  const struct Case {
    QString words;
    const char* kind;
    std::string party, cashBank;  // cashBank empty: asked, with the banks alone offered
    const char* amount;
    const char* date;
  } cases[] = {
      {QStringLiteral("received 12000 from Sharma & Sons into HDFC bank"), "Receipt", sharma, hdfc, "12000.00", "2025-03-15"},
      {QStringLiteral("paid 5000 to %1 by bank").arg(qs(supplier)), "Payment", supplier, "", "5000.00", "2025-03-15"},
      {QStringLiteral("paid 7,250.50 to %1 through kotak bank on 5 Jan").arg(qs(supplier).toLower()), "Payment", supplier,
       kotak, "7250.50", "2025-01-05"},
      {QStringLiteral("received 2.5 lakh from sharma & sons in cash on March 2"), "Receipt", sharma, "Cash", "250000.00",
       "2025-03-02"},
      {QStringLiteral("received rs 800 from Sharma & Sons in cash yesterday"), "Receipt", sharma, "Cash", "800.00", "2025-03-14"},
  };
  const VoucherUnderstandClient client;
  for (const Case& c : cases) {
    const std::string tag = c.words.toStdString();
    // A bill-wise party's receipt asks for its bills first: kept on account, the reading is ready.
    Json answers{{"bill", "On Account"}};
    VoucherUnderstanding u = run(client.understand(company, c.words, answers));
    EXPECT_EQ(u.kind(), QString::fromLatin1(c.kind)) << tag;
    QStringList asked;
    for (const Json& q : u.data().value("questions", Json::array())) asked << json::textOf(q, "id");
    if (c.cashBank.empty()) {
      ASSERT_EQ(asked, QStringList{QStringLiteral("cashBank")}) << tag << " " << u.data().dump();
      std::set<std::string> offered;
      for (const Json& o : u.data()["questions"][0]["options"]) offered.insert(o.value("value", std::string()));
      std::set<std::string> banks;
      for (const sb::Ledger& l : books.ledgers)
        if (under(books, l.parent, "Bank Accounts") || under(books, l.parent, "Bank OD A/c")) banks.insert(l.guid);
      EXPECT_EQ(banks.size(), 3u);
      EXPECT_EQ(offered, banks) << tag;
      answers["cashBank"] = guidOf(hdfc);
      u = run(client.understand(company, c.words, answers));
    }
    ASSERT_EQ(u.status(), QStringLiteral("ready")) << tag << " " << u.data().dump();
    ASSERT_TRUE(u.party()) << tag;
    EXPECT_EQ((*u.party())["guid"], guidOf(c.party)) << tag;
    ASSERT_TRUE(u.entity("cashBank")) << tag;
    EXPECT_EQ((*u.entity("cashBank"))["guid"], guidOf(c.cashBank.empty() ? hdfc : c.cashBank)) << tag;
    EXPECT_EQ(u.debitTotal(), QString::fromLatin1(c.amount)) << tag;
    EXPECT_EQ(u.dateIso(), QString::fromLatin1(c.date)) << tag;
  }
}

// What the reading cannot take is asked again with its reason: an amount of 0 or words for an amount, a day
// before the books begin (said or answered); an answered day in the books is the voucher's day.
TEST_F(VoucherPromptBooks, TheReadingTellsWhatItCannotTake) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);
  const QDate begins = QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd"));
  ASSERT_TRUE(begins.isValid());
  // The masters name the books' first day, so the wizards can tell a day before it.
  const VoucherMasters masters = run(VoucherMastersApi(cloudRoute()).fetch(company));
  EXPECT_EQ(voucher_draft::booksBeginOf(masters.company), begins);
  const QString early = begins.addYears(-3).toString(Qt::ISODate);
  const QString beforeBooks = begins.addYears(-3).toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" is before the books begin on ") +
                              begins.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(". Pick a day from then on.");
  const QString words = QStringLiteral("received from Sharma & Sons in cash");
  const struct Case {
    QString words;
    Json answers;
    const char* asked;   // the question asked, "" when the reading is ready
    QString detail;      // its reason
    const char* dateIso; // the ready reading's day
  } cases[] = {
      {words, {{"amount", "0"}}, "amount", QStringLiteral("An amount of 0 cannot be posted. Type an amount above 0."), ""},
      {words, {{"amount", "-50"}}, "amount", QStringLiteral("The amount cannot be below 0. Type an amount above 0."), ""},
      {words, {{"amount", "five hundred"}}, "amount",
       QStringLiteral("\u201Cfive hundred\u201D is not an amount. Type the amount in figures, such as 12000."), ""},
      {words + QStringLiteral(" on ") + begins.addYears(-3).toString(QStringLiteral("d/M/yyyy")), {{"amount", "500"}}, "date", beforeBooks, ""},
      {words, {{"amount", "500"}, {"date", early.toStdString()}}, "date", beforeBooks, ""},
      {words, {{"amount", "500"}, {"date", "2025-01-10"}}, "", QString(), "2025-01-10"},
  };
  const VoucherUnderstandClient client;
  for (const Case& c : cases) {
    Json answers = c.answers;
    answers["bill"] = "On Account";
    const VoucherUnderstanding u = run(client.understand(company, c.words, answers));
    const std::string tag = c.words.toStdString() + " " + c.answers.dump();
    if (*c.asked) {
      EXPECT_EQ(u.status(), QStringLiteral("ask")) << tag;
      EXPECT_FALSE(u.postable()) << tag;
      std::optional<Json> asked;
      for (const Json& q : u.data().value("questions", Json::array()))
        if (q.value("id", std::string()) == c.asked) asked = q;
      ASSERT_TRUE(asked) << tag << " " << u.data().dump();
      EXPECT_EQ(json::textOf(*asked, "detail"), c.detail) << tag;
    } else {
      ASSERT_EQ(u.status(), QStringLiteral("ready")) << tag << " " << u.data().dump();
      EXPECT_EQ(u.dateIso(), QString::fromLatin1(c.dateIso)) << tag;
      EXPECT_EQ((*u.payload())["date"], QString::fromLatin1(c.dateIso).remove(QLatin1Char('-')).toStdString()) << tag;
    }
  }
}

}  // namespace voucher_prompt_books_test
