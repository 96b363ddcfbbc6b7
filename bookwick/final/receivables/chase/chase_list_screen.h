#pragma once
// "Who needs a follow-up?": the chase list for one company as on one date. It reads the collection priority
// answer, checks the whole of it, shows the Call-today answer over the follow-up list in tabs (Late, Due
// now, Not due, Check terms, Stuck, Small leftovers) with search and paging, and one customer's chase detail
// in place of the list. With `preview` it is a card inside another screen (`pencil`: the compact one), whose
// rows open the full list. Rows by ledger, section rows and the card are worked out once per reply.
#include "core/call_route.h"
#include "core/json.h"
#include "final/receivables/chase/chase_answer.h"
#include "final/receivables/chase/chase_answer_card.h"
#include "final/receivables/chase/customer_chase_detail.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class ShareSheet;

// What the list reaches outside itself; each member's own body is the program's own, a test derives and
// overrides.
class ChaseListServices {
 public:
  ChaseListServices() = default;
  virtual ~ChaseListServices() = default;
  ChaseListServices(const ChaseListServices&) = delete;
  ChaseListServices& operator=(const ChaseListServices&) = delete;

  // The as-on picker from the current day, the from date the earliest; the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString asOn, QString earliest);
  virtual void open(QString id, QVariantMap properties);  // pushes a page
  virtual void close();                                   // closes this page

  ShareSheet* shareSheet = nullptr;  // null: the system's
  ChaseDetailServicesPtr detail = std::make_shared<ChaseDetailServices>();
};

using ChaseListServicesPtr = std::shared_ptr<ChaseListServices>;

// The chase views' colours by tone name ("overdue", "dueNow", "notDue", "neutral", "muted") in either theme.
class ChaseTones : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  using QObject::QObject;
  Q_INVOKABLE QColor colour(const QString& tone, bool dark) const;
};

// The head of the list under a tab: its title with the count, the amount, the tone of its mark, whether it
// is the late section, and its note.
struct ChaseListHead {
  Q_GADGET
  QML_VALUE_TYPE(chaseListHead)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString tone MEMBER tone)
  Q_PROPERTY(bool late MEMBER late)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString title, amount, tone;
  bool late = false;
  QString note;
  bool operator==(const ChaseListHead&) const = default;
};

class ChaseListState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY answered)
  Q_PROPERTY(bool preview READ preview NOTIFY framed)
  Q_PROPERTY(bool pencil READ pencil NOTIFY framed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY framed)
  Q_PROPERTY(QString asOn READ asOn NOTIFY framed)
  Q_PROPERTY(QString loadingLine READ loadingLine NOTIFY framed)
  Q_PROPERTY(bool backShown READ backShown NOTIFY answered)
  Q_PROPERTY(QString backTip READ backTip NOTIFY framed)
  Q_PROPERTY(bool infoShown READ infoShown NOTIFY answered)
  Q_PROPERTY(ChaseAnswerView answer READ answer NOTIFY answered)
  Q_PROPERTY(KeyedListModelBase* tabs READ tabModel CONSTANT)
  Q_PROPERTY(ChaseListHead head READ head NOTIFY listed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search NOTIFY listed)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY listed)
  Q_PROPERTY(QString moreText READ moreText NOTIFY listed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY listed)
  Q_PROPERTY(QString missingName READ missingName NOTIFY answered)
  Q_PROPERTY(QString missingBack READ missingBack NOTIFY framed)
  Q_PROPERTY(ChaseDetailState* detail READ detail NOTIFY detailChanged)
  Q_PROPERTY(QString previewHeader READ previewHeader NOTIFY answered)
  Q_PROPERTY(KeyedListModelBase* previewRows READ previewRows CONSTANT)
  Q_PROPERTY(QString stuckLine READ stuckLine NOTIFY answered)
  Q_PROPERTY(QString showingLine READ showingLine NOTIFY listed)
  Q_PROPERTY(bool previewMore READ previewMore NOTIFY listed)

 public:
  enum class Phase { Loading, Failed, List, Detail, Missing };
  Q_ENUM(Phase)
  // A row's "kind": a row of the answer's section, or a customer of the other tabs.
  enum RowKind { AnswerRow, CustomerRow };
  Q_ENUM(RowKind)

  explicit ChaseListState(QObject* parent = nullptr);
  ~ChaseListState() override;
  void setServices(ChaseListServicesPtr s) { services_ = std::move(s); }

  // companyGuid, companyName, fromDate / fromYmd, asOn / toYmd, rpc / call / api, ledgerGuid, stuck,
  // preview, pencil, fromCustomer, onOverdueHistory. Reads again for another company or dates only.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(const QVariantMap& properties, CallRoutePtr rpc);
  Q_INVOKABLE void close();
  QCoro::Task<void> load() { return reload(); }

  Q_INVOKABLE void pickTab(const QString& section, bool small = false, bool stuck = false, bool terms = false);
  Q_INVOKABLE void pickTabKey(const QString& key);
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openRow(const QString& ledgerGuid);
  Q_INVOKABLE void backToList();
  // The system's back: true when the screen took it (the detail or missing view returns to the list).
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void chooseAsOn();
  QCoro::Task<void> applyAsOn(std::optional<QString> picked);
  Q_INVOKABLE void showInfo();
  Q_INVOKABLE void remind();
  QCoro::Task<void> remindNow();
  Q_INVOKABLE void showStuck() { pickTab(section_, false, true, false); }
  Q_INVOKABLE void showLate() { pickTab(QStringLiteral("late")); }
  Q_INVOKABLE void openPaidOut();
  // The previews: the full list on a customer (or the Stuck tab, or as it opens), and ten rows more.
  Q_INVOKABLE void openFull(const QString& ledgerGuid = {}, bool stuck = false);
  Q_INVOKABLE void previewLoadMore();
  Q_INVOKABLE void openCountingFor(const QString& ledgerGuid);
  Q_INVOKABLE QColor colour(const QString& tone, bool dark) const;

  Phase phase() const;
  bool preview() const { return preview_; }
  bool pencil() const { return pencil_; }
  QString companyName() const { return companyName_; }
  QString asOn() const { return asOn_; }
  QString loadingLine() const { return QStringLiteral("Reading the books for %1…").arg(companyName_); }
  bool backShown() const;
  QString backTip() const { return fromCustomer_ ? QStringLiteral("Back") : QStringLiteral("Back to chase list"); }
  bool infoShown() const { return reply_ && status() != Status::Loading; }
  ChaseAnswerView answer() const { return card_; }
  QVariantList tabs() const;
  KeyedListModelBase* tabModel() const { return tabs_; }
  ChaseListHead head() const;
  KeyedListModelBase* rows() const { return rows_; }
  QString search() const { return search_; }
  QString emptyLine() const;
  QString moreText() const;
  QString countLine() const;
  QString missingName() const { return missingName_.value_or(QString()); }
  QString missingBack() const { return fromCustomer_ ? QStringLiteral("Back") : QStringLiteral("Back to follow-up list"); }
  ChaseDetailState* detail() const { return detail_; }
  QString previewHeader() const;
  KeyedListModelBase* previewRows() const { return previewRows_; }
  QString stuckLine() const;
  QString showingLine() const;
  bool previewMore() const;
  QStringList rulesParagraphs() const;

  const std::optional<Json>& reply() const { return reply_; }
  const chase::CallToday& call() const { return call_; }
  QString section() const { return section_; }
  int visible() const { return visible_; }
  std::optional<chase::Bucket> keptBucket() const { return keptBucket_; }
  QString selectedLedger() const { return selectedLedger_.value_or(QString()); }
  const std::vector<const Json*>& tabRows() const { return tabRows_; }
  const std::vector<const Json*>& matchingRows() const { return matching_; }

 Q_SIGNALS:
  void framed();
  void answered();
  void listed();
  void detailChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return started_ && rpc_ != nullptr; }
  void statusSettled() override;

 private:
  enum class Tab { section, terms, stuck, small };
  Tab tab() const;
  void relist();
  void remakeDetail();
  void showList();
  QVariantMap previewRow(const Json& row, bool first) const;

  ChaseListServicesPtr services_ = std::make_shared<ChaseListServices>();
  CallRoutePtr rpc_, givenRpc_;
  QString companyGuid_, companyName_, fromDate_, asOn_, inputAsOn_, inputFrom_, ledgerArg_;
  bool started_ = false, preview_ = false, pencil_ = false, fromCustomer_ = false;
  bool ledgerArgUsed_ = false, userPicked_ = false;
  bool terms_ = false, stuck_ = false, small_ = false;
  QString section_ = QStringLiteral("late");
  int visible_ = 5;
  QString search_;
  std::optional<Json> reply_;
  Json pendingReply_;  // the read's reply, moved in whole rather than copied
  chase::RowIndex index_;
  chase::CallToday call_;
  ChaseAnswerView card_;
  std::optional<Json> selected_;
  std::optional<QString> selectedLedger_, missingName_, noted_;
  std::optional<chase::Bucket> keptBucket_;
  std::function<void()> onOverdueHistory_;
  ChaseDetailState* detail_ = nullptr;
  KeyedListModel<ChaseLine>* rows_;
  KeyedListModel<ChaseLine>* previewRows_;
  KeyedListModel<ChaseLine>* tabs_;
  // Worked out once per reply, tab or search.
  std::vector<const Json*> tabRows_, matching_;
  int sectionCounts_[3] = {0, 0, 0};  // the three sections' rows, counted once per reply
  void countSections();
  std::vector<const Json*> rowsOfTab() const;
  void changed();  // every group at once
};
