#pragma once
// The profile tab's words and choices as plain functions of what it loaded: the badge's initials, the
// font-size label, which rows and cards show, the company card's empty sentence, the business-type pill
// and the workspace card and sheet. The state hands their results to the view.
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace profile_tab {

inline constexpr QRgb kDanger = 0xFFE53935;
inline constexpr QRgb kAmber = 0xFFFFA000;
inline constexpr QRgb kGreen = 0xFF16A34A;
inline constexpr QRgb kVerified = 0xFF00C9A7;
inline constexpr QRgb kBlue = 0xFF2D8BE0;
inline constexpr QRgb kPurple = 0xFF7C3AED;
inline constexpr QRgb kSampleAmber = 0xFFB26A00;
inline constexpr QRgb kGrey = 0xFF8A8F98;

// The first letters of the first two words of the trimmed name, upper-cased; "U" for a blank name.
QString initials(const std::optional<QString>& fullName);

// The font-size table, in order.
struct FontChoice {
  QString label;
  double scale;
};
const QList<FontChoice>& fontChoices();
bool isCurrentScale(double scale, double current);
// The first entry within 0.01 of `current`, else "Default".
QString fontLabel(double current);

// One row of the actions card (or of the workspace sheet).
struct ActionRow {
  QString key;  // the row's objectName
  QString label;
  QString subtitle;
  QString icon;
  QColor color;
  QColor labelColor;  // the normal text colour when invalid
  bool enabled = true;
  bool loading = false;
  bool tappable = true;
  bool operator==(const ActionRow&) const = default;
};

struct ActionFacts {
  bool userLoaded = false;
  bool verified = false;
  bool demoViewer = false;
  double fontScale = 1.0;
  std::optional<QString> openSampleSegment = std::nullopt;  // the open sample company's kind of business
  bool deleting = false;
};
std::vector<ActionRow> actionRows(const ActionFacts& facts);

// The company card's text when the workspace has no company rows.
QString noCompaniesText(const std::optional<QString>& listError, bool canSync);

// The business-type pill: empty while loading.
struct Pill {
  QString text;
  QColor color;
  bool operator==(const Pill&) const = default;
};
Pill typesPill(const QStringList& typeableGuids, const QHash<QString, std::optional<CompanyType>>& types,
               bool loading);

// The danger dialog's message before deleting a company's cloud data, and the notice after.
QString deleteCompanyMessage(const QString& name);
QString deletedNotice(const QString& name);
// The plain notice after a type was set: "… is set to X." or "… is set to X on this device.".
QString typeSetNotice(const QString& name, CompanyType type, bool cloudStored);

// The workspace card's three lines (the last empty without a membership).
struct WorkspaceCard {
  QString name;
  QString roleLine;
  QString accessLine;
  bool operator==(const WorkspaceCard&) const = default;
};
WorkspaceCard workspaceCard(const std::optional<AccountMembership>& m);

// The workspace actions sheet: its heading, its subheading and its rows ("workspace-switch",
// "workspace-rename", "workspace-team", "workspace-delete").
struct WorkspaceSheet {
  QString heading;
  QString subheading;
  std::vector<ActionRow> rows;
};
WorkspaceSheet workspaceSheet(const std::optional<AccountMembership>& m, int workspaceCount);

inline const QString kDeleteWorkspaceRow = QStringLiteral("Delete this workspace and its companies' cloud data.");
QString deleteWorkspaceMessage(const QString& workspaceName);

}  // namespace profile_tab
