#pragma once
// The after stage: where the queued entry (one voucher or a linked pair) stood when the queue acknowledged
// it, what was queued, and, once it is in Tally, the bill to see again and to share. Rebuilt from the
// screen state; it holds nothing of its own.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class VoucherPromptScreenState;
class VoucherUnderstanding;

class PromptAfter : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString viewKey READ viewKey NOTIFY changed)
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  Q_PROPERTY(QString headline READ headline NOTIFY changed)
  Q_PROPERTY(QString body READ body NOTIFY changed)
  Q_PROPERTY(QStringList pairLines READ pairLines NOTIFY changed)
  Q_PROPERTY(bool posted READ posted NOTIFY changed)
  Q_PROPERTY(QString seeLabel READ seeLabel NOTIFY changed)
  Q_PROPERTY(QString shareLabel READ shareLabel NOTIFY changed)
  Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
  Q_PROPERTY(QString entryAmount READ entryAmount NOTIFY changed)
  Q_PROPERTY(QString entryParty READ entryParty NOTIFY changed)
  Q_PROPERTY(QStringList entryLines READ entryLines NOTIFY changed)
  Q_PROPERTY(QStringList entryItems READ entryItems NOTIFY changed)
  Q_PROPERTY(QString entryFoot READ entryFoot NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)

 public:
  explicit PromptAfter(VoucherPromptScreenState* state);

  bool shown() const;
  // "voucher.after.<phase>": a change of phase replaces the view as a whole.
  QString viewKey() const;
  QString icon() const;  // "clock", "sync" or "check"
  QString headline() const;
  QString body() const;
  QStringList pairLines() const;
  bool posted() const;
  QString seeLabel() const;
  QString shareLabel() const;  // empty: no share button
  // Each step: title, detail, done, current, ink (title in the dark ink), lineBlue (connector to the next).
  QVariantList steps() const;
  QString entryAmount() const;
  QString entryParty() const;
  QStringList entryLines() const;
  QStringList entryItems() const;
  QString entryFoot() const;
  QString message() const;

  // "12:05 am", "12:30 pm", "1:40 pm"; empty without a time.
  static QString clock(const std::optional<QDateTime>& t);
  // The plain text handed to the share sheet.
  QString billText() const;

  Q_INVOKABLE void seeBill();
  Q_INVOKABLE void sendBill();
  QCoro::Task<void> sendBillFlow();
  void tell() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();

 private:
  std::optional<VoucherUnderstanding> entry() const;
  QString title() const;
  QString amount() const;
  bool pair() const;

  VoucherPromptScreenState* state_;
};
