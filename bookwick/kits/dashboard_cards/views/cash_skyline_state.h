#pragma once
// The skyline's choices over its days (a list model of CashPositionDay): which day is shown, whether the
// OD/CC halves are drawn and the two exact rows, worked out again whenever the days or the pick move.
#include "kits/base/followed_rows.h"
#include "kits/dashboard_cards/dashboard_money_cards.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CashSkylineState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* days READ days WRITE setDays NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(int shown READ shown NOTIFY changed)
  Q_PROPERTY(bool showOd READ showOd NOTIFY changed)
  Q_PROPERTY(QString bankLabel READ bankLabel NOTIFY changed)
  Q_PROPERTY(QString bankAmount READ bankAmount NOTIFY changed)
  Q_PROPERTY(QString odLabel READ odLabel NOTIFY changed)
  Q_PROPERTY(QString odAmount READ odAmount NOTIFY changed)
 public:
  using QObject::QObject;
  KeyedListModelBase* days() const { return days_.model(); }
  void setDays(KeyedListModelBase* days);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  int count() const { return int(list_.size()); }
  bool empty() const { return s_.empty; }
  int shown() const { return s_.shown; }
  bool showOd() const { return s_.showOd; }
  QString bankLabel() const { return s_.bankLabel; }
  QString bankAmount() const { return s_.bankAmount; }
  QString odLabel() const { return s_.odLabel; }
  QString odAmount() const { return s_.odAmount; }

 Q_SIGNALS:
  void changed();

 private:
  void recompute();
  FollowedRows days_;
  std::vector<CashPositionDay> list_;
  int selected_ = 0;
  CashSkyline s_;
};
