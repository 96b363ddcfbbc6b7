#pragma once
// The "Recent activity" card of the phone home screen and, with listMode, its full list: the loaded rows,
// paging, the filter, the automatic advance over the five latest vouchers (every 6 s on the injectable
// clock, only while the app is in front, the card's page is on top, animations are on and nothing is
// opening or loading), swipes, the position dots, the status line and opening a voucher.
#include "kits/home/home_recent_activity_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// A loaded voucher as the card and the list show it; amount, amountLabel and dateWarning are null when absent.
// One voucher as the card and the list show it; also the card's current voucher (all empty for none).
struct HomeActivityShownRow {
  Q_GADGET
  QML_VALUE_TYPE(homeActivityShownRow)
  Q_PROPERTY(QString voucherGuid MEMBER voucherGuid)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QString dateText MEMBER dateText)
  Q_PROPERTY(QVariant amount MEMBER amount)
  Q_PROPERTY(QString amountText MEMBER amountText)
  Q_PROPERTY(QVariant amountLabel MEMBER amountLabel)
  Q_PROPERTY(QVariant dateWarning MEMBER dateWarning)
  Q_PROPERTY(QString categoriesText MEMBER categoriesText)
  Q_PROPERTY(bool startsDate MEMBER startsDate)
 public:
  QString voucherGuid, kind, title, subtitle, dateText;
  QVariant amount;  // none: no amount
  QString amountText;
  QVariant amountLabel, dateWarning;
  QString categoriesText;
  bool startsDate = false;
  bool operator==(const HomeActivityShownRow&) const = default;
};
struct HomeActivityFilter {
  QString key, label;
};

// What the recent activity reaches outside itself; each member's own body is the program's own, a test derives
// and overrides.
class HomeRecentActivityServices {
 public:
  HomeRecentActivityServices() = default;
  virtual ~HomeRecentActivityServices() = default;
  HomeRecentActivityServices(const HomeRecentActivityServices&) = delete;
  HomeRecentActivityServices& operator=(const HomeRecentActivityServices&) = delete;

  // One page of the scope's vouchers; a new API for every read: nothing is kept between them.
  virtual QCoro::Task<HomeActivityPage> loadPage(HomeActivityScope scope, QString category, qint64 offset, qint64 pageSize,
                                                 std::optional<QString> snapshot);
  // Opens the voucher; `stillWanted` answers whether the list it came from is still the one on screen.
  virtual QCoro::Task<void> openVoucher(QString companyGuid, QString companyName, QString voucherGuid,
                                        std::function<bool()> stillWanted, QPointer<QObject> context);
  // Pushes the full list and completes when it closes.
  virtual QCoro::Task<void> openList(HomeActivityScope scope, QString category);
};

using HomeRecentActivityServicesPtr = std::shared_ptr<HomeRecentActivityServices>;

class HomeRecentActivityState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY scopeChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY scopeChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd WRITE setFromYmd NOTIFY scopeChanged)
  Q_PROPERTY(QString toYmd READ toYmd WRITE setToYmd NOTIFY scopeChanged)
  Q_PROPERTY(QString refreshKey READ refreshKey WRITE setRefreshKey NOTIFY scopeChanged)
  Q_PROPERTY(bool listMode READ listMode WRITE setListMode NOTIFY inputsChanged)
  Q_PROPERTY(QString initialCategory READ initialCategory WRITE setInitialCategory NOTIFY inputsChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
  Q_PROPERTY(bool appActive READ appActive WRITE setAppActive NOTIFY inputsChanged)
  // The card's item: a tick changes nothing while another page covers the page holding it.
  Q_PROPERTY(QObject* item READ item WRITE setItem NOTIFY inputsChanged)

  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY rowsChanged)
  Q_PROPERTY(int index READ index NOTIFY rowsChanged)
  Q_PROPERTY(HomeActivityShownRow current READ current NOTIFY rowsChanged)
  Q_PROPERTY(QString category READ category NOTIFY rowsChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
  Q_PROPERTY(bool autoPlay READ autoPlay NOTIFY playChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY statusChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY rowsChanged)
  Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY playChanged)
  Q_PROPERTY(bool canNext READ canNext NOTIFY playChanged)
  Q_PROPERTY(bool canAutoPlay READ canAutoPlay NOTIFY playChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY rowsChanged)
  Q_PROPERTY(int dotsFirst READ dotsFirst NOTIFY playChanged)
  Q_PROPERTY(int dotsCount READ dotsCount NOTIFY playChanged)
  Q_PROPERTY(QString syncedText READ syncedText NOTIFY statusChanged)
  Q_PROPERTY(QString windowText READ windowText NOTIFY scopeChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY statusChanged)
  // What the status line shows; statusText the sentence, with "Retry" when failed.
  Q_PROPERTY(StatusKind statusKind READ statusKind NOTIFY statusChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY statusChanged)
  Q_PROPERTY(KeyedListModelBase* filters READ filters CONSTANT)

 public:
  // No status line, the read running, no voucher in the period, or the read failed (or the books are
  // unavailable).
  enum class StatusKind { NoStatus, Reading, NoVouchers, ReadFailed };
  Q_ENUM(StatusKind)

  static constexpr int kAdvanceMs = 6000;
  static constexpr int kSnackMs = 4000;
  static constexpr int kCardPage = 5;
  static constexpr int kListPage = 30;
  static constexpr double kSwipeDistance = 40;
  static constexpr double kSwipeVelocity = 50;
  static inline const QString kStaleMessage = QStringLiteral("Books changed. Recent activity refreshed.");
  static inline const QString kOpenFailed = QStringLiteral("Voucher could not be opened. Please try again.");
  static inline const QString kDefaultInfo = QStringLiteral(
      "Vouchers in the selected period, newest voucher date first. This is not the order in which entries were "
      "created in Tally.");

  explicit HomeRecentActivityState(QObject* parent = nullptr);
  ~HomeRecentActivityState() override;

  // The program's own roads are the services' own members; tests and hosts may derive and replace them.
  void setServices(HomeRecentActivityServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void select(const QString& key);
  Q_INVOKABLE void step(int delta);
  Q_INVOKABLE void dragStart();
  Q_INVOKABLE void dragUpdate(double dx);
  Q_INVOKABLE void dragEnd(double velocity);
  Q_INVOKABLE void toggleAutoPlay();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void viewAll();
  Q_INVOKABLE void open(int row);
  // Whether the row starts a new date in the full list.
  Q_INVOKABLE bool startsDate(int row) const;

  // Appends a page that arrived for the current read; FormatError "Repeated activity page" when it holds a
  // voucher already loaded (nothing changes then).
  void acceptPage(HomeActivityPage page, bool advance);

  static QString dateText(const QString& ymd);
  static QString syncText(const QString& isoTime);
  // The first row the dots stand for, and how many there are.
  static std::pair<int, int> positionDots(int index, int count);

  HomeActivityScope scope() const { return scope_; }
  QString companyGuid() const { return scope_.companyGuid; }
  QString companyName() const { return scope_.companyName; }
  QString fromYmd() const { return scope_.fromYmd; }
  QString toYmd() const { return scope_.toYmd; }
  QString refreshKey() const { return scope_.refreshKey; }
  void setCompanyGuid(const QString& v) { setScopeField(&HomeActivityScope::companyGuid, v); }
  void setCompanyName(const QString& v) { setScopeField(&HomeActivityScope::companyName, v); }
  void setFromYmd(const QString& v) { setScopeField(&HomeActivityScope::fromYmd, v); }
  void setToYmd(const QString& v) { setScopeField(&HomeActivityScope::toYmd, v); }
  void setRefreshKey(const QString& v) { setScopeField(&HomeActivityScope::refreshKey, v); }
  void setScope(const HomeActivityScope& scope);
  bool listMode() const { return listMode_; }
  void setListMode(bool v);
  QString initialCategory() const { return initialCategory_; }
  void setInitialCategory(const QString& v);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool v);
  bool appActive() const { return appActive_; }
  void setAppActive(bool v);
  QObject* item() const { return item_; }
  void setItem(QObject* v);

  const QList<HomeActivityRow>& rowList() const { return rows_; }
  KeyedListModelBase* rows() const { return shown_; }
  const std::vector<HomeActivityShownRow>& shownRows() const { return shown_->rows(); }
  int count() const { return int(rows_.size()); }
  int index() const { return index_; }
  HomeActivityShownRow current() const;
  QString category() const { return category_; }
  bool loading() const { return loading_; }
  bool failed() const { return error_; }
  bool autoPlay() const { return autoPlay_; }
  bool opening() const { return opening_; }
  bool hasMore() const { return page_ && page_->hasMore; }
  bool canPrevious() const { return index_ >= 1; }
  bool canNext() const { return index_ + 1 < count() || hasMore(); }
  bool canAutoPlay() const { return !reduceMotion_ && count() >= 2 && !loading_; }
  bool canLoadMore() const { return !loading_ && !error_ && hasMore(); }
  int dotsFirst() const { return positionDots(index_, count()).first; }
  int dotsCount() const { return positionDots(index_, count()).second; }
  QString syncedText() const;
  QString windowText() const;
  QString infoText() const { return page_ ? page_->info : kDefaultInfo; }
  StatusKind statusKind() const;
  QString statusText() const;
  QString snackText() const { return snack_; }
  KeyedListModelBase* filters() const { return filters_; }
  bool timerRunning() const { return timer_ != 0; }

 Q_SIGNALS:
  void scopeChanged();
  void inputsChanged();
  void changed();
  // The loaded rows and the one shown.
  void rowsChanged();
  // Moving through the rows: the arrows, the dots and auto-play.
  void playChanged();
  // The read and the lines about it.
  void statusChanged();

 private:
  void setScopeField(QString HomeActivityScope::*field, const QString& v);
  void load(bool advance = false, bool more = false);
  QCoro::Task<void> runLoad(quint64 token, HomeActivityScope scope, QString category, std::optional<HomeActivityPage> page,
                            bool advance, bool more);
  void armAuto();
  void advanceAfterSleep(quint64 id);
  bool tickAllowed() const;
  void showSnack(const QString& text);
  bool coveredByAnotherPage() const;
  void syncRows();
  HomeActivityShownRow shownRow(qsizetype i) const;

  HomeActivityScope scope_;
  bool listMode_ = false;
  QString initialCategory_ = QStringLiteral("all");
  bool reduceMotion_ = false;
  bool appActive_ = true;
  QPointer<QObject> item_;
  bool started_ = false;

  QList<HomeActivityRow> rows_;
  KeyedListModel<HomeActivityShownRow>* shown_;
  KeyedListModel<HomeActivityFilter>* filters_;
  QSet<QString> loadedGuids_;
  std::optional<HomeActivityPage> page_;
  QString category_ = QStringLiteral("all");
  quint64 token_ = 0;  // 0: no read is wanted
  quint64 tokens_ = 0;
  quint64 timer_ = 0;  // 0: no timer
  quint64 timers_ = 0;
  quint64 snackId_ = 0;
  int index_ = 0;
  double drag_ = 0;
  bool loading_ = false;
  bool error_ = false;
  bool autoPlay_ = true;
  bool opening_ = false;
  QString snack_;

  HomeRecentActivityServicesPtr services_ = std::make_shared<HomeRecentActivityServices>();
  NotifyGroups groups_{&HomeRecentActivityState::rowsChanged, &HomeRecentActivityState::playChanged,
                       &HomeRecentActivityState::statusChanged};
};
