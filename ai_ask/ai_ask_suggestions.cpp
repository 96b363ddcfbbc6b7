// The suggester's answers: the local rules first, then the menu ranked against the typed words.
#include "ai_ask/ai_ask_suggest.h"

#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/party_balance_intent.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/profit_intent.h"
#include "ai_ask/stock_closing_intent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ai_ask {
namespace {

// Only the ASCII digits count, and an empty string gives false, so callers may read the first
// character of a string that passes.
bool allDigits(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Built on the first call and shared afterwards. One of these words in the text turns the ranking
// off, but only while the menu's own document frequencies don't hold it; a menu that has a
// question on "cash" can still be ranked for that word.
const QSet<QString>& offTopicWords() {
  static const QSet<QString> words = [] {
    QSet<QString> s;
    for (const char* w : {"gst", "gstr", "tds", "tcs", "tax", "taxes", "itc", "bank", "cash", "salary", "salaries",
                          "wage", "wages", "payroll", "pf", "esi", "loan", "loans", "emi", "interest", "expense",
                          "expenses", "rent", "depreciation", "asset", "assets", "capital", "investment",
                          "investments", "weather", "news"})
      s.insert(QString::fromLatin1(w));
    return s;
  }();
  return words;
}

// Two absent records are equal, one absent and one present are not, and two present ones are
// compared by their JSON content. The first test must come before the dereference.
bool samePeriodObject(const std::optional<Json>& a, const std::optional<Json>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::optional<QString> resolvedFrom(const AiAskRead& r) {
  return r.resolved ? std::optional(r.resolved->fromYmd) : std::nullopt;
}
std::optional<QString> resolvedTo(const AiAskRead& r) { return r.resolved ? std::optional(r.resolved->toYmd) : std::nullopt; }

// The initialisers go by position, so a field added to or moved within AiAskOpen has to be matched
// here. The dates and the flag are then set by name; everything else starts empty for the caller
// to fill.
AiAskOpen openOf(const FinalQuestionListing& listing, QString fromYmd, QString toYmd, bool periodNamed) {
  AiAskOpen o{listing, {}, {}, false, {}, {}, {}, {}, {}, {}, {}};
  o.fromYmd = std::move(fromYmd);
  o.toYmd = std::move(toYmd);
  o.periodNamed = periodNamed;
  return o;
}

// One typed word's candidates with their inverse document frequencies, worked out once per keystroke.
struct RankTerm {
  struct Candidate {
    QString con;
    double weight;
    // Kept beside the weight because the pass over the documents multiplies the two for each
    // document, and this saves the repeated lookup.
    double idf;
  };
  QList<Candidate> candidates;
};

}  // namespace

// ---- suggestions

namespace {

// The typed words as terms, for ranking: text work only, before the one pass over the documents.
struct AiAskRankTerms {
  QList<RankTerm> terms;
  // False means the documents need not be scored at all: an off-topic word, only weak guesses, or
  // nothing known was typed.
  bool rank = false;
  // The sum over the terms of the best weight times idf each could bring; it is the denominator of
  // the score, and above zero whenever rank is true.
  double sum = 0;
  QSet<QString> typedKinds;
  // The word typed just before the first leftover, stop words included; empty when the text opens
  // with the leftover. It is matched against a document's name cues.
  QString cueWord;
  // The words the menu does not know, as typed and joined with blanks, taken as a possible name.
  // Absent, rather than empty, when there are none.
  std::optional<QString> leftover;
};

// Sorts each typed word into one of three fates: dropped (stop word or number), a term (the menu
// offers candidates for it), or a leftover that may be part of a name. It looks at no document, so
// its cost grows with the typed text and the vocabulary search only.
AiAskRankTerms aiAskRankTermsOf(const AiAskSuggester& suggester, const AiAskRead& read) {
  AiAskRankTerms out;
  QList<RankTerm>& terms = out.terms;
  QSet<QString>& typedKinds = out.typedKinds;
  QString& cueWord = out.cueWord;
  double& sum = out.sum;
  bool offTopic = false;
  for (const AiAskWord& w : read.words)
    if (offTopicWords().contains(w.norm) && !suggester.df().contains(w.norm)) offTopic = true;
  bool strong = false;
  QStringList leftovers;
  for (qsizetype i = 0; i < read.words.size(); ++i) {
    const QString& w = read.words[i].norm;
    const QString st = aiAskStem(w);
    // Numbers are dropped here and so do not end up among the leftovers; a name made of digits has
    // to be found later from the typed span instead.
    if (aiAskIsStopWord(w) || aiAskIsStopWord(st) || allDigits(w)) continue;
    // The last word counts as unfinished until a blank follows it, which lets candidates() treat
    // it as a word still being typed.
    const bool isLast = i == read.words.size() - 1 && !read.endsWithSpace;
    const AiAskTerm cands = suggester.candidates(st, isLast);
    if (cands.size() > 0) {
      RankTerm term;
      for (const QString& c : cands.keys()) {
        const double weight = cands.value(c);
        if (const auto k = aiAskPlaceholderKinds().constFind(c); k != aiAskPlaceholderKinds().constEnd()) typedKinds.insert(*k);
        // A finished word needs a candidate of at least 0.8 to make the text worth ranking, while
        // for the word still being typed any candidate will do. A text of finished words that all
        // match at, say, 0.6 is not ranked.
        if (isLast || weight >= 0.8) strong = true;
        term.candidates.append({c, weight, suggester.idf(c)});
      }
      terms.append(std::move(term));
    } else if (w.size() >= 2) {
      // Only the first leftover sets the cue: for "a b c" with b and c unknown the cue is "a", not
      // "b". The test on i keeps the index in range.
      if (leftovers.isEmpty() && i > 0) cueWord = read.words[i - 1].norm;
      leftovers.append(read.words[i].raw);
    }
  }
  for (const RankTerm& t : terms) {
    // Only the best candidate of a term counts, as in the scoring, so a word with many possible
    // meanings does not inflate the sum.
    double best = 0;
    for (const auto& c : t.candidates) best = std::max(best, c.idf * c.weight);
    sum += best;
  }
  out.rank = !offTopic && strong && sum > 0;
  out.leftover = leftovers.isEmpty() ? std::nullopt : std::optional(leftovers.join(u' '));
  return out;
}

// A document scored against the terms: what the ranking sorts on.
struct AiAskScored {
  // Points into the suggester's own document list, so a scored entry must not outlive the
  // suggester.
  const AiAskDoc* doc;
  double score;
  QSet<QString> matched;
};

// The document's score, or nothing when none of the terms is in it.
std::optional<AiAskScored> aiAskScoreDoc(const AiAskDoc& doc, const AiAskRankTerms& ranking,
                                         const QString* need) {
  // `need` is the kind of name the question takes, null for none. The caller must have checked
  // `rank`, since the division by `ranking.sum` below relies on it being above zero.
  const QList<RankTerm>& terms = ranking.terms;
  const bool hasNeed = need != nullptr;
  double total = 0;
  QSet<QString> matched;
  for (const RankTerm& t : terms) {
    double best = 0;
    const QString* match = nullptr;
    for (const auto& c : t.candidates) {
      if (!doc.weights().contains(c.con)) continue;
      const double v = c.idf * c.weight * doc.weights().value(c.con);
      // The first candidate found in the document is taken whatever its value, so a term worth
      // zero still counts as matched. After that only a strictly larger value replaces it, and a
      // tie keeps the earlier candidate.
      if (!match || v > best) {
        best = v;
        match = &c.con;
      }
    }
    if (match) {
      total += best;
      matched.insert(*match);
    }
  }
  if (matched.isEmpty()) return std::nullopt;
  // The part of a set's concepts that the typed words matched, 0 for an empty set so that nothing
  // is divided by zero. Two matched out of four give 0.5.
  auto share = [&](const QSet<QString>& set) {
    if (set.isEmpty()) return 0.0;
    qsizetype in = 0;
    for (const QString& c : set)
      if (matched.contains(c)) ++in;
    return double(in) / double(set.size());
  };
  const double coverage = share(doc.wordingConcepts());
  double phraseFit = 0;
  for (const QSet<QString>& p : doc.phrases()) phraseFit = std::max(phraseFit, share(p));
  // Mostly how much of the typed text the document explains, then how much of the wording was
  // typed, then the best fitting single phrase. With total 3 of sum 4, coverage 0.5 and a phrase
  // matched in full: 0.7 * 0.75 + 0.05 + 0.2 = 0.775.
  double score = 0.7 * total / ranking.sum + 0.1 * coverage + 0.2 * phraseFit;
  if (ranking.leftover) {
    // Unknown words speak for a question that takes a name and against one that does not. When the
    // cue word and the typed kind agree too, the gain is 0.05 + 0.12 + 0.06 = 0.23; a typed kind
    // that differs from the needed one costs 0.15 instead.
    score += hasNeed ? 0.05 : -0.12;
    if (hasNeed && !ranking.cueWord.isEmpty() && doc.nameCues().contains(ranking.cueWord + u'|' + *need)) score += 0.12;
    if (!ranking.typedKinds.isEmpty() && hasNeed) score += ranking.typedKinds.contains(*need) ? 0.06 : -0.15;
  } else if (hasNeed) {
    // With no possible name typed, a question that needs one gives way slightly to an otherwise
    // equal one that does not.
    score -= 0.04;
  }
  // The additions can carry the score past either end, so it is held within 0 to 1 before the
  // cut-offs compare it.
  return AiAskScored{&doc, std::clamp(score, 0.0, 1.0), std::move(matched)};
}

// The best scored documents as suggestions: at most three, none far below the first.
QList<AiAskSuggestion> aiAskRankedSuggestions(const AiAskSuggester& suggester, QList<AiAskScored>& scored,
                                              const AiAskRead& read, const AiAskRead& tail,
                                              const std::optional<QString>& leftover) {
  // Stable, so that equal scores stay in menu order and the list does not jump about. The list
  // must not be empty, as first() is read next; suggest() returns before the call when it is.
  std::stable_sort(scored.begin(), scored.end(), [](const AiAskScored& a, const AiAskScored& b) { return a.score > b.score; });
  QList<AiAskSuggestion> out;
  const double top = scored.first().score;
  for (const AiAskScored& sc : scored) {
    // Leaving the loop is right because the scores only fall from here. With a top score of 0.9
    // the limit is 0.7; with 0.6 the fixed floor of 0.5 decides. A first score below 0.5 gives an
    // empty list.
    if (out.size() >= 3 || sc.score < 0.5 || sc.score < top - 0.2) break;
    const FinalQuestionListing& l = sc.doc->listing();
    const auto need = suggester.needs().constFind(l.id());
    std::optional<QString> name;
    if (need != suggester.needs().constEnd()) {
      const auto span = aiAskTypedEntitySpan(tail.rest, *need);
      // When every word was understood, a span counts as a name only if it is all digits, the one
      // case the leftovers cannot show. Otherwise the span found for this kind wins over the plain
      // leftover words.
      if (!leftover) name = span && allDigits(*span) ? span : std::nullopt;
      else name = span ? span : leftover;
    }
    const auto [from, to] = aiAskQuestionWindow(l, suggester.ctx(), read.resolved ? read.resolved->fromYmd : suggester.fromYmd(),
                                                read.resolved.has_value(), read.resolved ? read.resolved->toYmd : suggester.toYmd());
    AiAskSuggestion s(openOf(l, from, to, read.resolved.has_value()));
    if (need != suggester.needs().constEnd() && name) {
      s.open.names = {{*need, *name}};
      s.nameKind = *need;
      s.name = *name;
    }
    s.open.order = read.order;
    if (read.rows) s.open.rows = *read.rows;
    if (read.resolved) s.open.period = read.periodObject;
    s.score = sc.score;
    s.highlights = AiAskSuggester::highlights(l.wording(), sc.matched);
    s.periodPhrase = read.periodPhrase;
    out.append(std::move(s));
  }
  return out;
}

}  // namespace

// Takes the typed period's dates, or the suggester's default ones, as they are, without
// aiAskQuestionWindow. Period record, phrase, names, rows and side are left to the calling rule.
AiAskSuggestion AiAskSuggester::ruleSuggestion(const FinalQuestionListing& listing, const AiAskRead& r) const {
  AiAskSuggestion s(openOf(listing, {}, {}, false));
  s.score = 1;
  s.open.fromYmd = r.resolved ? r.resolved->fromYmd : fromYmd_;
  s.open.toYmd = r.resolved ? r.resolved->toYmd : toYmd_;
  s.open.periodNamed = r.resolved.has_value();
  return s;
}

AiAskHighlights AiAskSuggester::highlights(const QString& wording, const QSet<QString>& concepts) {
  AiAskHighlights out;
  if (concepts.isEmpty()) return out;
  // Each word of the wording goes through the same stem and concept steps as typed words do, so a
  // synonym of what was typed is marked as well. The offsets are those of the unchanged wording.
  for (const EcmaMatch& m : aiAskPattern(AiAskPatternId::WordRun).matchAll(wording))
    if (concepts.contains(aiAskConcept(aiAskStem(m.groups[0]->toLower())))) out.append({m.start, m.end});
  return out;
}

// Every payment speed listing the rule fits, for the customers as a whole.
QList<AiAskSuggestion> AiAskSuggester::paymentCustomersRule(const QString& text, const QStringList& ids,
                                                           bool loose) const {
  // A loosely written range ends the matter with an empty answer, so suggest() does not fall
  // through to the ranking.
  if (loose) return QList<AiAskSuggestion>{};
  const AiAskRead r = AiAskRead::of(text, ctx_);
  QList<AiAskSuggestion> out;
  for (const FinalQuestionListing& l : listings_) {
    if (!ids.contains(l.id())) continue;
    AiAskSuggestion s = ruleSuggestion(l, r);
    if (r.resolved) s.open.period = r.periodObject;
    s.periodPhrase = r.periodPhrase;
    out.append(std::move(s));
  }
  return out;
}

// The expense increases and the profit questions, answered by their rules when the text asks for them.
std::optional<QList<AiAskSuggestion>> AiAskSuggester::expenseOrProfitRule(const QString& text, bool loose) const {
  if (asksExpenseIncreases(text)) {
    const auto n = expenseIncreaseCount(text);
    // A count outside 1 to 500 is answered with an empty list, not with none: "none" would hand
    // the text on to the profit rule and the ranking. With no count typed the check passes.
    if (n && (*n < 1 || *n > 500)) return QList<AiAskSuggestion>{};
    if (loose) return QList<AiAskSuggestion>{};
    const AiAskRead r = AiAskRead::of(text, ctx_);
    QList<AiAskSuggestion> out;
    for (const FinalQuestionListing& l : listings_) {
      if (l.id() != u"expenses.movement") continue;
      AiAskSuggestion s = ruleSuggestion(l, r);
      s.open.rows = n;
      s.open.movementFilter = QStringLiteral("increased");
      s.periodPhrase = r.periodPhrase;
      out.append(std::move(s));
    }
    return out;
  }
  // Tried only after the expense rule has declined. An engaged result is final even if no listing
  // fits; only the absence of a profit intent lets suggest() go on.
  if (const auto profit = profitIntentIds(listings_, text)) {
    if (loose) return QList<AiAskSuggestion>{};
    const AiAskRead r = AiAskRead::of(text, ctx_);
    QList<AiAskSuggestion> out;
    for (const FinalQuestionListing& l : listings_) {
      if (!profit->contains(l.id())) continue;
      AiAskSuggestion s = ruleSuggestion(l, r);
      s.periodPhrase = r.periodPhrase;
      out.append(std::move(s));
    }
    return out;
  }
  return std::nullopt;
}

// One customer's payment speed, when the name is typed or a customer is still to be chosen.
std::optional<QList<AiAskSuggestion>> AiAskSuggester::singleCustomerPaymentRule(const QStringList& ids,
                                                                               const AiAskRead& tail) const {
  const auto name = paymentSpeedTypedName(tail.rest);
  if (name || paymentSpeedNeedsCustomerChoice(tail.rest)) {
    QList<AiAskSuggestion> out;
    for (const FinalQuestionListing& l : listings_) {
      // The listing must both fit the intent and take a customer. A listing without a need yields
      // an empty string here and is skipped.
      if (!ids.contains(l.id()) || needs_.value(l.id()) != u"customer") continue;
      AiAskSuggestion s = ruleSuggestion(l, tail);
      // Without a typed name the suggestion still goes out, with its names left empty, because the
      // text asks for a customer to be chosen.
      if (name) {
        s.open.names = {{QStringLiteral("customer"), *name}};
        s.nameKind = QStringLiteral("customer");
        s.name = *name;
      }
      s.open.period = tail.periodObject;
      s.periodPhrase = tail.periodPhrase;
      out.append(std::move(s));
    }
    return out;
  }
  return std::nullopt;
}

// The order of the steps is the priority: payment speed for customers, expenses and profit, one
// customer's payment speed, then the single pass over the documents. A rule that applies returns
// at once, even with an empty list, and the limit of three does not bind the rules.
QList<AiAskSuggestion> AiAskSuggester::suggest(const QString& text) const {
  // The local rules answer first, with every fitting listing at score 1.
  const auto ids = paymentSpeedIntentIds(listings_, text);
  // An engaged but empty list of ids stops here with no suggestion. That differs from no ids at
  // all, which lets the expense and profit rules have their turn.
  if (ids && ids->isEmpty()) return {};
  const auto intent = ids ? readPaymentSpeedIntent(text) : std::nullopt;
  const bool loose = aiAskPattern(AiAskPatternId::RangeLoose).test(text);
  if (ids && intent && intent->scope == u"customers") return paymentCustomersRule(text, *ids, loose);
  if (!ids)
    if (auto answered = expenseOrProfitRule(text, loose)) return *answered;
  // Stands after the first rules, so the three-character minimum holds only for what follows.
  if (ecmaTrim(text).size() < 3 || docs_.isEmpty()) return {};

  const auto kind = aiAskExplicitEntityKind(text);
  const bool range = aiAskPattern(AiAskPatternId::RangeExplicit).test(text);
  const AiAskRead read = AiAskRead::of(text, ctx_);
  // The second reading cuts out a period only at the end of the text. Names and aliases are
  // matched against its rest, so words that look like a period in the middle of a name stay in the
  // name, while the ranking uses the first reading.
  const AiAskRead tail = AiAskRead::of(text, ctx_, true);

  // One customer's payment speed, read the same with or without the period at the end.
  if (ids && intent && intent->scope == u"single_customer" && !range && paymentSpeedLocalPhraseFits(tail.rest) &&
      resolvedFrom(read) == resolvedFrom(tail) && resolvedTo(read) == resolvedTo(tail) &&
      samePeriodObject(read.periodObject, tail.periodObject)) {
    // Reached only when both readings give the same dates and record. A period phrase in the
    // middle of the text makes them differ, and the text then goes on to the general pass.
    if (auto answered = singleCustomerPaymentRule(*ids, tail)) return *answered;
  }

  // The typed words as terms, for ranking: text work only, before the one pass over the documents.
  const AiAskRankTerms ranking = aiAskRankTermsOf(*this, read);
  const bool rank = ranking.rank;
  // Refers into `ranking`, which lives until the function returns.
  const std::optional<QString>& leftover = ranking.leftover;

  // Stock closing, party balances, questions named by template and the ranking, in one pass over the
  // documents; the first of them that found anything answers.
  QList<AiAskSuggestion> stock, party, named;
  QList<AiAskScored> scored;
  QString marked = ecmaTrim(text);
  if (const auto m = aiAskPattern(AiAskPatternId::PaymentTrailingQuestionMarks).execAt(marked, 0)) marked = marked.left(m->start);
  const QString unmarkedLower = ecmaTrim(marked).toLower();
  for (const AiAskDoc& doc : docs_) {
    const FinalQuestionListing& l = doc.listing();
    const auto need = needs_.constFind(l.id());
    const bool hasNeed = need != needs_.constEnd();
    if (stockClosingAliasMatches(l, tail.rest)) {
      AiAskSuggestion s = ruleSuggestion(l, tail);
      if (tail.resolved) s.open.period = tail.periodObject;
      s.periodPhrase = tail.periodPhrase;
      stock.append(std::move(s));
    }
    if (!range && partyBalanceAliasMatches(l, tail.rest)) {
      const bool biggest = l.id() == u"party.biggest_balance";
      // The biggest-balance listing gives one party at the top, so "lowest" or a row count other
      // than 1 does not fit it. It also needs exactly one side; the other balance listings pass
      // with no side or several and then leave the side open.
      const bool fitsOrder = !biggest || (read.order != u"lowest" && (!read.rows || *read.rows == 1));
      const QStringList sides = fitsOrder ? partyBalanceSides(l, tail.rest) : QStringList();
      if (fitsOrder && (!biggest || sides.size() == 1)) {
        AiAskSuggestion s = ruleSuggestion(l, tail);
        if (sides.size() == 1) s.open.side = sides.first();
        s.periodPhrase = tail.periodPhrase;
        party.append(std::move(s));
      }
    }
    if (range && l.tags()) continue;  // a custom range is the model's to read
    if (doc.rejectsAsOn(text) || !paymentSpeedCompatible(l, text)) continue;
    if (named.size() < 3 && hasNeed && (!kind || *need == *kind)) {
      bool endsUnsupported = false;
      if (doc.hasNameTemplates())
        for (const QString& p : l.unsupportedPhrases())
          if (unmarkedLower.endsWith(u' ' + p.toLower())) endsUnsupported = true;
      if (!endsUnsupported)
        if (const auto found = doc.explicitName(tail.rest, *need)) {
          const auto [from, to] =
              aiAskQuestionWindow(l, ctx_, tail.resolved ? tail.resolved->fromYmd : fromYmd_, tail.resolved.has_value(),
                                  tail.resolved ? tail.resolved->toYmd : toYmd_);
          AiAskSuggestion s(openOf(l, from, to, tail.resolved.has_value()));
          s.score = 1;
          s.nameKind = *need;
          // An empty result means the question was named but the name is still to come, so only
          // the kind is set.
          if (!found->isEmpty()) {
            s.name = *found;
            s.open.names = {{*need, *found}};
          }
          if (tail.resolved) s.open.period = tail.periodObject;
          s.periodPhrase = tail.periodPhrase;
          named.append(std::move(s));
        }
    }
    // Once a template has named a question, scoring the remaining documents would be wasted, as
    // `named` is answered before `scored`. Stock and balance questions are kept out of the ranking
    // and come only by their aliases or a template.
    if (!rank || !named.isEmpty() || isStockClosingValueQuestion(l) || isPartyBalanceQuestion(l) ||
        doc.rejectsPhrase(text) || !aiAskAsksLedgerMeasure(l, read))
      continue;
    if (auto sc = aiAskScoreDoc(doc, ranking, hasNeed ? &*need : nullptr)) scored.append(std::move(*sc));
  }
  if (!range && !stock.isEmpty()) return stock;
  // Comes after the stock answer but before balances, named questions and the ranking, so those
  // are not offered with the default dates while a date is being typed.
  if (aiAskPattern(AiAskPatternId::TypedAsOn).test(text) && !tail.resolved) return {};  // the date is not typed yet
  if (!range && !party.isEmpty()) return party;
  if (!named.isEmpty()) return named;
  if (scored.isEmpty()) return {};

  return aiAskRankedSuggestions(*this, scored, read, tail, leftover);
}

// Runs suggest() and accepts its answer only if it is a single one and agrees with a separate
// reading of the text. Any doubt gives none.
std::optional<AiAskSuggestion> AiAskSuggester::localPaymentMatch(const QString& text) const {
  const auto intent = readPaymentSpeedIntent(text);
  if (!intent || intent->unsupported) return std::nullopt;
  // Asking for more than one direction at once is accepted only for a single customer.
  if (intent->directions.size() > 1 && intent->scope != u"single_customer") return std::nullopt;
  const AiAskRead tail = AiAskRead::of(text, ctx_, true);
  if (!paymentSpeedLocalPhraseFits(tail.rest)) return std::nullopt;
  const QList<AiAskSuggestion> list = suggest(text);
  if (list.size() != 1 || list.first().score < 0.5) return std::nullopt;
  const AiAskSuggestion& s = list.first();
  const FinalQuestionListing& listing = s.open.listing;
  if (!paymentSpeedCompatible(listing, text)) return std::nullopt;
  // The suggestion must open exactly the period typed at the end of the text, or the default dates
  // if none was. A window that was shifted for the listing, or a period found only in mid-text,
  // fails here.
  if (s.open.periodNamed != tail.resolved.has_value() ||
      s.open.fromYmd != (tail.resolved ? tail.resolved->fromYmd : fromYmd_) ||
      s.open.toYmd != (tail.resolved ? tail.resolved->toYmd : toYmd_) || !samePeriodObject(s.open.period, tail.periodObject))
    return std::nullopt;
  if (intent->scope == u"single_customer") {
    const auto name = paymentSpeedTypedName(tail.rest);
    if (!name && !paymentSpeedNeedsCustomerChoice(tail.rest)) return std::nullopt;
    if (needs_.value(listing.id()) != u"customer") return std::nullopt;
    // Built afresh rather than copied, so that an order, a row count or a guessed name from the
    // ranking does not come along; the name is the one read by paymentSpeedTypedName.
    AiAskSuggestion out(openOf(listing, s.open.fromYmd, s.open.toYmd, s.open.periodNamed));
    out.open.period = s.open.period;
    if (name) {
      out.open.names = {{QStringLiteral("customer"), *name}};
      out.nameKind = QStringLiteral("customer");
      out.name = *name;
    }
    out.score = s.score;
    out.highlights = s.highlights;
    out.periodPhrase = s.periodPhrase;
    return out;
  }
  // For the other scopes the suggestion stands as it is, provided its names agree with the typed
  // text.
  if (paymentSpeedNamesFit(tail.rest, s.open.names)) return s;
  return std::nullopt;
}

QList<AiAskSuggestion> AiAskSuggester::stabilise(const QList<AiAskSuggestion>& previous,
                                                 const QList<AiAskSuggestion>& next) {
  // A different count means the offer has changed, so the new order is taken.
  if (previous.isEmpty() || previous.size() != next.size()) return next;
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < next.size(); ++i) at.insert(next[i].open.listing.id(), i);  // the last one wins
  QList<AiAskSuggestion> out;
  for (const AiAskSuggestion& p : previous) {
    const auto it = at.constFind(p.open.listing.id());
    // One question missing from the new list is enough to give up the old order. With previous A,
    // B and next B, A the result is A, B, but carrying the new scores, names and highlights.
    if (it == at.constEnd()) return next;
    out.append(next[*it]);
  }
  return out;
}
}  // namespace ai_ask
