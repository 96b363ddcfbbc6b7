#pragma once
// The base of the stock pages read for one company over a usage window: the opener's company, window and
// call route (another of them reads again), the window the period card shows and picks, the reply the page
// is built from and the reads it started. The page reads its own way and builds its rows; the frame and the
// built rows notify by group.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class DialogHost;
struct FinalDatePickerInputs;

// What a stock page reaches outside itself; each member's own body is the program's own, a test derives and
// overrides.
class StockPageServices {
 public:
  StockPageServices() = default;
  virtual ~StockPageServices() = default;
  StockPageServices(const StockPageServices&) = delete;
  StockPageServices& operator=(const StockPageServices&) = delete;

  virtual void open(QString id, QVariantMap properties);
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
};

using StockPageServicesPtr = std::shared_ptr<StockPageServices>;

class StockWindowState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A stock window state is made by its page")
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY frameChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY frameChanged)

 public:
  // `log` prefixes the diagnostic lines of the page's reads and picks.
  StockWindowState(QString log, QObject* parent);
  void setServices(StockPageServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void choosePeriod();
  // An item's stock movement, on the same company, window and route.
  Q_INVOKABLE void openRow(const QString& guid);
  Q_INVOKABLE void openInformation();
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE static bool largeText(double textScale);
  // A window picked in the period card.
  virtual void changePeriod(const FinalDateSelection& selection) = 0;
  QCoro::Task<void> choosePeriodFlow();

  QString companyName() const { return companyName_; }
  QString fromYmd() const { return period_.fromYmd; }
  QString toYmd() const { return period_.toYmd; }
  bool failed() const { return status() == Status::Failed; }
  bool hasReply() const { return reply_.has_value(); }
  int readCount() const { return reads_; }
  virtual QStringList informationParagraphs() const = 0;

 Q_SIGNALS:
  // The page's frame (company, window, view, status) and what the reply shows.
  void frameChanged();
  void replyChanged();

 protected:
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override;

  // A fresh read: the held reply dropped and the page built at its first rows, then read.
  void read();
  // The page's list back to its first rows.
  virtual void firstRows() = 0;
  virtual void rebuild() = 0;
  void notify() { groups_.tell(this); }
  // An opener's company, window (the financial year to date when it names none) and route. Unless the page
  // was opened on the same ones (and, by `sameOtherwise`, the same rest), they are taken, the window starts on
  // them and it says so; else the view is told again (a new company name) and nothing else changes.
  bool takeOpening(const QVariantMap& properties, bool sameOtherwise = true);

  StockPageServicesPtr services_ = std::make_shared<StockPageServices>();
  QString log_;
  bool opened_ = false;
  QString companyGuid_, companyName_, inFrom_, inTo_;
  FinalDateSelection period_;
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  int reads_ = 0;
  NotifyGroups groups_;
};
