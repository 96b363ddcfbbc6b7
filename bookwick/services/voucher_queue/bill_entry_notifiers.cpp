/*
 * Each setter ignores an equal value; otherwise it stores first and then emits changed(), so
 * listeners read the new one.
 */
#include "services/voucher_queue/bill_entry_notifiers.h"

void BillEntryNewMasters::set(std::vector<voucher_queue::QueueNewMaster> masters) {
  if (masters == masters_) return;
  masters_ = std::move(masters);
  emit changed();
}

void BillEntrySendState::set(Stage stage) {
  if (stage == stage_) return;
  stage_ = stage;
  emit changed();
}
