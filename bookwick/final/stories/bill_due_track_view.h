#pragma once
// The due track's state for its view: the journey record as it came (a map or its JSON text), the report
// date and the last payment date in; the drawable stretches, the dot's place and the texts out. The
// geometry itself is `BillDueTrack`'s.
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <qqmlintegration.h>

// One shown stretch of the track; `slot` is its place among the three (before, window, late).
struct BillDueTrackSegment {
  int slot = 0;
  qint64 flex = 1;
  QString tone;  // "before" | "window" | "late"
  bool opaque = true;
};

class BillDueTrackModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant journey READ journey WRITE setJourney NOTIFY changed)
  Q_PROPERTY(QString asOn READ asOn WRITE setAsOn NOTIFY changed)
  Q_PROPERTY(QVariant lastPaymentDate READ lastPaymentDate WRITE setLastPaymentDate NOTIFY changed)
  Q_PROPERTY(bool canDraw READ canDraw NOTIFY changed)
  // The shown stretches in order, and their flexes added up.
  Q_PROPERTY(KeyedListModelBase* segments READ segments CONSTANT)
  Q_PROPERTY(double flexSum READ flexSum NOTIFY changed)
  Q_PROPERTY(double reportPosition READ reportPosition NOTIFY changed)
  Q_PROPERTY(bool overdue READ overdue NOTIFY changed)
  Q_PROPERTY(QString todayText READ todayText NOTIFY changed)
  Q_PROPERTY(QString billDateText READ billDateText NOTIFY changed)
  Q_PROPERTY(QString dueNowText READ dueNowText NOTIFY changed)
  Q_PROPERTY(QString lateFromText READ lateFromText NOTIFY changed)
  Q_PROPERTY(QString expectedLine READ expectedLine NOTIFY changed)
  Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY changed)
 public:
  explicit BillDueTrackModel(QObject* parent = nullptr);

  QVariant journey() const { return journey_; }
  void setJourney(const QVariant& v);
  QString asOn() const { return asOn_; }
  void setAsOn(const QString& v);
  QVariant lastPaymentDate() const { return lastPayment_; }
  void setLastPaymentDate(const QVariant& v);

  bool canDraw() const { return canDraw_; }
  KeyedListModelBase* segments() const { return segments_; }
  const std::vector<BillDueTrackSegment>& segmentRows() const { return segments_->rows(); }
  double flexSum() const;
  double reportPosition() const { return position_; }
  bool overdue() const { return overdue_; }
  QString todayText() const { return texts_[0]; }
  QString billDateText() const { return texts_[1]; }
  QString dueNowText() const { return texts_[2]; }
  QString lateFromText() const { return texts_[3]; }
  QString expectedLine() const { return texts_[4]; }
  QString accessibleText() const { return texts_[5]; }

  // Whether a journey (map or JSON text) can be drawn for that report date; callers test it first.
  Q_INVOKABLE bool drawable(const QVariant& journey, const QString& asOn) const;

 Q_SIGNALS:
  void changed();

 private:
  void rebuild();

  QVariant journey_, lastPayment_;
  QString asOn_;
  bool canDraw_ = false, overdue_ = false;
  KeyedListModel<BillDueTrackSegment>* segments_;
  double position_ = 0;
  QString texts_[6];
};
