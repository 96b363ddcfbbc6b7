#pragma once
// The real engine client against the engine stand-in on a free port, for the GST sheets' tests; and a bare
// page to open a sheet over through a real dialog host.
#include "kits/base/dialog_host.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_gate.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>

namespace gst_sheet_fixture {

using StandinGate = gst_standin_gate::StandinGate;

class EngineOnStandin {
 public:
  EngineOnStandin() {
    const gst_engine_standin::Config c = gst_standin_gate::standinConfig(dir, "sheets-secret-62");
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(c);
    listening = standin->listen();
    gate.url = QUrl(standin->baseUrl());
    gate.key = c.secret;
    client = std::make_unique<gst_engine::GstScraperService>(std::make_shared<QtHttpTransport>(), gate);
  }
  // The requests the stand-in got for `method` and a path without its query.
  QList<gst_engine_standin::RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const {
    QList<gst_engine_standin::RecordedRequest> out;
    for (const auto& r : standin->requests()) {
      if (r.method == method && QString::fromUtf8(r.route()) == path) out << r;
    }
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  bool listening = false;
  StandinGate gate;
  std::unique_ptr<gst_engine::GstScraperService> client;
};

// A bare page in the harness's window that dialogs open over; the harness steps its animations by hand.
inline QQuickItem* loadBarePage(QmlHarness& h, QTemporaryDir& dir, QSize size) {
  h.stepAnimations();
  QFile f(dir.filePath(QStringLiteral("BarePage.qml")));
  if (!f.open(QIODevice::WriteOnly)) return nullptr;
  f.write("import QtQuick\nimport Velmora\nRectangle { objectName: \"barePage\"; color: AppColors.background }\n");
  f.close();
  return qobject_cast<QQuickItem*>(h.load(QUrl::fromLocalFile(f.fileName()), {}, size));
}

template <typename Done>
bool waitUntil(QmlHarness& h, const Done& done, int ms = 5000) {
  return h.settleUntil(done, ms);
}

}  // namespace gst_sheet_fixture
