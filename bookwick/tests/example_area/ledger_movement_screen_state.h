#pragma once
// The ledger movement report: one ledger's debits, credits and net over a period, read through its API
// (a call route given with the page, else the cloud client) on the kit's report state machine.
#include "kits/base/screen_state.h"
#include "tests/example_area/ledger_movement_api.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class LedgerMovementScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY figuresChanged)
  Q_PROPERTY(QString netText READ netText NOTIFY figuresChanged)
  Q_PROPERTY(QString debitText READ debitText NOTIFY figuresChanged)
  Q_PROPERTY(QString creditText READ creditText NOTIFY figuresChanged)
  Q_PROPERTY(QString vouchersText READ vouchersText NOTIFY figuresChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY figuresChanged)

 public:
  explicit LedgerMovementScreenState(QObject* parent = nullptr);

  // What the page was opened with: companyGuid, ledgerName, fromYmd, toYmd and the call route ("call").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(LedgerMovementRequest request, CallRoutePtr call);

  QString title() const;
  QString netText() const;
  QString debitText() const;
  QString creditText() const;
  QString vouchersText() const;
  QString emptyText() const;
  // The figures of the last accepted reply.
  std::optional<LedgerMovement> movement() const { return movement_; }

 Q_SIGNALS:
  void figuresChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override;
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  LedgerMovementRequest request_;
  LedgerMovementApi api_;
  std::optional<LedgerMovement> movement_;
};
