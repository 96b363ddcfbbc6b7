#pragma once
// Expenses booked against paid, on three pages over one state: the company (the report read through
// "getFinalBusinessQuestion", its period control, export and "What is counted?"), one head and one party of
// a head (the maps that were current when they opened; no read). Rows are keyed blocks the pages draw in
// cards: a head, a party or a booking, each with its money lines already worded.
#include "core/call_route.h"
#include "core/json.h"
#include "final/expenses/expense_settlement.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

struct QbBarAction;
template <typename Row>
class KeyedListModel;

// One block of a page: a head, party or booking row, the first of its card carrying the card's title.
//   lines: maps of `money` (bool), `label`, `amount` (money lines) or `text` (a sentence);
//   links: maps of `key` and `guid`, one "Linked payment / adjustment" button each.
struct ExpenseSettlementRow {
  QString key;
  int kind = 0;  // ExpenseSettlementScreenState::RowKind
  QString cardTitle;
  bool cardEnd = false;
  bool divided = false;
  QString title;
  bool tappable = false;
  QString narration;
  QVariantList lines;
  QVariantList links;
  // A booking row of a page: its lines and links are worded from this map when read (they are empty here).
  std::shared_ptr<const Json> booking;
  bool operator==(const ExpenseSettlementRow&) const = default;
};

// The rows of a page, as the state words them (pure: the tests read them as tables). With `owner` (the map
// `head` or `party` lies in), the booking rows carry their maps and leave their lines and links unworded.
std::vector<ExpenseSettlementRow> expenseSettlementHeadRows(const Json& answer);
std::vector<ExpenseSettlementRow> expenseSettlementPartyRows(const Json& head, const std::shared_ptr<const Json>& owner = {});
std::vector<ExpenseSettlementRow> expenseSettlementBookingRows(const Json& party, const std::shared_ptr<const Json>& owner = {});
// A row's lines and links, worded from its booking when it carries one.
QVariantList expenseSettlementRowLines(const ExpenseSettlementRow& row);
QVariantList expenseSettlementRowLinks(const ExpenseSettlementRow& row);
// The summary block of an item: the hero form on the company page (with the booked value when it reads),
// the booked, paid and unpaid lines, whether bills are matched in part (with the unmatched amount), and
// whether deductions split the payment (proved and deductions).
struct ExpenseSettlementSummary {
  Q_GADGET
  QML_VALUE_TYPE(expenseSettlementSummary)
  Q_PROPERTY(bool hero MEMBER hero)
  Q_PROPERTY(bool hasHeroValue MEMBER hasHeroValue)
  Q_PROPERTY(double heroValue MEMBER heroValue)
  Q_PROPERTY(QString booked MEMBER booked)
  Q_PROPERTY(QString paid MEMBER paid)
  Q_PROPERTY(QString unpaidLabel MEMBER unpaidLabel)
  Q_PROPERTY(QString unpaid MEMBER unpaid)
  Q_PROPERTY(bool matching MEMBER matching)
  Q_PROPERTY(QString unmatched MEMBER unmatched)
  Q_PROPERTY(bool split MEMBER split)
  Q_PROPERTY(QString proved MEMBER proved)
  Q_PROPERTY(QString deductions MEMBER deductions)
 public:
  bool hero = false;
  bool hasHeroValue = false;
  double heroValue = 0;
  QString booked, paid, unpaidLabel, unpaid;
  bool matching = false;
  QString unmatched;
  bool split = false;
  QString proved, deductions;
  bool operator==(const ExpenseSettlementSummary&) const = default;
};
ExpenseSettlementSummary expenseSettlementSummary(const Json& item, bool hero);

class ExpenseSettlementScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Level level READ level NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString subjectName READ subjectName NOTIFY frameChanged)
  Q_PROPERTY(QString headName READ headName NOTIFY frameChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY frameChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY answerChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY answerChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY answerChanged)
  Q_PROPERTY(ExpenseSettlementSummary summary READ summary NOTIFY answerChanged)
  // Roles: key, kind, cardTitle, cardEnd, divided, title, tappable, narration, lines, links.
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  // The bar's actions: export (while the answer has its export block) and information (while one is held).
  Q_PROPERTY(KeyedListModelBase* actions READ actions CONSTANT)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool stackedLines READ stackedLines NOTIFY layoutChanged)

 public:
  enum class Level { Company, Head, Party };
  Q_ENUM(Level)
  enum class Phase { Loading, Failed, Unavailable, Ready };
  Q_ENUM(Phase)
  enum class RowKind { HeadRow, PartyRow, BookingRow };
  Q_ENUM(RowKind)

  explicit ExpenseSettlementScreenState(QObject* parent = nullptr);
  ~ExpenseSettlementScreenState() override;

  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  // The page's inputs. Company: listingId, wording, tags (a shared Json), companyGuid, companyName, fromYmd,
  // toYmd, call (a CallRoutePtr or a FinalQuestionApi; none: the cloud). Head: level "head", item (the head
  // map, a shared Json) and the company's inputs; party: level "party", item, headName. The company page
  // starts its read; opening it again reads again only when the company or a date changed.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> read();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void applyPeriodMap(const QVariantMap& period);
  QCoro::Task<void> applyPeriod(FinalDateSelection period);
  Q_INVOKABLE void tapRow(const QString& key);
  Q_INVOKABLE void tapLink(const QString& rowKey, const QString& guid);
  Q_INVOKABLE void triggerAction(const QString& name);
  QCoro::Task<void> openVoucher(QString guid);
  // The export text of the answer held; empty without an export block.
  QString csv() const;

  Level level() const { return level_; }
  QString title() const;
  QString companyName() const { return companyName_; }
  QString subjectName() const { return subjectName_; }
  QString headName() const { return headName_; }
  QString periodText() const;
  FinalDateSelection selection() const;
  const FinalDateSelection& period() const { return period_; }
  Phase phase() const { return phase_; }
  QString messageText() const;
  QString emptyText() const { return emptyText_; }
  ExpenseSettlementSummary summary() const { return summary_; }
  KeyedListModelBase* rows() const;
  KeyedListModelBase* actions() const;
  const std::vector<ExpenseSettlementRow>& rowList() const;
  const Json* answer() const { return answer_.get(); }
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  // 14-point text past 20 points: a money line's label stands above its amount.
  bool stackedLines() const { return 14 * textScale_ > 20; }
  int readCount() const { return int(counter_); }

 Q_SIGNALS:
  void frameChanged();
  void answerChanged();
  void layoutChanged();

 private:
  void rebuild();
  const Json* findBooking(const QString& key) const;

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  CallRoutePtr route_;
  Level level_ = Level::Company;
  QString reportId_, wording_, companyGuid_, companyName_, subjectName_, headName_, inputFrom_, inputTo_;
  std::shared_ptr<const Json> tags_, item_, answer_;
  FinalDateSelection period_;
  bool opened_ = false;
  Phase phase_ = Phase::Loading;
  quint64 counter_ = 0;
  QString emptyText_;
  ExpenseSettlementSummary summary_;
  double textScale_ = 1;
  KeyedListModel<ExpenseSettlementRow>* rows_;
  KeyedListModel<QbBarAction>* actions_;
};
