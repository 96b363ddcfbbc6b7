#pragma once
// The search fallback page: the question no ready answer matched, the words the home search starts with
// (the question's search terms, or the whole question when none are left), the chat screen's window as
// dates, and the search call through the route the chat screen handed over.
#include "core/call_route.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AiAskSearchPageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
  Q_PROPERTY(QString fromYmd MEMBER fromYmd_ NOTIFY changed)
  Q_PROPERTY(QString toYmd MEMBER toYmd_ NOTIFY changed)
  Q_PROPERTY(QVariant call READ call WRITE setCall NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString initialQuery READ initialQuery NOTIFY changed)
  Q_PROPERTY(QDate fromDate READ fromDate NOTIFY changed)
  Q_PROPERTY(QDate toDate READ toDate NOTIFY changed)
  // The same days as times at midnight UTC, the form QML takes a date in.
  Q_PROPERTY(QDateTime fromTime READ fromTime NOTIFY changed)
  Q_PROPERTY(QDateTime toTime READ toTime NOTIFY changed)
 public:
  explicit AiAskSearchPageState(QObject* parent = nullptr);

  QString question() const { return question_; }
  void setQuestion(const QString& q);
  QVariant call() const { return QVariant::fromValue(route_); }
  void setCall(const QVariant& call);
  CallRoutePtr route() const { return route_; }

  // "No ready answer matched "<question>", so this is what your books hold for those words."
  QString message() const;
  QString initialQuery() const;
  QDate fromDate() const;
  QDate toDate() const;
  QDateTime fromTime() const { return fromDate().startOfDay(Qt::UTC); }
  QDateTime toTime() const { return toDate().startOfDay(Qt::UTC); }

  // Points the home search view's state (a HomeSearchViewState) at this page's route, for the search and its
  // examples alike.
  Q_INVOKABLE void attach(QObject* searchViewState) const;

 Q_SIGNALS:
  void changed();

 private:
  QString question_, fromYmd_, toYmd_;
  CallRoutePtr route_;
};
