#pragma once
// Starter questions for an empty chat: some filled with the company's own ledger and item names and its net
// receivable, the others the common questions behind the assistant's everyday words.
#include "ai_ask/ai_ask_saved.h"
#include "final_records/final_home_search.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ai_ask {

struct AiAskBookFacts {
  QStringList ledgerNames;
  QStringList itemNames;
  std::optional<double> netReceivable;  // none when its read failed
};

struct AiAskStarterExample {
  QString kind;  // "ledger" or "item"
  QString label;
};

// The two reads behind the facts; the program binds them to its server call (final/ai_ask/starters).
struct AiAskBookFactReads {
  std::function<QCoro::Task<QList<AiAskStarterExample>>(HomeSearchScope scope)> examples;
  std::function<QCoro::Task<double>(QString asOnYmd, QString companyGuid)> netReceivable;
};

// Starts both reads before waiting for either; a failed read logs its line and leaves its part empty.
QCoro::Task<AiAskBookFacts> loadAiAskBookFacts(AiAskBookFactReads reads, HomeSearchScope scope);

AiAskSavedList aiAskBookStarters(const AiAskBookFacts& facts, const QSet<QString>& menuIds,
                                 const QHash<QString, QString>& needs, const QHash<QString, QString>& wordings);
AiAskSavedList aiAskCommonStarters(const QSet<QString>& menuIds, const QHash<QString, QString>& needs,
                                   const QSet<QString>& usedIds, const QHash<QString, QString>& wordings);

}  // namespace ai_ask
