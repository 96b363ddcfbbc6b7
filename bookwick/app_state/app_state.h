#pragma once
// What every screen shares: the company list of the selected workspace and the selected company.
// Observable through the two notifiers. The selection is the one place a selected company is stored for
// every reader (its GUID in the preferences, a sample company's excepted); the list is re-read from the app
// database, and the selection re-derived from the stored GUID whenever the list loads.
#include "models/company_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class TextNotifier;

class AppStateNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void changed();
};

class AppState {
 public:
  AppState() = delete;

  static AppStateNotifier& selectedCompanyNotifier();
  static AppStateNotifier& companiesNotifier();

  static const std::optional<AppCompany>& selectedCompany();
  // Listeners are not told when the new company has the same GUID and last-sync time as the old one.
  static void setSelectedCompany(std::optional<AppCompany> company);
  static const QList<AppCompany>& companies();
  // Always notifies.
  static void setCompanies(QList<AppCompany> companies);

  // Follows the stored selected company GUID: a change selects the listed company with that GUID.
  static void followStoredSelection(TextNotifier* notifier);

 private:
  static void adoptStoredGuid(const std::optional<QString>& guid);
};

// Fills AppState from the app database for the selected workspace. Never fails: on any failure the list
// is empty and nothing is selected.
QCoro::Task<void> initializeAppStateForSelectedAccount();
