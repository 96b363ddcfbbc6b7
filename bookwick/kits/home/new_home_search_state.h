#pragma once
// The home search's state: the typed text and when it is searched (250 ms after the last change, at once on
// the search key, never during a composition), the first page of all seven categories, one category's next
// pages, a refresh over shown results, and the example labels. Every reply carries the request number and
// the books it was asked for and is applied only while still wanted; nothing of a failure is shown but the
// fact of it.
#include "core/call_route.h"
#include "final_records/final_home_search.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

// The rows of one shown category. Records are shared and never change once shown; a merged page makes a new
// record over the same append-only store, so merging costs the page and not the rows already shown.
class HomeSearchCategory {
 public:
  // A category's first page as checked.
  explicit HomeSearchCategory(FinalHomeSearchSection first);
  // The shown category followed by a further page of the same category.
  HomeSearchCategory(const HomeSearchCategory& shown, const FinalHomeSearchSection& page);

  const QString& key() const { return key_; }
  std::optional<qint64> total() const { return total_; }
  qint64 nextCount() const { return nextCount_; }
  bool hasMore() const { return hasMore_; }
  std::optional<qint64> nextOffset() const { return nextOffset_; }
  const std::optional<QString>& unavailableReason() const { return unavailableReason_; }
  qsizetype rowCount() const { return count_; }
  const FinalHomeSearchRow& row(qsizetype i) const { return store_->rows[size_t(i)]; }
  bool holdsGuid(const QString& entityGuid) const;

 private:
  struct Store {
    std::vector<FinalHomeSearchRow> rows;
    QSet<QString> guids;
  };
  QString key_;
  std::optional<qint64> total_;
  qint64 nextCount_ = 0;
  bool hasMore_ = false;
  std::optional<qint64> nextOffset_;
  std::optional<QString> unavailableReason_;
  std::shared_ptr<Store> store_;
  qsizetype count_ = 0;
};

using HomeSearchCategoryPtr = std::shared_ptr<const HomeSearchCategory>;

// What the view shows: the categories in reply order and the reply's snapshot and hints.
struct HomeSearchShown {
  QList<HomeSearchCategoryPtr> categories;
  QString snapshot;
  std::optional<QString> periodHint;
  std::optional<QString> textHint;
};

// The search's two cloud calls, through `route` (none: the shared cloud client). A test derives.
class NewHomeSearchServices {
 public:
  explicit NewHomeSearchServices(CallRoutePtr route = nullptr) : route_(std::move(route)) {}
  virtual ~NewHomeSearchServices() = default;
  NewHomeSearchServices(const NewHomeSearchServices&) = delete;
  NewHomeSearchServices& operator=(const NewHomeSearchServices&) = delete;

  // FinalHomeSearchSectionsApi::search.
  virtual QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope scope, QString query,
                                                        std::optional<QString> section, qint64 offset,
                                                        std::optional<QString> snapshot, bool pick);
  virtual QCoro::Task<QStringList> examples(HomeSearchScope scope);

 private:
  CallRoutePtr route_;
};
using NewHomeSearchServicesPtr = std::shared_ptr<NewHomeSearchServices>;

class NewHomeSearchState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool active READ active NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
  Q_PROPERTY(bool refreshFailed READ refreshFailed NOTIFY changed)
  Q_PROPERTY(bool detailsExpanded READ detailsExpanded NOTIFY changed)
  Q_PROPERTY(QStringList exampleLabels READ exampleLabels NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(double arrival READ arrival NOTIFY changed)

 public:
  static constexpr int kDebounceMs = 250;
  static constexpr int kArrivalMs = 160;

  explicit NewHomeSearchState(QObject* parent = nullptr);
  ~NewHomeSearchState() override;

  // Inputs. The search call and the examples call go through `services` (at first, the shared cloud client).
  void setServices(NewHomeSearchServicesPtr services) { services_ = std::move(services); }
  void setOnActiveChanged(std::function<void(bool)> callback) { onActiveChanged_ = std::move(callback); }
  // The platform asks for no animations (or uses accessible navigation): results show at once.
  void setReduceMotion(bool on) { reduceMotion_ = on; }
  // A change of books clears the search and loads the examples again.
  void setScope(const HomeSearchScope& scope);
  const HomeSearchScope& scope() const { return scope_; }

  // Start before the first frame; a non-blank initial query opens the search at once. The view types the
  // query in after its first frame (typeInitialQuery).
  void start(const QString& initialQuery = {});
  QString initialQueryToType() const { return initialQuery_; }
  // Off the screen: nothing later changes the state.
  void dispose();
  bool shown() const { return shown_; }

  // The field's value changed: its text and its composing range (-1 when none).
  void editingChanged(const QString& text, int composeStart = -1, int composeEnd = -1);
  void change(const QString& text);
  static bool canSearch(const QString& trimmed);
  void submit();
  void loadSection(const QString& key);
  void refreshSections();
  void clear();
  void activate();
  void close();
  void toggleDetails();
  // The first page failed: search the field's text again from scratch.
  void retry() { change(text_); }

  // For the view and its tests.
  bool active() const { return active_; }
  bool searching() const { return searching_; }
  bool failed() const { return failed_; }
  bool refreshing() const { return refreshing_; }
  bool refreshFailed() const { return refreshFailed_; }
  bool detailsExpanded() const { return detailsExpanded_; }
  bool composing() const { return composing_; }
  bool debouncePending() const { return debounce_ != 0; }
  const QStringList& exampleLabels() const { return exampleLabels_; }
  const QString& text() const { return text_; }
  double arrival() const { return arrival_; }
  quint64 request() const { return request_; }
  const std::optional<HomeSearchShown>& sections() const { return sections_; }
  HomeSearchCategoryPtr category(const QString& key) const;
  bool loadingMore(const QString& key) const { return loadingMore_.contains(key); }
  bool moreFailed(const QString& key) const { return moreFailed_.contains(key); }
  const std::optional<QString>& billGuid() const { return billGuid_; }
  // Marks one voucher being opened; a new text, a clear or a refresh forgets it.
  quint64 beginBill(const QString& entityGuid);
  bool billCurrent(quint64 token) const { return billToken_ == token && token != 0; }
  void endBill(quint64 token);
  // The search is settled: nothing waiting, failed or refreshing.
  bool settled() const { return !searching_ && !failed_ && !refreshing_ && !refreshFailed_; }
  bool isCurrent(const HomeSearchScope& scope, quint64 request) const;

  // The second check of a reply, on the records: the previous page of a category and its snapshot when given.
  static void validateSections(const FinalHomeSearchSections& reply, const HomeSearchScope& scope,
                               const HomeSearchCategory* previous = nullptr, const std::optional<QString>& snapshot = std::nullopt);

  QCoro::Task<void> load(HomeSearchScope scope, QString query, quint64 request);
  QCoro::Task<void> loadExamples();

 Q_SIGNALS:
  void changed();
  // The view moves the keyboard focus: into the field after activate and clear, out of it on close.
  void focusFieldRequested();
  void unfocusFieldRequested();
  // The view empties its field (clear keeps the listener quiet).
  void fieldCleared();

 private:
  QCoro::Task<void> loadSectionTask(HomeSearchCategoryPtr shown);
  void startDebounce();
  void cancelDebounce() { debounce_ = 0; }
  void revealResults();
  void emptyKeys();

  HomeSearchScope scope_;
  NewHomeSearchServicesPtr services_ = std::make_shared<NewHomeSearchServices>();
  std::function<void(bool)> onActiveChanged_;
  bool reduceMotion_ = false;
  bool shown_ = true;
  QString initialQuery_;

  QString text_;
  QString lastText_;
  bool composing_ = false;
  bool settingText_ = false;
  quint64 debounce_ = 0;  // the pending timer's number; 0: none
  quint64 debounceCounter_ = 0;
  quint64 request_ = 0;
  bool active_ = false;
  bool searching_ = false;
  bool failed_ = false;
  std::optional<HomeSearchShown> sections_;
  QSet<QString> loadingMore_;
  QSet<QString> moreFailed_;
  bool refreshing_ = false;
  bool refreshFailed_ = false;
  bool detailsExpanded_ = false;
  QStringList exampleLabels_{QStringLiteral("your books")};
  quint64 examplesRequest_ = 0;
  quint64 billToken_ = 0;
  quint64 billCounter_ = 0;
  std::optional<QString> billGuid_;
  double arrival_ = 1.0;
  quint64 arrivalRun_ = 0;
};
