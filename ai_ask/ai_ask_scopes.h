#pragma once
// The eight dashboard scopes of the assistant: which ready questions belong to a screen, its starters, what
// the model is told about the screen and what the user is told when a question belongs elsewhere.
#include "ai_ask/compose/compose_plan.h"
#include "ai_ask/compose/compose_registry.h"
#include "final_records/final_question_shelf.h"
#include "final_records/final_row_drill_door.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace ai_ask {

struct AiAskScreenPart {
  QString title;
  QString id;
};

struct AiAskScreenScope {
  QStringList ownIds;
  QStringList borrowedIds;
  QStringList starterIds;
  QString hint;
  QString id;
  QString title;
  QStringList shelves;
  QList<AiAskScreenPart> parts;

  bool claims(const QString& questionId, const QStringList& shelvesOfQuestion) const;
};

// Question id to its shelf labels, each once.
using AiAskShelves = QHash<QString, QStringList>;

// The eight scopes in the fixed order of the owning-scope search.
const QList<AiAskScreenScope>& aiAskScreenScopes();
const AiAskScreenScope* aiAskScreenScopeById(const QString& id);

// Question ids that never become starters, with the reason recorded beside each.
const QList<QPair<QString, QString>>& aiAskStarterExclusions();

AiAskShelves aiAskShelvesOf(const FinalQuestionShelf& root, const QList<FinalRowDrillDoor>& doors);
// None when every id is on the screen; else the first off-screen id's first plain shelf, or "".
std::optional<QString> aiAskOffScreenShelf(const AiAskScreenScope& scope, const QStringList& ids,
                                           const AiAskShelves& shelves);
QStringList aiAskPlanQuestionIds(const compose::ComposePlan& plan,
                                 const QHash<QString, compose::ComposeRatio>& ratios);
const AiAskScreenScope* aiAskOwningScope(const QString& questionId, const AiAskShelves& shelves,
                                         const AiAskScreenScope& current);
QString aiAskOffScreenMessage(const AiAskScreenScope& current, bool mixed, const AiAskScreenScope* owner);
QString aiAskReadAsLine(const QStringList& labels, const QStringList& names);
QStringList aiAskScreenStarterIds(const AiAskScreenScope& scope);
QString aiAskScreenLines(const AiAskScreenScope& scope, const QStringList& screenIds);
QString aiAskScreenModeKey(const AiAskScreenScope& scope);
bool aiAskScreenAllowedFor(const QString& companyGuid);

}  // namespace ai_ask
