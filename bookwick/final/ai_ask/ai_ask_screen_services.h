#pragma once
// What the chat screen calls outside itself: the question client (menu, searches, neighbours, book facts,
// model), the server-model fallback, the saved-question store, the preferences store, the clock and the
// page openers. The program's own come from defaults(); a test passes scripted ones.
#include "ai_ask/ai_ask_engine.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/compose/compose_engine.h"
#include "core/json.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/final_question_open.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FinalQuestionApi;
class LlmVevoru11OctApi;
struct LlmVevoru11OctAnswer;
class PreferencesStore;

namespace ai_ask {
class AiAskSavedStore;
}

// The fallback's answer as far as the chat decides on it; the card draws the whole record.
struct AiAskFallbackAnswer {
  QString status = QStringLiteral("failed");
  QString verdict;
  QString title;
  QString message;
  QStringList suggestions;
  bool nothingRecorded = false;
  QStringList notApplied;
  std::optional<Json> ready;  // the handed-back ready question, a map holding at least "id"
  std::shared_ptr<const LlmVevoru11OctAnswer> record;  // the client's own answer, for its card; none in tests
};

// The server-model fallback as the chat uses it; the program's is fallbackOver(LlmVevoru11OctApi).
class AiAskFallbackClient {
 public:
  virtual ~AiAskFallbackClient() = default;
  // None when there is no answer (not offered, or the call failed).
  virtual QCoro::Task<std::optional<AiAskFallbackAnswer>> fallback(QString companyGuid, QString question,
                                                                   QString fromYmd, QString toYmd) = 0;
};

// The chat's fallback over the fallback client.
std::shared_ptr<AiAskFallbackClient> aiAskFallbackOver(std::shared_ptr<LlmVevoru11OctApi> api);
AiAskFallbackAnswer aiAskFallbackAnswerOf(const LlmVevoru11OctAnswer& answer);

// The two display rules: without a deviation (the menu had nothing) and with one (a ready answer covers part).
bool aiAskFallbackShows(const AiAskFallbackAnswer& answer);
bool aiAskFallbackShowsInstead(const AiAskFallbackAnswer& answer);

// The period the picker must not overlap: period A (from, to) while period B is changed, else none.
std::optional<FinalDateSelection> aiAskComparisonGuard(bool comparison, const QString& fromYmd, const QString& toYmd);

// What the sheet asking which name was meant gives: search instead, or the row tapped.
struct AiAskNameChoice {
  bool search = false;
  std::optional<FinalHomeSearchRow> row;
};

// What the full-page picker of a name is opened with.
struct AiAskPickRequest {
  QString kind;
  QString name;
  bool nothingClose = false;  // the picker then says that nothing close was found
  std::optional<QString> notice;
};

// What the screen reaches outside itself: the data it reads through, and its calls as virtual members whose
// bodies are the program's own; a test derives.
class AiAskScreenServices {
 public:
  AiAskScreenServices() = default;
  virtual ~AiAskScreenServices() = default;
  AiAskScreenServices(const AiAskScreenServices&) = delete;
  AiAskScreenServices& operator=(const AiAskScreenServices&) = delete;

  // The program's own: the shared question client, the shared fallback client, the stores of the process.
  static std::shared_ptr<AiAskScreenServices> defaults();

  std::shared_ptr<const FinalQuestionApi> api;       // none: the shared client
  std::shared_ptr<AiAskFallbackClient> fallback;     // none: no fallback
  std::shared_ptr<LlmVevoru11OctApi> fallbackApi;    // the fallback card's follow-up pages; none: no paging
  std::shared_ptr<ai_ask::AiAskSavedStore> saved;    // none: over `prefs`
  PreferencesStore* prefs = nullptr;                 // none: the process store
  std::function<qint64()> nowMs;                     // none: the system clock
  // The model call the engine gets; none: the server's model over the question client. An empty function
  // is a device without a model key.
  std::optional<ai_ask::AiAskModelSend> modelSend;
  // The translation call the cards' texts go through when a question was asked in another language; none:
  // the server's over the question client.
  std::optional<ai_ask::AiAskTranslateSend> translateSend;

  // The engine's ask (a test scripts the outcomes here).
  virtual QCoro::Task<ai_ask::AiAskTurn> ask(ai_ask::AiAskEngine& engine, QString text, std::optional<QString> alreadyAsked,
                                             QList<ai_ask::AiAskSuggestion> shown);
  // Opening a question's page through the question door, completing when it closes.
  virtual QCoro::Task<void> openQuestion(FinalQuestionOpen open);
  // The compose engine's plan run.
  virtual QCoro::Task<compose::ComposedAnswer> runPlan(compose::ComposePlan plan, compose::ComposeRunArgs args);
  // The app's period picker over `host`.
  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs inputs);

  // Pages of the services' own, each used only when its has...() says so; by default the screen opens its
  // own: the search page by its screen id, the app's name sheet over its dialog host, and the question
  // bank's picker through its door (nothing is picked in a program without the bank).
  virtual bool hasSearchPage() const { return false; }
  // The search page for a question's words.
  virtual QCoro::Task<void> openSearch(QString question);
  virtual bool hasNameSheet() const { return false; }
  // The sheet of candidate names (kind, typed name, candidates at 0.6 or more); none when it closed without a
  // choice.
  virtual QCoro::Task<std::optional<AiAskNameChoice>> askWhichName(QString kind, QString name,
                                                                   QList<ai_ask::AiAskNameScore> candidates);
  virtual bool hasPicker() const { return false; }
  // The full-page picker of the kind's names; none when the user left it.
  virtual QCoro::Task<std::optional<FinalHomeSearchRow>> pick(AiAskPickRequest request);
};

using AiAskScreenServicesPtr = std::shared_ptr<AiAskScreenServices>;
