#pragma once
// One ledger's closing on a day, or one figure of a period (opening, total debit, total credit, net): the
// figure with its meaning, side and basis, the date or period to move, and from an available answer the
// customer or cash and bank snapshot and the full ledger.
#include "final/customer_questions/customer_answer_state.h"
#include "final/customer_questions/customer_question_services.h"
#include "final/customer_questions/ledger_closing_question.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_api.h"

#include <memory>
#include <optional>

class LedgerClosingQuestionScreenState : public CustomerAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY inputsChanged)
  Q_PROPERTY(bool period READ period NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY inputsChanged)
  Q_PROPERTY(bool available READ available NOTIFY answerChanged)
  Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY answerChanged)
  Q_PROPERTY(QString figureCompact READ figureCompact NOTIFY answerChanged)
  Q_PROPERTY(QString figureExact READ figureExact NOTIFY answerChanged)
  Q_PROPERTY(QString sideWord READ sideWord NOTIFY answerChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY answerChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY answerChanged)
  Q_PROPERTY(QString fromLine READ fromLine NOTIFY answerChanged)
  Q_PROPERTY(QString snapshotLabel READ snapshotLabel NOTIFY answerChanged)
  Q_PROPERTY(bool fullLedger READ fullLedger NOTIFY answerChanged)
  Q_PROPERTY(bool hasInformation READ hasInformation NOTIFY answerChanged)

 public:
  explicit LedgerClosingQuestionScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, ledgerGuid, label (the ledger's name), toYmd, fromYmd and measure (period
  // questions), listingId, title, call / api. Reads at once; other settings read again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(LedgerClosingAsk ask, QString companyName, QString ledgerName, QString title, CallRoutePtr route);

  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void changePeriod(const QVariantMap& selection);
  // Hands the period control the periods through this screen's call.
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  Q_INVOKABLE void openSnapshot();
  QCoro::Task<void> openSnapshotFlow();
  Q_INVOKABLE void openLedger();
  QCoro::Task<void> openLedgerFlow();
  Q_INVOKABLE void about();
  QCoro::Task<void> aboutFlow();

  const LedgerClosingAsk& ask() const { return ask_; }
  QString title() const { return title_; }
  QString companyName() const { return companyName_; }
  QString ledgerName() const;
  bool period() const { return ask_.period(); }
  QString asOnText() const;
  FinalDateSelection selection() const;
  bool available() const { return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")); }
  QString balanceLabel() const;
  QString figureCompact() const;
  QString figureExact() const;
  QString sideWord() const;
  QString unavailableText() const;
  QString basisLine() const;
  QString fromLine() const;
  QString snapshotLabel() const;
  bool fullLedger() const;
  bool hasInformation() const;

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  LedgerClosingAsk ask_;
  QString companyName_, ledgerName_, title_;
  CallRoutePtr route_;
  std::shared_ptr<FinalDateApi> dates_;
  std::optional<QVariantMap> chosen_;  // the period control's last selection
  std::optional<Json> reply_;
};
