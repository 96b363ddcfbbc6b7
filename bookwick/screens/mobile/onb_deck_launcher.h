#pragma once
// The first-insight decks of a company as a full page: opened once per company on this device (the mark
// outlives sign-out), never over another page or a dialog but right after it closes, and served from the
// company's prepared deck answers while it is open.
#include "models/company_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class OnbDeckLauncher {
 public:
  OnbDeckLauncher() = delete;
  static constexpr std::chrono::milliseconds kLookAgain{100};
  static const QString kOpenedKey;  // "onb_deck_opened_guids"

  using CurrentCompany = std::function<std::optional<AppCompany>()>;

  // An empty GUID counts as opened.
  static QCoro::Task<bool> hasOpened(QString companyGuid);
  static QCoro::Task<void> markOpened(QString companyGuid);
  // Shows the company's decks over the current page; completes when the page closes. A failure to show it is
  // passed on, with the deck hosts back on the plain call either way.
  static QCoro::Task<void> open(QPointer<QObject> context, AppCompany company);
  // Opens the current company's decks when they were never opened, once `context` is on top.
  static QCoro::Task<void> openIfFirstTime(QPointer<QObject> context, CurrentCompany current);
  // Yes once `context`'s page is the current page (or it is on none) and no dialog is up, looking again every
  // 100 ms on the installed clock; no once `context` is gone.
  static QCoro::Task<bool> waitUntilOnTop(QPointer<QObject> context);
  static bool isOnTop(const QObject* context);
};
