#include "final/ai_ask/search/ai_ask_search_page_state.h"

#include "core/async.h"
#include "ai_ask/ai_ask_doors.h"
#include "final_records/final_home_search.h"
#include "kits/home/final_home_search_examples_api.h"
#include "services/api/cloud_route.h"
#include "widgets/home/home_search_view_state.h"

AiAskSearchPageState::AiAskSearchPageState(QObject* parent) : QObject(parent) {}

void AiAskSearchPageState::setQuestion(const QString& q) {
  const QString trimmed = q.trimmed();
  if (trimmed == question_) return;
  question_ = trimmed;
  Q_EMIT changed();
}

void AiAskSearchPageState::setCall(const QVariant& call) {
  route_ = call.canConvert<CallRoutePtr>() ? call.value<CallRoutePtr>() : nullptr;
  Q_EMIT changed();
}

QString AiAskSearchPageState::message() const {
  return QStringLiteral("No ready answer matched \u201C%1\u201D, so this is what your books hold for those words.")
      .arg(question_);
}

QString AiAskSearchPageState::initialQuery() const {
  const QString terms = aiAskSearchTerms(question_);
  return terms.isEmpty() ? question_ : terms;
}

QDate AiAskSearchPageState::fromDate() const { return QDate::fromString(fromYmd_, QStringLiteral("yyyyMMdd")); }
QDate AiAskSearchPageState::toDate() const { return QDate::fromString(toYmd_, QStringLiteral("yyyyMMdd")); }

void AiAskSearchPageState::attach(QObject* searchViewState) const {
  auto* view = qobject_cast<HomeSearchViewState*>(searchViewState);
  if (!view) return;
  view->search().setServices(std::make_shared<NewHomeSearchServices>(orCloud(route_)));
  // The view asks for its examples as it starts, before this page could hand over its route: ask again, so
  // the labels come through the route (the earlier answer is then dropped as stale).
  if (!view->companyGuid().isEmpty()) launchAndLog(view->search().loadExamples(), QStringLiteral("[AI-ASK] "));
}
