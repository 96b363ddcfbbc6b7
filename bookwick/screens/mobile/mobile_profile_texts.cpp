/*
 * Turns plain facts about the user, the companies and the workspace into the rows, labels, pills
 * and messages that the phone's profile tab shows. The functions work from their arguments and
 * constant tables alone, so the caller has to build the rows again whenever a fact changes. Rows
 * come back in the order they are pushed, each with a fixed key and flags that say whether it can
 * be tapped. Permission checks here only shape what is displayed; running an action is up to the
 * caller.
 */
#include "screens/mobile/mobile_profile_texts.h"

#include "services/sync/company_type_resolver.h"

#include <QRegularExpression>
#include <cmath>

namespace profile_tab {

// Takes the first letter of the first two words, so "anna maria lopez" gives "AM", not "AL". A
// missing, empty or all-blank name gives "U".
QString initials(const std::optional<QString>& fullName) {
  const QString name = fullName.value_or(QString()).trimmed();
  if (name.isEmpty()) return QStringLiteral("U");
  // Splits on runs of whitespace, so double spaces or tabs between names yield no empty words.
  // Being static, the pattern is built once.
  static const QRegularExpression space(QStringLiteral("\\s+"));
  QString out;
  for (const QString& word : name.split(space, Qt::SkipEmptyParts)) {
    out += word.left(1);
    if (out.size() == 2) break;
  }
  return out.toUpper();
}

// The reference stays valid after the call because the table is static. Neighbouring scales lie
// 0.15 apart, far more than the tolerance in isCurrentScale, so a scale matches one entry at most.
const QList<FontChoice>& fontChoices() {
  static const QList<FontChoice> table{{QStringLiteral("Small"), 0.85},
                                       {QStringLiteral("Default"), 1.0},
                                       {QStringLiteral("Large"), 1.15},
                                       {QStringLiteral("Extra Large"), 1.3}};
  return table;
}

// Compares with a tolerance because doubles that went through arithmetic or storage may not be
// exactly equal: 1.149 still counts as 1.15, while 1.1 does not.
bool isCurrentScale(double scale, double current) { return std::abs(scale - current) < 0.01; }

QString fontLabel(double current) {
  for (const FontChoice& c : fontChoices())
    if (isCurrentScale(c.scale, current)) return c.label;
  // A scale that matches no entry, such as 1.1, is also labelled "Default", though the text is not
  // at 1.0.
  return QStringLiteral("Default");
}

std::vector<ActionRow> actionRows(const ActionFacts& f) {
  std::vector<ActionRow> rows;
  const QColor plain;  // the view's normal text colour
  // Needs userLoaded as well, since an unloaded user also reads as not verified and the row would
  // show up before the answer is known.
  if (f.userLoaded && !f.verified)
    rows.push_back({QStringLiteral("profile-verify-email"), QStringLiteral("Verify Email"), {}, QStringLiteral("shield"),
                    QColor::fromRgba(kAmber), plain});
  rows.push_back({QStringLiteral("profile-font-size"), QStringLiteral("Font Size  ·  ") + fontLabel(f.fontScale), {},
                  QStringLiteral("Aa"), QColor::fromRgba(kPurple), plain});
  // Both branches use the same key, so code that goes by key sees one row whose label, icon and
  // colour change.
  if (f.openSampleSegment)
    rows.push_back({QStringLiteral("profile-sample-company"), QStringLiteral("Demo · ") + *f.openSampleSegment, {},
                    QStringLiteral("⚗"), QColor::fromRgba(kSampleAmber), plain});
  else
    rows.push_back({QStringLiteral("profile-sample-company"), QStringLiteral("Try Demo Company"), {},
                    QStringLiteral("▶"), QColor::fromRgba(kBlue), plain});
  // A demo viewer gets neither the delete row nor the device list.
  if (!f.demoViewer) {
    ActionRow del;
    del.key = QStringLiteral("profile-delete-company-data");
    if (f.openSampleSegment) {
      del.label = QStringLiteral("Delete Company Data · not for samples");
      del.icon = QStringLiteral("lock");
      del.color = del.labelColor = QColor::fromRgba(kGrey);
      del.tappable = false;
    } else {
      del.label = QStringLiteral("Delete Company Data");
      del.icon = QStringLiteral("sweep");
      del.color = del.labelColor = QColor::fromRgba(kDanger);
    }
    // Comes after the sample check so that a running deletion blocks the tap in either case, which
    // prevents a second start. The label and colour stay as chosen above.
    if (f.deleting) {
      del.loading = true;
      del.tappable = false;
    }
    rows.push_back(del);
    rows.push_back({QStringLiteral("profile-signed-in-devices"), QStringLiteral("Signed-in devices"),
                    QStringLiteral("See where you are signed in, and sign out others"), QStringLiteral("phone"),
                    QColor::fromRgba(kBlue), plain});
  }
  rows.push_back({QStringLiteral("profile-logout"), QStringLiteral("Logout"), {}, QStringLiteral("logout"),
                  QColor::fromRgba(kDanger), QColor::fromRgba(kDanger)});
  return rows;
}

// A load error wins over both hints, because after a failed load an empty list does not prove that
// the workspace has no companies.
QString noCompaniesText(const std::optional<QString>& listError, bool canSync) {
  if (listError) return *listError;
  return canSync ? QStringLiteral("No companies found in this workspace. Refresh from cloud or sync from Tally on Windows.")
                 : QStringLiteral(
                       "No companies found in this workspace. Mobile loads companies from cloud after an Owner, Admin, "
                       "or Data Operator syncs Tally data.");
}

// Counts over guids, not over the map, so types held for other companies don't matter. With three
// guids and one known type it gives "2 not set" in amber; with all three known, "3 set" in green.
// An empty list gives "0 set".
Pill typesPill(const QStringList& guids, const QHash<QString, std::optional<CompanyType>>& types, bool loading) {
  // Has to come first: types not yet loaded would otherwise be counted as not set.
  if (loading) return {};
  int unset = 0;
  // value() returns an empty optional for a guid missing from the map, so a missing entry and a
  // stored empty one both count as unset.
  for (const QString& g : guids)
    if (!types.value(g)) ++unset;
  if (unset > 0) return {QString::number(unset) + QStringLiteral(" not set"), QColor::fromRgba(kAmber)};
  return {QString::number(guids.size()) + QStringLiteral(" set"), QColor::fromRgba(kGreen)};
}

QString deleteCompanyMessage(const QString& name) {
  return QStringLiteral("This permanently deletes all cloud data for \"") + name +
         QStringLiteral("\". This cannot be undone — you can re-sync it from Tally later.");
}

QString deletedNotice(const QString& name) { return QLatin1Char('"') + name + QStringLiteral("\" data deleted from cloud."); }

// Without cloud storage the sentence ends in "on this device.", so the user knows that the choice
// was kept only locally.
QString typeSetNotice(const QString& name, CompanyType type, bool cloudStored) {
  return name + QStringLiteral(" is set to ") + company_types::label(type) +
         (cloudStored ? QStringLiteral(".") : QStringLiteral(" on this device."));
}

WorkspaceCard workspaceCard(const std::optional<AccountMembership>& m) {
  if (!m) return {QStringLiteral("No workspace selected"), QStringLiteral("Choose or create a workspace to continue."), {}};
  return {m->accountName, m->roleLabel() + QStringLiteral(" - ") + m->roleSummary(), m->simpleAccessLine()};
}

WorkspaceSheet workspaceSheet(const std::optional<AccountMembership>& m, int workspaceCount) {
  WorkspaceSheet sheet;
  sheet.heading = m ? m->accountName : QStringLiteral("Workspace");
  sheet.subheading = m ? m->roleLabel() : QStringLiteral("No workspace selected.");
  const QColor plain;
  sheet.rows.push_back({QStringLiteral("workspace-switch"), QStringLiteral("Switch / Add Workspace"),
                        QStringLiteral("Choose another workspace or create a new one."), QStringLiteral("swap"),
                        QColor::fromRgba(kBlue), plain});
  // Everything below reads m, so this return must stay ahead of it. Without a workspace, switching
  // or adding one is the only row.
  if (!m) return sheet;
  // A row the role may not use stays in the sheet, greyed and not tappable, and its subtitle gives
  // the reason instead of the description.
  const auto gated = [&](const char* key, const char* label, const char* icon, bool may, const char* yes,
                         const char* no) {
    ActionRow row{QLatin1String(key), QLatin1String(label), may ? QString::fromUtf8(yes) : QString::fromUtf8(no),
                  QLatin1String(icon), QColor::fromRgba(may ? kBlue : kGrey), plain};
    row.enabled = row.tappable = may;
    sheet.rows.push_back(row);
  };
  gated("workspace-rename", "Rename Workspace", "edit", m->canManageWorkspace(),
        "Change only the workspace display name.", "Only Owner or Admin can rename this workspace.");
  gated("workspace-team", "Team & Roles", "groups", m->canManageMembers(), "Add members and choose their access role.",
        "Only Owner or Admin can manage team access.");
  // Unlike the gated rows, this one is left out entirely when not allowed. It also needs a second
  // workspace, so with a count of 1 even a role that may delete doesn't see it.
  if (m->canDeleteWorkspace() && workspaceCount > 1)
    sheet.rows.push_back({QStringLiteral("workspace-delete"), QStringLiteral("Delete Workspace"), kDeleteWorkspaceRow,
                          QStringLiteral("trash"), QColor::fromRgba(kDanger), QColor::fromRgba(kDanger)});
  return sheet;
}

// The name opens the sentence without quotes, and the blank line sets the summary apart from the
// details.
QString deleteWorkspaceMessage(const QString& workspaceName) {
  return workspaceName +
         QStringLiteral(
             " will disappear for all team members, and the cloud copy of every company in it is deleted.\n\nLedgers, "
             "vouchers and reports for those companies are removed from the cloud and cannot be recovered. Tally data "
             "on the PC is not touched, so a company can be synced again into another workspace.");
}

}  // namespace profile_tab
