#pragma once
// The home search view over its state: the lines it draws (category headings, rows and footers in one list
// updated by key, so a page that lands inserts only its rows), its texts, and what a tapped row opens.
#include "kits/home/home_search_destinations.h"
#include "kits/home/new_home_search_state.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

// What a line of the results is, and what its footer offers, for the view.
class HomeSearchLines : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are used")
 public:
  enum Type { Heading, Row, Footer };
  Q_ENUM(Type)
  enum FooterKind { NoFooter, Unavailable, MoreFailed, LoadNext };
  Q_ENUM(FooterKind)
};

// One line of the results: a category's heading, one of its rows, or its footer.
struct HomeSearchLine {
  QString lineKey;
  HomeSearchLines::Type type = HomeSearchLines::Row;
  QString sectionKey;
  QString heading;
  QString totalText;
  bool firstRow = false;
  QString rowKey;
  QString kind;
  QString title;
  QString dateText;
  bool isNarration = false;
  QString narration;
  QString subtitle;
  QVariantList masters;  // {label, entityGuid}
  QString participants;
  bool spinning = false;
  HomeSearchLines::FooterKind footerKind = HomeSearchLines::NoFooter;
  QString footerText;
  bool footerEnabled = true;
  bool operator==(const HomeSearchLine&) const = default;
};

// What the openers reach outside the view; each member's own body is the program's own (the notices and the
// voucher door over `context`, the view), and a test derives.
class HomeSearchOpenServices {
 public:
  explicit HomeSearchOpenServices(QPointer<QObject> context = nullptr) : context_(std::move(context)) {}
  virtual ~HomeSearchOpenServices() = default;
  HomeSearchOpenServices(const HomeSearchOpenServices&) = delete;
  HomeSearchOpenServices& operator=(const HomeSearchOpenServices&) = delete;

  virtual QCoro::Task<void> push(QString screenId, QVariantMap arguments);
  virtual QCoro::Task<Json> loadBill(SalesBillSnapshotScope scope, int itemLimit);
  virtual QCoro::Task<void> showSalesBill(SalesBillSnapshotScope scope, QString companyName, SalesBillLoader loader);
  virtual QCoro::Task<void> showVoucher(UniversalVoucherRequest request, std::function<bool()> canPresent);
  virtual void notice(QString message);

 protected:
  QPointer<QObject> context_;
};
using HomeSearchOpenServicesPtr = std::shared_ptr<HomeSearchOpenServices>;

// The search's read shows through the base's `status`: Loading while it searches, Failed when the read
// failed ("Try again" retries it), Loaded or Empty (no row matches every word) once answered.
class HomeSearchViewState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(QDate fromDate READ fromDate WRITE setFromDate NOTIFY inputsChanged)
  Q_PROPERTY(QDate toDate READ toDate WRITE setToDate NOTIFY inputsChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
  Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY inputsChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY inputsChanged)
  // Notified by group, each only when one of its values moved: the field, the hint lines, the answer.
  Q_PROPERTY(bool active READ active NOTIFY fieldChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY answerChanged)
  Q_PROPERTY(bool refreshFailed READ refreshFailed NOTIFY answerChanged)
  Q_PROPERTY(bool detailsExpanded READ detailsExpanded NOTIFY hintChanged)
  Q_PROPERTY(QStringList exampleLabels READ exampleLabels NOTIFY fieldChanged)
  Q_PROPERTY(QString errorLine READ errorLine NOTIFY fieldChanged)
  Q_PROPERTY(bool hasText READ hasText NOTIFY fieldChanged)
  Q_PROPERTY(bool showHint READ showHint NOTIFY hintChanged)
  Q_PROPERTY(bool hintFolded READ hintFolded NOTIFY hintChanged)
  Q_PROPERTY(QString hintLine READ hintLine NOTIFY hintChanged)
  Q_PROPERTY(QString hintDetails READ hintDetails NOTIFY hintChanged)
  Q_PROPERTY(QString periodHint READ periodHint NOTIFY hintChanged)
  Q_PROPERTY(bool noResults READ noResults NOTIFY answerChanged)
  Q_PROPERTY(bool showResults READ showResults NOTIFY answerChanged)
  Q_PROPERTY(double arrival READ arrival NOTIFY answerChanged)
  Q_PROPERTY(bool dateBeside READ dateBeside NOTIFY answerChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit HomeSearchViewState(QObject* parent = nullptr);
  ~HomeSearchViewState() override;

  NewHomeSearchState& search() { return search_; }
  void setServices(HomeSearchOpenServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(const QString& initialQuery);
  Q_INVOKABLE void dispose();
  Q_INVOKABLE void editingChanged(const QString& text, int composeStart, int composeEnd) { search_.editingChanged(text, composeStart, composeEnd); }
  Q_INVOKABLE void submit() { search_.submit(); }
  Q_INVOKABLE void activate() { search_.activate(); }
  Q_INVOKABLE void close() { search_.close(); }
  Q_INVOKABLE void clearFromControl();
  Q_INVOKABLE void retry() override { search_.retry(); }
  static inline const QString kFailed = QStringLiteral("Couldn\u2019t load search results.");
  Q_INVOKABLE void refresh() { search_.refreshSections(); }
  Q_INVOKABLE void loadNext(const QString& key) { search_.loadSection(key); }
  Q_INVOKABLE void toggleDetails() { search_.toggleDetails(); }
  Q_INVOKABLE void openRow(const QString& rowKey);
  Q_INVOKABLE void openMaster(const QString& rowKey, const QString& entityGuid);
  // Back on this view's page: closes an open search that was not opened for a query; true when it did.
  Q_INVOKABLE bool backCloses();

  QString companyGuid() const { return scope_.companyGuid; }
  QString companyName() const { return scope_.companyName; }
  QDate fromDate() const { return scope_.fromDate; }
  QDate toDate() const { return scope_.toDate; }
  void setCompanyGuid(const QString& v);
  void setCompanyName(const QString& v);
  void setFromDate(const QDate& v);
  void setToDate(const QDate& v);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool v);
  double columnWidth() const { return columnWidth_; }
  void setColumnWidth(double v);
  double textScale() const { return textScale_; }
  void setTextScale(double v);

  bool active() const { return search_.active(); }
  bool searching() const { return search_.searching(); }
  bool failed() const { return search_.failed(); }
  bool refreshing() const { return search_.refreshing(); }
  bool refreshFailed() const { return search_.refreshFailed(); }
  bool detailsExpanded() const { return search_.detailsExpanded(); }
  QStringList exampleLabels() const { return search_.exampleLabels(); }
  QString errorLine() const;
  bool hasText() const { return !search_.text().isEmpty(); }
  bool showHint() const;
  bool hintFolded() const;
  QString hintLine() const;
  QString hintDetails() const;
  QString periodHint() const;
  bool noResults() const;
  bool showResults() const { return search_.active() && !search_.searching() && !search_.failed(); }
  double arrival() const { return search_.arrival(); }
  bool dateBeside() const;
  QString accessibleName() const { return QStringLiteral("Search ") + scope_.companyName; }
  KeyedListModelBase* lines() const { return lines_; }

  // The voucher opener, awaitable for tests.
  QCoro::Task<void> openBill(FinalHomeSearchRow row);

 Q_SIGNALS:
  void inputsChanged();
  void fieldChanged();
  void hintChanged();
  void answerChanged();
  void focusFieldRequested();
  void unfocusFieldRequested();
  void fieldCleared();

 private:
  void rebuildLines();
  void followStatus();
  // Tells each group whose values differ from those last told.
  void notify();
  void moveScope();
  std::optional<FinalHomeSearchRow> rowFor(const QString& rowKey) const;
  void openWith(HomeSearchOpener opener, const FinalHomeSearchRow& row);

  NewHomeSearchState search_;
  HomeSearchScope scope_;
  HomeSearchOpenServicesPtr services_;
  bool started_ = false;
  bool reduceMotion_ = false;
  double columnWidth_ = 320;
  double textScale_ = 1.0;
  QString initialQuery_;
  KeyedListModel<HomeSearchLine>* lines_;
  NotifyGroups groups_{&HomeSearchViewState::fieldChanged, &HomeSearchViewState::hintChanged,
                       &HomeSearchViewState::answerChanged};
};
