#pragma once
// The model's decision read strictly against the menu it was shown, and the helpers around it.
#include "ai_ask/ai_ask_decision.h"
#include "ai_ask/ai_ask_words.h"
#include "final_records/final_ask_menu.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

struct SqlLabCtx;

namespace ai_ask {

// Question id -> the one kind of name it takes.
using AiAskNeeds = QHash<QString, QString>;

// The model's raw reply read against the menu it was shown. Never throws: a reply that breaks the format
// is an AiAskBroken, one the menu or the local rules cannot follow an AiAskDecline. Plans are taken only
// when some ids are composable.
AiAskDecision decodeAiAskReply(bool allowClarify, const SqlLabCtx& ctx, const AiAskMenu& menu,
                               const AiAskNeeds& needs, const QString& question, const QString& replyText,
                               const QString& windowFromYmd, const QString& windowToYmd,
                               const QSet<QString>& composableIds = {}, const QSet<QString>& composeRatioIds = {});

// The window to open a listing with: questions about one ledger's or customer's whole year take the
// financial year to today unless a period was named.
std::pair<QString, QString> aiAskQuestionWindow(const FinalQuestionListing& listing, const SqlLabCtx& ctx,
                                                const QString& fromYmd, bool periodNamed, const QString& toYmd);

// The user message to the model: the date context, the menu with what each question means and takes,
// owner capabilities, default meanings, topics no question answers, an earlier choice, the compose
// lines, the screen lines and the question.
QString buildAiAskUserMessage(const std::optional<QString>& alreadyAsked, const QSet<QString>& composableIds,
                              const std::optional<QString>& explainIdsLine, const QSet<QString>& monthlyIds,
                              const std::optional<QString>& ratiosLine, const QSet<QString>& genericIds,
                              const SqlLabCtx& ctx, const QHash<QString, FinalAskDescription>& descriptions,
                              const AiAskMenu& menu, const AiAskNeeds& needs,
                              const std::optional<QString>& previousPlan, const QString& question,
                              const std::optional<QString>& screenLines, const QString& windowFromYmd,
                              const QString& windowToYmd);

// A question about expenses that went up ("top five expenses that increased").
bool asksExpenseIncreases(const QString& question);
// The count such a question asks for, in digits or as a word from one to ten.
std::optional<qint64> expenseIncreaseCount(const QString& question);

}  // namespace ai_ask
