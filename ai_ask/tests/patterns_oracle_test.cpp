// Every pattern of the local rules run on PCRE2 and on Qt's own JavaScript engine over the same phrasings:
// both must find the same match with the same groups. The phrasings are those of the tables in tests/data,
// folded, in capitals, with no-break spaces and line breaks, and with letters whose case folding differs
// between engines.
#include "ai_ask/ai_ask_mask.h"
#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/profit_intent.h"
#include "ai_ask/stock_closing_intent.h"
#include "fixture_menu.h"

#include <QJSEngine>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace patterns_oracle_test {

using namespace ai_ask;
using namespace ai_ask_fixture;
using Groups = std::optional<QList<std::optional<QString>>>;

// One engine and one helper function serve a whole test, and a pattern is compiled anew inside the
// engine at each run. The result of run has two layers: no outer value means the pattern was
// refused, an outer value with an empty inner one means it ran and found nothing, and a filled
// inner one holds the groups. Callers must look at the outer layer first.
class JsOracle {
 public:
  // The parentheses make the script evaluate to the function itself, which run then calls.
  // JavaScript gives undefined for a group that took no part; the helper turns it into null, so
  // that the C++ side can tell it from a group that matched an empty text.
  JsOracle() {
    exec_ = engine_.evaluate(QStringLiteral(
        "(function (src, flags, s) {"
        "  var m = new RegExp(src, flags).exec(s);"
        "  if (m === null) return null;"
        "  var out = [];"
        "  for (var i = 0; i < m.length; ++i) out.push(m[i] === undefined ? null : m[i]);"
        "  return out;"
        "})"));
  }
  // None when the engine refuses the pattern.
  std::optional<Groups> run(const QString& source, EcmaFlags flags, const QString& subject) {
    // Only ignoreCase travels as a flag. dotAll changes the source text instead, so an "s" must
    // not be added here.
    QString f;
    if (flags.ignoreCase) f += u'i';
    // This engine predates the "s" flag: the same meaning, with every dot outside a class made [\s\S].
    const QJSValue r = exec_.call({flags.dotAll ? dotAllSpelled(source) : source, f, subject});
    // A RegExp constructor that throws makes the call return an error value, so this test comes
    // before the reading of the result. The next line returns an engaged outer optional around an
    // empty Groups, which is a different answer from nullopt here.
    if (r.isError()) return std::nullopt;
    if (r.isNull()) return Groups();
    QList<std::optional<QString>> groups;
    // The length counts the whole match at index 0 as well as the capture groups, so a pattern
    // with two groups gives three entries.
    const int n = r.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) {
      const QJSValue g = r.property(quint32(i));
      groups.append(g.isNull() ? std::nullopt : std::optional(g.toString()));
    }
    return Groups(groups);
  }

 private:
  // Copies the pattern and replaces the dots that mean "any character". For example a.b becomes
  // a[\s\S]b, while a\.b and [.] stay as they are, because there the dot is already literal.
  static QString dotAllSpelled(const QString& source) {
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
      const QChar c = source.at(i);
      // An escape is copied as a pair and the index moves past both characters. Without this the
      // dot of \. would be replaced, and \[ or \] would wrongly open or close a class. A lone
      // backslash at the very end has no partner and falls through to the plain copy.
      if (c == u'\\' && i + 1 < source.size()) {
        out += c;
        out += source.at(++i);
      } else if (!inClass && c == u'.') {
        out += QStringLiteral("[\\s\\S]");
      } else {
        // A second [ inside a class changes nothing, since the flag is already set, and the first
        // unescaped ] ends the class. That is how JavaScript reads classes without its newer set
        // notation.
        if (c == u'[') inClass = true;
        if (c == u']') inClass = false;
        out += c;
      }
    }
    return out;
  }

  // The engine is declared before the function value that lives in it, so it is built first and
  // destroyed last. Swapping the two fields would leave the constructor evaluating on an engine
  // not yet built.
  QJSEngine engine_;
  QJSValue exec_;
};

// Used for failure messages. Matched texts are put in quotes, so an empty group shows as "" and an
// unset one as undefined.
QString show(const Groups& g) {
  if (!g) return QStringLiteral("no match");
  QStringList parts;
  for (const auto& x : *g) parts.append(x ? u'"' + *x + u'"' : QStringLiteral("undefined"));
  return parts.join(QStringLiteral(", "));
}

// Gathers the phrasings without knowing how a table is laid out: the walk goes down through
// objects and arrays and takes each string stored under the key "q". A "q" that holds something
// other than a string is walked like the rest, and loose strings elsewhere are passed over.
QStringList tableQuestions() {
  QStringList out;
  // A lambda cannot name itself, so it gets itself as the second argument and hands it on at each
  // deeper call.
  auto walk = [&](const Json& v, auto&& self) -> void {
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "q" && it.value().is_string()) out.append(json::toQString(it.value().get<std::string>()));
        else self(it.value(), self);
      }
    } else if (v.is_array()) {
      for (const Json& e : v) self(e, self);
    }
  };
  for (const char* file : {"payment_speed.json", "stock_closing.json", "party_balance.json", "profit.json",
                           "maal.json", "money_scope.json", "expense_increase.json", "typed_text.json"})
    walk(readJson(QString::fromLatin1(file)), walk);
  return out;
}

// Each phrasing as typed, folded both ways, lower and upper case, with no-break spaces, and a few texts
// where the engines could part: line terminators, a final line feed, letters that fold to ASCII only in
// Unicode mode, Unicode spaces.
QStringList subjects() {
  // Each question yields nine subjects, so a new table row adds nine runs for each pattern tested
  // over this list.
  QStringList out;
  for (const QString& t : tableQuestions()) {
    QString nb = t;
    nb.replace(u' ', QChar(0x00A0));
    QString tabbed = t;
    tabbed.replace(u' ', u'\t');
    out << t << aiAskFold(t) << aiAskFold(t, false) << t.toLower() << t.toUpper() << nb << tabbed
        << (aiAskFold(t) + u'\n') << (t + QChar(0x2028));
  }
  // Without the Unicode flag, JavaScript does not let ſ match s or the Kelvin sign match k when
  // ignoring case, while Unicode folding does. White space differs too: JavaScript's \s takes
  // U+FEFF but not U+0085, and a Unicode-aware PCRE2 does the reverse. The empty text shows
  // whether a pattern that can match nothing does so in both engines.
  out << QString::fromUtf16(u"Which cuſtomers are paying faſter") << QString::fromUtf16(u"\u212Airan is paying faster")
      << QString::fromUtf16(u"closing\u3000stock\u2003of\u205Fcement") << QString::fromUtf16(u"is\u0085ravi paying faster")
      << QString::fromUtf16(u"is\u180Eravi paying faster") << QString::fromUtf16(u"is\ufeffravi paying faster")
      << QString::fromUtf16(u"top\u200Bfive expenses rose") << QStringLiteral("closing stock of a\nb")
      << QStringLiteral("closing stock of a\rb") << QStringLiteral("EXPENSES DIDN\u2019T INCREASE")
      << QStringLiteral("") << QStringLiteral("?") << QStringLiteral("???")
      << QStringLiteral("Sales to customer Vardo Lumen in this quarter") << QStringLiteral("Is customer Vardo Lumen?")
      << QStringLiteral("How much did customer Vardo Lumen pay") << QStringLiteral("CUSTOMER Ravi, and who else")
      << QStringLiteral("stock item Red Paint has been sold") << QStringLiteral("sales invoice 42?")
      << QStringLiteral("sales from apr 2024 to jun 2024") << QStringLiteral("sales from 1 to 15")
      << QStringLiteral("From March 2024\nto 5") << QStringLiteral("What\u2019s sales to Ravi")
      << QStringLiteral("all Customers of Ravi") << QStringLiteral("Sales of customer <customer>, stock in <group>");
  return out;
}

// Compiles our side once and then asks both engines about each subject. It returns void because
// the ASSERT macro needs that; a refusal ends this call alone, and the loop of the caller goes on
// with its next pattern.
void expectSame(JsOracle& js, const QString& source, EcmaFlags flags, const QStringList& subjects) {
  const EcmaRegex ours(source, flags);
  for (const QString& s : subjects) {
    const auto theirs = js.run(source, flags, s);
    // The line order matters: theirs is dereferenced below, which needs the engine to have taken
    // the pattern.
    ASSERT_TRUE(theirs) << "JavaScript refused " << source.toStdString();
    const Groups mine = ours.exec(s);
    // The comparison covers the number of groups as well as their texts, and an unset group is not
    // equal to an empty one.
    EXPECT_EQ(mine, *theirs) << source.toStdString() << " on \"" << s.toStdString() << "\": ours " << show(mine).toStdString()
                             << ", JavaScript's " << show(*theirs).toStdString();
  }
}

TEST(PatternsOracle, FixedPatternsMatchAsInJavaScript) {
  JsOracle js;
  const QStringList subs = subjects();
  // The ids are taken as the numbers from 0 up to Count_, so a pattern added before Count_ is
  // tested without a change here. The ids must stay without gaps.
  for (int i = 0; i < int(AiAskPatternId::Count_); ++i) {
    const auto& info = aiAskPatternInfo(AiAskPatternId(i));
    SCOPED_TRACE(info.name);
    expectSame(js, QString::fromUtf16(info.source), info.flags, subs);
  }
}

// Every match in turn with its place, as a global search finds them: the typed-text reading cuts spans
// out of the text by these places.
TEST(PatternsOracle, AllMatchesAndPlacesAsInJavaScript) {
  QJSEngine engine;
  // Writes each match as start, end and groups, joined by the character U+0001, and joins the
  // matches by U+0002, so that one string holds the whole search. An empty match leaves lastIndex
  // where it was, and without the extra step the loop would find it again for ever.
  QJSValue all = engine.evaluate(QStringLiteral(
      "(function (src, flags, s) {"
      "  var re = new RegExp(src, flags + 'g'), out = [], m;"
      "  while ((m = re.exec(s)) !== null) {"
      "    if (m[0].length === 0) re.lastIndex++;"
      "    var g = [m.index, m.index + m[0].length];"
      "    for (var i = 0; i < m.length; ++i) g.push(m[i] === undefined ? null : m[i]);"
      "    out.push(g.join('\u0001'));"
      "  }"
      "  return out.join('\u0002');"
      "})"));
  // The added texts hold several candidates each, such as "top 5 and bottom 3, top 10", so that
  // the search has to go on correctly after a match.
  QStringList subs = subjects();
  subs << QStringLiteral("kal ki bikri aur kal ka maal kal") << QStringLiteral("top 5 and bottom 3, top 10")
       << QStringLiteral("apr 24 vs april '24 vs jan2025");
  for (AiAskPatternId id : {AiAskPatternId::PeriodAsOnYmd, AiAskPatternId::PeriodAsOnDayMonth,
                            AiAskPatternId::PeriodLastNDays, AiAskPatternId::PeriodMonth, AiAskPatternId::PeriodLastFy,
                            AiAskPatternId::PeriodThisMonth, AiAskPatternId::PeriodYesterday, AiAskPatternId::TypedRows,
                            AiAskPatternId::TypedWord, AiAskPatternId::NamePlaceholder, AiAskPatternId::NameCue,
                            AiAskPatternId::TypedDanglingPreposition}) {
    const auto& info = aiAskPatternInfo(id);
    SCOPED_TRACE(info.name);
    const QString source = QString::fromUtf16(info.source);
    for (const QString& s : subs) {
      // Of the flags, ignoreCase alone is passed on here besides the "g" of the helper, so a
      // pattern that depends on dotAll does not belong in this list.
      const QString theirs =
          all.call({source, QString::fromLatin1(info.flags.ignoreCase ? "i" : ""), s}).toString();
      QStringList mine;
      for (const EcmaMatch& m : aiAskPattern(id).matchAll(s)) {
        // The end is exclusive, as in the helper: three letters at the head of a text give 0 and
        // 3.
        QStringList g{QString::number(m.start), QString::number(m.end)};
        for (const auto& x : m.groups) g << x.value_or(QString());  // join writes null as nothing
        mine << g.join(QChar(1));
      }
      EXPECT_EQ(mine.join(QChar(2)), theirs) << s.toStdString();
    }
  }
}

// Builds the patterns from names the reader itself finds in the phrasings, then runs each of them
// over the sentences of the whole table, so a name is also tried where another one stands.
TEST(PatternsOracle, TypedNamePatternsMatchAsInJavaScript) {
  JsOracle js;
  QStringList subs;
  QStringList patterns;
  const Json table = readJson(QStringLiteral("payment_speed.json"));
  for (const Json& row : table.at("phrasings")) {
    const QString q = json::toQString(row.at("q").get<std::string>());
    subs << aiAskFold(q) << q;
    if (const auto name = paymentSpeedTypedName(aiAskFold(q))) patterns += paymentSpeedNamePhrasePatterns(*name);
  }
  // Without this floor the test would pass with nothing compared if the name reader stopped
  // finding names.
  ASSERT_GT(patterns.size(), 10);
  for (const QString& p : patterns) expectSame(js, p, {}, subs);
}

TEST(PatternsOracle, ItemAliasPatternsMatchAsInJavaScript) {
  JsOracle js;
  // The aliases come from the menu listing, with two harder ones added below: one for letters
  // beyond ASCII and one full of characters that have a meaning in a pattern.
  QStringList aliases = listing(QStringLiteral("stock.item_closing.v1")).aliases();
  // Letters beyond ASCII fold by JavaScript's rule: é with É, σ with ς and Σ, never ſ with s or K with k.
  aliases << QString::fromUtf16(u"café <item> stoſk Σ") << QStringLiteral("<item> (qty) [a+b]? {2}");
  QStringList subs;
  for (const Json& row : readJson(QStringLiteral("stock_closing.json"))) {
    const QString q = json::toQString(row.at("q").get<std::string>());
    subs << q << q.toUpper();
  }
  // These texts answer the two added aliases. The plain "stosk" stands against an alias written
  // with ſ, and the last text lacks the question mark of its alias, which is where reading it as
  // an operator and reading it literally would part.
  subs << QString::fromUtf16(u"CAFÉ red paint STOſK ς") << QString::fromUtf16(u"Café x stosk σ")
       << QString::fromUtf16(u"cafe x stoſk Σ") << QString::fromUtf16(u"CAFÉ\u00a0x\nSTOſK\u2028Σ")
       << QStringLiteral("cement (QTY) [A+B]? {2}") << QStringLiteral("cement (qty) [a+b] {2}");
  int compiled = 0;
  for (const QString& alias : aliases) {
    const auto source = itemClosingAliasPattern(alias);
    // An alias may give no pattern and is then passed over; the count at the end makes sure that
    // at least five did give one.
    if (!source) continue;
    ++compiled;
    expectSame(js, *source, {true, true}, subs);
  }
  EXPECT_GE(compiled, 5);
}

// profitTermOccurs answers in C++ what profitTermPattern writes as a pattern for the same term.
// Here the pattern runs in the JavaScript engine and the two answers must agree, so a change to
// one rule needs the same change to the other.
TEST(PatternsOracle, ProfitTermTestMatchesItsPattern) {
  JsOracle js;
  // The term a.b is met below by both "a.b" and "axb", which part when the dot is not taken
  // literally. GP is in capitals although the texts are in lower case, and the empty term is tried
  // as well.
  QStringList terms{QStringLiteral("p&l"), QStringLiteral("net profit"), QStringLiteral("a.b"), QStringLiteral("(x)"),
                    QStringLiteral("GP"), QStringLiteral("")};
  for (const FinalQuestionListing& l : menu())
    if (const Json* d = l.defaults())
      for (const char* key : {"metric_aliases", "composite_aliases", "intent_terms"})
        terms += jsonTexts(json::array(*d, key));
  QStringList subs;
  for (const Json& row : readJson(QStringLiteral("profit.json")))
    subs << json::toQString(row.at("q").get<std::string>()).toLower();
  subs << QStringLiteral("a.b") << QStringLiteral("axb") << QStringLiteral("(x)!") << QStringLiteral("gp") << QString();
  for (const QString& term : terms) {
    const QString source = profitTermPattern(term);
    for (const QString& s : subs) {
      const auto theirs = js.run(source, {}, s);
      ASSERT_TRUE(theirs);
      // The arrow reaches the inner optional, which says whether there was a match. The outer one,
      // asserted just before, would say only that the pattern was accepted.
      EXPECT_EQ(profitTermOccurs(term, s), theirs->has_value()) << term.toStdString() << " in " << s.toStdString();
    }
  }
}

TEST(PatternsOracle, RandomMetacharacterNamesMatchOnlyLiterally) {
  JsOracle js;
  const QString alphabet = QStringLiteral("\\^$.*+?()[]{}|/-'\"ab ");
  // A fixed seed gives the same names on each run, so a failure can be repeated.
  QRandomGenerator rng(4242);
  for (int round = 0; round < 150; ++round) {
    QString name;
    // bounded(10) gives 0 to 9, so a name has 1 to 10 characters and the replacement below has a
    // position to work on.
    for (int i = 0, n = 1 + int(rng.bounded(10)); i < n; ++i) name += alphabet.at(int(rng.bounded(alphabet.size())));
    QString near = name;
    // Changes one character, which gives a text that a literal reading should reject. When the
    // chosen place already held an "a", near equals name; the comparison between the engines holds
    // either way.
    near[int(rng.bounded(name.size()))] = u'a';
    const QStringList subs{QStringLiteral("is ") + name + QStringLiteral(" paying faster"),
                           QStringLiteral("is ") + near + QStringLiteral(" paying faster"),
                           QStringLiteral("payment speed of ") + name};
    for (const QString& p : paymentSpeedNamePhrasePatterns(name)) expectSame(js, p, {}, subs);
  }
}

// The masking patterns (look-behind and back references among them) over the mask cases, each text also
// cut from every place so that matches start mid-word, after digits and after the markers.
TEST(PatternsOracle, MaskPatternsMatchAsInJavaScript) {
  JsOracle js;
  QStringList subs;
  for (const Json& c : readJson(QStringLiteral("mask_cases.json"))) {
    const QString text = QString::fromStdString(c["text"].get<std::string>());
    // A text of n characters gives n subjects: "abc" gives "abc", "bc" and "c". The empty tail is
    // left out.
    for (qsizetype i = 0; i < text.size(); ++i) subs.append(text.mid(i));
  }
  subs << QStringLiteral("12/03-2024 and 2024.03.05, 1-2-33") << QStringLiteral("x5 Apr-24 7th  Sept. 2024-25")
       << QStringLiteral("Rs1,000.50 L, \u2212 5 Cr Dr and (12 k) \u2264= 3") << QStringLiteral("A-Z HDFC BANK LTD. and NSE")
       << QStringLiteral("\u27E6N12\u27E7\u27E6A0\u27E7 \u27E6Z1\u27E7") << QStringLiteral("GSTIN ITC IGST FY24");
  int compared = 0;
  for (const QString& source : aiAskMaskPatternSources()) {
    SCOPED_TRACE(source.toStdString());
    // This engine has no look-behind; the amount pattern's is checked by the mask cases instead.
    if (source.contains(QStringLiteral("(?<")) && !js.run(source, {}, QString())) continue;
    expectSame(js, source, {}, subs);
    ++compared;
  }
  // Exactly one pattern may be skipped. A second look-behind pattern that this engine refuses
  // breaks the count, and so would an engine that learned look-behind and took them all. A refused
  // pattern without look-behind is not skipped and fails in expectSame.
  EXPECT_EQ(compared, aiAskMaskPatternSources().size() - 1);
}

}  // namespace patterns_oracle_test
