#pragma once
// The cloud stand-in on a private PostgreSQL with the drill-down's and the voucher pages' calls,
// owner@example.com signed in on ws-1, the process's cloud client pointed at it, and the medium sample books
// uploaded as a sync sends them; the navigator's stack in an offscreen window with the voucher pages and the
// drill-down registered.
#include "every_screen_id.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"
#include "final/voucher_snapshots/voucher_snapshot_screens.h"
#include "kits/base/navigator.h"
#include "kits/report/views/onb_motion.h"
#include "models/data_model.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/shown_item.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/sales_bill/synced_books.h"
#include "tests/support/qml_harness.h"
#include "tests/support/pop_to_root.h"
#include "widgets/universal_drilldown/drilldown_screens.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <nlohmann/json.hpp>

namespace voucher_snapshots_cloud {

namespace sb = sample_books;

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

using standin_books::mediumBooks;

inline bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

class VoucherSnapshotsCloud : public standin_books::StandinCloud {
 public:
  VoucherSnapshotsCloud() : StandinCloud({"workspaces", "ingest", "drilldown", "voucher_snapshots"}) {
    clock.setAutoAdvance(false);
    declareEveryScreenId();
    registerDrilldownScreens();
    registerVoucherSnapshotScreens();
    OnbMotion::setAnimationsOff(true);
  }
  ~VoucherSnapshotsCloud() override {
    clock.advance(std::chrono::seconds(120));
    h.settle(20);
    popToRoot(h);
    OnbMotion::setAnimationsOff(false);
    ApiClient::setInstance(nullptr);
  }

  // The medium books themselves are put back from the process's first upload of them when the store is
  // untouched (see synced_books.h); other books are uploaded every time.
  void upload(const sb::Books& books) {
    company = qs(books.company.guid);
    const auto send = [&] { synced_books::sendMastersAndVouchers(*service, books); };
    if (&books == &mediumBooks())
      synced_books::syncOnce({PgCluster::shared(), *cloud, *service, session, company}, "the medium books of seed 11: masters, vouchers",
                             false, send);
    else
      send();
  }

  void loadHost(QSize size = QSize(390, 844)) {
    const QUrl host = QUrl::fromLocalFile(QStringLiteral(VELMORA_VOUCHER_SNAPSHOTS_TEST_DIR "/VoucherHost.qml"));
    ASSERT_NE(h.load(host, {}, size), nullptr) << h.warnings().join('\n').toStdString();
    Navigator::instance().replaceAll(ScreenIds::appShell);
    h.settle(30);
  }
  bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    for (int i = 0; i < ms / 20 && !done(); ++i) h.settle(20);
    return done();
  }
  // The voucher page on top, once its read has ended.
  VoucherSnapshotScreenState* topPage() {
    VoucherSnapshotScreenState* s = nullptr;
    waitFor([&] {
      QObject* page = Navigator::instance().currentPage();
      s = page ? qobject_cast<VoucherSnapshotScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
      return s && s->content() != VoucherSnapshotScreenState::Content::Loading;
    });
    return s;
  }
  // Through the visual tree: list rows have no QObject parent to find them by.
  QQuickItem* visual(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }

  std::shared_ptr<cloud_standin::IngestCloud> cloud = routes.ingest;
  std::shared_ptr<cloud_standin::VoucherSnapshotSwitches> switches = routes.voucherSnapshots;
  QmlHarness h;
  QString company;
};

}  // namespace voucher_snapshots_cloud
