#pragma once
// The phone sales page's explore pages as tables: the sections with their titles, each section's doors
// (questions) with what they open, the markets page, the customer comparison directory and the
// sales-decline views. Every destination is a screen id with the properties the navigator hands it, made
// here so a test can check each door without drawing anything.
#include "kits/report/onb_period.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

enum class SalesExploreSection { salesChangeDrivers, performance, customers, items, markets, returnsAndDiscounts, orders };
enum class SalesExploreTarget {
  comparison, summary, ledgers, customers, vouchers, question, movement, customerS1, pendingOrders, places, none
};

struct SalesExploreDoor {
  QString label;
  SalesExploreTarget target = SalesExploreTarget::none;
  QString questionId;  // target question only
  QString drillKey;    // target vouchers only
  bool withPrevious = false;
  QString order;  // empty: none sent
};

// A page to push: its screen id and properties.
struct SalesDestination {
  QString screenId;
  QVariantMap properties;
};

// What every destination is given: the company and the period (dates as yyyyMMdd texts).
struct SalesPageScope {
  QString companyGuid;
  QString companyName;
  OnbPeriod period;
};

namespace phone_sales {

std::optional<SalesExploreSection> sectionNamed(const QString& name);  // "salesChangeDrivers", ...
QString sectionName(SalesExploreSection s);
QString sectionTitle(SalesExploreSection s);
const std::vector<SalesExploreDoor>& doorsOf(SalesExploreSection s);

// The door's destination; none for a door not available yet.
std::optional<SalesDestination> doorDestination(const SalesExploreDoor& door, const SalesPageScope& scope);
// What a tap on an explore section opens: a question page directly, the directory, the markets page or the
// section's own page.
SalesDestination sectionOpening(SalesExploreSection s, const SalesPageScope& scope);

// The markets page and the customer comparison directory: their questions (with what they open) and the
// questions not yet available.
struct SalesExplorePageRows {
  QString title;
  bool periodCard = true;
  std::vector<SalesExploreDoor> questions;
  std::vector<QString> viewKeys;  // one per question; empty: numbered rows
  QStringList notAvailable;
};
SalesExplorePageRows sectionRows(SalesExploreSection s);
SalesExplorePageRows marketsRows();
SalesExplorePageRows directoryRows();

// The sales-decline page's views, in order: customers, items, places.
struct SalesDeclineView {
  QString key;
  QString label;
  QString question;    // its question's text
  QString questionId;  // empty: no question, only the not-available row
};
const std::vector<SalesDeclineView>& declineViews();
SalesDestination declineQuestion(const SalesPageScope& scope);

// The period card's window text and the page properties that carry a scope.
QVariantMap scopeProperties(const SalesPageScope& scope);
SalesPageScope scopeFrom(const QVariantMap& properties);
// The deck's period as the pages hand it around: a custom period of those dates, with its comparison.
OnbPeriod periodOf(const QString& fromYmd, const QString& toYmd);

}  // namespace phone_sales
