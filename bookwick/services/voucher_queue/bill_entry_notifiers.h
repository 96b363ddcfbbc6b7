#pragma once
// What a bill read into an entry carries while it is checked and sent: the masters the entry would create,
// and where its sending stands. Each screen that reads a bill makes its own pair.
#include "services/voucher_queue/voucher_queue_payload.h"

#include <QObject>
#include <vector>

class BillEntryNewMasters : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const std::vector<voucher_queue::QueueNewMaster>& masters() const { return masters_; }
  void set(std::vector<voucher_queue::QueueNewMaster> masters);

 Q_SIGNALS:
  void changed();

 private:
  std::vector<voucher_queue::QueueNewMaster> masters_;
};

class BillEntrySendState : public QObject {
  Q_OBJECT
 public:
  enum class Stage { Idle, Sending, Sent, Failed };
  Q_ENUM(Stage)
  using QObject::QObject;
  Stage stage() const { return stage_; }
  void set(Stage stage);

 Q_SIGNALS:
  void changed();

 private:
  Stage stage_ = Stage::Idle;
};
