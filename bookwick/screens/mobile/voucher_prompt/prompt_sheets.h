#pragma once
// The prompt's sheets in their least form: the number sheet (the bill total) with its check, keep and
// close, and the number's canonical form the sheet starts from.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class VoucherPromptScreenState;

class PromptSheets : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool numberOpen READ numberOpen NOTIFY changed)
  Q_PROPERTY(QString numberTitle READ numberTitle NOTIFY changed)
  Q_PROPERTY(QString numberText READ numberText WRITE setNumberText NOTIFY changed)
  Q_PROPERTY(QString numberNote READ numberNote NOTIFY changed)
  Q_PROPERTY(QString numberError READ numberError NOTIFY changed)
  Q_PROPERTY(bool numberCanUse READ numberCanUse NOTIFY changed)
  Q_PROPERTY(QString numberUseLabel READ numberUseLabel NOTIFY changed)
  Q_PROPERTY(QString keepLabel READ keepLabel NOTIFY changed)

 public:
  explicit PromptSheets(VoucherPromptScreenState* state);

  bool numberOpen() const { return open_; }
  QString numberTitle() const { return open_ ? QStringLiteral("Bill total") : QString(); }
  QString numberText() const { return text_; }
  void setNumberText(const QString& text);
  QString numberNote() const;
  QString numberError() const { return error_; }
  bool numberCanUse() const;
  QString numberUseLabel() const { return checking_ ? QStringLiteral("Checking total…") : QStringLiteral("Use this"); }
  QString keepLabel() const { return keepLabel_; }

  // "1200.50" reads "1200.5", "12.00" reads "12"; anything that is no decimal stays as it is.
  static QString trimZeros(const QString& value);

  Q_INVOKABLE void openBillTotal();
  Q_INVOKABLE void useNumber();
  Q_INVOKABLE void keepNumber();
  Q_INVOKABLE void closeNumber();

 Q_SIGNALS:
  void changed();

 private:
  VoucherPromptScreenState* state_;
  bool open_ = false;
  bool checking_ = false;
  QString text_, error_, keepLabel_;
};
