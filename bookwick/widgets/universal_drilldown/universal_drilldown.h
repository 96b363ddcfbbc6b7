#pragma once
// The one door from any figure to a ledger statement: a modal dialog over the calling screen that loads
// the statement of the ledger and period asked for and shows it as the desktop view (720 wide and more)
// or the phone ledger sheet. Inside it the user opens a line's voucher, another ledger named on a line or
// picked from the company's ledgers, changes the period, and steps back and forward through the ledgers
// opened in this dialog. Every load takes a request token: an earlier, slower load never replaces a newer
// statement, and a year choice that answers after a newer period action is dropped.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "widgets/universal_drilldown/ledger_desktop_view.h"
#include "widgets/universal_drilldown/ledger_sheet_mobile.h"
#include "widgets/universal_drilldown/ledger_statement_texts.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DatabaseHelper;

// What the dialog reaches outside itself: the program's, each member's own body and the settings as they
// start; a test derives.
class LedgerDrilldownServices {
 public:
  LedgerDrilldownServices() = default;
  virtual ~LedgerDrilldownServices() = default;
  LedgerDrilldownServices(const LedgerDrilldownServices&) = delete;
  LedgerDrilldownServices& operator=(const LedgerDrilldownServices&) = delete;

  CallRoutePtr call;                  // the statement's and the options' calls; null: the shared client
  DatabaseHelper* database = nullptr;  // null: the app's
  LedgerPdfServicesPtr pdf = LedgerPdfServices::defaults();

  // The period selector through the dialog's host.
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  // None of its own: the dialog opens its ledger picker over the first options through its host.
  virtual bool picksLedger() const { return false; }
  virtual QCoro::Task<std::optional<UniversalEntityOption>> pickLedger(QString companyGuid,
                                                                      QList<UniversalEntityOption> first);
  // None of its own: the dialog opens the voucher above itself through the voucher door, without waiting.
  virtual bool opensVoucher() const { return false; }
  virtual void openVoucher(UniversalVoucherRequest request);
};
using LedgerDrilldownServicesPtr = std::shared_ptr<LedgerDrilldownServices>;

namespace ledger_drilldown {
inline const QString kNoVoucher = QStringLiteral("This row has no voucher reference to open.");
inline const QString kYearFailed = QStringLiteral("This period could not be loaded. Please try again.");
inline const QString kActivity = QStringLiteral("open this breakdown");
inline const QString kEarliest = QStringLiteral("20000101");
inline const QString kLatest = QStringLiteral("21000101");
}  // namespace ledger_drilldown

class UniversalLedgerDrilldownState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The statement's load runs on the base's status: Loading, Failed (errorText) or Loaded.
  Q_PROPERTY(QString sourceLabel READ sourceLabel NOTIFY entryChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY entryChanged)
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY entryChanged)
  Q_PROPERTY(bool recentOnly READ recentOnly NOTIFY sheetChanged)
  Q_PROPERTY(QString periodLabel READ periodLabelText NOTIFY sheetChanged)
  Q_PROPERTY(LedgerDesktopViewState* desktop READ desktop CONSTANT)
  Q_PROPERTY(LedgerSheetMobileState* sheet READ sheet CONSTANT)

 public:
  explicit UniversalLedgerDrilldownState(QObject* parent = nullptr);
  ~UniversalLedgerDrilldownState() override;

  void setServices(LedgerDrilldownServicesPtr services);
  void setDateApi(FinalDateApi* api) { dateApi_ = api; }
  // The first entry: the only one, shown, its load started.
  void start(UniversalLedgerRequest first);

  QString sourceLabel() const { return current().sourceLabel; }
  bool canGoBack() const { return position_ > 0; }
  bool canGoForward() const { return position_ + 1 < int(entries_.size()); }
  bool recentOnly() const { return recentOnly_; }
  const std::optional<QString>& periodLabel() const { return periodLabel_; }
  QString periodLabelText() const { return periodLabel_.value_or(QString()); }
  LedgerDesktopViewState* desktop() { return &desktop_; }
  LedgerSheetMobileState* sheet() { return &sheet_; }
  const std::vector<UniversalLedgerRequest>& entries() const { return entries_; }
  int position() const { return position_; }
  const UniversalLedgerRequest& current() const;
  std::shared_ptr<const UniversalLedgerStatement> statement() const { return statement_; }
  quint64 requestCounter() const { return counter_; }

  // The frame for a screen of that size (the sheet on the phone, the panel on the desktop).
  Q_INVOKABLE QRectF frame(double width, double height, bool phone) const {
    return ledger_shell::frame(QSizeF(width, height), phone);
  }
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void goForward();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void changeEntity();
  Q_INVOKABLE void changePeriod();
  Q_INVOKABLE void chooseLedgerYear(const QString& key);
  Q_INVOKABLE void chooseRecentLedger();
  Q_INVOKABLE void openVoucher(const QString& guid);
  Q_INVOKABLE void openLedgerByName(const QString& name);
  Q_INVOKABLE void shareStatement();
  // The dialog ends: nothing started before this acts after it.
  Q_INVOKABLE void close();

  // The coroutines behind the actions, for callers that wait on them.
  QCoro::Task<void> changeEntityTask();
  QCoro::Task<void> changePeriodTask();
  QCoro::Task<void> chooseLedgerYearTask(QString key);
  void setPeriod(const UniversalDrilldownPeriod& period);

 Q_SIGNALS:
  void entryChanged();
  void sheetChanged();
  void notice(const QString& text, int ms);
  void closeRequested();
  // A picker, selector or voucher above the dialog closed: the dialog takes the keys back.
  void refocus();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return readFailure_; }

 private:
  void pushEntry(UniversalLedgerRequest r);
  void replaceEntry(UniversalLedgerRequest r);
  void moved();
  void load();
  void refreshSheet();
  bool open() const { return open_ && isShown(); }
  UniversalDrilldownService& service();

  LedgerDrilldownServicesPtr services_ = std::make_shared<LedgerDrilldownServices>();
  FinalDateApi* dateApi_ = nullptr;
  std::unique_ptr<UniversalDrilldownService> service_;
  std::vector<UniversalLedgerRequest> entries_;
  std::vector<quint64> entryIds_;  // which entry a position holds: a replaced entry is another entry
  quint64 nextId_ = 0;
  int position_ = 0;
  quint64 counter_ = 0;
  bool recentOnly_ = true;
  std::optional<QString> periodLabel_;
  bool open_ = true;
  std::shared_ptr<const UniversalLedgerStatement> statement_;
  // What the running read found (or why it failed), kept for its reply check.
  std::optional<UniversalLedgerStatement> read_;
  QString readFailure_;
  LedgerDesktopViewState desktop_;
  LedgerSheetMobileState sheet_;
};

// The "Open ledger" picker: a search over the company's ledgers, 220 ms after the last key on the
// program's clock, only the newest search shown.
// The picker's search: the company's ledger options through the drilldown service; a test derives.
class LedgerOptionsLoader {
 public:
  LedgerOptionsLoader(UniversalDrilldownService options, QString companyGuid)
      : options_(std::move(options)), companyGuid_(std::move(companyGuid)) {}
  virtual ~LedgerOptionsLoader() = default;
  LedgerOptionsLoader(const LedgerOptionsLoader&) = delete;
  LedgerOptionsLoader& operator=(const LedgerOptionsLoader&) = delete;

  virtual QCoro::Task<QList<UniversalEntityOption>> load(QString search);

 private:
  UniversalDrilldownService options_;
  QString companyGuid_;
};

class LedgerEntityPickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY optionsChanged)
  Q_PROPERTY(QObject* options READ options CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kPause{220};
  explicit LedgerEntityPickerState(QObject* parent = nullptr);
  ~LedgerEntityPickerState() override;
  // `load` none: typing searches nothing.
  void setup(std::shared_ptr<LedgerOptionsLoader> load, QList<UniversalEntityOption> first);

  QString search() const { return search_; }
  void setSearch(const QString& text);
  bool loading() const { return loading_; }
  QObject* options() { return &options_; }
  QList<UniversalEntityOption> shown() const;
  int searchesStarted() const { return started_; }

  // The option of row `row` as {guid, name, parent}; empty outside the list.
  Q_INVOKABLE QVariantMap optionAt(int row) const;
  // The picker went: no search starts or shows after this.
  Q_INVOKABLE void closePicker();

 Q_SIGNALS:
  void searchChanged();
  void optionsChanged();

 private:
  QCoro::Task<void> pauseThenSearch(quint64 generation, QString text);

  std::shared_ptr<LedgerOptionsLoader> load_;
  QString search_;
  bool loading_ = false;
  bool closed_ = false;
  quint64 generation_ = 0;
  int started_ = 0;
  KeyedListModel<UniversalEntityOption> options_;
};

// Opens the dialog over the calling screen (a ScreenState with a dialog host, else its page or the
// current page) and completes when it closes. Without `dateApi` the years come from the shared period
// service.
QCoro::Task<void> showUniversalLedgerDrilldown(QPointer<QObject> context, UniversalLedgerRequest request,
                                               FinalDateApi* dateApi = nullptr,
                                               LedgerDrilldownServicesPtr services = nullptr);

// The request the registry's ledger door is opened with (companyGuid, companyName, ledgerGuid,
// ledgerName or label, fromYmd, toYmd, sourceLabel, movementLedger).
UniversalLedgerRequest ledgerRequestFromProperties(const QVariantMap& p);
