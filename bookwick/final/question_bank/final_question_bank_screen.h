#pragma once
// Every ready-made question of the server's registry for one company and period, grouped by its shelves:
// which can be asked now and why the others cannot, where else each is offered, and one tap to open it.
// The registry is walked without recursion: a shelf tree as deep as the reader allows is still flat work.
#include "final/question_bank/built_question_destination.h"
#include "final_records/final_question_shelf.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// What the page calls outside itself; a test derives. Its pages (pushed, their result given once they close)
// are the ones the questions it opens push theirs on.
class FinalQuestionBankServices : public BuiltQuestionPages {
 public:
  // The question API every call and every opened question uses; none: the shared one.
  explicit FinalQuestionBankServices(std::shared_ptr<const FinalQuestionApi> api = nullptr);

  const std::shared_ptr<const FinalQuestionApi>& api() const { return api_; }
  // A short notice on red for four seconds.
  virtual void snack(QString text);

 private:
  std::shared_ptr<const FinalQuestionApi> api_;
};

using FinalQuestionBankServicesPtr = std::shared_ptr<FinalQuestionBankServices>;

// One block of the shelves as shown: a top-level section's heading, or the card of a shelf's own questions
// that match. `questions` holds, per row: listingId, number, location, wording, basis, reason (empty for a
// callable listing), callable.
// The kinds of block, for the view to compare a block's `kind` with (`QuestionBankBlocks.Heading`).
class QuestionBankBlocks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are used")
 public:
  enum Kind { Heading, Card };
  Q_ENUM(Kind)
};

struct QuestionBankBlock {
  QString key;  // "h" or "c", then the shelf's place in the tree ("0.1.2")
  int kind = QuestionBankBlocks::Card;
  QString title;
  QVariantList questions;
  bool operator==(const QuestionBankBlock&) const = default;
};

namespace question_bank {

// What the shelves show for a query (trimmed and in lower case), in order.
struct Layout {
  std::vector<QuestionBankBlock> blocks;
  // The listings of each card, by the card's key, in the order shown.
  std::vector<std::pair<QString, std::vector<FinalQuestionListing>>> cards;
  bool anyMatch = false;
};

// Every listing of the shelf and its sub-shelves, depth first: its own, then each sub-shelf's by the same
// rule. A listing on two shelves occurs twice.
std::vector<FinalQuestionListing> allQuestions(const FinalQuestionShelf& shelf);
// The wording, family and location label, in lower case, hold the query.
bool matches(const FinalQuestionListing& listing, const QString& query);
// The different ids among the callable listings of the whole registry.
int questionCount(const FinalQuestionShelf& root);
QString countLine(int count);
Layout layout(const FinalQuestionShelf& root, const QString& query);
// The query as the search field's text becomes it.
QString normalisedQuery(const QString& text);

}  // namespace question_bank

// Loaded: the registry's shelves (`noMatch` when the query matches none of them); Empty: the registry
// holds no question; Failed: "The questions could not be loaded." with "Try again".
class FinalQuestionBankScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY changed)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  Q_PROPERTY(QString query READ query NOTIFY changed)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* blocks READ blocks CONSTANT)

 public:
  explicit FinalQuestionBankScreenState(QObject* parent = nullptr);
  ~FinalQuestionBankScreenState() override;

  void setServices(FinalQuestionBankServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd. Loads the registry.
  Q_INVOKABLE void start(const QVariantMap& properties);
  // Reads the registry again after a failure (nothing otherwise).
  void retry() override;
  Q_INVOKABLE void setQuery(const QString& text);
  // The row `index` of the card `cardKey`: its action, decided by its listing.
  Q_INVOKABLE void openQuestion(const QString& cardKey, int index);

  QCoro::Task<void> openFlow(FinalQuestionListing listing);

  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }
  QString periodLine() const;
  QString countLine() const { return countLine_; }
  QString query() const { return query_; }
  bool noMatch() const { return (status() == Status::Loaded || status() == Status::Empty) && !anyMatch_; }
  KeyedListModelBase* blocks() const { return blocks_; }

 Q_SIGNALS:
  void changed();

 protected:
  // The reply is the registry, kept in `fetched_` (the Json it gives is null).
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  void showShelves();

  FinalQuestionBankServicesPtr services_ = std::make_shared<FinalQuestionBankServices>();
  QString companyGuid_, companyName_, fromYmd_, toYmd_;
  QString query_;
  std::optional<FinalQuestionShelf> root_, fetched_;
  QString countLine_;
  bool anyMatch_ = false;
  std::vector<std::pair<QString, std::vector<FinalQuestionListing>>> cards_;
  KeyedListModel<QuestionBankBlock>* blocks_;
};
