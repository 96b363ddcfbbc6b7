#pragma once
// The voucher prompt's one state object: the line and its dictation, the stage, the current reading and
// every answer given, the rounds with the server, draft keeping, the action bar and toasts. The view's
// groups (compose, question, entry, sheets) are objects over this state; every wait is checked against its
// generation counter, and amounts stay the exact texts the server sent.
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/voucher_prompt/prompt_batch_allocations.h"
#include "screens/mobile/voucher_prompt/prompt_timer.h"
#include "services/voucher_draft/voucher_prompt_opening.h"
#include "services/voucher_understanding/voucher_party_balance.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>
#include <variant>
#include <qcoro/qcorotask.h>

class VoucherVoiceInput;
class PromptCompose;
class PromptQuestion;
class PromptEntry;
class TallyVoucherViewState;
class PromptSheets;
class PromptAfter;
class PromptBillSettlement;
class PromptBatchPage;
struct PromptPostCheck;
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_after.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_bill_settlement.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_batch_page.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_compose.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_question.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_entry.h")
Q_MOC_INCLUDE("screens/mobile/voucher_prompt/prompt_sheets.h")

// One button of the action bar, with what it needs to fit.
struct PromptBarButton {
  QString key;
  QString label;
  bool primary = true;
  bool enabled = true;
  QString icon;  // "", "check", "mic", "close", "edit", "eye", "back", "plus"
  bool arrow = false;
  bool spinning = false;
  bool expand = false;  // takes the free width (a primary always does)
  double need = -1;     // width need; below 0 when it could not be measured
  bool operator==(const PromptBarButton&) const = default;
};

class VoucherPromptScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Stage stage READ stage NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool backIsClose READ backIsClose NOTIFY frameChanged)
  Q_PROPERTY(bool busyLine READ busyLine NOTIFY frameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  // The bar's tap guard after the view changed: its buttons show they are not ready while it holds.
  Q_PROPERTY(bool settling READ settling NOTIFY settlingChanged)
  Q_PROPERTY(QString openingError READ openingError NOTIFY frameChanged)
  Q_PROPERTY(QString words READ words WRITE setWords NOTIFY wordsChanged)
  Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
  Q_PROPERTY(bool toastWarning READ toastWarning NOTIFY toastChanged)
  Q_PROPERTY(bool toastHasAction READ toastHasAction NOTIFY toastChanged)
  Q_PROPERTY(KeyedListModelBase* barButtons READ barButtons CONSTANT)
  Q_PROPERTY(bool barStacked READ barStacked NOTIFY barChanged)
  Q_PROPERTY(bool barShown READ barShown NOTIFY barChanged)
  Q_PROPERTY(QString barBelow READ barBelow NOTIFY barChanged)
  Q_PROPERTY(QString barBelowKey READ barBelowKey NOTIFY barChanged)
  Q_PROPERTY(bool barTotalShown READ barTotalShown NOTIFY barChanged)
  Q_PROPERTY(QString barTotalLabel READ barTotalLabel NOTIFY barChanged)
  Q_PROPERTY(QString barTotal READ barTotal NOTIFY barChanged)
  Q_PROPERTY(QString barWasTotal READ barWasTotal NOTIFY barChanged)
  Q_PROPERTY(QString barTotalPending READ barTotalPending NOTIFY barChanged)
  Q_PROPERTY(QString barToBills READ barToBills NOTIFY settleBarChanged)
  Q_PROPERTY(QString barOnAccount READ barOnAccount NOTIFY settleBarChanged)
  Q_PROPERTY(QString barSettleError READ barSettleError NOTIFY settleBarChanged)
  Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY barChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY barChanged)
  Q_PROPERTY(bool keyboardOpen READ keyboardOpen WRITE setKeyboardOpen NOTIFY barChanged)
  Q_PROPERTY(PromptCompose* compose READ compose CONSTANT)
  Q_PROPERTY(PromptQuestion* question READ questionView CONSTANT)
  Q_PROPERTY(PromptEntry* entry READ entryView CONSTANT)
  Q_PROPERTY(PromptSheets* sheets READ sheets CONSTANT)
  Q_PROPERTY(TallyVoucherViewState* tally READ tally CONSTANT)
  Q_PROPERTY(PromptAfter* after READ after CONSTANT)
  Q_PROPERTY(PromptBillSettlement* settlement READ settlement CONSTANT)
  Q_PROPERTY(PromptBatchPage* batchPage READ batchPage CONSTANT)
  Q_PROPERTY(QStringList pairChips READ pairChips NOTIFY frameChanged)
  Q_PROPERTY(int pairIndex READ pairIndex WRITE setPairIndex NOTIFY frameChanged)

 public:
  enum class Stage { Compose, Reading, Review, Tally, After };
  Q_ENUM(Stage)
  enum class PostPhase { Saved, PickedUp, Posted };
  // What the queue callback answered: its acknowledgement, or a plain text (never a confirmation).
  using SendReply = std::variant<PromptQueueAcknowledgement, QString>;
  struct SendResult {
    QString message;
    PostPhase phase = PostPhase::Saved;
    QMap<int, PostPhase> updates;  // by position in the list sent
  };

  struct Toast {
    QString message;
    std::function<void()> action;
    bool warning = false;
    int ms = 0;  // how long it stays; 0: 5 s, or 12 s with an action
  };

  explicit VoucherPromptScreenState(QObject* parent = nullptr);
  ~VoucherPromptScreenState() override;

  // The opener's record; a screen opened without one (no company, no resolver) shows why and reads nothing.
  Q_INVOKABLE void open(const QVariant& opening);
  void setOpening(VoucherPromptOpeningPtr opening);
  // The voice input of the line box and the sheets; by default the device's.
  void setVoice(VoucherVoiceInput* voice);
  // How wide a bar label is, bold at a size; by default measured in Inter with the text scale applied.
  void setLabelWidth(std::function<double(const QString& label, double size)> measure);
  Q_INVOKABLE void start();

  // ---- frame (27.101) ----
  Stage stage() const { return stage_; }
  QString title() const;
  QString companyName() const;
  bool backIsClose() const { return stage_ == Stage::Compose || stage_ == Stage::After; }
  bool busyLine() const { return busy_ && stage_ != Stage::Reading; }
  bool busy() const { return busy_; }
  bool settling() const { return settling_; }
  QString openingError() const { return openingError_; }
  QString viewKey() const { return viewKey_; }
  Q_INVOKABLE void back();
  Q_INVOKABLE void newEntry();
  // The system back gesture: true when the screen may close by itself (compose and after).
  Q_INVOKABLE bool backGesture();
  static QString kindTitle(const std::optional<QString>& kind);
  static bool stopped(const VoucherUnderstanding& r);
  static bool hasDraft(const VoucherUnderstanding& r);

  // ---- the line (27.104) ----
  QString words() const { return words_; }
  void setWords(const QString& text);
  Q_INVOKABLE void clearWords();
  Q_INVOKABLE void speak();
  QCoro::Task<void> speakFlow();
  bool listening() const;
  VoucherVoiceInput* voice() const { return voice_; }
  const std::optional<VoucherUnderstanding>& liveReading() const { return liveReading_; }
  const std::optional<QString>& liveText() const { return liveText_; }
  QList<QPair<qint64, qint64>> heardSpans() const { return heardSpans_; }
  std::optional<QString> heardText() const { return heardText_; }
  std::optional<QString> localeId() const { return localeId_; }
  Q_INVOKABLE void setLocaleId(const QString& id);
  // "Speech language: <name>" for the chosen locale (none: the voice input's own), else "Speech language".
  static QString dictationLanguageLabel(const VoucherVoiceInput* voice, const std::optional<QString>& chosen);
  // The recogniser's languages in a sheet; none when it cannot be prepared, reports none, or the sheet is closed.
  QCoro::Task<std::optional<QString>> chooseDictationLanguage();
  // The line box's language button.
  Q_INVOKABLE void chooseLineLanguage();
  QCoro::Task<void> readLive(QString text);
  void setSheetVoice(bool on) { sheetVoice_ = on; }

  // ---- rounds (27.105) ----
  // Gives true when a reply was applied.
  QCoro::Task<bool> understand(bool allowAi = true, std::optional<QString> busyLabel = std::nullopt,
                               bool fresh = false, bool inPlace = false);
  Q_INVOKABLE void prepareEntry();
  Q_INVOKABLE void stopReading();
  Q_INVOKABLE void tryAgain();
  const std::optional<VoucherUnderstanding>& understanding() const { return understanding_; }
  QString contextFor(const QString& id, const std::optional<VoucherUnderstanding>& r) const;
  QMap<QString, QString> keptFor(const VoucherUnderstanding& r) const;
  QString keptAnswersNote() const;
  // Id to (value, label), in question order.
  std::vector<std::pair<QString, std::pair<QString, QString>>> autoPicks(const VoucherUnderstanding& r) const;
  static bool needsReadingCheck(const VoucherUnderstanding& r);
  QString errorFor(std::exception_ptr failure) const;
  static QString dateText(const std::optional<QString>& iso, bool weekday = true, bool year = false);
  static QString shortDate(const QString& iso);
  static QString keepDates(const QString& text);

  // ---- answers, edits and undo (27.106) ----
  Q_INVOKABLE void answer(const QString& id, const QString& value, bool allowAi = true, const QString& label = {});
  QCoro::Task<void> answerFlow(QString id, QString value, bool allowAi, std::optional<QString> label);
  QCoro::Task<void> answerMany(QMap<QString, QString> values, QMap<QString, QString> labels);
  using ReadCheck = std::function<QString(const VoucherUnderstanding&)>;
  using VerifyCheck = std::function<std::optional<QString>(const VoucherUnderstanding&)>;
  QCoro::Task<bool> editMany(QMap<QString, QString> values, QString message, QString rowKey, ReadCheck read = {},
                             VerifyCheck verify = {});
  QCoro::Task<bool> edit(QString key, QString value, QString message, QString rowKey, ReadCheck read = {},
                         VerifyCheck verify = {});
  void undoLastAnswer();
  QCoro::Task<bool> rewrite(QString line, QString busyLabel, QString doneMessage, QString rowKey);
  QCoro::Task<void> removeLine(int index);
  QCoro::Task<void> addLine(QString words);
  std::optional<std::pair<qint64, qint64>> lineSpan(int index) const;
  bool canRemove(int index) const { return index > 0 && lineSpan(index).has_value(); }
  const QMap<QString, QString>& answers() const { return answers_; }
  const QMap<QString, QString>& labels() const { return labels_; }
  const QMap<QString, QString>& contexts() const { return contexts_; }
  const QStringList& asked() const { return asked_; }
  const QStringList& changeLines() const { return changeLines_; }
  bool hasUndo() const { return static_cast<bool>(undo_); }
  Q_INVOKABLE void runUndo();
  const QSet<QString>& noAutoPick() const { return noAutoPick_; }
  const QSet<QString>& autoPicked() const { return autoPicked_; }
  std::optional<QString> sending() const { return sending_; }
  std::optional<QString> wasTotal() const { return wasTotal_; }

  // ---- draft keeping (27.103) ----
  QString draftKey() const;
  void saveDraft();
  void saveDraftSoon();
  void loadDraft();
  Q_INVOKABLE void resumeDraft();
  Q_INVOKABLE void discardDraft();
  void clearDraft();
  const std::optional<Json>& savedDraft() const { return savedDraft_; }
  std::optional<QString> requestedTotal() const;

  // ---- bar, bill total and toasts (27.102) ----
  KeyedListModelBase* barButtons() const;
  std::vector<PromptBarButton> barRow() const { return barRow_; }
  bool barStacked() const { return barStacked_; }
  bool barShown() const { return barShown_; }
  QString barBelow() const { return barBelow_; }
  QString barBelowKey() const { return barBelowKey_; }
  bool barTotalShown() const;
  QString barTotalLabel() const;
  QString barTotal() const;
  QString barWasTotal() const;
  QString barTotalPending() const;
  Q_INVOKABLE void tapBar(const QString& key);
  Q_INVOKABLE void tapBelow();
  double screenWidth() const { return screenWidth_; }
  void setScreenWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool keyboardOpen() const { return keyboardOpen_; }
  void setKeyboardOpen(bool open);
  // The fitting rule over one row of buttons (the gaps between them are 10 each).
  bool barFits(const std::vector<PromptBarButton>& row) const;
  bool narrowBar() const;
  bool canSend(const VoucherUnderstanding& r) const;
  QString postLabel(const VoucherUnderstanding& r) const;
  // The bill total's submit: none when accepted, else the sentence the sheet shows.
  QCoro::Task<std::optional<QString>> submitBillTotal(QString value);
  void keepBillTotal();
  bool canEditBillTotal(const VoucherUnderstanding& r) const;
  static QString money(const QString& amount, bool signedText = false);
  void showToast(Toast toast);
  Q_INVOKABLE void hideToast();
  Q_INVOKABLE void toastUndo();
  QString toastText() const { return toast_ ? toast_->message : QString(); }
  bool toastWarning() const { return toast_ && toast_->warning; }
  bool toastHasAction() const { return toast_ && toast_->action; }
  void flashRow(const QString& key);
  std::optional<QString> flashKey() const { return flashKey_; }
  // Tally preview (shown, queueing is for a later step): the reading the view lays out.
  std::optional<VoucherUnderstanding> shownReading() const;

  // ---- bill settlement (the "bill" question with the server's plan) ----
  // "then." when the open question is "then.bill", else empty.
  static QString billAnswerPrefix(const std::optional<VoucherUnderstanding>& r);
  // The voucher being settled: the last linked entry under "then.", else the reading itself.
  static VoucherUnderstanding billSettlementEntry(const VoucherUnderstanding& r);
  // The settlement plan when the flow applies (the "bill" question open, non-empty rows, a text amount).
  static std::optional<Json> billPlan(const VoucherUnderstanding& r);
  static bool billAmountValid(const QString& amount);
  // Sends an edited settlement (draft map, amount text) for a check after a short pause.
  void changeBillDraft(Json draft, QString amount);
  Q_INVOKABLE void changeBillDraft(const QVariantMap& draft, const QString& amount);
  Q_INVOKABLE void autoBillDraft(const QString& amount);
  Q_INVOKABLE void chooseOtherBillType(const QString& type);
  void cancelBillEdits();
  bool billChecking() const { return billChecking_; }
  const std::optional<QString>& billError() const { return billError_; }
  const std::optional<Json>& billDraft() const { return billDraft_; }
  const std::optional<QString>& billDraftFor() const { return billDraftFor_; }
  // One batch of a line's confirmed split, as the item row's summary shows it.
  struct BatchSummaryLine {
    QString batch;   // the batch's name
    QString line;    // quantity and unit, the alternate quantity, the value as money
    QString godown;  // the godown option's label; empty when it is not among the options
  };
  // The confirmed split of item line `itemIndex` (none when its plan is not confirmed), and the answer id
  // that asks it again.
  static std::vector<BatchSummaryLine> stockBatchSummary(const VoucherUnderstanding& r, int itemIndex,
                                                         QString* confirmationAnswerId = nullptr);
  // ---- stock batches (the "item.<n>.batchAllocations" question with the server's plans) ----
  // The plans when the open question is a line's batch split (those of the first linked entry when the
  // reading has none of its own), else none.
  static std::vector<Json> stockBatchPlans(const VoucherUnderstanding& r);
  // What the batch question is about: the company, the kind and each plan's line as the reading has it.
  static QString stockBatchSubject(const QString& company, const VoucherUnderstanding& r);
  // The editor's rows of every plan (answer id to the list of row drafts): kept as answers, checked after a pause.
  void changeStockBatches(const Json& rowsByAnswer);
  void cancelStockBatchEdits();
  bool batchChecking() const { return batchChecking_; }
  const std::optional<QString>& batchError() const { return batchError_; }
  prompt_batches::BatchAllocations& batchEditor() { return batches_; }
  QString batchEditorKey() const { return batchKey_; }
  // The settlement bar's block above the buttons; empty texts when the page is not the settlement.
  QString barToBills() const { return barToBills_; }
  QString barOnAccount() const { return barOnAccount_; }
  QString barSettleError() const { return barSettleError_; }

  // ---- party balance (27.110) ----
  const std::optional<VoucherPartyBalance>& balance() const { return balance_; }
  bool balanceLoading() const { return balanceLoading_; }
  const std::optional<QString>& balanceKey() const { return balanceKey_; }
  // Asks the party's balance for the reading once per party, kind and payload; stale replies are dropped.
  QCoro::Task<void> fetchBalance(VoucherUnderstanding u);

  // ---- posting, the post check and pairs (27.109, 27.111) ----
  Q_INVOKABLE void post();
  QCoro::Task<void> postFlow();
  // The sheet of one voucher and of a pair, filled from the reading and the balance.
  PromptPostCheck postCheckOf(const VoucherUnderstanding& u) const;
  PromptPostCheck pairCheckOf(const VoucherUnderstanding& u) const;
  QCoro::Task<void> postOne(VoucherUnderstanding u, QStringList worth);
  QCoro::Task<void> postPair(VoucherUnderstanding u);
  // A queueing starts: the toast goes, the page shows it posting.
  void beginPosting();
  // After a queueing that failed: posting ends and, while shown, the toast says why and then `advice`.
  void showQueueFailure(std::exception_ptr failure, const QString& advice);
  // Only an acknowledgement covering exactly the ids sent confirms; anything else throws a FormatError.
  static SendResult readSendResult(const SendReply& reply, const std::vector<VoucherUnderstanding>& sent);
  static QStringList confirmationLines(const VoucherUnderstanding& u);
  static QStringList itemLines(const VoucherUnderstanding& u);
  static QString roleWords(const VoucherUnderstanding& u);
  static std::optional<QString> viaLine(const VoucherUnderstanding& u);
  // The categories with a question the user has not passed and that are not rare.
  std::vector<VoucherDetailCategory> openItems(const VoucherUnderstanding& u) const;
  static QString catTitle(const VoucherDetailCategory& c);
  // The readings the Tally stage shows as a pair, and the stamp of a queued voucher's phase.
  std::vector<VoucherUnderstanding> tallyPair() const;
  static std::optional<QString> tallyStamp(std::optional<PostPhase> phase);
  QStringList pairChips() const;
  int pairIndex() const;
  void setPairIndex(int i);
  bool posting() const { return posting_; }
  std::optional<PostPhase> phase() const { return phase_; }
  const std::optional<VoucherUnderstanding>& posted() const { return posted_; }
  const std::vector<VoucherUnderstanding>& pairPosted() const { return pairPosted_; }
  const QMap<int, PostPhase>& pairUpdates() const { return pairUpdates_; }
  std::optional<QDateTime> postedAt() const { return postedAt_; }
  std::optional<QString> postMessage() const { return postMessage_; }
  const QSet<QString>& passedDetails() const { return passedDetails_; }
  const QMap<QString, QMap<QString, QString>>& lateDetails() const { return lateDetails_; }
  std::optional<QString> suggestion() const { return suggestion_; }
  bool detailsOpen() const { return detailsOpen_; }
  const QMap<QString, QMap<QString, QString>>& detailDrafts() const { return detailDrafts_; }
  PromptAfter* after() const { return after_; }
  PromptBillSettlement* settlement() const { return settlement_; }
  PromptBatchPage* batchPage() const { return batchPage_; }

  // ---- question state shared with the question view (27.107) ----
  std::optional<QString> picked() const { return picked_; }
  std::optional<QString> pickedFor() const { return pickedFor_; }
  void pick(const QString& questionId, const QString& value);
  const QMap<QString, QString>& picks() const { return picks_; }
  void pickOnPage(const QString& questionId, const QString& value);
  QString freeText() const { return freeText_; }
  void setFreeText(const QString& text);
  bool allOptions() const { return allOptions_; }
  void setAllOptions(bool on);
  const QSet<QString>& pageIds() const { return pageIds_; }
  void setPageIds(QSet<QString> ids) { pageIds_ = std::move(ids); }

  PromptCompose* compose() const { return compose_; }
  PromptQuestion* questionView() const { return question_; }
  PromptEntry* entryView() const { return entry_; }
  PromptSheets* sheets() const { return sheets_; }
  // The Tally preview of the shown reading, laid out again at every change.
  TallyVoucherViewState* tally() const { return tally_; }
  const VoucherPromptOpening* opening() const { return opening_.get(); }

  // Called after every change: rebuilds the bar and the view signature, tells the groups that moved.
  void refresh();

 Q_SIGNALS:
  void frameChanged();
  void settlingChanged();
  void wordsChanged();
  void toastChanged();
  void barChanged();
  // The settlement block above the bar's buttons.
  void settleBarChanged();
  // The compose, question and entry groups follow this one.
  void viewChanged();
  // The screen asks to be closed (compose and after; a test or the page pops it).
  void closeRequested();

 private:
  friend class PromptCompose;
  friend class PromptQuestion;
  friend class PromptEntry;
  friend class PromptSheets;
  friend class PromptAfter;
  friend class PromptBillSettlement;

  void voiceChanged();
  void wordsChangedListener();
  void buildBar();
  void setStage(Stage s) { stage_ = s; }
  bool guarded() const { return settling_; }
  void closeScreen();
  void goToTally();
  double labelWidth(const QString& label, double size) const;
  double primaryNeed(const QString& label, bool icon, bool arrowOrSpinner) const;
  double secondaryNeed(const QString& label, bool icon) const;
  QCoro::Task<void> readBillDraft(int gen, Json draft, QString amount);
  QCoro::Task<void> readStockBatches();
  QCoro::Task<void> confirmStockBatches(std::vector<Json> plans);
  void buildBatchBar(const std::vector<Json>& plans, std::vector<PromptBarButton>& row);
  void updateBatchEditor();
  void buildSettlementBar(const VoucherUnderstanding& u, const Json& plan, std::vector<PromptBarButton>& row);
  QCoro::Task<VoucherUnderstanding> ask(QString text, QMap<QString, QString> answers, bool allowAi) const;
  void restoreAnswer(const QString& id, const std::optional<QString>& value, const std::optional<QString>& context,
                     const std::optional<QString>& label);
  static bool listensStatus(const QString& status);
  // The state after a wait of round `gen`: none once the screen left or a newer round or a stop began.
  static VoucherPromptScreenState* stillCurrent(const QPointer<ScreenState>& self, int gen);

  VoucherPromptOpeningPtr opening_;
  QString openingError_;
  std::function<double(const QString&, double)> measure_;

  // Line and dictation.
  QString words_;
  VoucherVoiceInput* voice_ = nullptr;
  bool dictating_ = false;
  QString beforeVoice_, voiceText_;
  bool wasListening_ = false;
  bool sheetVoice_ = false;
  std::optional<QString> localeId_;
  std::optional<VoucherUnderstanding> liveReading_;
  std::optional<QString> liveText_;
  PromptTimer liveTimer_;
  int liveGen_ = 0;
  QList<QPair<qint64, qint64>> heardSpans_;
  std::optional<QString> heardText_;

  // Reading.
  Stage stage_ = Stage::Compose;
  std::optional<VoucherUnderstanding> understanding_;
  bool busy_ = false;
  bool slow_ = false;
  PromptTimer slowTimer_;
  std::optional<QString> busyLabel_;
  std::optional<QString> sending_;
  int readGen_ = 0;
  std::optional<QString> readText_;
  std::optional<QString> remoteId_;
  std::optional<QString> error_;
  std::optional<QString> notice_;
  std::optional<QString> keptNote_;

  // Answers and edits.
  QMap<QString, QString> answers_;
  QMap<QString, QString> contexts_;
  QMap<QString, QString> labels_;
  QStringList labelOrder_;  // insertion order of `labels_`, for the keep note
  QStringList asked_;
  QMap<QString, QStringList> answerGroups_;
  QSet<QString> autoPicked_;
  QSet<QString> noAutoPick_;
  std::function<void()> undo_;
  QStringList changeLines_;
  std::optional<QString> wasTotal_;
  QMap<QString, QString> itemNotes_;

  // Question view.
  QString freeText_;
  std::optional<QString> picked_;
  std::optional<QString> pickedFor_;
  QMap<QString, QString> picks_;
  QSet<QString> pageIds_;
  bool allOptions_ = false;
  std::optional<QString> notInListFor_;

  // Details, settlements and batches (kept empty until those editors come).
  QMap<QString, QMap<QString, QString>> detailDrafts_;
  QMap<QString, QMap<QString, QString>> lateDetails_;
  QSet<QString> passedDetails_;
  std::optional<QString> suggestion_;
  bool detailsOpen_ = false;
  bool stillToDoOpen_ = false;
  std::function<void()> cancelBusy_;
  int billGen_ = 0;
  PromptTimer billTimer_;
  bool billChecking_ = false;
  std::optional<QString> billError_;
  std::optional<Json> billDraft_;
  std::optional<QString> billDraftFor_;
  int batchGen_ = 0;
  PromptTimer batchTimer_;
  bool batchChecking_ = false;
  std::optional<QString> batchError_;
  prompt_batches::BatchAllocations batches_;
  QString batchKey_;
  int entrySerial_ = 0;

  // Queueing and follow-up.
  bool posting_ = false;
  std::optional<PostPhase> phase_;
  std::optional<VoucherUnderstanding> posted_;
  std::vector<VoucherUnderstanding> pairPosted_;
  QMap<int, PostPhase> pairUpdates_;
  std::optional<QDateTime> postedAt_;
  std::optional<QString> postMessage_;
  int pairIndex_ = 0;

  // Party balance.
  std::optional<VoucherPartyBalance> balance_;
  std::optional<QString> balanceKey_;
  bool balanceLoading_ = false;

  // View.
  bool quoteOpen_ = false;
  bool gstOpen_ = false;
  bool moreOpen_ = false;
  // The "was" note under the row of the last item edit, by its row key.
  QMap<QString, QString> wasNotes_;
  QString glowPrefix_;
  bool repeatParty_ = false;
  std::optional<QString> flashKey_;
  PromptTimer flashTimer_;
  std::optional<Toast> toast_;
  PromptTimer toastTimer_;
  QString viewKey_;
  bool settling_ = false;
  PromptTimer settleTimer_;
  std::optional<Json> savedDraft_;
  PromptTimer draftTimer_;
  bool draftLooked_ = false;

  // The bar as last built.
  std::vector<PromptBarButton> barRow_;
  bool barStacked_ = false;
  bool barShown_ = true;
  QString barBelow_, barBelowKey_;
  QString barToBills_, barOnAccount_, barSettleError_;
  double screenWidth_ = 390;
  double textScale_ = 1.0;
  bool keyboardOpen_ = false;
  KeyedListModel<PromptBarButton>* barModel_;

  PromptCompose* compose_;
  PromptQuestion* question_;
  PromptEntry* entry_;
  PromptSheets* sheets_;
  TallyVoucherViewState* tally_;
  PromptAfter* after_;
  PromptBillSettlement* settlement_;
  PromptBatchPage* batchPage_;
  NotifyGroups groups_{&VoucherPromptScreenState::frameChanged, &VoucherPromptScreenState::toastChanged,
                       &VoucherPromptScreenState::barChanged};
};
