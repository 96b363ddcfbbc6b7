#pragma once
// The godown snapshot page: one selection map sent as the request, a token so only the latest read may
// change the page, a 300 ms wait after typing in the item search, and the merges that keep loaded item pages
// and the movement's item directory while the cut of the books holds.
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/godown_snapshot/godown_view_content.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_selector.h"

#include <QColor>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// What the page opens outside itself; each member's own body is the program's own, a test derives and overrides.
class GodownSnapshotServices {
 public:
  GodownSnapshotServices() = default;
  virtual ~GodownSnapshotServices() = default;
  GodownSnapshotServices(const GodownSnapshotServices&) = delete;
  GodownSnapshotServices& operator=(const GodownSnapshotServices&) = delete;

  // The as-on picker: current day, earliest day; the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString current, std::optional<QString> earliest);
  // The shared period picker.
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  // Opens a screen by id (the navigator's open).
  virtual void open(QString id, QVariantMap properties);
};

using GodownSnapshotServicesPtr = std::shared_ptr<GodownSnapshotServices>;

// The page's heading lines.
struct GodownHeading {
  Q_GADGET
  QML_VALUE_TYPE(godownHeading)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString godownName MEMBER godownName)
  Q_PROPERTY(QString syncNote MEMBER syncNote)
 public:
  QString companyName;
  QString godownName;
  QString syncNote;
  bool operator==(const GodownHeading&) const = default;
};

// The recorded stock value card.
struct GodownStockCard {
  Q_GADGET
  QML_VALUE_TYPE(godownStockCard)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString asOnCaption MEMBER asOnCaption)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString certifiedNote MEMBER certifiedNote)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  QString asOnCaption;
  QString compact;
  QString exact;
  QString certifiedNote;
  QString note;
  bool operator==(const GodownStockCard&) const = default;
};

// The items card's frame (its rows are `items`).
struct GodownItemsCard {
  Q_GADGET
  QML_VALUE_TYPE(godownItemsCard)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString emptyNote MEMBER emptyNote)
  Q_PROPERTY(bool hasMore MEMBER hasMore)
 public:
  bool shown = false;
  QString emptyNote;
  bool hasMore = false;
  bool operator==(const GodownItemsCard&) const = default;
};

// The movement card's frame: total or one item's, its period and notes (its lines are `movementLines`).
struct GodownMovementCard {
  Q_GADGET
  QML_VALUE_TYPE(godownMovementCard)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(bool itemMode MEMBER itemMode)
  Q_PROPERTY(bool byItemEnabled MEMBER byItemEnabled)
  Q_PROPERTY(int selectedIndex MEMBER selectedIndex)
  Q_PROPERTY(QString itemGuid MEMBER itemGuid)
  Q_PROPERTY(bool periodKnown MEMBER periodKnown)
  Q_PROPERTY(QString periodButton MEMBER periodButton)
  Q_PROPERTY(QString subjectNote MEMBER subjectNote)
  Q_PROPERTY(QString dateCaption MEMBER dateCaption)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  bool itemMode = false;
  bool byItemEnabled = false;
  int selectedIndex = -1;
  QString itemGuid;
  bool periodKnown = false;
  QString periodButton;
  QString subjectNote;
  QString dateCaption;
  QString note;
  bool operator==(const GodownMovementCard&) const = default;
};

class GodownSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(QString asOnShown READ asOnShown NOTIFY frameChanged)
  Q_PROPERTY(QString focus READ focus NOTIFY frameChanged)
  Q_PROPERTY(GodownHeading heading READ heading NOTIFY contentChanged)
  Q_PROPERTY(GodownStockCard stockCard READ stockCard NOTIFY contentChanged)
  Q_PROPERTY(GodownItemsCard itemsCard READ itemsCard NOTIFY contentChanged)
  Q_PROPERTY(GodownMovementCard movementCard READ movementCard NOTIFY contentChanged)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
  Q_PROPERTY(KeyedListModelBase* directory READ directory CONSTANT)
  Q_PROPERTY(KeyedListModelBase* movementLines READ movementLines CONSTANT)
  // The light palette's accent: the page stays light in dark mode, so the theme's accent would not read.
  Q_PROPERTY(QColor accent READ accent CONSTANT)

 public:
  // No snapshot yet (reading or failed), or a snapshot (with a thin bar while busy, a banner when failed).
  enum class Body { Loading, FirstFailed, Snapshot };
  Q_ENUM(Body)

  explicit GodownSnapshotScreenState(QObject* parent = nullptr);
  ~GodownSnapshotScreenState() override;

  void setServices(GodownSnapshotServicesPtr services) { services_ = std::move(services); }
  // The page's inputs; the first call starts the first read. Later calls start afresh only when the company,
  // godown, as-on date or reader changed.
  void setInputs(QString companyGuid, QString godownGuid, std::optional<QString> asOnDate, QString focus = {},
                 std::optional<GodownSnapshotApi> api = std::nullopt);
  // The same from the navigator's properties.
  Q_INVOKABLE void open(const QVariantMap& properties);

  // The view's one entry point: a change of the selection.
  void select(Json change, bool appendItems = false);
  // Merges the change into the selection and reads; a test awaits it.
  QCoro::Task<void> read(Json change, bool appendItems = false);
  Q_INVOKABLE void retry() override;
  // The page leaves: late replies and a waiting search change nothing.
  Q_INVOKABLE void close();

  // The view's choices.
  Q_INVOKABLE void searchItems(const QString& text);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void chooseMode(const QString& mode);
  Q_INVOKABLE void chooseItem(const QString& itemGuid);
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void chooseAsOn();
  // An item row: the item's snapshot as on the godown's day, through the same reader's road.
  Q_INVOKABLE void openItem(const QString& itemGuid);
  // What the pickers give back (also what a test calls).
  QCoro::Task<void> applyAsOn(QString ymd);
  void applyPeriod(const QString& fromYmd, const QString& toYmd);

  Body body() const;
  // Reading until the read asked for is checked.
  bool busy() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  QString asOnShown() const;
  QString focus() const { return focus_; }
  GodownHeading heading() const;
  static QColor accent();
  GodownStockCard stockCard() const;
  GodownItemsCard itemsCard() const;
  GodownMovementCard movementCard() const;
  KeyedListModelBase* items() const { return items_; }
  KeyedListModelBase* directory() const { return directory_; }
  KeyedListModelBase* movementLines() const { return movementLines_; }

  const std::optional<Json>& data() const { return data_; }
  const Json& selection() const { return selection_; }
  const GodownViewContent& content() const { return content_; }

  static Json initialSelection();
  // The two merge steps: item pages appended, and the movement's item directory kept.
  static Json withAppendedItems(const Json& shown, const Json& reply);
  static Json withPreservedMovementDirectory(const std::optional<Json>& shown, Json result);

 Q_SIGNALS:
  void frameChanged();
  void contentChanged();

 protected:
  // The read: the snapshot asked for, merged with the one shown when only its item pages moved.
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override { Q_EMIT frameChanged(); }

 private:
  Json request() const;
  void startSearchWait(Json change);
  void cancelSearchWait() { ++waitGeneration_; }
  void show(Json snapshot);

  GodownSnapshotServicesPtr services_ = std::make_shared<GodownSnapshotServices>();
  QString companyGuid_, godownGuid_, focus_;
  std::optional<QString> pageAsOn_, asOn_;
  GodownSnapshotApi api_;
  bool started_ = false;
  std::optional<Json> data_;
  Json selection_;
  quint64 waitGeneration_ = 0;
  // How the running read is merged: item pages appended; nothing but the items' selection changed.
  bool appendItems_ = false, untouched_ = false;
  GodownViewContent content_;
  KeyedListModel<GodownItemLine>* items_;
  KeyedListModel<GodownDirectoryEntry>* directory_;
  KeyedListModel<GodownMovementLine>* movementLines_;
};
