#pragma once
// Names found in the books: a name the model gave (kind and text) turned into one record of the company's
// books through the home search, or into a short scored list to choose from; and the name typed after a
// kind's word in a question.
#include "final_records/final_home_search_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace entity_search {
class EntitySearchTextPreparation;
}

namespace ai_ask {

struct AiAskNameScore {
  FinalHomeSearchRow row;
  double score = 0;  // 0 to 1; 0 is not close at all
  QString reason;
};

struct AiAskNameDecision {
  std::optional<AiAskNameScore> best;  // only when the choice is clear
  QList<AiAskNameScore> scores;        // best first
  bool needsChoice = true;
};

// Chosen: `chosen` holds the row. Asking: the rows to offer and the graded candidates, maybe none.
struct AiAskName {
  std::optional<FinalHomeSearchRow> chosen;
  QList<FinalHomeSearchRow> options;
  QList<AiAskNameScore> scores;
  bool needsChoice = true;
};

struct AiAskSearchReply {
  bool hasMore = false;
  QList<FinalHomeSearchRow> rows;
};

// The caller's search: a home-search section and a query in, one page of rows out.
using AiAskSearch = std::function<QCoro::Task<AiAskSearchReply>(const QString& section, const QString& query)>;

// Kept by a caller that ranks the same rows again and again: the prepared texts of their names, and for
// the last two lists of 64 rows or more, which rows count and their names washed. A list is known again
// while it is not changed (a copy is held, so a changed list is a new one). Safe to share between threads.
class AiAskNameCache {
 public:
  AiAskNameCache();
  ~AiAskNameCache();
  AiAskNameCache(const AiAskNameCache&) = delete;
  AiAskNameCache& operator=(const AiAskNameCache&) = delete;
  entity_search::EntitySearchTextPreparation& texts();
  // The lists of rows kept, and the bytes their counted rows and washed names take beyond the rows.
  int keptLists() const;
  std::int64_t keptBytes() const;

  struct Impl;
  Impl& impl() { return *d; }

 private:
  std::unique_ptr<Impl> d;
};

// At most six searches, one after another: the name, the question, up to three variants and the name with
// zero put right as o. A failure of the first reaches the caller; later ones are passed over.
QCoro::Task<AiAskName> aiAskResolveName(AiAskSearch search, QString kind, QString name, QString companyId,
                                        std::optional<QString> question);

// A cache keeps the prepared texts of rows between calls; without one each call prepares its own.
QList<AiAskNameScore> aiAskRankNames(const QString& name, const QList<FinalHomeSearchRow>& rows,
                                     entity_search::EntitySearchTextPreparation* cache = nullptr);
AiAskNameScore aiAskScoreName(const QString& name, const FinalHomeSearchRow& row,
                              entity_search::EntitySearchTextPreparation* cache = nullptr);
AiAskNameDecision decideAiAskName(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                                  entity_search::EntitySearchTextPreparation* cache = nullptr);
// The same answers, with the rows' list kept in the cache between calls.
QList<AiAskNameScore> aiAskRankNames(const QString& name, const QList<FinalHomeSearchRow>& rows, AiAskNameCache* cache);
AiAskNameDecision decideAiAskName(const QString& name, const QList<FinalHomeSearchRow>& rows, bool hasMore,
                                  AiAskNameCache* cache);
// The recorded names (labels or aliases, as recorded) that the question spells out in full.
QStringList aiAskFullNameMentions(const QString& question, const QList<FinalHomeSearchRow>& rows,
                                  AiAskNameCache* cache = nullptr);
// At most three other forms of a name to search for when the name itself finds nothing.
QStringList aiAskNameVariants(const QString& name);
// "0ak Lumen" gives "oak Lumen"; none when no zero stands for an o.
std::optional<QString> aiAskZeroAsO(const QString& name);
QString aiAskWash(const QString& text);
QString aiAskNothingCloseNotice(const QString& kindWord, const QString& name);

// The text that follows the kind's word in a typed question ("customer Vardo Lumen?" gives "Vardo Lumen").
std::optional<QString> aiAskTypedEntitySpan(const QString& question, const QString& kind);

}  // namespace ai_ask
