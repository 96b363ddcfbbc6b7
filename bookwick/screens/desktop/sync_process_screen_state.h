#pragma once
// The desktop "Sync Process" page: Tally's readiness (its own monitor, quiet while a sync runs), the
// company that is synced, the company's cloud copy and the user's recent runs from the sync log, choosing
// the company and deleting its cloud copy. The sync runs themselves belong to the sync controls section
// that SyncProcessScreen.qml places around these cards.
#include "core/json.h"
#include "kits/desktop/d_table_column.h"
#include "screens/desktop/desktop_pill.h"
#include "screens/desktop/sync_process_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "services/sync/sync_logger.h"
#include "services/tally_setup/tally_setup_status.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class TallyStepMonitor;

struct SyncHistoryRow {
  QString key;
  QString started;
  QString company;
  QString vouchers;
  QString duration;
  QString statusLabel;
  QColor statusFill;
  QColor statusInk;
  bool operator==(const SyncHistoryRow&) const = default;
};

// One Tally connection check; its title is its key. `state` is "ok", "failed" or "unknown".
struct SyncCheckBox {
  QString state;
  QString title;
  QString value;
  QString icon;
  QColor circle;
  QColor fill;
  bool operator==(const SyncCheckBox&) const = default;
};

// One fact of the company in the cloud; its label is its key.
struct SyncCloudFact {
  QString icon;
  QString label;
  QString value;
  bool operator==(const SyncCloudFact&) const = default;
};

// One automatic-sync interval to choose; its minutes are its key.
struct SyncIntervalChip {
  int minutes = 0;
  QString label;
  bool operator==(const SyncIntervalChip&) const = default;
};

class SyncProcessScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The width of the page's body and of the cards whose look depends on their own.
  // Each width has its own signal, so a card reporting its width never re-lays out the page.
  Q_PROPERTY(qreal pageWidth READ pageWidth WRITE setPageWidth NOTIFY pageWidthChanged)
  Q_PROPERTY(qreal companyCardWidth READ companyCardWidth WRITE setCompanyCardWidth NOTIFY companyCardWidthChanged)
  Q_PROPERTY(qreal historyWidth READ historyWidth WRITE setHistoryWidth NOTIFY historyWidthChanged)
  Q_PROPERTY(qreal connectionWidth READ connectionWidth WRITE setConnectionWidth NOTIFY connectionWidthChanged)
  Q_PROPERTY(bool twoColumns READ twoColumns NOTIFY pageWidthChanged)
  Q_PROPERTY(bool pickerBesideButtons READ pickerBesideButtons NOTIFY companyCardWidthChanged)
  Q_PROPERTY(bool historyWide READ historyWide NOTIFY historyWidthChanged)
  Q_PROPERTY(int boxesPerLine READ boxesPerLine NOTIFY connectionWidthChanged)
  // Laid out at historyWidth: Started, Company, (Vouchers, Duration,) Status.
  Q_PROPERTY(KeyedListModelBase* historyColumns READ historyColumnsModel CONSTANT)
  // The widths of the rows' Started and (wide) Company cells, as the columns above.
  Q_PROPERTY(qreal historyStartedWidth READ historyStartedWidth NOTIFY historyWidthChanged)
  Q_PROPERTY(qreal historyCompanyWidth READ historyCompanyWidth NOTIFY historyWidthChanged)

  Q_PROPERTY(bool syncRunning READ syncRunning NOTIFY changed)
  Q_PROPERTY(DesktopPill connectionPill READ connectionPill NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* checks READ checksModel CONSTANT)
  Q_PROPERTY(QString lastChecked READ lastChecked NOTIFY changed)

  Q_PROPERTY(bool hasSelectable READ hasSelectable NOTIFY changed)
  Q_PROPERTY(QString periodPill READ periodPill NOTIFY changed)
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY changed)
  Q_PROPERTY(QString pickerMeta READ pickerMeta NOTIFY changed)
  Q_PROPERTY(QString targetGuid READ targetGuid NOTIFY changed)

  Q_PROPERTY(bool historyLoaded READ historyLoaded NOTIFY changed)
  Q_PROPERTY(QString historyNote READ historyNote NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* historyRows READ historyRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* cloudFacts READ cloudFactsModel CONSTANT)
  Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* intervalChips READ intervalChipsModel CONSTANT)

 public:
  explicit SyncProcessScreenState(QObject* parent = nullptr);
  ~SyncProcessScreenState() override;
  void setServices(SyncProcessServicesPtr services) { services_ = std::move(services); }

  qreal pageWidth() const { return pageWidth_; }
  qreal companyCardWidth() const { return companyCardWidth_; }
  qreal historyWidth() const { return historyWidth_; }
  qreal connectionWidth() const { return connectionWidth_; }
  void setPageWidth(qreal w);
  void setCompanyCardWidth(qreal w);
  void setHistoryWidth(qreal w);
  void setConnectionWidth(qreal w);
  bool twoColumns() const;
  bool pickerBesideButtons() const;
  bool historyWide() const;
  int boxesPerLine() const;
  std::vector<DTableColumn> historyColumns() const;
  qreal historyStartedWidth() const;
  qreal historyCompanyWidth() const { return 300 - (historyStartedWidth() - 150); }
  KeyedListModel<DTableColumn>* historyColumnsModel() const { return historyColumns_; }

  bool syncRunning() const;
  const std::optional<TallySetupStatus>& tallyStatus() const { return tallyStatus_; }
  DesktopPill connectionPill() const;
  std::vector<SyncCheckBox> checks() const;
  KeyedListModel<SyncCheckBox>* checksModel() const { return checksModel_; }
  QString lastChecked() const;

  const QList<Json>& companyRows() const { return rows_; }
  const std::optional<Json>& selectedRow() const { return selected_; }
  // The selected row unless it is a sample company.
  std::optional<Json> syncTarget() const;
  // The rows without the sample companies.
  QList<Json> selectable() const;
  bool hasSelectable() const { return !selectable().isEmpty(); }
  QString periodPill() const;
  QString pickerTitle() const;
  QString pickerMeta() const;
  QString targetGuid() const;

  const SyncHistory& history() const { return history_; }
  bool historyLoaded() const { return historyLoaded_; }
  QString historyNote() const;
  KeyedListModelBase* historyRows() const { return historyRows_; }
  const QList<SyncHistoryRow>& historyRowList() const { return historyRowList_; }
  std::vector<SyncCloudFact> cloudFacts() const;
  KeyedListModel<SyncCloudFact>* cloudFactsModel() const { return cloudFactsModel_; }
  bool deleting() const { return deleting_; }
  // {minutes, label} for each auto-sync chip.
  std::vector<SyncIntervalChip> intervalChips() const;
  KeyedListModel<SyncIntervalChip>* intervalChipsModel() const { return intervalChipsModel_; }
  TallyStepMonitor* monitor() const { return monitor_.get(); }

  // The view's start: the companies, then the history, Tally's monitor and the listeners.
  Q_INVOKABLE void start();
  Q_INVOKABLE void refreshHistory();
  Q_INVOKABLE void recheck();
  Q_INVOKABLE void openCompanyMenu();
  Q_INVOKABLE void deleteCloudData();
  Q_INVOKABLE void openPendingVouchers();
  // Called when the fetch button changed the company list.
  Q_INVOKABLE void dataChanged();

  QCoro::Task<void> load();
  QCoro::Task<void> loadHistory();
  QCoro::Task<void> selectCompany(Json row);
  QCoro::Task<void> openCompanyMenuFlow();
  QCoro::Task<void> deleteCloudDataFlow();

 Q_SIGNALS:
  void changed();
  void pageWidthChanged();
  void companyCardWidthChanged();
  void historyWidthChanged();
  void connectionWidthChanged();
  // After each company read, with its number.
  void companiesRead(quint64 number);

 public:
  // A status the monitor published; dropped once the page is gone.
  void takeStatus(const TallySetupStatus& status);

 private:
  void onSyncRunningChanged();
  void refreshHistoryRows();
  BoolNotifier* runningFlag() const;
  Clock& clock() const;
  bool dark() const;

  SyncProcessServicesPtr services_ = std::make_shared<SyncProcessServices>();
  qreal pageWidth_ = 0;
  qreal companyCardWidth_ = 0;
  qreal historyWidth_ = 0;
  KeyedListModel<DTableColumn>* historyColumns_ = DTableColumn::model(this);
  qreal connectionWidth_ = 0;

  QList<Json> rows_;
  std::optional<Json> selected_;
  quint64 companyReadsStarted_ = 0;
  quint64 companyReadsDone_ = 0;
  SyncHistory history_;
  bool historyLoaded_ = false;
  quint64 historyRequests_ = 0;
  bool deleting_ = false;
  std::optional<TallySetupStatus> tallyStatus_;
  std::unique_ptr<TallyStepMonitor> monitor_;
  QList<QMetaObject::Connection> follows_;
  bool started_ = false;

  QList<SyncHistoryRow> historyRowList_;
  KeyedListModel<SyncHistoryRow>* historyRows_;
  KeyedListModel<SyncCheckBox>* checksModel_ = nullptr;
  KeyedListModel<SyncCloudFact>* cloudFactsModel_ = nullptr;
  KeyedListModel<SyncIntervalChip>* intervalChipsModel_ = nullptr;
};
