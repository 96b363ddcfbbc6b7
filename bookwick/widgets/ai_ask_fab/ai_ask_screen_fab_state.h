#pragma once
// The dashboards' "Ask Velmora" button: the dashboard's scope id, company and period, its key and hero tag
// (both carry the scope id, so two dashboards' buttons never share one), and the press that opens the chat
// screen through the detail door without waiting for it.
#include "ai_ask/ai_ask_doors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AiAskScreenFabState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString scopeId READ scopeId WRITE setScopeId NOTIFY changed)
  Q_PROPERTY(QString companyGuid MEMBER companyGuid_ NOTIFY changed)
  Q_PROPERTY(QString companyName MEMBER companyName_ NOTIFY changed)
  Q_PROPERTY(QString fromYmd MEMBER fromYmd_ NOTIFY changed)
  Q_PROPERTY(QString toYmd MEMBER toYmd_ NOTIFY changed)
  Q_PROPERTY(QString key READ key NOTIFY changed)
  Q_PROPERTY(QString heroTag READ heroTag NOTIFY changed)
  // The label on the button's fill (the brand colour, or a dashboard's own accent of the same depth).
  Q_PROPERTY(QColor ink READ ink CONSTANT)
 public:
  // Opens a screen by id over the current page (the navigator's open by default).
  using Open = std::function<void(const QString& screenId, const QVariantMap& properties)>;

  explicit AiAskScreenFabState(QObject* parent = nullptr);

  QString scopeId() const { return scopeId_; }
  void setScopeId(const QString& id);
  QString key() const { return QStringLiteral("ai-ask-screen-fab-") + scopeId_; }
  QColor ink() const { return QColor(Qt::white); }
  QString heroTag() const { return QStringLiteral("ask-velmora-fab-") + scopeId_; }
  // What a press opens the chat screen with.
  AiAskScreenOpening opening() const;
  void setOpen(Open open) { open_ = std::move(open); }

  Q_INVOKABLE void press();

 Q_SIGNALS:
  void changed();

 private:
  QString scopeId_, companyGuid_, companyName_, fromYmd_, toYmd_;
  Open open_;
};
