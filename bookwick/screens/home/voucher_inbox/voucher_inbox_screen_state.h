#pragma once
// The "Mobile vouchers" page: the selected company's phone vouchers from the local inbox, fetched from the
// cloud, written into Tally after a check that Tally has the company open, a voucher taken over from
// another PC, and the new masters the vouchers ask for. Every text, count and colour is made here.
#include "screens/home/voucher_inbox/voucher_inbox_services.h"
#include "screens/home/voucher_inbox/voucher_inbox_texts.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One row of the voucher list.
struct InboxListRow {
  QString remoteId;
  QString party;
  QString line2;
  QString amount;
  QString statusLabel;
  QColor dot;
  QColor ink;
  bool selected = false;
  bool spinning = false;
  bool operator==(const InboxListRow&) const = default;
};

// The voucher list as the view sees it: the shown views by their place in the page's order. A row's texts
// are built when the view first asks for them and kept until the views are worked out again; a filter
// removes and inserts only the rows it hides and shows, and a selection touches only its two rows.
class InboxListModel : public KeyedListModelBase {
 public:
  // A shown view's texts, given its place in the views.
  using Texts = std::function<InboxListRow(int view)>;
  enum Role { remoteId = Qt::UserRole, party, line2, amount, statusLabel, dot, ink, selected, spinning };

  InboxListModel(Texts texts, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The views shown, ascending. `viewIds` (each view's remoteId) when the views were worked out anew: the
  // rows that stay are matched by remoteId and read again.
  void show(std::vector<int> shown, std::optional<std::vector<QString>> viewIds = std::nullopt);
  // The selected and the spinning view, -1 for none.
  void mark(int selectedView, int spinningView);

 private:
  void apply(std::vector<int> shown, std::optional<std::vector<QString>> viewIds);
  void touch(int view, int role);

  Texts texts_;
  std::vector<QString> ids_;                         // by view
  mutable std::vector<std::optional<InboxListRow>> cache_;  // by view, built on demand
  std::vector<int> shown_;                           // row -> view
  std::vector<int> rowOf_;                           // view -> row, -1 when hidden
  int selected_ = -1;
  int spinning_ = -1;
};

// One tab of the filter bar.
struct InboxFilterTab {
  QString key;
  QString label;
  int count = 0;
  QColor ink;
  bool operator==(const InboxFilterTab&) const = default;
};

// One voucher's card in the new-masters section; `masters` its masters, each a map.
struct InboxMasterCard {
  QString remoteId;
  QString title;
  QString status;
  bool button = false;
  bool creating = false;
  QString buttonLabel;
  bool buttonEnabled = false;
  QVariantList masters;
  QColor ink;
  bool operator==(const InboxMasterCard&) const = default;
};

// One voucher as the detail pane and the sheet show it: status pill, title, callout, facts ([{label, value}]),
// items ([{name, qty, rate, amount}]), lines ([{name, note, debit, credit}]), totals and narration. `shown` is
// false when no voucher is picked.
struct InboxDetailView {
  Q_GADGET
  QML_VALUE_TYPE(inboxDetailView)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString remoteId MEMBER remoteId)
  Q_PROPERTY(QString pill MEMBER pill)
  Q_PROPERTY(QColor pillBg MEMBER pillBg)
  Q_PROPERTY(QColor pillInk MEMBER pillInk)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString partyLine MEMBER partyLine)
  Q_PROPERTY(bool noNumber MEMBER noNumber)
  Q_PROPERTY(QString total MEMBER total)
  Q_PROPERTY(QString calloutIcon MEMBER calloutIcon)
  Q_PROPERTY(QString calloutTitle MEMBER calloutTitle)
  Q_PROPERTY(QString calloutText MEMBER calloutText)
  Q_PROPERTY(QString calloutTallyLine MEMBER calloutTallyLine)
  Q_PROPERTY(QColor calloutBg MEMBER calloutBg)
  Q_PROPERTY(QColor calloutInk MEMBER calloutInk)
  Q_PROPERTY(bool takeOver MEMBER takeOver)
  Q_PROPERTY(bool takeOverEnabled MEMBER takeOverEnabled)
  Q_PROPERTY(QVariantList facts MEMBER facts)
  Q_PROPERTY(QVariantList items MEMBER items)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QString debitTotal MEMBER debitTotal)
  Q_PROPERTY(QString creditTotal MEMBER creditTotal)
  Q_PROPERTY(QString imbalance MEMBER imbalance)
  Q_PROPERTY(QString narration MEMBER narration)

 public:
  bool shown = false;
  QString remoteId;
  QString pill;
  QColor pillBg;
  QColor pillInk;
  QString title;
  QString partyLine;
  bool noNumber = false;
  QString total;
  QString calloutIcon;
  QString calloutTitle;
  QString calloutText;
  QString calloutTallyLine;
  QColor calloutBg;
  QColor calloutInk;
  bool takeOver = false;
  bool takeOverEnabled = false;
  QVariantList facts;
  QVariantList items;
  QVariantList lines;
  QString debitTotal;
  QString creditTotal;
  QString imbalance;
  QString narration;
  bool operator==(const InboxDetailView&) const = default;
};

class MobileVoucherInboxScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool busyLoading READ busyLoading NOTIFY activityChanged)
  Q_PROPERTY(bool fetching READ fetching NOTIFY activityChanged)
  Q_PROPERTY(bool writing READ writing NOTIFY activityChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY headerChanged)
  Q_PROPERTY(QString namesNote READ namesNote NOTIFY headerChanged)
  Q_PROPERTY(bool showMasters READ showMasters WRITE setShowMasters NOTIFY layoutChanged)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY layoutChanged)
  Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY layoutChanged)
  Q_PROPERTY(QString fetchLabel READ fetchLabel NOTIFY activityChanged)
  Q_PROPERTY(bool fetchEnabled READ fetchEnabled NOTIFY activityChanged)
  Q_PROPERTY(QString writeLabel READ writeLabel NOTIFY activityChanged)
  Q_PROPERTY(bool canWrite READ canWrite NOTIFY activityChanged)
  Q_PROPERTY(int toWrite READ toWrite NOTIFY activityChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY activityChanged)
  Q_PROPERTY(double progressValue READ progressValue NOTIFY activityChanged)
  // Roles: key, label, count, ink.
  Q_PROPERTY(KeyedListModelBase* filterTabs READ filterTabs CONSTANT)
  Q_PROPERTY(QString vouchersTab READ vouchersTab NOTIFY headerChanged)
  Q_PROPERTY(QString mastersTab READ mastersTab NOTIFY headerChanged)
  Q_PROPERTY(QColor mastersTabInk READ mastersTabInk NOTIFY headerChanged)
  Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY listChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
  Q_PROPERTY(QString detailEmptyTitle READ detailEmptyTitle NOTIFY listChanged)
  Q_PROPERTY(InboxDetailView detail READ detail NOTIFY detailChanged)
  Q_PROPERTY(InboxDetailView sheetDetail READ sheetDetail NOTIFY sheetChanged)
  // Roles: remoteId, title, status, button, creating, buttonLabel, buttonEnabled, masters, ink.
  Q_PROPERTY(KeyedListModelBase* masterCards READ masterCards CONSTANT)

 public:
  explicit MobileVoucherInboxScreenState(QObject* parent = nullptr);
  ~MobileVoucherInboxScreenState() override;

  void setServices(VoucherInboxServicesPtr services) { services_ = std::move(services); }

  KeyedListModelBase* rows() const { return rows_; }
  // Only the first read of the list hides it: a later one reads over the list shown.
  bool busyLoading() const { return !settledOnce(); }
  bool fetching() const { return fetching_; }
  bool writing() const { return writing_; }
  QString subtitle() const;
  QString notice() const { return notice_.value_or(QString()); }
  QString namesNote() const;
  bool showMasters() const { return showMasters_; }
  void setShowMasters(bool on);
  int filter() const { return int(filter_); }
  void setFilter(int f);
  bool wide() const { return wide_; }
  void setWide(bool wide);
  QString fetchLabel() const { return fetching_ ? QStringLiteral("Fetching…") : QStringLiteral("Fetch new"); }
  bool fetchEnabled() const { return !fetching_ && !writing_ && companyGuid_.has_value(); }
  QString writeLabel() const;
  bool canWrite() const { return !fetching_ && !writing_ && toWrite() > 0; }
  int toWrite() const;
  QString progressText() const;
  double progressValue() const;
  KeyedListModelBase* filterTabs() const { return filterTabs_; }
  QString vouchersTab() const { return QString::number(rowsData_.size()); }
  QString mastersTab() const;
  QColor mastersTabInk() const;
  bool listEmpty() const { return shownCount_ == 0; }
  QString emptyTitle() const;
  QString emptyText() const;
  QString detailEmptyTitle() const;
  InboxDetailView detail() const;
  InboxDetailView sheetDetail() const { return sheetDetail_; }
  KeyedListModelBase* masterCards() const { return masterCards_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void fetchNew();
  Q_INVOKABLE void writeAll();
  Q_INVOKABLE void select(const QString& remoteId);
  // On a narrow window a tap opens the sheet with this voucher.
  Q_INVOKABLE void openSheet(const QString& remoteId);
  Q_INVOKABLE void takeOver(const QString& remoteId);
  Q_INVOKABLE void createNow(const QString& remoteId);
  Q_INVOKABLE void copyReference(const QString& remoteId);

  // The flows, public so tests await them.
  QCoro::Task<void> init();
  QCoro::Task<void> reloadList();
  QCoro::Task<void> checkCloud(bool silent);
  QCoro::Task<void> onFetch();
  QCoro::Task<void> onWriteAll();
  QCoro::Task<void> onTakeOver(QString remoteId);
  QCoro::Task<void> onCreateNow(QString remoteId);

  // The views as the list orders them, and the filtered ones.
  const std::vector<voucher_inbox::InboxVoucherView>& views() const { return views_; }
  std::vector<voucher_inbox::InboxVoucherView> filtered() const;

 Q_SIGNALS:
  // Something on the page moved: the groups below are told what of it.
  void changed();
  // Loading, fetching and writing, and the buttons and progress that follow them.
  void activityChanged();
  // The subtitle, the notes and the section tabs.
  void headerChanged();
  // The section shown, the filter and the window's width.
  void layoutChanged();
  // Whether the list is empty, and its texts then.
  void listChanged();
  void sheetChanged();
  void sheetRequested();
  void copied(const QString& text);
  void detailChanged();

 protected:
  // The list's read: the selected company's vouchers, its new masters and its name. The companies' names
  // the vouchers carry are a part of their own, read after the list.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT activityChanged(); }
  QCoro::Task<Json> fetchSection(ScreenSection*) override;
  bool acceptSectionReply(ScreenSection*, Json& reply) override;

 private:
  struct Allow {
    std::optional<std::set<QString>> allow;
  };
  struct ListRead {
    std::optional<QString> guid, name;
    std::vector<voucher_inbox::LocalInboxVoucher> rows;
    std::vector<voucher_inbox::InboxNewMaster> masters;
  };
  InboxOps& ops();
  QCoro::Task<std::optional<Allow>> preflight(QString companyGuid, std::optional<voucher_inbox::InboxVoucherView> only);
  // Ends an action whose service raised instead of answering: busy cleared, the list kept, the error shown.
  void endWithError(const std::exception& e);
  // Starts and awaits a job, then reads the list again; gives the job's result while the page is still shown.
  // A failure of either ends with its sentence (endWithError) and gives none, as does a page that went away.
  template <typename T, typename Start>
  static QCoro::Task<std::optional<T>> settleJob(QPointer<MobileVoucherInboxScreenState> self, Start start);
  // preflight, a failure of it ending with its sentence; none also once the page is gone.
  static QCoro::Task<std::optional<Allow>> checkedPreflight(QPointer<MobileVoucherInboxScreenState> self,
                                                            QString companyGuid,
                                                            std::optional<voucher_inbox::InboxVoucherView> only);
  void recompute();
  void restate();
  // Places in the order the list shows: by state, then as stored (`stored` each one's place in the store,
  // or their own places).
  static std::vector<int> orderOf(const std::vector<voucher_inbox::InboxStatus>& states, const std::vector<int>* stored);
  void refreshList();
  // The filter tabs and the master cards as the state now reads.
  void refreshRowLists();
  std::vector<InboxFilterTab> filterTabRows() const;
  std::vector<InboxMasterCard> masterCardRows() const;
  void markRows();
  InboxListRow listRowOf(int view) const;
  void snack(const QString& text, bool error);
  const voucher_inbox::InboxVoucherView* selectedView() const;
  const voucher_inbox::InboxVoucherView* viewOf(const QString& remoteId) const;
  InboxDetailView detailOf(const voucher_inbox::InboxVoucherView& v, bool takeOverEnabled) const;

  VoucherInboxServicesPtr services_ = std::make_shared<VoucherInboxServices>();
  InboxOpsPtr ops_;
  QMetaObject::Connection companyListener_;
  std::optional<QString> email_;
  std::optional<QString> thisPc_;
  std::optional<QString> companyGuid_;
  std::optional<QString> companyName_;
  std::optional<ListRead> listRead_;
  QStringList namesDue_;  // the companies the accepted list names, whose names are read next
  std::optional<voucher_queue::InboxNameBook> namesRead_;
  ScreenSection* namesPart_ = addSection(SectionKind::Aside);
  std::vector<voucher_inbox::LocalInboxVoucher> rowsData_;
  voucher_queue::InboxNameBook names_;
  bool fetching_ = false;
  bool writing_ = false;
  std::optional<voucher_inbox::WriteProgress> progress_;
  std::optional<QString> notice_;
  std::optional<QDateTime> lastChecked_;
  voucher_inbox_page::Filter filter_ = voucher_inbox_page::Filter::all;
  std::optional<QString> selectedRemoteId_;
  bool showMasters_ = false;
  std::vector<voucher_inbox::InboxNewMaster> masters_;
  std::optional<QString> creatingFor_;
  bool wide_ = true;
  InboxDetailView sheetDetail_;
  std::optional<QString> sheetRemoteId_;
  // Worked out once per reload, not on every read.
  std::vector<voucher_inbox::InboxVoucherView> views_;
  voucher_inbox_page::StatusTally tally_;
  std::vector<int> viewRow_;  // each view's place in rowsData_
  bool viewsFresh_ = false;  // the list has not yet seen the views worked out last
  int shownCount_ = 0;
  InboxListModel* rows_;
  // `detail` keeps its own signal: a selection tells only it.
  NotifyGroups groups_{&MobileVoucherInboxScreenState::activityChanged, &MobileVoucherInboxScreenState::headerChanged,
                       &MobileVoucherInboxScreenState::layoutChanged, &MobileVoucherInboxScreenState::listChanged,
                       &MobileVoucherInboxScreenState::sheetChanged};
  KeyedListModel<InboxFilterTab>* filterTabs_;
  KeyedListModel<InboxMasterCard>* masterCards_;
};
