#pragma once
// What the older analysis screens call outside themselves: the cloud route of their reads, the selected
// company and its changes, the screen-view hook, the clipboard, the share sheet and the app's temporary
// folder, the save dialog, the range picker and the voucher door. Each member's own body is the program's
// own and `defaults()` adds the program's notifier, share sheet and folder; a test derives and overrides.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/final_shared/final_date_api.h"
#include "screens/analysis/ledger_exports.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class DialogHost;
class ShareSheet;
class TextNotifier;

class AnalysisServices {
 public:
  AnalysisServices() = default;
  virtual ~AnalysisServices() = default;
  AnalysisServices(const AnalysisServices&) = delete;
  AnalysisServices& operator=(const AnalysisServices&) = delete;

  virtual QCoro::Task<std::optional<Json>> selectedCompany();
  virtual void screenView(QString name);
  virtual void copyText(QString text);
  // The save dialog; an empty title is "Save " and the file name.
  virtual QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString fileName, QString title);
  virtual QCoro::Task<std::optional<std::pair<QDateTime, QDateTime>>> pickRange(DialogHost* host, QDateTime start, QDateTime end);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, std::function<bool()> canPresent);
  virtual QByteArray buildWorkbook(const LedgerExportInput& input);
  // The shared period picker, opened on a period; none when dismissed.
  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDateSelection initial);
  // When a sample company is open: writes its local row and gives its name; none otherwise.
  virtual QCoro::Task<std::optional<QString>> writeSampleRow();
  // Opens another page by id with its properties (the navigator's open).
  virtual void openScreen(QString id, QVariantMap properties);

  CallRoutePtr route;  // none: the cloud client
  TextNotifier* companyChanges = nullptr;
  ShareSheet* shareSheet = nullptr;  // none: the system's
  QString tempFolder;                // where shared files go, each share in a new folder under it

  // The selected company's notifier, the system's share sheet and the app's share folder.
  void useProgramPlaces();
  // The program's own in the program's places.
  static std::shared_ptr<AnalysisServices> defaults();
};

using AnalysisServicesPtr = std::shared_ptr<AnalysisServices>;

// The app's temporary folder for shares; folders in it older than a day are removed at start-up.
QString analysisShareFolder();
void removeOldShareFolders(const QString& root, const QDateTime& now);
