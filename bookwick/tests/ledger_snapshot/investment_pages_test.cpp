// The investment and deposits pages over scripted routes: their texts by kind and mode, the side word, the
// split and the information notes, the period picker's races, members opened on the period in force, the nil
// list through reads, the movement drill down to a checked voucher, "Open ledger", the group replies refused
// on arrival, the deposits lists; and both pages offscreen with screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace investment_pages_test {

using namespace ledger_page_looks;

using testing_support::run;

// Builds one balance object. The leading minus is dropped for display_amount and kept in amount,
// so "-100000.00" is shown as "100000.00". A null dir becomes a JSON null, which is how these
// tests say that a balance is on neither side.
Json bal(const std::string& amount, const char* dir, const char* label = "Debit balance") {
  return Json{{"amount", amount}, {"display_amount", amount[0] == '-' ? amount.substr(1) : amount}, {"direction", dir ? Json(dir) : Json()},
              {"balance_label", label}};
}
// The sign follows the side: "Dr" gives -100.00, another non-null side gives 100.00, and null
// gives 0.00 labelled "Nil balance". The guid is also part of the name, so "m2" reads "Ledger m2".
Json member(const std::string& g, const char* dir) {
  return Json{{"ledger_guid", g}, {"ledger_name", "Ledger " + g},
              {"closing", dir ? bal(std::string(dir) == "Dr" ? "-100.00" : "100.00", dir) : bal("0.00", nullptr, "Nil balance")}};
}
// Only the ledger and the date vary; the entry, voucher and company ids are fixed. The voucher
// reply below is built from this same function, so its ids agree with those of the row that was
// tapped.
Json entry(const std::string& ledger, const std::string& date) {
  return Json{{"entry_id", "e1"}, {"company_guid", "co-1"}, {"ledger_guid", ledger}, {"ledger_name", "Ledger " + ledger},
              {"voucher_guid", "v-1"}, {"voucher_type", "Journal"}, {"voucher_number", "7"}, {"voucher_date", date},
              {"counter_ledger_names", Json::array({"Interest on Deposits"})}, {"side", "debit"}, {"amount", "900.00"},
              {"signed_amount", "900.00"}};
}

// What the route answers, by call: the snapshot for what was asked (its fingerprint names the period), the
// voucher's presentation of the tapped entry.
struct Books {
  // Goes into the reply's identity and selects its group or ledger name. A test sets it to match
  // the apiClass it opens the page with.
  std::string kind = "investment";
  // The closing amount is positive for "Cr" and negative in the other cases, null included. With
  // null the reply therefore says -250000.00 with no direction, which lets a test tell whether the
  // page goes by the direction or by the sign.
  const char* closingDirection = "Dr";
  // The order matters to the tests that open or read rows by index: row 1 is m2, the one credit
  // member, and row 2 is m3.
  Json active = Json::array({member("m1", "Dr"), member("m2", "Cr"), member("m3", "Dr")});
  Json nil = Json::array({member("m9", nullptr)});
  // Held as Json and not bool so that it has three states: true, false, and null for a reply
  // without the key.
  Json split = true;

  // Answers for exactly what was asked, so a changed period or ledger shows up in the reply. The
  // request is const, where nlohmann's operator[] needs the key to exist: scope and from_date must
  // be in it, and ledger_guid too when the scope is not "group".
  Json snapshot(const Json& asked) const {
    const bool group = asked["scope"] == "group";
    const std::string from = asked["from_date"];
    const std::string closing = closingDirection && std::string(closingDirection) == "Cr" ? "250000.00" : "-250000.00";
    // The split agrees with the closing: 260000.00 debit less 10000.00 credit is 250000.00,
    // negative for a debit balance. The groups under additions are a list with one group, while
    // those under reductions are plain text, so that the drill test has one side that reads and
    // one that does not.
    Json r{{"selections", asked},
           {"state", "available"},
           {"identity", {{"company_guid", "co-1"}, {"kind", kind}, {"scope", group ? "group" : "ledger"}}},
           {"balances", {{"opening", bal("-100000.00", "Dr")}, {"closing", bal(closing, closingDirection)}, {"debit_closing", "260000.00"},
                         {"credit_closing", "10000.00"}}},
           {"display_balances", {{"opening", bal("-100000.00", "Dr")}, {"closing", bal(closing, closingDirection)}}},
           {"data_fingerprint", "fp-" + from},
           {"balance_position", group ? "Net receivable" : "Receivable"},
           {"movement", {{"additions", {{"amount", "150900.00"}, {"rows", Json::array({entry(group ? "m1" : "led-1", from)})},
                                        {"groups", Json::array({{{"label", "Interest on Deposits"}, {"rows", Json::array()}}})}}},
                         {"reductions", {{"amount", "0.00"}, {"rows", Json::array()}, {"groups", "unreadable"}}}}},
           {"chart", {{"points", Json::array()}, {"daily_points", Json::array()}, {"ticks", Json::array()}}},
           {"explanation", "Opening plus debits less credits."},
           {"field_info", {{"balance_position", "P"}, {"members", "M"}, {"balances.debit_closing", "D"}, {"balances.credit_closing", "K"},
                           {"chart", "G"}}}};
    // For a null split the key is left out altogether rather than sent as null.
    if (!split.is_null()) r["show_balance_split"] = split;
    // The count of 4 is three active members and one nil member as set up by default; it does not
    // follow active and nil when a test changes them. The members list stays empty, so rows on the
    // page can come only from the two other lists.
    if (group) {
      r["identity"]["group_name"] = kind == "deposits" ? "Deposits (Asset)" : "Investments";
      r["member_count"] = 4;
      r["members"] = Json::array();
      r["active_members"] = active;
      r["nil_members"] = nil;
    } else {
      r["identity"]["ledger_guid"] = asked["ledger_guid"];
      r["identity"]["ledger_name"] = kind == "deposits" ? "Fixed Deposit - HDFC Bank" : "Liquid Mutual Fund";
    }
    return r;
  }
};

class InvestmentPages : public ::testing::Test {
 protected:
  Books books;
  QList<QPair<QString, QVariantMap>> opened;
  // Each route call is logged before it waits or throws, so a held or refused read counts as a
  // read too.
  QList<QPair<QString, Json>> asked;
  bool fail = false;
  // While this is set, each call on the route waits for its signal. A waiting call holds the raw
  // pointer, so the signal has to stay alive until that call has resumed; and a later call would
  // wait as well unless this is reset first.
  std::shared_ptr<async_detail::Signal> hold;
  // The order inside is log, wait, refuse, answer. With neither hold nor fail set nothing
  // suspends, so a read is finished by the time the call that started it returns; many tests check
  // the page straight after opening it for that reason.
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    asked << qMakePair(name, p);
    if (hold) co_await waitForSignal(hold.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    if (fail) throw FormatError(QStringLiteral("refused"));
    // Names ending in "Voucher" get the presentation of one entry, and the others get the
    // snapshot.
    if (name.endsWith(QLatin1String("Voucher"))) {
      // The entry is dated on the asked from_date, as the snapshot dates its own rows. A drill
      // that sends the period of its page therefore gets the same voucher date back as in the row
      // it opened.
      const Json e = entry(p.value("ledger_guid", std::string("led-1")), p["from_date"]);
      Json pres{{"voucher_guid", "v-1"}, {"voucher_date", e["voucher_date"]},
                {"selected", {{"entry_id", "e1"}, {"ledger_guid", e["ledger_guid"]}, {"ledger_name", e["ledger_name"]}, {"amount", "900.00"}}},
                {"entries", Json::array()}};
      // The request is echoed as selections, so whatever the reader sent is what the reply claims
      // to be for.
      co_return Json{{"state", "available"}, {"company_guid", "co-1"}, {"selections", p}, {"exact_voucher_guid", "v-1"},
                     {"voucher_presentation", pres}};
    }
    co_return books.snapshot(p);
  });
  // Services that record instead of showing: screens that would open are added to opened, and each
  // page is told it is the topmost one.
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [](QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions o) -> QCoro::Task<void> {
      // The drill checks the tapped line before it shows anything.
      if (o.loadLedgerPresentation) {
        // Running the loader is what sends the presentation call to the route; without it the
        // voucher request would not appear in asked. The task is kept in a local and awaited from
        // there.
        auto loading = o.loadLedgerPresentation->load();
        co_await std::move(loading);
      }
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  // The route goes in as the same shared pointer each time, so two calls with equal arguments
  // describe the same page with the same reader. The period race test relies on that.
  QVariantMap props(bool group, const char* apiClass) {
    QVariantMap p{{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("fromYmd"), QStringLiteral("20240401")},
                  {QStringLiteral("toYmd"), QStringLiteral("20250331")}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")},
                  {QStringLiteral("label"), QStringLiteral("Investments")}, {QStringLiteral("apiClass"), QString::fromLatin1(apiClass)},
                  {QStringLiteral("rpc"), QVariant::fromValue(route)}};
    // The ledger guid alone separates the two forms: with it the page is for one ledger, without
    // it for the group.
    if (!group) p.insert(QStringLiteral("ledgerGuid"), QStringLiteral("led-1"));
    return p;
  }
  // The services are set before open because opening starts the first read. Keys in extra replace
  // those of props, since QVariantMap's insert of a map overwrites equal keys.
  std::unique_ptr<InvestmentSnapshotScreenState> page(bool group, const char* apiClass = "InvestmentSnapshotApi", QVariantMap extra = {}) {
    auto s = std::make_unique<InvestmentSnapshotScreenState>();
    s->setServices(services());
    QVariantMap p = props(group, apiClass);
    p.insert(extra);
    s->open(p);
    return s;
  }
  // A picker that answers at once with the given period; nullopt plays a user who dismisses it.
  // The selection it was opened with is ignored.
  static std::shared_ptr<ledger_fixtures::ScriptedPeriodPicker> picking(std::optional<std::pair<QString, QString>> period) {
    return ledger_fixtures::periodPicker([period](DialogHost*, FinalDateSelection) -> QCoro::Task<std::optional<FinalDateSelection>> {
      if (!period) co_return std::nullopt;
      FinalDateSelection s;
      s.fromYmd = period->first;
      s.toYmd = period->second;
      co_return s;
    });
  }
};

TEST_F(InvestmentPages, InvestmentPageCasesTextsByKindAndMode) {
  struct Case {
    const char *apiClass, *kind;
    bool group;
    const char *title, *scopeLine, *heading;
  };
  // Expected for the cases whose scopeLine is null, which are the two group pages.
  const QString full = QStringLiteral("Full group \u00B7 includes subgroups");
  for (const Case& c : {Case{"InvestmentSnapshotApi", "investment", false, "Investment snapshot", "Investments", "Book value"},
                        Case{"InvestmentSnapshotApi", "investment", true, "Investments", nullptr, "Book value"},
                        Case{"DepositsSnapshotApi", "deposits", true, "Deposits", nullptr, "Net balance in books"},
                        Case{"DepositsSnapshotApi", "deposits", false, "Deposits", "Deposits (Asset)", "Balance in books"}}) {
    SCOPED_TRACE(std::string(c.kind) + (c.group ? " group" : " ledger"));
    books.kind = c.kind;
    auto s = page(c.group, c.apiClass);
    ASSERT_TRUE(s->available());
    EXPECT_EQ(s->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(s->subtitle(), c.scopeLine ? QString::fromUtf8(c.scopeLine) : full);
    EXPECT_EQ(s->balanceHeading(), QString::fromUtf8(c.heading));
    EXPECT_EQ(s->closingLine(), QStringLiteral("As on 31 March 2025 \u00B7 Value in books"));
    // One ledger: the four movement rows (the view draws them with "Open ledger"); the group: its members.
    EXPECT_EQ(s->movementList().size(), 4u);
    // The two mixed rows of the table matter here: a deposits group reply also carries three
    // active members, yet this list stays empty because that page sorts them into its own debit,
    // credit and nil lists.
    EXPECT_EQ(s->activeList().size(), c.group && std::string(c.kind) == "investment" ? 3u : 0u);
  }
  // The Question Bank's texts are the openers' own; the title of one investment ledger stays its own.
  auto told = page(false, "InvestmentSnapshotApi", {{QStringLiteral("title"), QStringLiteral("Investments")},
                                                    {QStringLiteral("balanceLabel"), QStringLiteral("Book value")}});
  EXPECT_EQ(told->title(), QStringLiteral("Investment snapshot"));
}

TEST_F(InvestmentPages, InvestmentPageCasesSideWordSplitAndNotes) {
  // The Nil case still carries the amount -250000.00, so a word taken from the sign would read
  // Debit and the check would not hold. The third pair spells out its type because nullptr alone
  // would not deduce const char*.
  for (const auto& [dir, word] : {std::pair{"Dr", "Debit"}, std::pair{"Cr", "Credit"}, std::pair<const char*, const char*>{nullptr, "Nil"}}) {
    books.closingDirection = dir;
    EXPECT_EQ(page(false)->sideWord(), QString::fromLatin1(word));
  }
  books.closingDirection = "Dr";
  books.active[2]["closing"]["display_amount"] = "n/a";  // a member closing that does not read shows a dash
  auto g = page(true);
  EXPECT_TRUE(g->showSplit());
  ASSERT_EQ(g->activeList().size(), 3u);
  // The amount comes from display_amount: m1 closes at -100.00 and is shown as 100.00.
  EXPECT_EQ(g->activeList()[0].amount, QStringLiteral("100.00"));
  EXPECT_EQ(g->activeList()[2].amount, QStringLiteral("\u2014"));
  // The order is the page's own, with the explanation first. nlohmann's objects are sorted by key,
  // and walking field_info in that order would give P, K, D, G, M.
  EXPECT_EQ(g->infoLines(), (QStringList{"Opening plus debits less credits.", "P", "M", "D", "K", "G"}));
  // False and an absent key have to act alike: both hide the split and take the notes D and K with
  // it, while the position, members and chart notes stay.
  for (const Json& split : {Json(false), Json()}) {
    books.split = split;
    auto s = page(true);
    EXPECT_FALSE(s->showSplit());
    EXPECT_EQ(s->infoLines(), (QStringList{"Opening plus debits less credits.", "P", "M", "G"})) << "no balances. notes";
  }
  // A closing that does not read shows a dash, compact and in full; a position only for a text.
  EXPECT_EQ(investment_page::compactOrDash(Json("n/a")), QStringLiteral("\u2014"));
  EXPECT_EQ(investment_page::exactOrDash(Json()), QStringLiteral("\u2014"));
  EXPECT_NE(investment_page::compactOrDash(Json("250000.00")), QStringLiteral("\u2014"));
  // 279 wide stacks, 280 stands side by side up to text scale 1.3.
  EXPECT_FALSE(advances_page::periodSideBySide(1.0, 279));
  EXPECT_TRUE(advances_page::periodSideBySide(1.0, 280));
  EXPECT_TRUE(advances_page::periodSideBySide(1.3, 280));
  EXPECT_FALSE(advances_page::periodSideBySide(1.31, 600));
}

TEST_F(InvestmentPages, InvestmentPageCasesPeriodPicksAndRaces) {
  auto s = page(true);
  // Counted after the first load, so the checks below measure only the reads that the picks cause.
  const qsizetype reads = asked.size();
  s->setPeriodPicker(picking(std::nullopt));
  run(s->pickPeriod());
  EXPECT_EQ(asked.size(), reads) << "a dismissed picker reads nothing";
  s->setPeriodPicker(picking(std::pair{QStringLiteral("20240401"), QStringLiteral("20250331")}));
  run(s->pickPeriod());
  EXPECT_EQ(asked.size(), reads + 1) << "the same period reads again";
  // A retry while the picker is open voids its pick.
  auto signal = std::make_shared<async_detail::Signal>();
  // This picker stays open until the test fires the signal, which gives room for a retry between
  // opening the picker and its answer.
  s->setPeriodPicker(ledger_fixtures::periodPicker([signal](DialogHost*, FinalDateSelection) -> QCoro::Task<std::optional<FinalDateSelection>> {
    co_await waitForSignal(signal.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    FinalDateSelection p;
    p.fromYmd = QStringLiteral("20240501");
    p.toYmd = QStringLiteral("20240531");
    co_return p;
  }));
  // The order is the point of the test. QCoro tasks start running when called, so the picker is
  // already waiting when retry runs; the signal is fired only after the retry's read is done,
  // because a signal emitted with nobody waiting would be lost and run would not end.
  auto pending = s->pickPeriod();
  s->retry();
  testing_support::pumpUntil([&] { return s->available(); }, std::chrono::seconds(5));
  Q_EMIT signal->fired();
  run(std::move(pending));
  EXPECT_EQ(s->scope().fromDate, QStringLiteral("20240401"));
  // The last read is still the retry's from 1 April 2024; the May period from the late answer was
  // neither taken as scope nor read.
  EXPECT_EQ(asked.last().second["from_date"], "20240401");
  // A member opened after a period change opens on it, with the same reader.
  s->setPeriodPicker(picking(std::pair{QStringLiteral("20240701"), QStringLiteral("20240930")}));
  run(s->pickPeriod());
  // Index 1 is m2 in the default active list.
  s->openActive(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::investmentSnapshot);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("m2"));
  // The member's period travels as fromDate and toDate, whereas props uses fromYmd and toYmd. The
  // page accepts both spellings, as the member opened from this map below shows.
  EXPECT_EQ(opened[0].second.value(QStringLiteral("fromDate")).toString(), QStringLiteral("20240701"));
  EXPECT_EQ(opened[0].second.value(QStringLiteral("toDate")).toString(), QStringLiteral("20240930"));
  auto m = std::make_unique<InvestmentSnapshotScreenState>();
  m->setServices(services());
  m->open(opened[0].second);
  // The member holds the very same reader object as the group and not one rebuilt from the class
  // name.
  EXPECT_EQ(m->api(), s->api());
  EXPECT_EQ(m->scope().fromDate, QStringLiteral("20240701"));
  EXPECT_EQ(m->title(), QStringLiteral("Investment snapshot"));
  // An equal rebuild with the same reader keeps the picked period; another reader of the same class reads the
  // page's own scope again.
  const qsizetype before = asked.size();
  // These props name the full year, yet the page stays on July to September. Taking them at face
  // value would lose the user's pick whenever the view is rebuilt.
  s->open(props(true, "InvestmentSnapshotApi"));
  EXPECT_EQ(asked.size(), before);
  EXPECT_EQ(s->scope().fromDate, QStringLiteral("20240701"));
  // It answers just like the fixture's route but is a different pointer, and that alone makes the
  // page treat its reader as new.
  CallRoutePtr other = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    asked << qMakePair(name, p);
    co_return books.snapshot(p);
  });
  QVariantMap again = props(true, "InvestmentSnapshotApi");
  again.insert(QStringLiteral("rpc"), QVariant::fromValue(other));
  s->open(again);
  // Exactly one read, and it is for the period in the props: the pick is dropped together with the
  // old reader.
  EXPECT_EQ(asked.size(), before + 1);
  EXPECT_EQ(s->scope().fromDate, QStringLiteral("20240401"));
}

TEST_F(InvestmentPages, InvestmentPageCasesNilListRetryDrillAndLedger) {
  auto g = page(true);
  EXPECT_TRUE(g->hasNilMembers());
  EXPECT_TRUE(g->nilList().empty()) << "the nil panel starts closed";
  // Rows are given out only while the panel is open, so the toggle has to come before the list is
  // read.
  g->toggleNil();
  ASSERT_EQ(g->nilList().size(), 1u);
  EXPECT_EQ(g->nilList()[0].amount, QStringLiteral("0.00"));
  // The open flag is the page's: a retry and a period change keep it.
  g->retry();
  EXPECT_TRUE(g->nilOpen());
  g->setPeriodPicker(picking(std::pair{QStringLiteral("20240401"), QStringLiteral("20240930")}));
  run(g->pickPeriod());
  EXPECT_EQ(g->nilList().size(), 1u);
  g->openNil(0);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("ledgerGuid")).toString(), QStringLiteral("m9"));
  // A failed read, then a retry: the bar, then the content.
  fail = true;
  g->retry();
  // The refusal thrown by the route reaches the page during retry itself, so there is nothing to
  // pump for here.
  EXPECT_EQ(g->status(), ScreenState::Status::Failed);
  EXPECT_EQ(g->errorText(), QStringLiteral("These ledger figures could not be read."));
  fail = false;
  // Without the hold the read would be over before retry returned, and the Loading state could not
  // be seen.
  hold = std::make_shared<async_detail::Signal>();
  g->retry();
  EXPECT_EQ(g->status(), ScreenState::Status::Loading);
  EXPECT_FALSE(g->available());
  Q_EMIT hold->fired();
  testing_support::pumpUntil([&] { return g->available(); }, std::chrono::seconds(5));
  EXPECT_TRUE(g->available());
  // Reset only now that the held read has resumed, and before the next page opens, which would
  // otherwise wait on a signal that nobody fires again.
  hold.reset();

  // One ledger: the movement drill's rows come from `groups`; a side whose groups are no list fails in the drill.
  auto l = page(false);
  // Drops the m9 page opened above, so that the size and index checks below see only the drill.
  opened.clear();
  l->openSide(QStringLiteral("additions"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::ledgerPartyMonthDrill);
  auto drill = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  ASSERT_TRUE(drill);
  EXPECT_EQ(drill->movementLabel, QStringLiteral("Additions"));
  EXPECT_TRUE(drill->compactRows);
  // The additions hold one group, "Interest on Deposits", whose own rows are empty; the group
  // itself is what counts as a row here.
  EXPECT_EQ(run(drill->source->rows()).size(), 1u);
  // Its voucher is checked by the reader's presentation call, with the reply's fingerprint.
  run(drill->source->openVoucher(entry("led-1", "20240401")));
  EXPECT_EQ(asked.last().first, QStringLiteral("getFinalInvestmentVoucher"));
  // The fingerprint is "fp-" followed by the period's start, so this also shows that the drill was
  // tied to the reply for the page's own period.
  EXPECT_EQ(asked.last().second["parent_data_fingerprint"], "fp-20240401");
  opened.clear();
  l->openSide(QStringLiteral("reductions"));
  drill = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>();
  // The side still opens, and the text in place of its groups is met only when the rows are asked
  // for.
  EXPECT_THROW(run(drill->source->rows()), FormatError);
  // "Open ledger": the entries page reading the full ledger itself.
  opened.clear();
  l->openLedger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::advancesSnapshotEntries);
  const auto in = opened[0].second.value(QStringLiteral("inputs")).value<std::shared_ptr<const AdvancesEntriesInputs>>();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->title, QStringLiteral("Ledger entries"));
  EXPECT_TRUE(in->fullLedger);
  // The voucher call above carries the reply's fingerprint, but the entries page gets none because
  // it reads the full ledger for itself.
  EXPECT_TRUE(in->fingerprint.isEmpty());
  EXPECT_EQ(in->api, l->api());
  // The group's movement does not open: it shows no movement block.
  opened.clear();
  g->openSide(QStringLiteral("additions"));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(InvestmentPages, InvestmentPageCasesGroupRepliesWithoutMemberListsFailOnArrival) {
  // Three ways for the lists to be unusable: null in place of a list, text in place of a list, and
  // a list of objects with one text row at its end. The last shows that the rows are checked and
  // not just the list.
  for (const auto& broken : {std::function<void(Books&)>([](Books& b) { b.active = Json(); }),
                             std::function<void(Books&)>([](Books& b) { b.nil = "none"; }),
                             std::function<void(Books&)>([](Books& b) { b.active.push_back("Ledger m4"); })}) {
    // Restored at the end of each round, so that each reply is broken in one way only.
    Books saved = books;
    broken(books);
    auto g = page(true);
    EXPECT_EQ(g->status(), ScreenState::Status::Failed);
    EXPECT_EQ(g->errorText(), QStringLiteral("These ledger figures could not be read."));
    books = saved;
  }
  // A ledger reply needs no member lists.
  books.active = Json();
  EXPECT_TRUE(page(false)->available());
}

TEST_F(InvestmentPages, DepositsPageCases) {
  books.kind = "deposits";
  // Only debit balances, no nil members: an empty credit list still, and no nil list.
  books.active = Json::array({member("d1", "Dr"), member("d2", "Dr"), member("d3", nullptr)});
  books.nil = Json::array();
  auto g = page(true, "DepositsSnapshotApi");
  ASSERT_TRUE(g->available());
  EXPECT_EQ(g->title(), QStringLiteral("Deposits"));
  EXPECT_EQ(g->subtitle(), QStringLiteral("Full group \u00B7 includes subgroups"));
  EXPECT_EQ(g->balanceHeading(), QStringLiteral("Net balance in books"));
  EXPECT_FALSE(g->hasNilMembers());
  // A closed list gives no rows, so both are opened first; otherwise the empty credit list would
  // prove nothing.
  g->debitLedgers()->toggle();
  g->creditLedgers()->toggle();
  EXPECT_EQ(g->debitLedgers()->rowList().size(), 2u) << "a member of neither side is in no list";
  EXPECT_TRUE(g->creditLedgers()->empty());
  EXPECT_TRUE(g->activeList().empty()) << "the deposits page shows its own lists";
  // A member page heads its balance "Balance in books", on the group's period.
  g->debitLedgers()->openRow(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, ScreenIds::depositsSnapshot);
  EXPECT_EQ(opened[0].second.value(QStringLiteral("balanceLabel")).toString(), QStringLiteral("Balance in books"));
  auto m = std::make_unique<InvestmentSnapshotScreenState>();
  m->setServices(services());
  m->open(opened[0].second);
  EXPECT_EQ(m->title(), QStringLiteral("Deposits"));
  EXPECT_EQ(m->subtitle(), QStringLiteral("Deposits (Asset)"));
  EXPECT_EQ(m->balanceHeading(), QStringLiteral("Balance in books"));
  // A list opened and grown starts closed with five after a retry and after a period change.
  Json many = Json::array();
  // Twelve members leave room to grow: a list opens with 5, one loadMore gives 10, and 2 are still
  // to come.
  for (int i = 0; i < 12; ++i) many.push_back(member("d" + std::to_string(i), "Dr"));
  books.active = many;
  books.nil = Json::array({member("n1", nullptr)});
  for (const bool byPeriod : {false, true}) {
    // Needed before the toggle, which flips the state. The debit list is still open from the
    // checks above on the first round, and this read closes it, so that the toggle below opens it.
    g->retry();
    // The pointer is used again after the next read, so the test also counts on the list object
    // being reset in place and not replaced.
    DepositsLedgerDropdownState* debit = g->debitLedgers();
    debit->toggle();
    debit->loadMore();
    EXPECT_EQ(debit->rowList().size(), 10u);
    if (byPeriod) {
      g->setPeriodPicker(picking(std::pair{QStringLiteral("20240401"), QStringLiteral("20241231")}));
      run(g->pickPeriod());
    } else {
      g->retry();
    }
    EXPECT_FALSE(debit->open());
    // The number to show and the rows given out are separate: the list is back at 5, yet gives no
    // rows until it is opened again.
    EXPECT_EQ(debit->shown(), 5);
    EXPECT_TRUE(debit->rowList().empty());
  }
  EXPECT_TRUE(g->hasNilMembers());
}

// Builds on the fixture above, so the drawn pages run on the same scripted route and props.
class InvestmentView : public DrawnPages<InvestmentPages> {};

TEST_F(InvestmentView, BothPagesInLedgerAndGroupFormWithScreenshots) {
  // The ids have to be declared before the registry is asked for a view or a setup by id.
  declareHomeScreenIds();
  declareLedgerSnapshotScreenIds();
  for (const auto& [dark, size, scale] : pageLooks()) {
    applyLook(dark, scale);
    const QString tail = lookTail(dark, size, scale);
    for (const auto& [id, cls, group, name] : {std::tuple{ScreenIds::investmentSnapshot, "InvestmentSnapshotApi", false, "investment_ledger"},
                                               std::tuple{ScreenIds::investmentSnapshot, "InvestmentSnapshotApi", true, "investment_group"},
                                               std::tuple{ScreenIds::depositsSnapshot, "DepositsSnapshotApi", false, "deposits_ledger"},
                                               std::tuple{ScreenIds::depositsSnapshot, "DepositsSnapshotApi", true, "deposits_group_lists"}}) {
      // Set before the load, as the page reads its snapshot while it is being opened. The class is
      // made a std::string because comparing two char pointers would compare addresses.
      books.kind = std::string(cls) == "DepositsSnapshotApi" ? "deposits" : "investment";
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(*ScreenRegistry::viewFor(id), props(group, cls), size, ScreenRegistry::setupFor(id));
      ASSERT_TRUE(root);
      auto* state = qobject_cast<InvestmentSnapshotScreenState*>(root->property("screenState").value<QObject*>());
      ASSERT_TRUE(state);
      // The view creates the state and starts its read, so the checks wait until the reply has
      // been taken in.
      h.settleUntil([&] { return state->available(); });
      const bool deposits = books.kind == "deposits";
      // The nil panel and the deposits lists start closed. They are opened before the layout
      // settles, so that their rows exist for the name checks and are in the pictures.
      if (group && !deposits) state->toggleNil();
      if (group && deposits)
        for (auto* d : {state->debitLedgers(), state->creditLedgers(), state->nilLedgers()}) d->toggle();
      h.settleLayout();
      QQuickItem* content = h.window()->contentItem();
      EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("investment-closing")));
      EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("investment-position-tag")));
      // The pointer is turned into a bool so that one line covers both forms: the item has to be
      // there for a ledger and absent for a group. The side tag below works the same way, by kind.
      EXPECT_EQ(bool(visibleItemNamed(content, QStringLiteral("investment-open-ledger"))), !group);
      EXPECT_EQ(bool(visibleItemNamed(content, QStringLiteral("investment-side-tag"))), !deposits);
      if (group && !deposits) {
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("investment-member-m2")));
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("investment-nil-m9")));
      }
      if (group && deposits) {
        // One row from each list shows the sorting: m1 is debit, m2 is credit, and m9 comes from
        // the nil members.
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("deposits-dr-m1")));
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("deposits-cr-m2")));
        EXPECT_TRUE(visibleItemNamed(content, QStringLiteral("deposits-nil-m9")));
      }
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << name << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QString::fromLatin1(name) + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      if (group) {
        // The member lists at the end of the page.
        auto* flick = qobject_cast<QQuickItem*>(visibleItemNamed(content, QStringLiteral("investment-page")));
        ASSERT_TRUE(flick);
        // The furthest scroll position is the content height less the visible height. The floor of
        // 0 covers content shorter than the view: 700 in a view of 800 would otherwise scroll to
        // -100.
        flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QString::fromLatin1(name) + QStringLiteral("_end") + tail).isEmpty());
        // The information sheet over the page.
        state->showInfo();
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QString::fromLatin1(name) + QStringLiteral("_info") + tail).isEmpty());
        // Checked a second time because scrolling to the end and opening the sheet can bring up
        // warnings that the first check came too early for.
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
    }
  }
}

}  // namespace investment_pages_test
