#pragma once
// The assistant chat screen's state: loads the menu, builds the engine, the compose registry and the typing
// suggesters over it, and turns each question into a turn (open a ready answer, run a plan, ask back,
// refuse, or hand over to the server-model fallback). Turns are rows of a keyed list model, each row the
// card the view draws, worded here. After every await one check decides whether a reply still counts: the
// screen is shown and the company epoch has not moved.
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/ai_ask_saved.h"
#include "final/ai_ask/ai_ask_screen_services.h"
#include "final_records/final_home_search.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace ai_ask {
struct AiAskScreenScope;
}
struct FinalAskMenu;

// The kinds of the lists' rows and of the turns' cards, as the views compare them.
class AiAskRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are read")
 public:
  enum ListKind { Head, Row, Text, Button };
  Q_ENUM(ListKind)
  // The card's "kind" word, as an enum: NoCard for a card without one.
  enum CardKind { NoCard, Busy, Working, Vevoru, Bubble, Plain, OffScreen, Clarify, Composed, Open };
  Q_ENUM(CardKind)
  static CardKind cardKind(const QVariantMap& card);
};

// One turn as the view draws it: the user's bubble and the card under it.
struct AiAskTurnRow {
  int turnKey = 0;
  QString wording;
  QVariantMap card;  // "kind" and the texts, keys and actions of that kind
  AiAskRows::CardKind kind = AiAskRows::NoCard;  // the card's kind
  bool operator==(const AiAskTurnRow&) const = default;
};

// One row of the suggestion strip, the intro or the saved sheet.
struct AiAskListRow {
  QString rowKey;  // the objectName
  AiAskRows::ListKind kind = AiAskRows::Text;
  QString text;
  QString caption;
  QString icon;
  QString action;  // what a tap does, handed back to tapRow
  QString star;    // "" none, "on", "off"
  bool highlighted = false;
  QVariantList bold;  // [start, end] pairs of the text in bold
  bool operator==(const AiAskListRow&) const = default;
};

class AiAskScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY frameChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY frameChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY frameChanged)
  Q_PROPERTY(bool scoped READ scoped NOTIFY frameChanged)
  Q_PROPERTY(bool segmentOn READ segmentOn NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString bodyText READ bodyText NOTIFY frameChanged)
  Q_PROPERTY(bool inputEnabled READ inputEnabled NOTIFY frameChanged)
  Q_PROPERTY(QString hintText READ hintText NOTIFY frameChanged)
  Q_PROPERTY(bool showSavedAction READ showSavedAction NOTIFY frameChanged)
  Q_PROPERTY(bool bankShown READ bankShown NOTIFY frameChanged)
  Q_PROPERTY(bool bankBuilt READ bankBuilt NOTIFY frameChanged)
  Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
  Q_PROPERTY(QString stripLabel READ stripLabel NOTIFY suggestionsChanged)
  Q_PROPERTY(KeyedListModelBase* turns READ turnsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* suggestions READ suggestionsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* intro READ introModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* sheet READ sheetModel CONSTANT)
  Q_PROPERTY(int scrollRequests READ scrollRequests NOTIFY scrollRequested)
  // The screen's one translator, made at first use: what the turn cards' language scopes translate with.
  Q_PROPERTY(QObject* translator READ translator CONSTANT)

 public:
  enum class Body { Loading, Failed, NeedsUpdate, ScreenMissing, Intro, Turns, Unavailable };
  Q_ENUM(Body)

  struct Turn;
  struct Params {
    QString companyGuid;
    QString companyName;
    QString fromYmd;
    QString toYmd;
    QString scopeId;  // "" for none
  };

  explicit AiAskScreenState(QObject* parent = nullptr);
  ~AiAskScreenState() override;

  void setServices(AiAskScreenServicesPtr services);
  const AiAskScreenServices& services() const { return *services_; }

  // The view's parameters: yyyyMMdd dates, or ISO dates (the shell's door sends those).
  Q_INVOKABLE void open(const QString& companyGuid, const QString& companyName, const QString& fromDate,
                        const QString& toDate, const QString& scopeId);
  void setParams(Params params);
  const Params& params() const { return p_; }

  QString subtitle() const;
  QString fromYmd() const { return p_.fromYmd; }
  QString toYmd() const { return p_.toYmd; }
  bool scoped() const { return scope_ != nullptr; }
  bool segmentOn() const { return scope_ ? allMode_ : bankShown_; }
  Body body() const;
  QString bodyText() const;
  bool inputEnabled() const;
  QString hintText() const;
  bool showSavedAction() const;
  bool bankShown() const { return bankShown_; }
  bool bankBuilt() const { return bankBuilt_; }
  QString inputText() const { return input_; }
  void setInputText(const QString& text);
  QString stripLabel() const;
  KeyedListModelBase* turnsModel() const { return turns_; }
  KeyedListModelBase* suggestionsModel() const { return strip_; }
  KeyedListModelBase* introModel() const { return intro_; }
  KeyedListModelBase* sheetModel() const { return sheet_; }
  int scrollRequests() const { return scrolls_; }
  const std::vector<AiAskTurnRow>& turnRows() const { return turns_->rows(); }
  const std::vector<AiAskListRow>& introRows() const { return intro_->rows(); }
  const std::vector<AiAskListRow>& stripRows() const { return strip_->rows(); }
  QObject* translator();
  // The typing suggestions the strip shows now (none while hidden), what a question asked goes with.
  QList<ai_ask::AiAskSuggestion> visibleSuggestions() const;
  const std::vector<AiAskListRow>& sheetRows() const { return sheet_->rows(); }
  bool engineBuilt() const { return engine_ != nullptr; }
  const ai_ask::AiAskEngine* engine() const { return engine_.get(); }
  int highlight() const { return highlight_; }

  Q_INVOKABLE void send();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void chooseSegment(bool on);
  // Arrows, Escape and Enter from the input; true when taken.
  Q_INVOKABLE bool key(int key);
  Q_INVOKABLE void tapTurn(int turnKey, const QString& action, const QString& arg = {});
  Q_INVOKABLE void tapRow(const QString& action);
  Q_INVOKABLE void openSaved();
  // Gives a turn's composed answer to the view drawing it.
  Q_INVOKABLE void bindComposed(int turnKey, QObject* composedState);
  // Gives a turn's fallback answer to the card drawing it.
  Q_INVOKABLE void bindFallback(int turnKey, QObject* cardState);

  // The flows, public so a test awaits them.
  QCoro::Task<void> load();
  QCoro::Task<void> loadSaved();
  QCoro::Task<void> loadBookFacts();
  QCoro::Task<void> ask(QString text, std::optional<QString> alreadyAsked = std::nullopt);
  QCoro::Task<void> setAll(bool value);
  QCoro::Task<void> runSuggestion(int index);
  QCoro::Task<void> reopen(ai_ask::AiAskSavedQuestion question, QString source);
  QCoro::Task<void> clearRecent();
  QCoro::Task<void> toggleFavourite(ai_ask::AiAskSavedQuestion question);
  // Period A (comparison false) or B of a turn's composed answer, chosen in the picker, then the plan again.
  QCoro::Task<void> changePeriod(int turnKey, bool comparison);
  // A pair from the compare-pair strip: the turn run again over its periods, not logged.
  QCoro::Task<void> comparePair(int turnKey, FinalCompareChoice choice);

  // "01-04-2024" for "20240401".
  static QString dmy(const QString& ymd);
  static QString kindWord(const QString& kind);

 Q_SIGNALS:
  void frameChanged();
  void inputTextChanged();
  void suggestionsChanged();
  void scrollRequested();

 protected:
  // The question menu is the screen's read; the engine, its registry and the suggesters are made from it.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  using TurnPtr = std::shared_ptr<Turn>;
  // What a turn's fallback card calls: the follow-up asks, its merged pages kept on the turn.
  class FallbackCardServices;
  struct Guard;
  bool menuReading() const { return status() == Status::Idle || status() == Status::Loading; }
  // Makes the engine over a menu the server can answer from.
  void takeMenu(const FinalAskMenu& menu);

  // Static: it is asked after awaits, when the state may be gone, and reads it only through `self`.
  static bool current(const QPointer<AiAskScreenState>& self, int epoch);
  void startLoads();
  void loadScreenMode();
  QCoro::Task<void> open(TurnPtr turn, ai_ask::AiAskOpen decision, QStringList alsoSay = {},
                         std::optional<ai_ask::AiAskOpen> keptAs = std::nullopt,
                         std::optional<QString> note = std::nullopt);
  // The steps of open: a neighbour question offered or opened instead of an empty one, and the one name the
  // question needs found (or asked for). Each says whether the turn still stands.
  struct NeighbourStep;
  struct NameStep;
  QCoro::Task<bool> offerNeighbour(TurnPtr turn, NeighbourStep& step);
  QCoro::Task<bool> findNeededName(TurnPtr turn, NameStep& step);
  QCoro::Task<void> launch(TurnPtr turn, ai_ask::AiAskTrace* trace);
  QCoro::Task<void> runPlan(TurnPtr turn, compose::ComposePlan plan, bool record = true);
  QCoro::Task<bool> askVevoru(TurnPtr turn, QString question, std::optional<QString> deviation = std::nullopt,
                              std::optional<QString> working = std::nullopt);
  QCoro::Task<void> openSearch(QString question);
  QCoro::Task<std::optional<ai_ask::AiAskClarifyOption>> onlyKindThatHolds(ai_ask::AiAskClarify clarify);
  QCoro::Task<double> bestNameScore(QString kind, QString name);
  QCoro::Task<ai_ask::AiAskSearchReply> defaultSearch(QString section, QString text);
  // The name sheet and the full picker: the services' when set, else the app's.
  QCoro::Task<std::optional<AiAskNameChoice>> askWhichName(QString kind, QString name,
                                                           QList<ai_ask::AiAskNameScore> candidates);
  QCoro::Task<std::optional<FinalHomeSearchRow>> pickName(AiAskPickRequest request);
  // A typed name of the table's kind as the user settles it: the one match, else the sheet's or the
  // picker's row; none when nothing was chosen or the screen moved on.
  QCoro::Task<std::optional<FinalHomeSearchRow>> settleName(ai_ask::AiAskName resolved, QString kind, QString name,
                                                            int epoch);
  QCoro::Task<void> remember(ai_ask::AiAskSavedQuestion question);
  QCoro::Task<void> choose(QString question, ai_ask::AiAskClarifyOption option);
  QCoro::Task<void> openSource(compose::ComposeStepRun run);
  bool stopOffScreen(Turn& turn, ai_ask::AiAskTrace* trace, const ai_ask::AiAskOpen* open,
                     const compose::ComposePlan* plan);
  std::optional<QString> offScreenOf(const ai_ask::AiAskOpen* open, const compose::ComposePlan* plan) const;
  QStringList idsOf(const ai_ask::AiAskOpen* open, const compose::ComposePlan* plan) const;
  const FinalQuestionListing* listing(const QString& id) const;
  HomeSearchScope searchScope() const;
  CallRoutePtr rpc() const;
  ai_ask::AiAskNamedCall namedCall() const;
  compose::ComposeRegistry& registry();
  ai_ask::AiAskSavedStore& store();
  PreferencesStore& prefs();
  qint64 nowMs() const;
  TurnPtr addTurn(const QString& wording);
  TurnPtr turnByKey(int key) const;
  bool isFavourite(const ai_ask::AiAskSavedQuestion& question) const;
  ai_ask::AiAskSavedQuestion here(const ai_ask::AiAskSavedQuestion& question) const;
  void redrawTurns();
  void redrawStrip();
  void redrawIntro();
  void redrawSheet();
  void toBottom();
  QVariantMap cardOf(const Turn& turn) const;
  QVariantMap replyCard(const Turn& turn) const;
  AiAskListRow savedRow(const ai_ask::AiAskSavedQuestion& q, const QString& source, bool star) const;

  AiAskScreenServicesPtr services_ = std::make_shared<AiAskScreenServices>();
  Params p_;
  const ai_ask::AiAskScreenScope* scope_ = nullptr;
  std::vector<TurnPtr> turnList_;
  int nextTurnKey_ = 1;
  int composedIds_ = 0;
  std::unique_ptr<ai_ask::AiAskEngine> engine_;
  std::unique_ptr<compose::ComposeRegistry> registry_;
  std::unique_ptr<ai_ask::AiAskSuggester> suggester_;
  std::unique_ptr<ai_ask::AiAskSuggester> allSuggester_;
  std::unique_ptr<ai_ask::AiAskSavedStore> ownStore_;
  QPointer<QObject> translator_;
  std::unique_ptr<struct AiAskScreenData> d_;
  int epoch_ = 0;
  bool allMode_ = false;
  QList<ai_ask::AiAskSuggestion> suggestions_;
  int highlight_ = -1;
  bool suggestionsHidden_ = false;
  QString lastTyped_;
  QString input_;
  bool showAllRecent_ = false;
  bool bankShown_ = false;
  bool bankBuilt_ = false;
  bool needsServerUpdate_ = false;
  QString loadWhy_;
  QString unavailableWhy_ = QStringLiteral("Please try again later.");
  int scrolls_ = 0;
  bool started_ = false;
  KeyedListModel<AiAskTurnRow>* turns_;
  KeyedListModel<AiAskListRow>* strip_;
  KeyedListModel<AiAskListRow>* intro_;
  KeyedListModel<AiAskListRow>* sheet_;
};
