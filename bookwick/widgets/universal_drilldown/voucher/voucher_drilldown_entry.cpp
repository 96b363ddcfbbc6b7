/*
 * Opens a voucher from anywhere in the application: it loads the detail, picks the page that suits
 * the voucher's type and pushes it, or falls back to the general voucher view. One load runs at a
 * time, guarded by a process-wide flag that CallGuard clears. The load runs as its own coroutine
 * and reports through a shared LoadOutcome, while the call waits for either its latch or the
 * give-up latch. A veil appears only if the load outlasts a short delay. Since the caller may
 * vanish during a wait, it is checked again before anything is shown.
 */
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "core/log.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/screen_state.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"
#include "kits/base/message_helper.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Set when a drilldown starts and cleared only by CallGuard::release(). The guard has no
// destructor that does it, so each way out of the load has to call release() or later drilldowns
// would be refused.
bool g_busy = false;

// The wait veil and the release of one call.
struct CallGuard {
  // Makes a second release harmless, as it could otherwise clear the flag of a later call.
  // veilAfter also reads it to learn that the veil is no longer wanted.
  bool released = false;
  QPointer<QQuickItem> veil;
  void release() {
    if (released) return;
    released = true;
    // The veil belongs to the window's content item and may already have been destroyed with it,
    // hence the guarded pointer.
    if (veil) veil->deleteLater();
    g_busy = false;
  }
};

// A ScreenState must also be shown, not merely alive; for other objects being alive is enough.
bool mounted(const QPointer<QObject>& context) {
  if (!context) return false;
  if (auto* state = qobject_cast<ScreenState*>(context.data())) return state->isShown();
  return true;
}

// Without a canPresent callback, a mounted caller is enough.
bool mayPresent(const QPointer<QObject>& context, const VoucherDrilldownOptions& o) {
  if (!mounted(context)) return false;
  return !o.canPresent || o.canPresent();
}

void notice(const QPointer<QObject>& context, const QString& message) {
  if (!context) return;
  MessageHelper::show(context.data(), MessageHelper::Kind::Info, message, MessageHelper::kShownFor);
}

// The window the caller is shown in: its page's, else the application's first Quick window.
QQuickWindow* windowOf(const QPointer<QObject>& context) {
  if (context) {
    if (QObject* page = Navigator::instance().pageHolding(context.data()))
      if (auto* item = qobject_cast<QQuickItem*>(page); item && item->window()) return item->window();
  }
  // Hidden windows are passed over, so the result can be null; then no veil is made.
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible()) return q;
  return nullptr;
}

// The window itself may have no QML engine attached, so its items are searched breadth first. The
// list grows while it is walked, which is why the loop uses an index, and 64 items bound the
// search.
QQmlEngine* engineOf(QQuickWindow* window) {
  if (QQmlEngine* e = qmlEngine(window)) return e;
  QList<QQuickItem*> todo{window->contentItem()};
  for (qsizetype i = 0; i < todo.size() && i < 64; ++i) {
    if (QQmlEngine* e = qmlEngine(todo[i])) return e;
    todo.append(todo[i]->childItems());
  }
  return nullptr;
}

QQuickItem* insertVeil(QQuickWindow* window) {
  QQmlEngine* engine = engineOf(window);
  if (!engine) return nullptr;
  QQmlComponent component(engine, QUrl(u"qrc:/Velmora/Drilldown/VoucherWaitVeil.qml"_s));
  // The tint is ARGB: alpha 0x14 is 20 of 255, about 8% opaque. If creation fails the load goes on
  // without a veil.
  auto* veil = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
      {{u"tint"_s, QColor::fromRgba(0x140F172A)}}));
  if (!veil) {
    vlog::print(u"[VOUCHER] wait veil not made: "_s + component.errorString());
    return nullptr;
  }
  // The visual parent makes the veil appear; the QObject parent on the next line owns it, so it
  // goes when the content item goes. The large z puts it above its siblings.
  veil->setParentItem(window->contentItem());
  veil->setParent(window->contentItem());
  veil->setZ(1e6);
  return veil;
}

// Steps 4 to 6 of one call, run on while the call waits for them or for its give-up time.
struct LoadOutcome {
  // Read these fields only once the latch has fired. No error, callerGone false and an empty
  // detail together mean that the voucher was not found. The record is shared because the load can
  // outlive the call that gave up on it.
  std::optional<QVariantMap> presentation;
  std::optional<VoucherDetail> detail;
  std::exception_ptr error;
  bool callerGone = false;
  std::shared_ptr<Latch> latch = std::make_shared<Latch>();
};

// Parameters are taken by value since this coroutine may still be running after its caller has
// returned. Exceptions are stored, not thrown, because nobody awaits the task.
QCoro::Task<void> runLoad(std::shared_ptr<LoadOutcome> out, QPointer<QObject> context, UniversalVoucherRequest request,
                          VoucherDrilldownOptions options) {
  try {
    if (options.loadLedgerPresentation) {
      const LedgerPresentationLoader loader = options.loadLedgerPresentation;
      auto job = loader->load();
      out->presentation = co_await std::move(job);
    }
    // Loading the presentation may have taken a while, so the caller is checked again to spare the
    // voucher read when nobody is left to see it.
    if (!mayPresent(context, options)) {
      out->callerGone = true;
    } else if (options.load) {
      const VoucherDetailLoader loader = options.load;
      auto job = loader->load(request);
      out->detail = co_await std::move(job);
    } else {
      // The caller's route when given, else the shared cloud client; voucher_not_found reads as none.
      const VoucherDetailService service(options.snapshotRpc);
      auto job = service.fromDb(request);
      out->detail = co_await std::move(job);
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  // Placed after the catch so that success, failure and a vanished caller all wake the waiting
  // call; otherwise it would sit until the give-up time.
  out->latch->fire();
}

QCoro::Task<void> veilAfter(std::shared_ptr<CallGuard> guard, QPointer<QQuickWindow> window) {
  co_await Clock::instance().sleep(kVoucherVeilAfter);
  // A load that finished during the delay has released the guard, so quick loads show no veil at
  // all.
  if (guard->released || !window) co_return;
  guard->veil = insertVeil(window);
}

// The digit check comes first, then the calendar: "20240230" has eight digits but is refused
// because 30 February does not exist.
bool validYmd(const std::optional<QString>& ymd) {
  if (!ymd || ymd->size() != 8) return false;
  for (QChar c : *ymd)
    if (c < u'0' || c > u'9') return false;
  return QDate::fromString(*ymd, u"yyyyMMdd"_s).isValid();
}

// The noteType key is added only when given, which the credit and debit note branches do because
// they share one page.
QVariantMap snapshotProps(const UniversalVoucherRequest& r, VoucherSnapshotLoader loader, const QString& noteType = {}) {
  QVariantMap p{{u"companyGuid"_s, r.companyGuid},
                {u"voucherGuid"_s, r.voucherGuid},
                {u"companyName"_s, r.companyName},
                {u"loader"_s, QVariant::fromValue(std::move(loader))}};
  if (!noteType.isEmpty()) p.insert(u"noteType"_s, noteType);
  return p;
}

// A snapshot page's read through one call over the caller's route (none: the shared cloud client).
class RoutedVoucherSnapshots final : public VoucherSnapshotSource {
 public:
  RoutedVoucherSnapshots(QString callName, CallRoutePtr rpc) : callName_(std::move(callName)), rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QVariantMap scope) const override {
    Json params = Json::object();
    // A key missing from the scope is sent as an empty string.
    params["companyGuid"] = scope.value(u"companyGuid"_s).toString().toStdString();
    params["voucherGuid"] = scope.value(u"voucherGuid"_s).toString().toStdString();
    const CallRoutePtr route = orCloud(rpc_);
    auto job = route->call(callName_, params);
    Json reply = co_await std::move(job);
    // A null, array or plain value in the reply becomes an error here, so the page receives only
    // objects.
    if (!reply.is_object()) throw FormatError(u"Voucher snapshot unavailable."_s);
    co_return reply;
  }

 private:
  QString callName_;
  CallRoutePtr rpc_;
};

}  // namespace

// True only while a voucher is loading; the flag is cleared before the page or modal opens.
bool voucherDrilldownBusy() { return g_busy; }

VoucherSnapshotLoader voucherSnapshotLoader(QString callName, CallRoutePtr rpc) {
  return std::make_shared<const RoutedVoucherSnapshots>(std::move(callName), std::move(rpc));
}

QCoro::Task<void> showVoucherModal(QPointer<QObject> context, VoucherDetail detail, QString companyGuid,
                                   QString companyName) {
  // The view opens through the caller's dialog host; a caller without one gets it as a page.
  auto* state = qobject_cast<ScreenState*>(context.data());
  // A caller that is gone or is not a ScreenState gives a null state here and takes the overlay
  // route below.
  if (DialogHost* host = state ? state->dialogs() : nullptr) {
    auto job = showVoucherModal(host, std::move(detail), std::move(companyGuid), std::move(companyName));
    co_await std::move(job);
    co_return;
  }
  // Copied out first, because detail is moved into the property map before the guid is added.
  const QString voucherGuid = detail.voucherGuid;
  // Over the caller, which shows through the view's own barrier as it does under the modal.
  auto job = Navigator::instance().pushOverlay(ScreenIds::voucherView,
                                               {{u"detail"_s, QVariant::fromValue(std::move(detail))},
                                                {u"companyGuid"_s, companyGuid},
                                                {u"companyName"_s, companyName},
                                                {u"voucherGuid"_s, voucherGuid}},
                                               0, 0);
  co_await std::move(job);
}

QCoro::Task<void> showUniversalVoucherDrilldown(QPointer<QObject> context, UniversalVoucherRequest request,
                                                VoucherDrilldownOptions options) {
  // A call made during another one's load is dropped without a notice. The flag is set before the
  // first wait, so no second call can slip in between.
  if (g_busy) co_return;
  g_busy = true;
  auto guard = std::make_shared<CallGuard>();
  // The task is deliberately not awaited: a QCoro task starts at once and runs on by itself,
  // keeping the guard alive through its shared pointer.
  veilAfter(guard, QPointer<QQuickWindow>(windowOf(context)));

  // A loader that never ends must not hold the door shut: after the client's read time-out it is given up,
  // and whatever it gives later is dropped.
  auto out = std::make_shared<LoadOutcome>();
  auto giveUp = std::make_shared<Latch>();
  runLoad(out, context, request, options);
  // A load that never had to suspend has already fired its latch, so no timer is needed.
  if (!out->latch->set) {
    // The give-up wait goes with this call, so a load that ends first leaves no timer running.
    QObject giveUpOwner;
    afterSleep(kVoucherLoadGiveUp, &giveUpOwner, [giveUp] { giveUp->fire(); });
    std::vector<std::shared_ptr<Latch>> latches{out->latch, giveUp};
    co_await waitAny(std::move(latches));
  }
  // If both latches have fired, the finished load wins. The outcome's error is read only after its
  // latch, as the load may still be writing it.
  std::exception_ptr error = out->latch->set ? out->error : nullptr;
  if (!out->latch->set)
    error = std::make_exception_ptr(TimeoutError(u"The voucher took too long to load."_s));

  // The caller has gone, so the call ends without a message.
  if (out->latch->set && out->callerGone) {
    guard->release();
    co_return;
  }
  if (error) {
    guard->release();
    QString what;
    // An exception_ptr cannot be inspected directly; rethrowing it is the way to get at its text
    // for the log.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = QString::fromUtf8(e.what());
    } catch (...) {
      what = u"unknown error"_s;
    }
    vlog::print(u"Voucher drilldown failed for "_s + request.voucherGuid + u": "_s + what);
    // The failure is logged in any case, but the notice appears only if the caller can still
    // present it.
    if (!mayPresent(context, options)) co_return;
    notice(context, UserMessages::friendly(error, u"open this voucher"_s));
    co_return;
  }
  // Released before anything opens, so the veil does not lie over the new page and a further
  // drilldown can start from it.
  guard->release();
  if (!mayPresent(context, options)) co_return;
  if (!out->detail) {
    notice(context, kVoucherNotInBooks);
    co_return;
  }
  const VoucherDetail detail = *out->detail;
  // This option skips the choice of page below, whatever the voucher's type.
  if (options.originalEvidenceOnly) {
    auto job = showVoucherModal(context, detail, request.companyGuid, request.companyName);
    co_await std::move(job);
    co_return;
  }

  const CallRoutePtr rpc = options.snapshotRpc;
  // A loader supplied by the caller wins; otherwise one is made for the named call over the
  // caller's route.
  auto pick = [&rpc](const VoucherSnapshotLoader& given, const char16_t* call) {
    return given ? given : voucherSnapshotLoader(QString::fromUtf16(call), rpc);
  };
  const QString reserved = detail.reservedTypeName;
  const QString lower = reserved.toLower();
  QString page;
  QVariantMap props;
  // The order of the branches matters, as the first match wins. "Sales" and the two notes are
  // matched by exact reserved name, most others by kind. The two journal kinds need both:
  // "JOURNAL" matches in any case, but a journal kind under another reserved name falls through to
  // the later branches.
  if (reserved == u"Sales"_s) {
    if (!validYmd(detail.dateYmd)) {
      notice(context, kVoucherDateUnavailable);
      co_return;
    }
    const QDate day = QDate::fromString(*detail.dateYmd, u"yyyyMMdd"_s);
    // The bill is scoped to its own day: "20240401" gives 1 April 2024 as both start and end. That
    // is why an unusable date stops the call above.
    const SalesBillSnapshotScope scope{request.companyGuid, request.voucherGuid, day, day};
    const SalesBillLoader loader =
        options.loadSalesSnapshot ? options.loadSalesSnapshot : salesBillLoaderOver(SalesBillSnapshotApi(rpc));
    page = ScreenIds::salesBillSnapshot;
    props = salesBillSnapshotProperties(scope, request.companyName, loader);
  } else if (detail.kind == VoucherKind::purchaseInvoice) {
    page = ScreenIds::purchaseVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadPurchaseSnapshot, u"getFinalPurchaseVoucherSnapshot"));
  } else if (detail.kind == VoucherKind::payment) {
    page = ScreenIds::paymentVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadPaymentSnapshot, u"getFinalPaymentVoucherSnapshot"));
  } else if (detail.kind == VoucherKind::receipt) {
    page = ScreenIds::receiptVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadReceiptSnapshot, u"getFinalReceiptVoucherSnapshot"));
  } else if (detail.kind == VoucherKind::stockJournal && lower == u"stock journal"_s) {
    page = ScreenIds::stockJournalVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadStockJournalSnapshot, u"getFinalStockJournalVoucherSnapshot"));
  } else if (detail.kind == VoucherKind::journal && lower == u"journal"_s) {
    page = ScreenIds::journalVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadJournalSnapshot, u"getFinalJournalVoucherSnapshot"));
  } else if (detail.kind == VoucherKind::contra) {
    page = ScreenIds::contraVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadContraSnapshot, u"getFinalContraVoucherSnapshot"));
  } else if (reserved == u"Credit Note"_s) {
    page = ScreenIds::noteVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadCreditNoteSnapshot, u"getFinalCreditNoteVoucherSnapshot"),
                          reserved);
  } else if (reserved == u"Debit Note"_s) {
    page = ScreenIds::noteVoucherSnapshot;
    props = snapshotProps(request, pick(options.loadDebitNoteSnapshot, u"getFinalDebitNoteVoucherSnapshot"),
                          reserved);
  } else if (out->presentation) {
    // Reached only when no snapshot page matched; for the types above a loaded presentation is
    // ignored.
    page = ScreenIds::ledgerVoucherPresentation;
    props = {{u"presentation"_s, *out->presentation}};
  } else {
    // Last resort for a voucher with neither a snapshot page nor a presentation: the detail
    // already loaded is shown as it is.
    auto job = showVoucherModal(context, detail, request.companyGuid, request.companyName);
    co_await std::move(job);
    co_return;
  }
  auto job = Navigator::instance().push(page, props);
  co_await std::move(job);
}
