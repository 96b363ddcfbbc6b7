#pragma once
// The question before a GST company is deleted from the local GST engine: what goes with it, and the
// company's name typed to confirm. The hub deletes only on true.
#include "services/gst_engine/gst_engine_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DialogHost;

class GstDeleteCompanyDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyId READ companyId NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QStringList points READ points NOTIFY changed)
  Q_PROPERTY(QString typePrompt READ typePrompt NOTIFY changed)
  Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY changed)
  Q_PROPERTY(bool ok READ ok NOTIFY changed)
 public:
  using QObject::QObject;

  // The typed text and the company's id, each trimmed and upper-cased, are equal.
  static bool confirms(const QString& typed, const QString& companyId);
  // "•  " and each point: the saved sign-in only when the company has one.
  static QStringList pointsFor(const gst_engine::GstCompany& company);

  void setCompany(gst_engine::GstCompany company);
  QString companyId() const { return company_.id; }
  QString title() const { return QStringLiteral("Delete ") + company_.id + QLatin1Char('?'); }
  QStringList points() const { return pointsFor(company_); }
  QString typePrompt() const { return QStringLiteral("Type ") + company_.id + QStringLiteral(" to confirm"); }
  QString typed() const { return typed_; }
  void setTyped(const QString& t);
  bool ok() const { return confirms(typed_, company_.id); }

  // "Delete permanently" and Enter in the field: true when the text matches; otherwise nothing happens.
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void cancelDialog() { emit finished(false); }

 Q_SIGNALS:
  void changed();
  void finished(bool answer);

 private:
  gst_engine::GstCompany company_;
  QString typed_;
};

// True when the user confirmed, false for Cancel, nothing when dismissed otherwise.
QCoro::Task<std::optional<bool>> showGstDeleteCompanyDialog(DialogHost* host, gst_engine::GstCompany company);
