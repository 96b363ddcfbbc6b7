#pragma once
// The purchase register of one company held by the local GST engine: filters, the summary of the filtered
// register, pages of 150 documents collapsed across GSTR-2A and GSTR-2B when both are shown, the empty and
// error views, and the export through the engine. Replies of a request a newer one replaced are dropped,
// so the list always matches the filters on screen.
#include "gst_recon/gst_register.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class Clock;
namespace gst_engine {
class GstScraperService;
}

struct GstRegisterRow {
  QString key;
  gst_recon::GstDocPtr doc;
  QString sourceFilter;  // the source filter the row was loaded under: its source mark depends on it
  bool operator==(const GstRegisterRow& o) const { return key == o.key && doc == o.doc && sourceFilter == o.sourceFilter; }
};

struct GstRegisterServices {
  gst_engine::GstScraperService* client = nullptr;
  Clock* clock = nullptr;  // the search pause
  std::function<void(const QString& text)> copyText;

  // The program's engine client, the installed clock and the system clipboard.
  static GstRegisterServices defaults();
};

// One of the summary figures; its label is its key.
struct GstRegisterFigure {
  QString label;
  QString value;
  bool accent = false;
  bool operator==(const GstRegisterFigure&) const = default;
};

// One tag under the summary; its text is its key.
struct GstRegisterTag {
  QString text;
  QColor color;
  QColor ground;
  bool operator==(const GstRegisterTag&) const = default;
};

// One entry of the year box; its value ("ALL" or a year) is its key.
struct GstYearOption {
  QString value;
  QString label;
  bool operator==(const GstYearOption&) const = default;
};

// One filter chip: the value it sets, its label, and whether it is the filter's value now.
struct GstChipOption {
  QString value;
  QString label;
  bool selected = false;
  bool operator==(const GstChipOption&) const = default;
};

// One group of filter chips: its label, the filter it sets and its chips; the filter is its key.
struct GstChipGroup {
  QString label;
  QString filter;
  std::vector<GstChipOption> options;
  bool operator==(const GstChipGroup&) const = default;
};

// The register's empty view: why there is nothing to list, and whether clearing the filters helps. `shown`
// is false while there are rows, a read or an error.
struct GstRegisterEmptyView {
  Q_GADGET
  QML_VALUE_TYPE(gstRegisterEmptyView)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString more MEMBER more)
  Q_PROPERTY(bool clear MEMBER clear)

 public:
  bool shown = false;
  QString icon;  // "cloud-download", "folder", "filter-off" or "inbox"
  QString title, text, more;
  bool clear = false;
  bool operator==(const GstRegisterEmptyView&) const = default;
};

class GstRegisterScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId NOTIFY inputsChanged)
  Q_PROPERTY(QString financialYear READ financialYear WRITE setFinancialYear NOTIFY inputsChanged)
  Q_PROPERTY(QString supplierGstin READ supplierGstin WRITE setSupplierGstin NOTIFY inputsChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY listChanged)
  Q_PROPERTY(bool hasRegister READ hasRegister NOTIFY listChanged)
  Q_PROPERTY(QString fy READ fy NOTIFY filtersChanged)
  Q_PROPERTY(QString source READ source NOTIFY filtersChanged)
  Q_PROPERTY(QString docType READ docType NOTIFY filtersChanged)
  Q_PROPERTY(QString itc READ itc NOTIFY filtersChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY filtersChanged)
  Q_PROPERTY(QString supplierChip READ supplierChip NOTIFY filtersChanged)
  Q_PROPERTY(KeyedListModelBase* yearOptions READ yearOptionsModel CONSTANT)
  Q_PROPERTY(int yearIndex READ yearIndex NOTIFY filtersChanged)
  Q_PROPERTY(KeyedListModelBase* chipGroups READ chipGroupsModel CONSTANT)
  Q_PROPERTY(bool filtersActive READ filtersActive NOTIFY filtersChanged)
  Q_PROPERTY(QString sourceCaption READ sourceCaption NOTIFY filtersChanged)
  Q_PROPERTY(QString uncollapsedWarning READ uncollapsedWarning NOTIFY filtersChanged)
  Q_PROPERTY(KeyedListModelBase* figures READ figuresModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* tags READ tagsModel CONSTANT)
  Q_PROPERTY(QString footerCount READ footerCount NOTIFY listChanged)
  Q_PROPERTY(QString footerDuplicates READ footerDuplicates NOTIFY listChanged)
  Q_PROPERTY(QString footerFiltered READ footerFiltered NOTIFY listChanged)
  Q_PROPERTY(bool offersLoadMore READ offersLoadMore NOTIFY listChanged)
  Q_PROPERTY(GstRegisterEmptyView emptyView READ emptyView NOTIFY listChanged)
  Q_PROPERTY(bool showsList READ showsList NOTIFY listChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rowModel CONSTANT)

 public:
  // Without services given, the page takes the program's own when it opens.
  explicit GstRegisterScreenState(QObject* parent = nullptr);
  GstRegisterScreenState(GstRegisterServices services, QObject* parent = nullptr);
  void setServices(GstRegisterServices services) { services_ = std::move(services); }
  ~GstRegisterScreenState() override;

  static constexpr qint64 kPageSize = 150;
  static constexpr std::chrono::milliseconds kSearchPause{320};

  // The card's three helpers, shared with the phone's register cards.
  static QString name(const gst_recon::GstDoc& doc);
  static QColor docColor(const QString& docType, bool dark);
  static QString dash(double amount);

  QString companyId() const { return companyId_; }
  void setCompanyId(const QString& id);
  QString financialYear() const { return startFy_; }
  void setFinancialYear(const QString& fy);
  QString supplierGstin() const { return startSupplier_; }
  void setSupplierGstin(const QString& gstin);

  // Opening: takes the page's year and supplier and loads the first page.
  Q_INVOKABLE void open();
  Q_INVOKABLE void close();

  Q_INVOKABLE void reload();
  Q_INVOKABLE void setFilter(const QString& filter, const QString& value);
  Q_INVOKABLE void typeSearch(const QString& text);
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void removeSupplier();
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void loadMore();
  // The list reports its position: the next page is asked for 500 px before the end.
  Q_INVOKABLE void listScrolled(double contentY, double viewHeight, double contentHeight);
  Q_INVOKABLE void exportRegister();
  Q_INVOKABLE void toggle(const QString& key);
  Q_INVOKABLE void copy(const QString& value);
  Q_INVOKABLE QVariantMap detail(int row) const;

  bool loadingMore() const { return more_->loading(); }
  bool hasRegister() const { return register_.has_value(); }
  const std::optional<gst_recon::GstRegister>& reg() const { return register_; }
  QString fy() const { return fy_; }
  QString source() const { return source_; }
  QString docType() const { return docType_; }
  QString itc() const { return itc_; }
  QString search() const { return search_; }
  QString searchText() const { return searchText_; }
  QString supplier() const { return supplier_; }
  QString supplierName() const { return supplierName_; }
  QString supplierChip() const;
  std::vector<GstYearOption> yearOptions() const;
  KeyedListModel<GstYearOption>* yearOptionsModel() const { return yearOptionsModel_; }
  int yearIndex() const;
  std::vector<GstChipGroup> chipGroups() const;
  KeyedListModel<GstChipGroup>* chipGroupsModel() const { return chipGroupsModel_; }
  bool filtersActive() const;
  bool collapsing() const { return source_ == QLatin1String("ALL"); }
  QString sourceCaption() const;
  QString uncollapsedWarning() const;
  std::vector<GstRegisterFigure> figures() const;
  KeyedListModel<GstRegisterFigure>* figuresModel() const { return figuresModel_; }
  std::vector<GstRegisterTag> tags() const;
  KeyedListModel<GstRegisterTag>* tagsModel() const { return tagsModel_; }
  QStringList tagTexts() const;
  QString footerCount() const;
  QString footerDuplicates() const;
  QString footerFiltered() const;
  bool offersLoadMore() const;
  GstRegisterEmptyView emptyView() const;
  bool showsList() const { return !loading() && errorText().isEmpty() && !rows_.empty(); }
  qint64 fetched() const { return fetched_; }
  qint64 removed() const { return removed_; }
  double removedTax() const { return removedTax_; }
  QAbstractItemModel* rowModel() const;
  const std::vector<GstRegisterRow>& rowList() const;

 Q_SIGNALS:
  void changed();
  // The register asked for: the company, the year and the supplier.
  void inputsChanged();
  // The filters picked and the lines about them.
  void filtersChanged();
  // The register read and the lines under it.
  void listChanged();
  // The list goes back to its top after a first page.
  void jumpToTop();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;
  // A further page: the More section, its own progress beside the first page's status.
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  void sectionSettled(ScreenSection*) override { Q_EMIT changed(); }

 private:
  QCoro::Task<void> load();
  QCoro::Task<void> more();
  QCoro::Task<void> searchAfterPause(quint64 generation, QString text);
  QCoro::Task<void> runExport();
  QCoro::Task<gst_recon::GstRegister> readPage(qint64 offset);
  void installRows(std::vector<gst_recon::GstDocPtr> docs);
  void startLoad();

  GstRegisterServices services_;
  QString companyId_, startFy_, startSupplier_;
  std::optional<gst_recon::GstRegister> register_;
  KeyedListModel<GstRegisterRow>* model_;
  std::vector<gst_recon::GstDocPtr> rows_;
  ScreenSection* more_ = addSection(SectionKind::More);
  std::optional<gst_recon::GstRegister> morePage_;  // a further page read, for its check
  // The first page's read: whether it collapses portal duplicates, what it found or why it failed, and
  // whether the settled status follows a new page.
  bool collapse_ = false, settledPage_ = false;
  std::optional<gst_recon::GstRegister> read_;
  QString readFailure_;
  QString fy_ = QStringLiteral("ALL"), source_ = QStringLiteral("ALL"), docType_ = QStringLiteral("ALL"),
          itc_ = QStringLiteral("ALL");
  QString search_, searchText_, supplier_, supplierName_;
  qint64 fetched_ = 0, removed_ = 0;
  double removedTax_ = 0;
  quint64 searchGeneration_ = 0;
  QSet<QString> open_;
  bool opened_ = false;
  KeyedListModel<GstRegisterFigure>* figuresModel_ = nullptr;
  KeyedListModel<GstRegisterTag>* tagsModel_ = nullptr;
  KeyedListModel<GstYearOption>* yearOptionsModel_ = nullptr;
  KeyedListModel<GstChipGroup>* chipGroupsModel_ = nullptr;
  NotifyGroups groups_{&GstRegisterScreenState::inputsChanged, &GstRegisterScreenState::filtersChanged,
                       &GstRegisterScreenState::listChanged};
};
