#pragma once
// The typing suggester's index and its reading of typed text: menu questions as weighted bags of concepts,
// the con vocabulary, and what a text typed so far asks (period, rows, order, words, the concepts a
// half-typed or mistyped word may mean). Everything that depends on the menu is worked out once, when the
// suggester is built; the synonym table once per process.
#include "ai_ask/ai_ask_decision.h"
#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/ai_ask_words.h"
#include "final_records/final_ask_menu.h"
#include "period/ask_period.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace ai_ask {

// The word as typed, and its lower-cased letters and digits.
struct AiAskWord {
  QString raw;
  QString norm;
};

// What a typed text asks, read before anything is ranked.
struct AiAskRead {
  QString rest;                    // the text with the period phrase cut out
  std::optional<Json> periodObject;  // the period record, present exactly when `resolved` is
  QList<AiAskWord> words;
  bool endsWithSpace = false;  // while false, the last word is still being typed
  std::optional<AskPeriod> resolved;
  std::optional<QString> periodPhrase;  // as typed, trimmed
  std::optional<QString> order;         // "highest" or "lowest"
  std::optional<int> rows;              // 1 to 999

  // With `trailingPeriodOnly` a period phrase counts only where nothing but blanks and "?" follow it.
  static AiAskRead of(const QString& text, const SqlLabCtx& ctx, bool trailingPeriodOnly = false);
};

// "item", "customer", "ledger" or "godown" when the text names exactly one of these kinds.
std::optional<QString> aiAskExplicitEntityKind(const QString& text);
// Whether the reading asks the measure a ledger listing answers; true for every other listing.
bool aiAskAsksLedgerMeasure(const FinalQuestionListing& listing, const AiAskRead& read);

// The text functions of the index.
QString aiAskStem(const QString& word);  // the word in lower case
QString aiAskConcept(const QString& stem);
QStringList aiAskConcepts(const QString& text);  // in text order, duplicates kept
// The placeholder words of a question template, each with the kind of name it stands for.
const QHash<QString, QString>& aiAskPlaceholderKinds();
bool aiAskIsStopWord(const QString& word);
// Variant stems and their concepts, in the table's order; built once per process.
const QList<std::pair<QString, QString>>& aiAskSynonymKeys();
// Edit distance; bound + 1 as soon as a whole row lies above the bound.
int aiAskDistance(const QString& a, const QString& b, int bound);

// A weighted bag of concepts, in insertion order.
class AiAskWeights {
 public:
  void raise(const QString& con, double weight);  // keeps the larger weight
  double value(const QString& con) const { return at_.value(con, 0.0); }
  bool contains(const QString& con) const { return at_.contains(con); }
  const QStringList& keys() const { return keys_; }
  qsizetype size() const { return keys_.size(); }

 private:
  QStringList keys_;
  QHash<QString, double> at_;
};

// One menu question as the suggester sees it.
class AiAskDoc {
 public:
  // `needKind` is the kind of name the question takes (empty for none); its name templates are made here.
  static AiAskDoc build(const FinalQuestionListing& listing, const FinalAskDescription* description,
                        const QString& needKind = {});

  const FinalQuestionListing& listing() const { return listing_; }
  const AiAskWeights& weights() const { return weights_; }
  const QSet<QString>& wordingConcepts() const { return wordingConcepts_; }
  const QList<QSet<QString>>& phrases() const { return phrases_; }
  const QStringList& nameCues() const { return nameCues_; }  // "word|kind", each once, in found order

  bool hasNameTemplates() const { return hasNameTemplates_; }
  bool rejectsPhrase(const QString& text) const;
  bool rejectsAsOn(const QString& text) const;
  // None: the text does not name this question that way; empty: named without a name; else the name.
  std::optional<QString> explicitName(const QString& text, const QString& kind) const;

 private:
  struct Template;
  AiAskDoc(FinalQuestionListing listing) : listing_(std::move(listing)) {}
  std::shared_ptr<const QList<Template>> templatesFor(const QString& kind) const;

  FinalQuestionListing listing_;
  AiAskWeights weights_;
  QSet<QString> wordingConcepts_;
  QList<QSet<QString>> phrases_;
  QStringList nameCues_;
  QStringList unsupportedReduced_;  // the unsupported phrases reduced to words, non-empty ones
  bool hasNameTemplates_ = false;
  bool periodBasis_ = false;
  QString needKind_;
  std::shared_ptr<const QList<Template>> templates_;  // for needKind_
};

using AiAskTerm = AiAskWeights;

// Character offsets into a listing's wording, end exclusive.
using AiAskHighlights = QList<std::pair<qsizetype, qsizetype>>;

// A ready menu question offered while the user types, already carrying what opening it needs.
struct AiAskSuggestion {
  explicit AiAskSuggestion(AiAskOpen o) : open(std::move(o)) {}
  AiAskOpen open;
  double score = 0;  // 0 to 1; 1 from a local rule or a template
  AiAskHighlights highlights;
  std::optional<QString> nameKind;
  std::optional<QString> name;
  std::optional<QString> periodPhrase;
};

class AiAskSuggester {
 public:
  AiAskSuggester(SqlLabCtx ctx, const QHash<QString, FinalAskDescription>& descriptions, const AiAskMenu& listings,
                 QHash<QString, QString> needs, QString fromYmd, QString toYmd);

  const SqlLabCtx& ctx() const { return ctx_; }
  const QString& fromYmd() const { return fromYmd_; }
  const QString& toYmd() const { return toYmd_; }
  const QHash<QString, QString>& needs() const { return needs_; }
  const QList<AiAskDoc>& docs() const { return docs_; }
  const QHash<QString, int>& df() const { return df_; }
  const QStringList& vocab() const { return vocab_; }

  double idf(const QString& con) const;
  // The concepts one typed word's stem may mean, with their match weights; `isLast` while it is typed.
  AiAskTerm candidates(const QString& stem, bool isLast) const;

  // Up to three ready questions for the text typed so far; a local rule may give one per fitting listing.
  QList<AiAskSuggestion> suggest(const QString& text) const;
  // The one suggestion that answers a payment-speed question without the model, or none.
  std::optional<AiAskSuggestion> localPaymentMatch(const QString& text) const;
  // The next list in the previous list's order while both offer the same questions.
  static QList<AiAskSuggestion> stabilise(const QList<AiAskSuggestion>& previous, const QList<AiAskSuggestion>& next);
  static AiAskHighlights highlights(const QString& wording, const QSet<QString>& concepts);

 private:
  SqlLabCtx ctx_;
  QString fromYmd_;
  QString toYmd_;
  QHash<QString, QString> needs_;
  AiAskSuggestion ruleSuggestion(const FinalQuestionListing& listing, const AiAskRead& r) const;
  // The local rules: each gives the whole answer when it applies (an empty list is an answer too).
  QList<AiAskSuggestion> paymentCustomersRule(const QString& text, const QStringList& ids, bool loose) const;
  std::optional<QList<AiAskSuggestion>> expenseOrProfitRule(const QString& text, bool loose) const;
  std::optional<QList<AiAskSuggestion>> singleCustomerPaymentRule(const QStringList& ids, const AiAskRead& tail) const;

  QList<AiAskDoc> docs_;
  AiAskMenu listings_;  // the documents' listings, for the local rules
  QHash<QString, int> df_;
  QStringList vocab_;
};

}  // namespace ai_ask
