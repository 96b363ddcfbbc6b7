/*
 * Keeps the state behind a ranked list of parties and behind the proof of one of them. In both,
 * open() stores the inputs and starts a read, fetch() asks PartyBalanceApi, acceptReply() stores
 * what came, and statusSettled() drops it while loading or after a failure. The first hands its
 * scope, route and a row's JSON to the second through the services. Many getters compute from the
 * scope and reply on the spot, so the signals named in the properties must follow a change of
 * either.
 */
#pragma once
// Which party holds the biggest payable or receivable balance on a day, or which creditors stand in debit:
// the headline with its count and basis, the side and date to change, the parties largest first with a
// search and "Show more"; and one party's balance proved by its ledger story.
#include "final/customer_questions/customer_answer_state.h"
#include "final/customer_questions/customer_question_services.h"
#include "final/customer_questions/party_balance_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "final/stories/ledger_story.h"

#include <memory>
#include <optional>
#include <vector>

// One party as the list shows it, with amount and direction already made into text. The key serves
// the model and openParty(); ledgerGuid alone could repeat.
struct PartyBalanceRow {
  QString key;  // the ledger GUID and place
  QString ledgerGuid, name, amount, direction;
  bool operator==(const PartyBalanceRow&) const = default;
};

namespace party_balance {
QString title(const PartyBalanceScope& scope);
QString heading(const PartyBalanceScope& scope);
// The reply must belong to the scope given, since the side in the wording comes from the scope and
// the numbers from the reply.
QString countLine(const PartyBalanceScope& scope, const Json& reply);
QString verification(const Json& reply);  // empty without `saved_verification`
QString emptyText(const PartyBalanceScope& scope);
}  // namespace party_balance

// Holds three layers: the scope asked, the reply with all its rows, and the part of them now
// visible. A change of scope reads again; a search or "Show more" works on the rows already here.
class PartyBalanceQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY scopeChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY scopeChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY scopeChanged)
  Q_PROPERTY(bool sided READ sided NOTIFY scopeChanged)
  Q_PROPERTY(QString side READ side NOTIFY scopeChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY answerChanged)
  Q_PROPERTY(bool answerShown READ answerShown NOTIFY answerChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY answerChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY answerChanged)
  Q_PROPERTY(QString leaderName READ leaderName NOTIFY answerChanged)
  Q_PROPERTY(QString headlineValue READ headlineValue NOTIFY answerChanged)
  Q_PROPERTY(QString headlineExact READ headlineExact NOTIFY answerChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY answerChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY answerChanged)
  Q_PROPERTY(QString verification READ verification NOTIFY answerChanged)
  Q_PROPERTY(QString listHeading READ listHeading NOTIFY answerChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY answerChanged)
  Q_PROPERTY(bool hasRows READ hasRows NOTIFY answerChanged)
  Q_PROPERTY(QString search READ search NOTIFY listChanged)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY listChanged)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit PartyBalanceQuestionScreenState(QObject* parent = nullptr);
  // Replaces the default services. The flows call through the pointer without a test, so it must
  // not be null.
  void setServices(CustomerQuestionServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, asOnYmd (else toYmd), questionId, side, api / call. Reads at once; another
  // scope or API reads again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The map form ends here as well. Inputs equal to the present ones do not start a read.
  void open(PartyBalanceScope scope, QString companyName, CallRoutePtr route);

  Q_INVOKABLE void chooseSide(const QString& side);
  Q_INVOKABLE void changeDate();
  QCoro::Task<void> changeDateFlow();
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void about();
  QCoro::Task<void> aboutFlow();
  // Takes the row's key, not its ledger GUID.
  Q_INVOKABLE void openParty(const QString& key);
  QCoro::Task<void> openPartyFlow(QString key);

  const PartyBalanceScope& scope() const { return scope_; }
  QString title() const { return party_balance::title(scope_); }
  QString companyName() const { return companyName_; }
  QString asOnLine() const;
  bool sided() const { return !scope_.debitCreditors(); }
  QString side() const { return scope_.side; }
  bool hasReply() const { return reply_.has_value(); }
  bool answerShown() const;
  QString unavailableText() const;
  QString heading() const { return party_balance::heading(scope_); }
  QString leaderName() const;
  QString headlineValue() const;
  QString headlineExact() const;
  // Empty until a reply is in, like the other texts taken from the reply.
  QString countLine() const { return reply_ ? party_balance::countLine(scope_, *reply_) : QString(); }
  QString basis() const;
  QString verification() const { return reply_ ? party_balance::verification(*reply_) : QString(); }
  QString listHeading() const;
  QString emptyText() const { return party_balance::emptyText(scope_); }
  bool hasRows() const { return !all_.empty(); }
  QString search() const { return search_; }
  // Tells a search that hides all parties from an answer that has none; the latter has
  // emptyText().
  bool noMatch() const { return !all_.empty() && matched_ == 0; }
  // Compares with the matches and not with all rows, so a search that leaves four parties offers
  // no more at the limit of 10.
  bool moreShown() const { return limit_ < matched_; }
  int limit() const { return limit_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<PartyBalanceRow>& shownRows() const { return rows_->rows(); }

 Q_SIGNALS:
  // Announces the scope and the company name; also sent when open() finds the scope unchanged.
  void scopeChanged();
  void answerChanged();
  // Sent by refill() once the model has its new rows, so a listener sees the counts and the rows
  // agree.
  void listChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  // One sentence for all failures, whether the call broke or the reply did not match the scope;
  // the exception's own text is not used.
  QString failureText(const std::exception&) override { return QStringLiteral("These balances could not be read."); }
  // Without an open() there is no scope to ask for, so a retry before it must not reach the
  // service.
  bool canFetch() const override { return opened_; }
  void statusSettled() override;

 private:
  void refill();
  void reload(PartyBalanceScope scope);

  CustomerQuestionServicesPtr services_ = std::make_shared<CustomerQuestionServices>();
  PartyBalanceScope scope_;
  QString companyName_, search_;
  CallRoutePtr route_;
  bool opened_ = false;
  std::optional<Json> reply_;
  // All rows of the reply, before search and limit; the model holds the visible part.
  std::vector<PartyBalanceRow> all_;
  // Must be filled and cleared together with all_.
  std::vector<Json> rowMaps_;  // each row's map, by place
  // The most rows to show: 10 at first, 10 more for each showMore(), and back to 10 on a new
  // search or read.
  int limit_ = 10;
  // Matches found by the last refill(), not the number of rows shown.
  int matched_ = 0;
  KeyedListModel<PartyBalanceRow>* rows_;
};

// Shows how one party's balance comes about. The ledger story is fed when the reply is reconciled
// and is otherwise left as it was, so a view should look at `reconciled` before showing
// storyState.
class PartyBalanceEvidenceScreenState : public CustomerAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY inputsChanged)
  Q_PROPERTY(QString entriesLine READ entriesLine NOTIFY answerChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY answerChanged)
  Q_PROPERTY(bool reconciled READ reconciled NOTIFY answerChanged)
  Q_PROPERTY(LedgerStoryState* storyState READ storyState CONSTANT)

 public:
  explicit PartyBalanceEvidenceScreenState(QObject* parent = nullptr);
  ~PartyBalanceEvidenceScreenState() override;

  // companyGuid, companyName, asOnYmd, questionId, side, row (the party's map), call. Reads once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The row must carry ledger_guid, which the request is built from, and ledger_name for the
  // heading.
  void open(PartyBalanceScope scope, QString companyName, Json row, CallRoutePtr route);

  QString companyName() const { return companyName_; }
  QString ledgerName() const;
  QString asOnLine() const;
  QString entriesLine() const;
  QString unavailableText() const;
  bool reconciled() const;
  LedgerStoryState* storyState() const { return story_; }
  const std::optional<Json>& reply() const { return reply_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override {
    return QStringLiteral("The balance evidence could not be read.");
  }
  void statusSettled() override;

 private:
  // Reached from the story's voucher callback; the row supplies voucher_guid, the scope supplies
  // the company.
  void openVoucher(const Json& row);

  PartyBalanceScope scope_;
  QString companyName_;
  // The party's map from the list, kept apart from the reply so that the name stays readable while
  // loading or after a failure.
  Json row_;
  CallRoutePtr route_;
  std::optional<Json> reply_;
  // Created in the constructor as a child of this object, so the constant property holds one
  // pointer for the screen's whole life.
  LedgerStoryState* story_;
};
