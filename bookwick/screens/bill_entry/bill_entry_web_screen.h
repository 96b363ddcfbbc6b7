#pragma once
// The "Read a bill" page. Reading a bill is not offered on this device: the page explains the feature and
// stays in its first phase; the other phases keep their views for when reading comes.
#include "kits/base/screen_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class BillEntryNewMasters;
class BillEntrySendState;

class BillEntryWebScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString companyLine READ companyLine NOTIFY changed)
  Q_PROPERTY(QString sendText READ sendText NOTIFY changed)

 public:
  enum class Phase { Idle, Reading, Asking, Done, Failed };
  Q_ENUM(Phase)

  explicit BillEntryWebScreenState(QObject* parent = nullptr);
  ~BillEntryWebScreenState() override;

  Phase phase() const { return phase_; }
  // "_Phase.idle" and so on.
  static QString phaseText(Phase phase);
  bool busy() const { return busy_; }
  // "Against the books of <name>", or "No company selected" without a named company.
  QString companyLine() const;
  static QString companyLineFor(const QString& companyName);
  QString sendText() const;
  BillEntryNewMasters* newMasters() const { return newMasters_; }
  BillEntrySendState* sendState() const { return sendState_; }

 Q_SIGNALS:
  void changed();

 private:
  Phase phase_ = Phase::Idle;
  bool busy_ = false;
  BillEntrySendState* sendState_;
  BillEntryNewMasters* newMasters_;
};
