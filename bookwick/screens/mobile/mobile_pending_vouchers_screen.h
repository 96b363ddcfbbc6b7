#pragma once
// The phone's list of the vouchers the signed-in user queued for Tally, across all of the user's companies,
// kept current by a silent reload every five seconds, with Cancel for one no PC has taken yet. Every card
// text, tone and icon is made here.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QTimer;
class User;
namespace voucher_queue {
struct PendingVoucherRow;
}

// What the list calls outside itself; each member's own body is the program's own (the secure store's user,
// the cloud voucher queue's list and cancel, the queue's discard of a held row), and a test derives and
// overrides what it substitutes.
class PendingVouchersServices {
 public:
  PendingVouchersServices() = default;
  virtual ~PendingVouchersServices() = default;
  PendingVouchersServices(const PendingVouchersServices&) = delete;
  PendingVouchersServices& operator=(const PendingVouchersServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> storedUser();
  virtual QCoro::Task<std::vector<voucher_queue::PendingVoucherRow>> listForUser(QString userId);
  virtual QCoro::Task<bool> cancelQueued(QString remoteId, QString userId, QString companyGuid);
  virtual QCoro::Task<bool> discardHeld(QString companyGuid, QString remoteId);
};

using PendingVouchersServicesPtr = std::shared_ptr<PendingVouchersServices>;

// One card: a queued voucher as the list shows it.
struct PendingVoucherCard {
  QString key;  // the remote id
  QString companyGuid;
  QString status;
  int tone = 0;  // a MobilePendingVouchersScreenState::Tone
  QString icon;
  QString badge;
  QString amountText;
  QString dateText;
  QString narration;
  QString countsText;
  QString tallyIdText;
  QString failureText;
  // Tally's own line under that sentence.
  QString failureDetail;
  QString heldText;
  QString unreadableText;
  bool canCancel = false;
  bool operator==(const PendingVoucherCard&) const = default;
};

class MobilePendingVouchersScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* cards READ cards CONSTANT)
  Q_PROPERTY(Body body READ body NOTIFY bodyChanged)

 public:
  enum class Tone { Orange, Blue, Green, Red, Grey };
  Q_ENUM(Tone)
  enum class Body { Spinner, Error, Empty, List };
  Q_ENUM(Body)

  explicit MobilePendingVouchersScreenState(QObject* parent = nullptr);
  ~MobilePendingVouchersScreenState() override;

  void setServices(PendingVouchersServicesPtr services);
  // Reads the user and loads, and starts the five-second silent reload.
  Q_INVOKABLE void start();
  // Stops the timer; no reload runs after it.
  Q_INVOKABLE void stop();
  QCoro::Task<void> initAndRefresh();
  QCoro::Task<void> refresh(bool silent = false);
  Q_INVOKABLE void reload() { launchRefresh(false); }
  // What the timer runs.
  Q_INVOKABLE void tick() { launchRefresh(true); }
  Q_INVOKABLE void cancelVoucher(const QString& remoteId);
  QCoro::Task<void> cancel(QString remoteId);
  bool timerActive() const;

  KeyedListModelBase* cards() const { return cards_; }
  const std::vector<PendingVoucherCard>& cardRows() const { return cards_->rows(); }
  Body body() const;
  Q_INVOKABLE static QColor toneColor(int tone);

  // The card of one row: the amount of its debit lines, the date label, the counts and the status lines.
  static PendingVoucherCard cardFor(const voucher_queue::PendingVoucherRow& row);

 Q_SIGNALS:
  void bodyChanged();

 private:
  void launchRefresh(bool silent);
  void setRows(const std::vector<voucher_queue::PendingVoucherRow>& rows);

  PendingVouchersServicesPtr services_ = std::make_shared<PendingVouchersServices>();
  std::unique_ptr<User> user_;
  std::vector<PendingVoucherCard> rows_;
  RequestToken reloads_;
  QTimer* timer_;
  KeyedListModel<PendingVoucherCard>* cards_;
};
