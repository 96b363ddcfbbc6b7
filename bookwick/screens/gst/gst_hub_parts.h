#pragma once
// What the GST hub shows beside and under its picker: the status column, the tiles and the band about
// unreadable files, the month grid and the ITC window, worked out from the hub's company facts whenever
// they change; and where a supplier row, a tile, a month and a year lead. The hub's view makes one and
// gives it the hub.
#include "gst_download_screen.h"
#include "gst_hub_panels.h"
#include "gst_hub_tiles.h"
#include "widgets/gst_itc_window.h"
#include "widgets/gst_month_grid.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gst_screens {
struct GstPageOpen;
}

class GstHubParts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(GstDownloadScreenState* hub READ hub WRITE setHub NOTIFY hubChanged)
  Q_PROPERTY(GstHubStatusColumnLook statusColumn READ statusColumn NOTIFY changed)
  Q_PROPERTY(bool showsTiles READ showsTiles NOTIFY changed)
  Q_PROPERTY(GstHubTileLook featureTile READ featureTile NOTIFY changed)
  Q_PROPERTY(bool portalIncomplete READ portalIncomplete NOTIFY changed)
  Q_PROPERTY(GstHubBandTexts band READ band NOTIFY changed)
  Q_PROPERTY(GstItcWindowLook itcWindow READ itcWindow NOTIFY changed)
  Q_PROPERTY(GstMonthGridState* monthGrid READ monthGrid CONSTANT)
 public:
  explicit GstHubParts(QObject* parent = nullptr);
  ~GstHubParts() override;

  GstDownloadScreenState* hub() const { return hub_; }
  void setHub(GstDownloadScreenState* hub);

  qint64 filesHeld() const;
  GstHubStatusColumnLook statusColumn() const;
  bool showsTiles() const { return filesHeld() > 0; }
  GstHubTileLook featureTile() const;
  bool portalIncomplete() const;
  GstHubBandTexts band() const;
  GstItcWindowLook itcWindow() const;
  GstMonthGridState* monthGrid() const { return monthGrid_; }

  // A row of the suppliers panel, by its place in the ranking.
  Q_INVOKABLE void openRegisterForSupplier(int index);
  Q_INVOKABLE void openBooksMatch();
  Q_INVOKABLE void openReconciliation();
  Q_INVOKABLE void openRegister();
  Q_INVOKABLE void openRegisterForYear(const QString& financialYear);
  void openRegisterForMonth(const gst_engine::GstMonthStat& month);

 Q_SIGNALS:
  void hubChanged();
  void changed();

 private:
  void factsChanged();
  void open(const gst_screens::GstPageOpen& page);

  QPointer<GstDownloadScreenState> hub_;
  GstMonthGridState* monthGrid_;
  QMetaObject::Connection factsConnection_, changedConnection_;
};
