/*
 * Reads workspace memberships and members from JSON, works out what a role may do, and words that
 * for the screens. Reading fills in defaults for absent fields instead of failing. The can...
 * methods decide access: named roles are tested directly and the custom role through granted(),
 * and accessClauses() and permissionsForNamedRole() build on them. AccountMember borrows the role
 * wording by turning itself into a membership. WsMeta joins an access clause, a company count and
 * dates into one line of text.
 */
#include "models/account_model.h"

#include "core/clock.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Role values as they stand in the JSON; comparisons are exact and case-sensitive, so "Owner" is
// not the owner role.
const QString kOwner = QStringLiteral("owner");
const QString kAdmin = QStringLiteral("admin");
const QString kAuditor = QStringLiteral("auditor");
const QString kDataOperator = QStringLiteral("data_operator");
const QString kViewer = QStringLiteral("viewer");
const QString kCustom = QStringLiteral("custom");

// A value's text, or the default for an absent or null key.
QString textField(const Json& map, const char* key, const QString& fallback) {
  if (json::field(map, key) != json::Field::Present) return fallback;
  return json::textForm(map[key]);
}

std::optional<QString> optionalText(const Json& map, const char* key) {
  if (json::field(map, key) != json::Field::Present) return std::nullopt;
  return json::textForm(map[key]);
}

// Accepts an object, or a string holding one as JSON text. The result is either empty or has one
// entry per known key, in the order of accountPermissionKeys().
AccountMembership::Permissions readPermissions(const Json& map) {
  if (json::field(map, "permissions") != json::Field::Present) return {};
  Json v = map["permissions"];
  if (v.is_string()) {
    const QString text = json::textForm(v);
    if (text.trimmed().isEmpty()) return {};
    try {
      v = json::parse(text.toUtf8());
    } catch (const std::exception&) {
      return {};
    }
  }
  if (!v.is_object()) return {};
  AccountMembership::Permissions out;
  for (const QString& k : accountPermissionKeys()) {
    const std::string key = json::toStd(k);
    // Only a real boolean true grants: {"sync_data": true, "review_data": "yes"} yields true for
    // sync_data and false for the other five. Keys outside the list are dropped.
    out.emplace_back(k, v.contains(key) && v[key].is_boolean() && v[key].get<bool>());
  }
  return out;
}

std::optional<QDateTime> readTime(const Json& map, const char* key) {
  if (json::field(map, key) != json::Field::Present) return std::nullopt;
  const QString t = json::textForm(map[key]).trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  // Callers get either a valid time or none; shortDate() depends on that validity.
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<qint64> readCount(const Json& map, const char* key) {
  if (json::field(map, key) != json::Field::Present) return std::nullopt;
  const Json& v = map[key];
  if (v.is_number_integer() || v.is_number_unsigned()) return json::asInteger(v);
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bound sits just under the largest qint64, about 9.22e18, so the cast below is always
    // defined.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return qint64(std::trunc(d));
  }
  bool ok = false;
  // Text must be a whole number: "12" gives 12 but "12.5" gives none, while the JSON number 12.5
  // is truncated to 12 above.
  const qint64 n = json::textForm(v).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString roleLabelOf(const QString& role) {
  if (role == kOwner) return QStringLiteral("Owner");
  if (role == kAdmin) return QStringLiteral("Admin");
  if (role == kAuditor) return QStringLiteral("Auditor");
  if (role == kDataOperator) return QStringLiteral("Data Operator");
  if (role == kViewer) return QStringLiteral("Viewer");
  if (role == kCustom) return QStringLiteral("Custom");
  if (role.isEmpty()) return QStringLiteral("Member");
  return role;
}

QDate localDate(const QDateTime& t) { return t.toLocalTime().date(); }

}  // namespace

const std::vector<QString>& accountPermissionKeys() {
  // The order matters: permissionsForNamedRole() pairs positions 0 to 5 with its checks, so moving
  // an entry would attach a right to the wrong key.
  static const std::vector<QString> keys = {QStringLiteral("sync_data"),           QStringLiteral("review_data"),
                                            QStringLiteral("manage_team"),         QStringLiteral("manage_company_data"),
                                            QStringLiteral("manage_workspace"),    QStringLiteral("delete_workspace")};
  return keys;
}

AccountMembership::AccountMembership(QString accountId, QString accountName, QString userEmail, QString role,
                                     QString status, Permissions permissions)
    : accountId(std::move(accountId)),
      accountName(std::move(accountName)),
      userEmail(std::move(userEmail)),
      role(std::move(role)),
      status(std::move(status)),
      permissions(std::move(permissions)) {}

AccountMembership AccountMembership::fromJson(const Json& map) {
  AccountMembership m;
  m.accountId = textField(map, "account_id", {});
  m.accountName = textField(map, "account_name", {});
  m.userEmail = textField(map, "user_email", {});
  m.role = textField(map, "role", {});
  m.status = textField(map, "status", {});
  m.permissions = readPermissions(map);
  m.invitationEmailStatus = textField(map, "invitation_email_status", QStringLiteral("not_sent"));
  m.invitationEmailSentAt = optionalText(map, "invitation_email_sent_at");
  m.invitationEmailError = optionalText(map, "invitation_email_error");
  m.createdAt = readTime(map, "created_at");
  m.companyCount = readCount(map, "company_count");
  return m;
}

Json AccountMembership::toJson() const {
  Json perms = Json::object();
  for (const auto& [k, v] : permissions) perms[json::toStd(k)] = v;
  auto opt = [](const std::optional<QString>& v) { return v ? json::fromQString(*v) : Json(); };
  Json out = Json::object();
  out["account_id"] = json::toStd(accountId);
  out["account_name"] = json::toStd(accountName);
  out["user_email"] = json::toStd(userEmail);
  out["role"] = json::toStd(role);
  out["status"] = json::toStd(status);
  out["permissions"] = perms;
  out["invitation_email_status"] = json::toStd(invitationEmailStatus);
  out["invitation_email_sent_at"] = opt(invitationEmailSentAt);
  out["invitation_email_error"] = opt(invitationEmailError);
  out["created_at"] = createdAt ? json::fromQString(createdAt->toString(Qt::ISODateWithMs)) : Json();
  out["company_count"] = companyCount ? Json(*companyCount) : Json();
  return out;
}

bool AccountMembership::granted(const QString& key) const {
  // Stored permissions matter for a custom role alone; a viewer with sync_data set to true is
  // still refused.
  if (!isCustom()) return false;
  for (const auto& [k, v] : permissions)
    if (k == key) return v;
  return false;
}

int AccountMembership::grantedCount() const {
  int n = 0;
  // Counts over the known keys, so an unknown entry in permissions does not change the number.
  for (const QString& k : accountPermissionKeys()) n += granted(k) ? 1 : 0;
  return n;
}

// A named role is settled by comparison, and granted() can add the right for a custom one. The
// five checks that follow work the same way, and an unknown role passes none of them.
bool AccountMembership::canSyncData() const {
  return role == kOwner || role == kAdmin || role == kDataOperator || granted(QStringLiteral("sync_data"));
}
bool AccountMembership::canReview() const {
  return role == kOwner || role == kAdmin || role == kAuditor || granted(QStringLiteral("review_data"));
}
bool AccountMembership::canManageMembers() const {
  return role == kOwner || role == kAdmin || granted(QStringLiteral("manage_team"));
}
bool AccountMembership::canManageCompanies() const {
  return role == kOwner || role == kAdmin || role == kDataOperator || granted(QStringLiteral("manage_company_data"));
}
bool AccountMembership::canManageWorkspace() const {
  return role == kOwner || role == kAdmin || granted(QStringLiteral("manage_workspace"));
}
bool AccountMembership::canDeleteWorkspace() const {
  return role == kOwner || granted(QStringLiteral("delete_workspace"));
}
bool AccountMembership::canViewBooks() const {
  if (role == kDataOperator) return false;
  // A custom role that can only sync is treated like a data operator. With sync_data and
  // review_data both on, the count is 2 and the books stay visible.
  if (isCustom() && grantedCount() == 1 && granted(QStringLiteral("sync_data"))) return false;
  return true;
}
bool AccountMembership::isReadOnly() const { return role == kViewer || (isCustom() && grantedCount() == 0); }

QString AccountMembership::roleLabel() const { return roleLabelOf(role); }

QString AccountMembership::roleSummary() const {
  if (role == kOwner) return QStringLiteral("Full access: team, company data, sync, and review.");
  if (role == kAdmin) return QStringLiteral("Can manage team, manage company data, sync, and review.");
  if (role == kAuditor) return QStringLiteral("Can view data and do audit review work.");
  if (role == kDataOperator)
    return QStringLiteral("Fetches Tally data, uploads it, and can delete company data. Sees no reports.");
  if (role == kViewer) return QStringLiteral("Can only view reports and company data.");
  if (role == kCustom)
    return isReadOnly() ? QStringLiteral("Custom access: view only.")
                        : QStringLiteral("Custom access: ") + simpleAccessLine() + QLatin1Char('.');
  return QStringLiteral("Member access in this account.");
}

QStringList AccountMembership::accessClauses() const {
  QStringList out;
  if (canSyncData()) out << QStringLiteral("Fetch data");
  if (canReview()) out << QStringLiteral("Review");
  if (canManageMembers()) out << QStringLiteral("Manage team");
  if (canManageCompanies()) out << QStringLiteral("Manage company data");
  if (canManageWorkspace()) out << QStringLiteral("Manage workspace");
  if (canDeleteWorkspace()) out << QStringLiteral("Delete workspace");
  // "View only" stands alone: a viewer, or a custom role with nothing granted, passes none of the
  // checks before it.
  if (isReadOnly()) out << QStringLiteral("View only");
  return out;
}

QString AccountMembership::simpleAccessLine() const {
  const QStringList c = accessClauses();
  // An unknown role has no clauses at all: it passes no check and is not read-only either.
  return c.isEmpty() ? QStringLiteral("Limited access") : c.join(QStringLiteral(" · "));
}

AccountMembership::Permissions permissionsForNamedRole(const QString& role) {
  // A throwaway membership without permissions puts the role through the same checks, so the two
  // cannot drift apart. "data_operator" gives true for sync_data and manage_company_data only;
  // "custom" gives all false.
  const AccountMembership m({}, {}, {}, role);
  const std::vector<QString>& k = accountPermissionKeys();
  return {{k[0], m.canSyncData()},        {k[1], m.canReview()},          {k[2], m.canManageMembers()},
          {k[3], m.canManageCompanies()}, {k[4], m.canManageWorkspace()}, {k[5], m.canDeleteWorkspace()}};
}

AccountMember AccountMember::fromJson(const Json& map) {
  AccountMember m;
  m.accountId = textField(map, "account_id", {});
  m.userEmail = textField(map, "user_email", {});
  m.role = textField(map, "role", {});
  m.status = textField(map, "status", {});
  m.permissions = readPermissions(map);
  m.invitationEmailStatus = textField(map, "invitation_email_status", QStringLiteral("not_sent"));
  m.invitationEmailError = optionalText(map, "invitation_email_error");
  return m;
}

AccountMembership AccountMember::asMembership() const {
  // The account name stays empty and the invitation fields are not carried over; the role label
  // and summary need neither.
  return AccountMembership(accountId, {}, userEmail, role, status, permissions);
}
QString AccountMember::roleLabel() const { return asMembership().roleLabel(); }
QString AccountMember::roleSummary() const { return asMembership().roleSummary(); }

QString WsMeta::accessClause(const QString& roleSummary) {
  QString t = roleSummary.trimmed();
  // The final stop goes first, so just the inner sentence breaks become dots: "Can sync. Sees no
  // reports." gives "Can sync · Sees no reports".
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  t.replace(QStringLiteral(". "), QStringLiteral(" · "));
  t.replace(QStringLiteral(" | "), QStringLiteral(" · "));
  return t;
}

QString WsMeta::shortDate(const QDateTime& time) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = localDate(time);
  // Needs a valid time: an invalid date has month 0, which would index before the table. Month
  // names are English in every locale.
  return QStringLiteral("%1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year());
}

QString WsMeta::relativeDay(const QDateTime& time) {
  const QDate then = localDate(time);
  const QDate today = localDate(Clock::instance().nowUtc());
  // Counts calendar days in local time, not spans of 24 hours: opened at 23:50 and read at 00:10
  // is "yesterday". A future time gives a negative count and reads "today".
  const qint64 days = then.daysTo(today);
  if (days < 1) return QStringLiteral("today");
  if (days == 1) return QStringLiteral("yesterday");
  if (days <= 6) return QStringLiteral("%1 days ago").arg(days);
  return shortDate(time);
}

// Parts without a value are skipped, so no separator dangles: an owned row with 3 companies,
// created 5 Mar 2024 and never opened, gives "3 companies · Created 5 Mar 2024".
QString WsMeta::line(const QString& accessClause, std::optional<qint64> companyCount,
                     const std::optional<QDateTime>& createdAt, const std::optional<QDateTime>& lastOpenedAt, bool owns,
                     bool resumeCard) {
  QStringList parts;
  if (companyCount) {
    if (*companyCount == 0)
      parts << QStringLiteral("No companies yet");
    else if (*companyCount == 1)
      parts << QStringLiteral("1 company");
    else
      parts << QStringLiteral("%1 companies").arg(*companyCount);
  }
  if (lastOpenedAt)
    parts << QStringLiteral("Last opened ") + (resumeCard ? relativeDay(*lastOpenedAt) : shortDate(*lastOpenedAt));
  if (!resumeCard && owns && createdAt) parts << QStringLiteral("Created ") + shortDate(*createdAt);
  // An unset count does not equal 0, so this note appears only for a known zero, together with "No
  // companies yet" from above.
  if (!resumeCard && companyCount == 0) parts << QStringLiteral("Nothing synced from Tally");
  if (!accessClause.isEmpty() && (resumeCard || !owns)) parts << accessClause;
  return parts.join(QStringLiteral(" · "));
}
