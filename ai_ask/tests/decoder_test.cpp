// The model's reply decoded against the fixture menu: a table of (question, reply, may clarify, menu) to
// the decision and its exact texts, and mutated replies that must always decode to some decision.
#include "ai_ask/ai_ask_decoder.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"
#include "period/catalog.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace decoder_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

// The window passed to the decoder as the caller's own. QuestionWindow can tell it from the
// fixture's fyStartYmd to refYmd only while the two windows differ.
const QString kFrom = QStringLiteral("20250201");
const QString kTo = QStringLiteral("20250215");

QString text(const Json& v) { return json::toQString(v.get<std::string>()); }
// JSON null means the value is expected to be absent, which is a different expectation from an
// empty string.
std::optional<QString> optText(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return text(v);
}
// A null pointer gives an empty set, and repeated ids collapse into one.
QSet<QString> idSet(const Json* list) {
  QSet<QString> out;
  if (list)
    for (const Json& e : *list) out.insert(text(e));
  return out;
}

std::string kindName(const AiAskDecision& d) {
  // Indexed by the variant's alternative number, so this order must follow the order of
  // alternatives in AiAskDecision. Reordering them there would mislabel decisions without a
  // compile error.
  static const char* names[] = {"open", "clarify", "plan", "decline", "broken"};
  return names[d.index()];
}

// Failure text for expectDecision: it shows what the decoder actually chose. A plan has no branch
// of its own and falls through to its bare kind name.
std::string describe(const AiAskDecision& d) {
  if (auto* b = std::get_if<AiAskBroken>(&d)) return "broken: " + b->problem.toStdString();
  if (auto* r = std::get_if<AiAskDecline>(&d)) return "decline: " + r->reason.toStdString();
  if (auto* c = std::get_if<AiAskClarify>(&d)) return "clarify: " + c->question.toStdString();
  if (auto* o = std::get_if<AiAskOpen>(&d)) return "open: " + o->listing.id().toStdString();
  return kindName(d);
}

// The fields an expected open spells out; every field of a full open row is compared.
void expectOpen(const AiAskOpen& o, const Json& e) {
  // A key left out of the expectation is not checked at all, while a key present with null demands
  // an empty value. The checks below treat order, rows, period and the other optional fields the
  // same way.
  if (e.contains("id")) {
    EXPECT_EQ(o.listing.id(), optText(e["id"]));
  }
  if (e.contains("from")) {
    EXPECT_EQ(o.fromYmd, text(e["from"]));
  }
  if (e.contains("to")) {
    EXPECT_EQ(o.toYmd, text(e["to"]));
  }
  if (e.contains("periodNamed")) {
    EXPECT_EQ(o.periodNamed, e["periodNamed"].get<bool>());
  }
  if (e.contains("names")) {
    EXPECT_EQ(o.names, names(e["names"]));
  }
  if (e.contains("order")) {
    EXPECT_EQ(o.order, optText(e["order"]));
  }
  if (e.contains("rows")) {
    EXPECT_EQ(o.rows, e["rows"].is_null() ? std::nullopt : std::optional<qint64>(e["rows"].get<qint64>()));
  }
  if (e.contains("period")) {
    // Presence is compared first. The guard after it then keeps a mismatch a reported failure
    // instead of dereferencing an empty optional.
    EXPECT_EQ(o.period.has_value(), !e["period"].is_null());
    if (o.period && !e["period"].is_null()) {
      EXPECT_TRUE(json::equals(*o.period, e["period"])) << o.period->dump();
    }
  }
  if (e.contains("movementFilter")) {
    EXPECT_EQ(o.movementFilter, optText(e["movementFilter"]));
  }
  if (e.contains("side")) {
    EXPECT_EQ(o.side, optText(e["side"]));
  }
  if (e.contains("deviation")) {
    EXPECT_EQ(o.deviation, optText(e["deviation"]));
  }
}

void expectDecision(const AiAskDecision& d, const Json& e) {
  const std::string kind = e.at("kind").get<std::string>();
  // Must stay an ASSERT: it leaves this function on a mismatch, so the std::get calls below only
  // run on the alternative they name. The table loop still goes on to its next row.
  ASSERT_EQ(kindName(d), kind) << describe(d);
  if (kind == "broken") {
    EXPECT_EQ(std::get<AiAskBroken>(d).problem, text(e["problem"]));
  }
  if (kind == "decline") {
    EXPECT_EQ(std::get<AiAskDecline>(d).reason, text(e["reason"]));
  }
  if (kind == "open") expectOpen(std::get<AiAskOpen>(d), e);
  if (kind == "plan") {
    const auto& plan = std::get<AiAskPlan>(d).plan;
    EXPECT_EQ(compose::shapeValueName(plan.shape()), text(e["shape"]));
    // Only the number of parts is compared, not what they hold.
    EXPECT_EQ(qint64(plan.parts().size()), e["parts"].get<qint64>());
  }
  if (kind == "clarify") {
    const auto& c = std::get<AiAskClarify>(d);
    EXPECT_EQ(c.question, text(e["question"]));
    EXPECT_EQ(c.corrected, optText(e["corrected"]));
    // Stops here when the counts differ, since the loop indexes both lists with the same i.
    ASSERT_EQ(c.options.size(), qsizetype(e["options"].size()));
    for (qsizetype i = 0; i < c.options.size(); ++i) {
      const Json& oe = e["options"][size_t(i)];
      EXPECT_EQ(c.options[i].label, text(oe["label"]));
      // Each expected option spells out its id: null stands for an option that opens nothing and
      // has only a label to compare.
      EXPECT_EQ(c.options[i].open.has_value(), !oe["id"].is_null());
      if (c.options[i].open) expectOpen(*c.options[i].open, oe);
    }
  }
}

// Any string selects the whole fixture menu, whatever its text; otherwise the value is read as a
// list of texts that builds a smaller menu.
AiAskMenu menuFor(const Json& m) { return m.is_string() ? menu() : menuOf(texts(m)); }

TEST(DecoderCases, Table) {
  const Json cases = readJson(QStringLiteral("decoder_cases.json"));
  // Keeps a truncated or empty case file from passing because the loop had nothing to do.
  ASSERT_GT(cases.size(), 90u);
  for (const Json& c : cases) {
    // Adds the row's name to each failure below, including those raised inside the helpers.
    SCOPED_TRACE(c.at("name").get<std::string>());
    const auto d = decodeAiAskReply(c.at("allowClarify").get<bool>(), ctx(), menuFor(c.at("menu")), askMenu().needs,
                                    text(c.at("q")), text(c.at("reply")), kFrom, kTo, idSet(json::array(c, "composable")));
    expectDecision(d, c.at("expect"));
  }
}

TEST(DecoderCases, QuestionWindow) {
  for (const char* id : {"customer.buying_payment_activity", "ledger.closing.as_on", "ledger.opening", "ledger.debits",
                         "ledger.credits", "ledger.net_transactions"}) {
    const auto& l = listing(QString::fromLatin1(id));
    // With no period named in the question, these listings ignore the passed window and take the
    // fixture's fyStartYmd to refYmd.
    EXPECT_EQ(aiAskQuestionWindow(l, ctx(), kFrom, false, kTo), std::make_pair(ctx().fyStartYmd, ctx().refYmd)) << id;
    // A named period wins: the same listing now gets 20250201 to 20250215 unchanged.
    EXPECT_EQ(aiAskQuestionWindow(l, ctx(), kFrom, true, kTo), std::make_pair(kFrom, kTo)) << id;
  }
  // The contrast case: this listing keeps the passed window even when no period was named.
  EXPECT_EQ(aiAskQuestionWindow(listing(QStringLiteral("ledger.statement")), ctx(), kFrom, false, kTo),
            std::make_pair(kFrom, kTo));
}

// Valid replies of every kind, then broken in many ways: each must still decode to a decision, and every
// open (also inside a clarify option) names a listing of the menu it was decoded against.
TEST(DecoderCases, MutatedRepliesAlwaysDecide) {
  const Json cases = readJson(QStringLiteral("decoder_cases.json"));
  std::vector<std::pair<QString, Json>> seeds;
  for (const Json& c : cases) {
    try {
      // Only objects become seeds, because the edits below erase and assign by key.
      if (const Json reply = json::parse(text(c.at("reply")).toUtf8()); reply.is_object())
        seeds.emplace_back(text(c.at("q")), reply);
    } catch (const std::exception&) {
      // a reply that is not JSON at all: a row of the table above
    }
  }
  const QStringList keys{"intent", "id", "names", "period", "order", "rows", "balance_side", "movement_filter",
                         "fit", "gap", "clarify", "shape", "recipe", "steps", "reason"};
  // Wrong types, negative and fractional numbers, values beyond the signed 64-bit range, empty
  // containers, and well-formed values that may land under the wrong key.
  const Json replacements[] = {nullptr, Json(true), Json(0), Json(-1), Json(2.5), Json(1e308), Json("5"),
                               Json(std::numeric_limits<std::int64_t>::max()), Json(std::numeric_limits<std::uint64_t>::max()),
                               Json::array(), Json::object(), Json::array({"R1", 5, nullptr}), Json("R1"),
                               Json("party.biggest_balance"), Json{{"kind", "as_on"}, {"date", "20250131"}},
                               Json{{"customer", "Ravi"}, {"ledger", 7}}, Json{{"question", "Which?"}, {"options", Json::array({"R1", "x"})}}};
  // The fixed seed makes a failing round repeatable. Adding a table row or another draw from rng
  // shifts the rounds that follow.
  QRandomGenerator rng(56);
  const AiAskMenu& m = menu();
  QSet<QString> menuIds;
  for (const auto& l : m) menuIds.insert(l.id());
  const QSet<QString> composable{"R1", "sales.dashboard.summary", "R12"};
  int decided = 0;
  for (int round = 0; round < 3000; ++round) {
    const auto& [question, seed] = seeds[size_t(rng.bounded(int(seeds.size())))];
    // A copy, so the edits of one round do not leak into later ones.
    Json reply = seed;
    // One to three edits, drawn once per round. They may hit the same key, so a later edit can
    // replace or remove an earlier one.
    for (int k = 0, edits = 1 + int(rng.bounded(3)); k < edits; ++k) {
      const std::string key = json::toStd(keys[int(rng.bounded(keys.size()))]);
      switch (rng.bounded(4)) {
        case 0: reply.erase(key); break;
        // Also adds the key when the seed lacks it.
        case 1: reply[key] = replacements[rng.bounded(int(std::size(replacements)))]; break;
        case 2:  // the same value one level deeper
          // For example "R1" becomes ["R1"], and a second hit makes it [["R1"]].
          if (reply.contains(key)) reply[key] = Json::array({reply[key]});
          break;
        // Switches to another valid intent, so fields written for one kind of reply are read as
        // another.
        default: reply["intent"] = Json(std::array{"answer", "clarify", "plan", "out_of_scope"}[rng.bounded(4)]);
      }
    }
    QString replyText = QString::fromUtf8(json::dump(reply));
    if (round % 50 == 0) {  // nested to the reader's limit and beyond
      // Gives kMaxDepth - 2 to kMaxDepth + 1 arrays, and the enclosing object adds one more level,
      // so both sides of the limit are reached. This text replaces the mutated reply in 60 of the
      // 3000 rounds.
      const int depth = json::kMaxDepth - 2 + int(rng.bounded(4));
      replyText = QStringLiteral("{\"intent\":\"answer\",\"id\":\"R1\",\"names\":") + QString(depth, u'[') +
                  QString(depth, u']') + u'}';
    }
    const bool allow = rng.bounded(2) == 0;
    const AiAskDecision d = decodeAiAskReply(allow, ctx(), m, askMenu().needs, question, replyText, kFrom, kTo,
                                             round % 3 ? QSet<QString>{} : composable);
    ++decided;
    if (auto* o = std::get_if<AiAskOpen>(&d)) {
      EXPECT_TRUE(menuIds.contains(o->listing.id())) << replyText.toStdString();
    }
    if (auto* c = std::get_if<AiAskClarify>(&d)) {
      // A clarify may offer up to four options, or six when it also carries a corrected question.
      EXPECT_LE(c->options.size(), c->corrected ? 6 : 4);
      for (const auto& o : c->options)
        if (o.open) {
          EXPECT_TRUE(menuIds.contains(o.open->listing.id())) << replyText.toStdString();
        }
    }
    if (auto* b = std::get_if<AiAskBroken>(&d)) {
      // A broken decision has to say what went wrong, and a decline below has to give its reason.
      EXPECT_FALSE(b->problem.isEmpty());
    }
    if (auto* r = std::get_if<AiAskDecline>(&d)) {
      EXPECT_FALSE(r->reason.isEmpty());
    }
  }
  EXPECT_EQ(decided, 3000);
}

}  // namespace decoder_test
