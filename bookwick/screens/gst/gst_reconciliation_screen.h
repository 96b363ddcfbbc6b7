#pragma once
// The 2A-versus-2B page of one company held by the local GST engine: the engine's comparison of the
// GSTR-2A and GSTR-2B documents, read only. The whole reply sits in one list model; a filter over it keeps
// the documents that pass the status chip and the search, worked out again at every keystroke, with the
// supplier groups, the footer and the chip counts beside it.
#include "kits/base/keyed_list_model.h"
#include "kits/base/one_signal_screen_state.h"
#include "services/gst_engine/gst_engine_stats.h"

#include <QColor>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace gst_engine {
class GstScraperService;
}

// One document of the reply as its tile shows it.
// The band about unreadable return files, shown only when some could not be read.
struct GstReconBand {
  Q_GADGET
  QML_VALUE_TYPE(gstReconBand)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(QString rest MEMBER rest)
  Q_PROPERTY(QString sentence MEMBER sentence)
  Q_PROPERTY(QStringList files MEMBER files)
  Q_PROPERTY(QString more MEMBER more)

 public:
  bool shown = false;
  QString count;     // "1 return file"
  QString rest;      // the words after the count
  QString sentence;
  QStringList files;  // the first six
  QString more;       // "and 2 more", or empty
  bool operator==(const GstReconBand&) const = default;
};

// The headline card: the tax at risk, of the total, and its tiles ([{label, dot, count, tax}]).
struct GstReconHeadline {
  Q_GADGET
  QML_VALUE_TYPE(gstReconHeadline)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString atRisk MEMBER atRisk)
  Q_PROPERTY(QString ofTotal MEMBER ofTotal)
  Q_PROPERTY(QString sentence MEMBER sentence)
  Q_PROPERTY(QVariantList tiles MEMBER tiles)

 public:
  QString caption, atRisk, ofTotal, sentence;
  QVariantList tiles;
  bool operator==(const GstReconHeadline&) const = default;
};

struct GstReconDocRow {
  QString docKey;
  int index = -1;  // in the reply
  QString titleWithSupplier, titleAlone, lineWithSupplier, lineAlone, taxText;
  QString statusLabel, noteLabel;
  QColor statusColor, statusFill, noteColor, noteFill;
  bool open = false;
  QVariantMap detail;  // filled while open
  bool operator==(const GstReconDocRow&) const = default;
};

// One supplier's visible documents.
struct GstReconGroupRow {
  QString groupKey, title, subtitle, taxText;
  bool open = false;
  QVariantList docs;  // the tiles' data, filled while open
  bool operator==(const GstReconGroupRow&) const = default;
};

// What the screen reaches outside itself: an engine client's comparison (the program's one client unless given
// another) and the system clipboard; a test derives and overrides.
class GstReconServices {
 public:
  GstReconServices() = default;
  explicit GstReconServices(gst_engine::GstScraperService& client) : client_(&client) {}
  virtual ~GstReconServices() = default;
  GstReconServices(const GstReconServices&) = delete;
  GstReconServices& operator=(const GstReconServices&) = delete;

  virtual QCoro::Task<gst_engine::GstRecon> reconcile(QString companyId, QString financialYear);
  virtual void copyText(const QString& text);

 private:
  gst_engine::GstScraperService* client_ = nullptr;
};

using GstReconServicesPtr = std::shared_ptr<GstReconServices>;

// The flat list: the reply's documents that pass the filters, in reply order.
class GstReconVisibleModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void setMask(const std::vector<char>* mask) { mask_ = mask; }
  void refilter() { invalidateRowsFilter(); }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  const std::vector<char>* mask_ = nullptr;
};

// One entry of the year menu; its value ("ALL" or a year) is its key.
struct GstReconYearOption {
  QString value;
  QString label;
  bool operator==(const GstReconYearOption&) const = default;
};

// One status chip with its count; its status key is its key.
struct GstReconChip {
  QString key;
  QString text;
  bool selected = false;
  bool operator==(const GstReconChip&) const = default;
};

class GstReconciliationScreenState : public OneSignalScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId NOTIFY changed)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
  Q_PROPERTY(bool canReload READ canReload NOTIFY changed)
  Q_PROPERTY(QString financialYear READ financialYear NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* yearOptions READ yearOptionsModel CONSTANT)
  Q_PROPERTY(int yearIndex READ yearIndex NOTIFY changed)
  Q_PROPERTY(QString yearLabel READ yearLabel NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText NOTIFY filtered)
  Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY filtered)
  Q_PROPERTY(bool grouped READ grouped NOTIFY filtered)
  Q_PROPERTY(KeyedListModelBase* chips READ chipsModel CONSTANT)
  Q_PROPERTY(GstReconBand band READ band NOTIFY changed)
  Q_PROPERTY(GstReconHeadline headline READ headline NOTIFY changed)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY filtered)
  Q_PROPERTY(QString footerCount READ footerCount NOTIFY filtered)
  Q_PROPERTY(QString footerTaxable READ footerTaxable NOTIFY filtered)
  Q_PROPERTY(QString footerTax READ footerTax NOTIFY filtered)
  Q_PROPERTY(QAbstractItemModel* docs READ docs CONSTANT)
  Q_PROPERTY(KeyedListModelBase* groups READ groups CONSTANT)

 public:
  explicit GstReconciliationScreenState(QObject* parent = nullptr);
  GstReconciliationScreenState(GstReconServicesPtr services, QObject* parent = nullptr);
  ~GstReconciliationScreenState() override;

  void setServices(GstReconServicesPtr services) { services_ = std::move(services); }

  static QString statusLabel(const QString& status);
  static QColor statusColor(const QString& status, bool dark);
  // Empty for an invoice.
  static QString noteLabel(const QString& docType);
  static QColor noteColor() { return QColor::fromRgba(0xFF8B5CF6u); }
  // A pill's ground: its colour at 12 %.
  static QColor pillFill(const QColor& color);
  static QString rupees(double amount);
  // What the tile's detail shows of one document.
  static QVariantMap detailOf(const gst_engine::GstReconRow& row);

  QString companyId() const { return companyId_; }
  void setCompanyId(const QString& id);
  bool dark() const { return dark_; }
  void setDark(bool dark);

  // Opening the page: the first load.
  Q_INVOKABLE void start();
  Q_INVOKABLE void close();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void pickYear(const QString& financialYear);
  Q_INVOKABLE void typeSearch(const QString& text);
  Q_INVOKABLE void clearSearch() { typeSearch(QString()); }
  Q_INVOKABLE void selectStatus(const QString& key);
  Q_INVOKABLE void toggleGrouping();
  Q_INVOKABLE void toggleGroup(const QString& groupKey);
  Q_INVOKABLE void toggleDoc(const QString& docKey);
  Q_INVOKABLE void copy(const QString& value);

  QCoro::Task<void> load();

  bool canReload() const { return !loading(); }
  QString financialYear() const { return fy_; }
  std::vector<GstReconYearOption> yearOptions() const;
  KeyedListModel<GstReconYearOption>* yearOptionsModel() const { return yearOptionsModel_; }
  int yearIndex() const;
  // The label of the year picked, as the year box shows it.
  QString yearLabel() const;
  QString searchText() const { return search_; }
  QString statusFilter() const { return status_; }
  bool grouped() const { return grouped_; }
  std::vector<GstReconChip> chips() const;
  KeyedListModel<GstReconChip>* chipsModel() const { return chipsModel_; }
  GstReconBand band() const;
  GstReconHeadline headline() const;
  int visibleCount() const { return static_cast<int>(visible_.size()); }
  QString footerCount() const;
  QString footerTaxable() const;
  QString footerTax() const;
  QAbstractItemModel* docs() const { return visibleModel_; }
  KeyedListModelBase* groups() const { return groupModel_; }

  const std::optional<gst_engine::GstRecon>& reply() const { return reply_; }
  // Reply positions of the visible documents, in order.
  const std::vector<int>& visible() const { return visible_; }
  const std::vector<GstReconGroupRow>& groupRows() const { return groupModel_->rows(); }
  const std::vector<GstReconDocRow>& docRows() const { return docModel_->rows(); }

 Q_SIGNALS:
  // The visible documents, the chips or the grouping changed.
  void filtered();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  void install(gst_engine::GstRecon reply);
  void rebuildDocs();
  GstReconDocRow docRow(int index) const;
  void refilter();
  void rebuildGroups();

  GstReconServicesPtr services_;
  QString companyId_;
  bool dark_ = false;
  bool started_ = false;

  std::optional<gst_engine::GstRecon> reply_;
  // What the running read found (or why it failed), kept for its reply check.
  std::optional<gst_engine::GstRecon> read_;
  QString readFailure_;
  QString fy_ = QStringLiteral("ALL");
  QString search_;
  QString status_ = QStringLiteral("PROBLEMS");
  bool grouped_ = true;
  QSet<QString> openDocs_, openGroups_;

  // Lower-cased supplier, GSTIN and document number of each reply row, made once per reply.
  std::vector<std::array<QString, 3>> haystacks_;
  std::vector<QString> docKeys_;
  // Each reply row's supplier group (an index into groupKeys_), found once per reply so a keystroke
  // gathers its groups without building or hashing a key a row.
  std::vector<int> groupOf_;
  std::vector<QString> groupKeys_;
  std::vector<char> mask_;
  std::vector<int> visible_;
  double visibleTaxable_ = 0, visibleTax_ = 0;
  int problems_ = 0;

  KeyedListModel<GstReconDocRow>* docModel_;
  GstReconVisibleModel* visibleModel_;
  KeyedListModel<GstReconGroupRow>* groupModel_;
  KeyedListModel<GstReconYearOption>* yearOptionsModel_ = nullptr;
  KeyedListModel<GstReconChip>* chipsModel_ = nullptr;
};
