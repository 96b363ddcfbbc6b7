#pragma once
// The phone's Books vs Portal review of one company, registration and year: the server's reconciliation
// (read strictly, a refusal shown as its sentence), the decisions on file, and three pages: the first page
// (questions card, health card, "Full statement"), one group's list with its search, filters and folded
// runs, and the statement. Remarks are filed on one row or many in one batch, read back and offered for
// undo; filings and undos run one at a time. Every line, count and figure is worked out here in C++ once per
// reply and decisions revision; the list only filters on a keystroke.
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_bvp_row.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_bvp_summary.h"
#include "services/gst/gst_bvp_remarks.h"
#include "services/gst/gst_phone_bvp.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_working_papers.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <qcoro/qcorotask.h>
#include <vector>

class GstWorkingPapers;

// What the screen reaches outside itself for a company: the page opening it gives the program's own, a test
// derives and overrides.
class GstPhoneBooksMatchServices {
 public:
  GstPhoneBooksMatchServices() = default;
  virtual ~GstPhoneBooksMatchServices() = default;
  GstPhoneBooksMatchServices(const GstPhoneBooksMatchServices&) = delete;
  GstPhoneBooksMatchServices& operator=(const GstPhoneBooksMatchServices&) = delete;

  // The year's books-versus-portal reply.
  virtual QCoro::Task<GstPhoneBvp> fetch(QString fy) = 0;
  // Opens the GST ledger questions; completes when they close.
  virtual QCoro::Task<void> ledgerQuestions() = 0;
  // Builds and shares the Excel: empty on success, else the sentence to show.
  virtual QCoro::Task<QString> shareExcel(GstPhoneBvp bvp, QString fy) = 0;
};

using GstPhoneBooksMatchServicesPtr = std::shared_ptr<GstPhoneBooksMatchServices>;

struct GstPhoneBooksMatchInputs {
  QString companyGuid, companyName, recipientGstin, fy;
  QStringList years;
  // None: no reconciliation source, no ledger questions and no Excel.
  GstPhoneBooksMatchServicesPtr services;
  GstWorkingPapers* papers = nullptr;
  std::function<void(QString fy)> onDownloadYear;
  std::function<QDateTime()> now;
  // Whether the member may file remarks; a member without the review right reads the review only.
  bool canReview = true;
};

// One line of the health card.
struct BvpPhoneGroupLine {
  gst_recon::GstBucket bucket = gst_recon::GstBucket::missingInPortal;
  int count = 0;
  int more = 0;
  std::optional<QString> amount;
  bool provisional = false;
};

struct GstPhoneFilingEntry {
  QString reason;
  gst_recon::GstBvpRow row;
  GstReviewStatus status;
};

// What the health card draws of one line, and the share of the bar it takes.
struct GstPhoneGroupLineRow {
  QString key, name, explanation, amount;
  int count = 0, more = 0;
  bool provisional = false, amountGrey = false;
  double share = 0;
};

// One entry of a group list: a run divider or a row card.
struct GstPhoneListItem {
  QString key;
  bool divider = false;
  int run = 0;
  bool folded = false;
  QString dividerText;
  int row = -1;  // index into the reply's rows
  QString supplier, subline, narration, settled, books, portal, stateWords;
  int stateTone = 4;
  QVariantList pills;  // {label, tone, purple}
  bool selected = false;
  bool operator==(const GstPhoneListItem&) const = default;
};

class GstPhoneBooksMatchScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY headerChanged)
  Q_PROPERTY(QString fy READ fy NOTIFY headerChanged)
  Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY headerChanged)
  Q_PROPERTY(bool yearOpenable READ yearOpenable NOTIFY headerChanged)
  Q_PROPERTY(QString title READ title NOTIFY headerChanged)
  Q_PROPERTY(Page page READ page NOTIFY headerChanged)
  Q_PROPERTY(QString bucketKey READ bucketKey NOTIFY headerChanged)
  Q_PROPERTY(bool canLeave READ canLeave NOTIFY headerChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY headerChanged)
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
  Q_PROPERTY(QString refusal READ refusal NOTIFY bodyChanged)
  Q_PROPERTY(bool needsLedgerAnswers READ needsLedgerAnswers NOTIFY bodyChanged)
  Q_PROPERTY(QString blockedSentence READ blockedSentence NOTIFY bodyChanged)
  Q_PROPERTY(QString portalLine READ portalLine NOTIFY bodyChanged)
  Q_PROPERTY(QString taxBasisLabel READ taxBasisLabel NOTIFY bodyChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY figuresChanged)
  Q_PROPERTY(QString statusLine READ statusLine NOTIFY figuresChanged)
  Q_PROPERTY(bool questionsShown READ questionsShown NOTIFY questionsChanged)
  Q_PROPERTY(int questionsTotal READ questionsTotal NOTIFY questionsChanged)
  Q_PROPERTY(int questionsAnswered READ questionsAnswered NOTIFY questionsChanged)
  Q_PROPERTY(int questionsIssues READ questionsIssues NOTIFY questionsChanged)
  Q_PROPERTY(QString questionsMain READ questionsMain NOTIFY questionsChanged)
  Q_PROPERTY(QString questionsFindings READ questionsFindings NOTIFY questionsChanged)
  Q_PROPERTY(bool questionsAllDone READ questionsAllDone NOTIFY questionsChanged)
  Q_PROPERTY(QString atRisk READ atRisk NOTIFY figuresChanged)
  Q_PROPERTY(bool atRiskDanger READ atRiskDanger NOTIFY figuresChanged)
  Q_PROPERTY(QString atRiskLine READ atRiskLine NOTIFY figuresChanged)
  Q_PROPERTY(QString warningRow READ warningRow NOTIFY figuresChanged)
  Q_PROPERTY(QStringList warningsFull READ warningsFull NOTIFY figuresChanged)
  Q_PROPERTY(bool barShown READ barShown NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* groupLines READ groupLinesModel CONSTANT)
  Q_PROPERTY(QString groupExplanation READ groupExplanation NOTIFY groupChanged)
  Q_PROPERTY(QString groupLabel READ groupLabel NOTIFY groupChanged)
  Q_PROPERTY(QString groupFigure READ groupFigure NOTIFY groupChanged)
  Q_PROPERTY(int groupFigureTone READ groupFigureTone NOTIFY groupChanged)
  Q_PROPERTY(bool groupProvisional READ groupProvisional NOTIFY groupChanged)
  Q_PROPERTY(QString groupLine READ groupLine NOTIFY groupChanged)
  Q_PROPERTY(QString groupNote READ groupNote NOTIFY groupChanged)
  Q_PROPERTY(KeyedListModelBase* summary READ summaryModel CONSTANT)
  Q_PROPERTY(bool summaryShown READ summaryShown NOTIFY summaryChanged)
  Q_PROPERTY(QString query READ query NOTIFY listChanged)
  Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY listChanged)
  Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY listChanged)
  Q_PROPERTY(bool monthActive READ monthActive NOTIFY listChanged)
  Q_PROPERTY(QString viewLabel READ viewLabel NOTIFY listChanged)
  Q_PROPERTY(bool viewActive READ viewActive NOTIFY listChanged)
  Q_PROPERTY(QString lineMessage READ lineMessage NOTIFY listChanged)
  Q_PROPERTY(KeyedListModelBase* listItems READ listItemsModel CONSTANT)
  Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY listChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
  Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY listChanged)
  Q_PROPERTY(bool emptyAlarm READ emptyAlarm NOTIFY listChanged)
  Q_PROPERTY(QString emptyAction READ emptyAction NOTIFY listChanged)
  Q_PROPERTY(QString bulkText READ bulkText NOTIFY headerChanged)
  Q_PROPERTY(int bulkSuggestions READ bulkSuggestions NOTIFY headerChanged)
  Q_PROPERTY(bool bulkCanClear READ bulkCanClear NOTIFY headerChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY busyChanged)
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY headerChanged)

 public:
  enum class Page { First, Group, Statement };
  Q_ENUM(Page)
  enum class Body { Loading, Refused, NotDownloaded, Blocked, Loaded };
  Q_ENUM(Body)
  static constexpr int kUndoMs = 6000;
  static constexpr int kPreparingMs = 4000;

  explicit GstPhoneBooksMatchScreenState(QObject* parent = nullptr);
  ~GstPhoneBooksMatchScreenState() override;

  // What the registration screen opens it with; the deps give the fetch, the papers and the share, and
  // `downloadHost` answers downloadYear(fy, page).
  Q_INVOKABLE void open(const QString& companyGuid, const QString& companyName, const QString& recipientGstin,
                        const QString& fy, const QStringList& years, const QVariant& deps, QObject* downloadHost,
                        QObject* page);
  void setInputs(GstPhoneBooksMatchInputs inputs);
  // A test's inputs, before the page opens: open() then keeps them.
  void inject(GstPhoneBooksMatchInputs inputs) {
    injected_ = true;
    setInputs(std::move(inputs));
  }
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();

  // ---- header, pages, back ----
  QString companyName() const { return in_.companyName; }
  QString fy() const { return fy_; }
  QString rangeLabel() const { return gstFyRangeLabel(fy_); }
  QStringList yearsOffered() const { return bvpPhoneYearsOffered(fy_, in_.years); }
  bool yearOpenable() const { return yearsOffered().size() >= 2; }
  QString title() const;
  Page page() const { return statementOpen_ ? Page::Statement : groupOpen_ ? Page::Group : Page::First; }
  gst_recon::GstBucket bucket() const { return bucket_; }
  QString bucketKey() const;
  bool canLeave() const { return selected_.empty() && !groupOpen_ && !statementOpen_; }
  int selectedCount() const { return int(selected_.size()); }
  // The refused leave: the selection first, then the page.
  Q_INVOKABLE void back();
  Q_INVOKABLE void stopSelecting();
  Q_INVOKABLE void pickYear();
  void chooseYear(const QString& fy);
  Q_INVOKABLE void openGroup(const QString& bucketKey);
  void openGroup(gst_recon::GstBucket bucket);
  Q_INVOKABLE void openStatement();
  Q_INVOKABLE void showInfo();
  Q_INVOKABLE void groupInfo();
  // The menu: "ledgers", "excel", "again".
  Q_INVOKABLE void menu(const QString& action);
  Q_INVOKABLE void reload() { launchLoad(); }
  Q_INVOKABLE void answerLedgers();
  Q_INVOKABLE void downloadThisYear();

  // ---- body ----
  Body body() const;
  const std::optional<GstPhoneBvp>& bvp() const { return bvp_; }
  const std::optional<GstReviewSnapshot>& decisions() const { return decisions_; }
  QString decisionsNote() const { return decisionsNote_; }
  QString refusal() const { return bvp_ ? bvp_->refusal : QString(); }
  bool needsLedgerAnswers() const { return bvp_ && bvp_->needsLedgerAnswers(); }
  QString blockedSentence() const;
  QString portalLine() const { return QStringLiteral("Portal ") + in_.recipientGstin; }
  QString taxBasisLabel() const;

  // ---- figures (once per reply and revision) ----
  QString footer() const;
  QString statusLine() const { return statusLine_; }
  bool questionsShown() const;
  int questionsTotal() const;
  int questionsAnswered() const { return questionsTotal() - pendingDecisions(); }
  int questionsIssues() const;
  int pendingDecisions() const;
  QString atRisk() const;
  bool atRiskDanger() const;
  QString atRiskLine() const;
  QString warningRow() const;
  QStringList warningsShort() const { return warnShort_; }
  QStringList warningsFull() const { return warnFull_; }
  Q_INVOKABLE void openWarnings();
  Q_INVOKABLE void openQuestions();
  std::optional<GstReviewRecord> recordOfCase(const GstDecisionCase& c) const;
  // The note sentence behind the case's portal GSTIN and invoice number, from the rows' note evidence.
  std::optional<QString> noteOf(const GstDecisionCase& c) const;
  // The questions card: the ring's "1/3", its main line, the findings line, all answered.
  QString questionsMain() const;
  QString questionsFindings() const;
  bool questionsAllDone() const;
  bool barShown() const;
  const std::vector<BvpPhoneGroupLine>& healthLines() const { return lines_; }
  KeyedListModelBase* groupLinesModel() { return &lineModel_; }
  Q_INVOKABLE QColor groupColor(const QString& bucketKey) const;
  QString groupExplanation() const;
  QString groupLabel() const;
  QString groupFigure() const;
  int groupFigureTone() const;
  bool groupProvisional() const;
  QString groupLine() const;
  QString groupNote() const;
  // Worked out when the statement page first asks, once per reply and revision.
  const std::vector<BvpSummarySection>& summarySections() const;
  bool summaryShown() const { return !summarySections().empty(); }
  // The sections the statement page draws: none while another page is on show.
  KeyedListModelBase* summaryModel() { return &summaryModel_; }
  // A summary button: "group:<bucket>" opens that group, "questions" the questions page.
  Q_INVOKABLE void summaryAction(const QString& action);

  // ---- the group list ----
  QString query() const { return query_; }
  bool searchOpen() const { return searchOpen_; }
  Q_INVOKABLE void setQuery(const QString& text);
  Q_INVOKABLE void toggleSearch();
  QString month() const { return month_; }
  QString monthLabel() const;
  bool monthActive() const { return !month_.isEmpty(); }
  void setMonth(const QString& yyyymm);
  QStringList monthKeys() const;
  Q_INVOKABLE void pickMonth();
  std::optional<GstReviewStatus> statusFilter() const { return statusFilter_; }
  QString viewLabel() const;
  bool viewActive() const { return statusFilter_.has_value(); }
  void setStatusFilter(std::optional<GstReviewStatus> status);
  Q_INVOKABLE void pickView();
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void toggleRun(int run);
  QSet<int> collapsedRuns() const { return collapsed_; }
  QString lineMessage() const { return lineMessage_; }
  // The rows the list shows (folded runs dropped), as indices into the reply's rows.
  const std::vector<int>& visible() const;
  KeyedListModelBase* listItemsModel() { return &itemModel_; }
  // The entries made so far: the first screenful, then a page more each time the list scrolls near its end.
  const std::vector<GstPhoneListItem>& listItems() const { return itemModel_.rows(); }
  // Every entry of the list, dividers included, whether made yet or not.
  int listLength() const { return int(length_); }
  // Makes the next page of entries (the view asks as it scrolls); false when all are made.
  bool showMore();
  static constexpr int kFirstEntries = 12;
  static constexpr int kPageEntries = 40;
  bool emptyShown() const { return emptyShown_; }
  QString emptyTitle() const { return empty_.title; }
  QString emptyBody() const { return empty_.body; }
  bool emptyAlarm() const { return empty_.alarming; }
  QString emptyAction() const { return emptyAction_; }
  Q_INVOKABLE void emptyTapped();
  Q_INVOKABLE void tapRow(int row);
  Q_INVOKABLE void longPressRow(int row);
  Q_INVOKABLE void selectAllShown();
  const std::vector<int>& selected() const { return selected_; }
  GstReviewStatus statusOf(const gst_recon::GstBvpRow& row) const;
  std::optional<GstReviewRecord> recordOf(const gst_recon::GstBvpRow& row) const;
  std::optional<QString> provisionalMonthOf(const gst_recon::GstBvpRow& row) const;

  // ---- decisions ----
  QString bulkText() const;
  int bulkSuggestions() const;
  bool bulkCanClear() const;
  bool busy() const { return busy_; }
  bool readOnly() const { return !in_.canReview; }
  static inline const QString kReadOnly =
      QStringLiteral("You can read this review; filing remarks needs the review right.");
  bool exporting() const { return exporting_; }
  int revision() const { return revision_; }
  Q_INVOKABLE void bulkRemark();
  Q_INVOKABLE void bulkSuggested();
  Q_INVOKABLE void bulkClear();
  // Files the entries in one batch, reads the year back and offers the undo; the outcome sentence, empty
  // when every entry went through.
  QCoro::Task<QString> file(std::vector<GstPhoneFilingEntry> entries);
  QCoro::Task<QString> decide(std::vector<int> rows, std::optional<GstRemark> remark);
  struct UndoRecord {
    std::vector<GstPhoneFilingEntry> before;
    QString fy;
  };
  QCoro::Task<void> undo(UndoRecord record);
  // The offer on show (tests press it).
  bool undoOffered() const { return undo_.has_value(); }
  Q_INVOKABLE void pressUndo();
  QCoro::Task<QString> answerCase(int index, GstReviewStatus status);
  QCoro::Task<std::vector<Json>> historyOf(const gst_recon::GstBvpRow& row);
  QCoro::Task<void> exportExcel();
  QCoro::Task<void> load();
  Q_INVOKABLE void openRow(int row);

 Q_SIGNALS:
  void headerChanged();
  void bodyChanged();
  void figuresChanged();
  void questionsChanged();
  void groupChanged();
  void summaryChanged();
  void listChanged();
  void busyChanged();
  void revisionChanged();
  // A notice for the snack bar (tests read it); `action` "Undo" when the undo is offered.
  void noticed(QString text, QString action);

 protected:
  // The year's reconciliation and its decisions, read and totalled (a failed read is a refusal to show, not
  // a failed page); the first page's figures are made once the reply is the current one.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  class OwnServices;
  // What the current read brought, for its check.
  struct YearRead {
    GstPhoneBvp reply;
    std::optional<GstReviewSnapshot> decisions;
    QString note;
  };
  void launchLoad();
  void rebuildFigures();
  // Everything the first page shows of a reply and its decisions, worked out away from the screen.
  struct Figures;
  static Figures workFigures(const GstPhoneBvp* bvp, const QString& decisionsNote);
  void applyFigures(Figures f);
  void rebuildList();
  void rebuildLines();
  // The statement's sections into the view's model, when the statement is on show.
  void syncSummary();
  // The page moved between the summary, a group and the statement: its header, figures and group follow.
  void viewMoved();
  bool shown(const gst_recon::GstBvpRow& row) const;
  void setBusy(bool busy);
  void setSelected(std::vector<int> rows);
  GstReviewDecision decisionOf(const GstPhoneFilingEntry& entry) const;
  void notice(const QString& text, const QString& action, int ms);
  QCoro::Task<void> waitIdle();
  QCoro::Task<QVariant> openPage(QString id, QVariantMap properties);

  GstPhoneBooksMatchInputs in_;
  bool injected_ = false;
  QPointer<QObject> downloadHost_, page_;
  QString fy_;
  std::optional<YearRead> read_;
  std::optional<GstPhoneBvp> bvp_;
  std::optional<GstReviewSnapshot> decisions_;
  int revision_ = 0;
  QString decisionsNote_;
  std::optional<QDateTime> loadedAt_;
  bool groupOpen_ = false, statementOpen_ = false;
  gst_recon::GstBucket bucket_ = gst_recon::GstBucket::missingInPortal;
  QString query_;
  bool searchOpen_ = false;
  QString month_;
  std::optional<GstReviewStatus> statusFilter_;
  QSet<int> collapsed_{1, 2};
  std::vector<int> selected_;
  bool busy_ = false;
  QString lineMessage_;
  bool exporting_ = false;
  std::optional<UndoRecord> undo_;
  quint64 undoToken_ = 0;

  // Worked out once per reply and revision.
  std::vector<BvpPhoneTileData> tiles_;
  std::vector<BvpPhoneGroupLine> lines_;
  QStringList warnShort_, warnFull_;
  QString statusLine_;
  mutable QHash<QString, QString> notes_;  // gstin|invoice → note sentence
  // By row, worked out when a card or a filter first needs it: -1 not yet.
  mutable std::vector<qint8> statuses_;
  GstReviewStatus statusAt(int row) const;
  mutable std::optional<QStringList> monthKeys_;
  mutable std::optional<std::vector<BvpSummarySection>> summary_;
  mutable bool notesRead_ = false;
  // The list in order, as stretches of the rows that pass the filters: each run of equal list runs with its
  // divider (when it has one) and its rows (none while folded). Entries are made from it a page at a time.
  struct Stretch {
    int run = 0;
    bool divider = false;
    size_t begin = 0, end = 0;  // into *passing_
  };
  std::vector<Stretch> stretches_;
  const std::vector<int>* passing_ = nullptr;
  std::vector<int> filtered_;
  size_t length_ = 0;
  int perRun_[3] = {0, 0, 0};
  mutable std::optional<std::vector<int>> visible_;
  QSet<int> selectedSet_;
  GstPhoneListItem dividerOf(int run) const;
  std::vector<GstPhoneListItem> itemsOf(size_t from, size_t to);
  // Worked out once per reply and revision, when a group first needs them: each group's rows in list order,
  // and each row's card and the lower-case text a search looks through.
  struct Order {
    std::vector<int> rows;
    int perRun[3] = {0, 0, 0};
    std::vector<std::pair<int, size_t>> runs;  // each run of equal list runs: the run and where it ends
  };
  std::map<int, Order> sorted_;
  // Only the cards made so far: a large year makes a few screens of them, not one per row.
  std::unordered_map<int, GstPhoneListItem> cards_;
  mutable std::vector<QString> haystacks_;
  const Order& sortedOf(gst_recon::GstBucket bucket);
  const GstPhoneListItem& cardOf(int row);
  bool emptyShown_ = false;
  struct Empty {
    bool alarming = false;
    QString body, title;
  } empty_;
  QString emptyAction_;
  KeyedListModel<GstPhoneGroupLineRow> lineModel_;
  KeyedListModel<BvpSummarySection> summaryModel_;
  // The group list, paged: it holds the entries made so far and asks the state for more as the view nears
  // its end, so a year of thousands of rows opens with a screenful.
  class PagedItems : public KeyedListModel<GstPhoneListItem> {
   public:
    using KeyedListModel::KeyedListModel;
    GstPhoneBooksMatchScreenState* state = nullptr;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
  };
  PagedItems itemModel_;
};
