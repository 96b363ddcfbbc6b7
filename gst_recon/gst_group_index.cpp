/*
 * Indexes account groups by GUID and by normalised name, and climbs from a group through its
 * parents to a predefined one. The constructor fills both maps, and lookup turns a parent name
 * into one node by way of them. The walk repeats that lookup until a reserved name is recognised
 * or a refusal explains why it stopped. Parents are linked by name only, so a name shared by two
 * GUIDs breaks the chain instead of picking one.
 */
#include "gst_recon/gst_group_index.h"

#include "gst_recon/tally_reserved_name.h"

#include <QStringList>

namespace gst_recon {

namespace {
QString norm(const QString& t) { return TallyReservedName::normalise(t); }

const QHash<QString, QString>& byNormalised() {
  static const QHash<QString, QString> map = [] {
    QHash<QString, QString> m;
    for (const auto& n : GstGroupIndex::recognised()) m.insert(norm(n), n);
    return m;
  }();
  return map;
}
}  // namespace

// Recognised by its address, not its contents, so callers must compare pointers and never copy it.
const GstGroupNode& GstGroupNode::broken() {
  static const GstGroupNode node;
  return node;
}

QString gstName(GstGroupRefusal refusal) {
  // Indexed by the enum's value, so the order here must follow GstGroupRefusal.
  static const char* const names[] = {"noParent", "brokenChain", "noReservedName", "cycle", "tooDeep"};
  return QString::fromLatin1(names[int(refusal)]);
}

bool GstGroupResolution::isA(const QString& reservedGroup) const { return group && norm(*group) == norm(reservedGroup); }

// Exactly one of group and refusal must be set, as of() and refused() ensure; with neither, the
// dereference below is undefined.
QString GstGroupResolution::text() const {
  if (group) return QStringLiteral("group:") + *group;
  return QStringLiteral("refused:") + gstName(*refusal);
}

const QStringList& GstGroupIndex::recognised() {
  static const QStringList names = {
      "Bank Accounts",          "Bank OD A/c",        "Branch / Divisions",  "Capital Account",
      "Cash-in-Hand",           "Current Assets",     "Current Liabilities", "Deposits (Asset)",
      "Direct Expenses",        "Direct Incomes",     "Duties & Taxes",      "Fixed Assets",
      "Indirect Expenses",      "Indirect Incomes",   "Investments",         "Loans & Advances (Asset)",
      "Loans (Liability)",      "Misc. Expenses (ASSET)", "Provisions",      "Purchase Accounts",
      "Reserves & Surplus",     "Sales Accounts",     "Secured Loans",       "Stock-in-Hand",
      "Sundry Creditors",       "Sundry Debtors",     "Suspense A/c",        "Unsecured Loans"};
  return names;
}

GstGroupIndex::GstGroupIndex(std::vector<GstGroupNode> nodes) : nodes_(std::move(nodes)) {
  for (int i = 0; i < int(nodes_.size()); ++i) {
    const auto& n = nodes_[size_t(i)];
    if (!n.guid.isEmpty()) byGuid_.insert(n.guid, i);
    const QString key = norm(n.name);
    // A group without a GUID still enters its name here, so lookup finds the name taken rather
    // than unique to another group.
    if (!key.isEmpty()) byName_[key].insert(n.guid);
  }
}

// The pointer leads into nodes_ and lasts only as long as this index.
const GstGroupNode* GstGroupIndex::byGuid(const QString& guid) const {
  const auto it = byGuid_.constFind(guid);
  return it == byGuid_.constEnd() ? nullptr : &nodes_[size_t(*it)];
}

QSet<QString> GstGroupIndex::guidsNamed(const QString& name) const { return byName_.value(norm(name)); }

const GstGroupNode* GstGroupIndex::lookup(const QString& parentName) const {
  const QString key = norm(parentName);
  if (key.isEmpty() || key.endsWith(QLatin1String("primary"))) return nullptr;
  const auto it = byName_.constFind(key);
  if (it == byName_.constEnd() || it->size() != 1) return &GstGroupNode::broken();
  const GstGroupNode* node = byGuid(*it->constBegin());
  // A single group of that name but without a GUID cannot be reached by GUID either.
  return node ? node : &GstGroupNode::broken();
}

GstGroupResolution GstGroupIndex::walk(const GstGroupNode& start) const {
  QSet<QString> visited;
  const GstGroupNode* node = &start;
  for (int step = 0; step < kMaxWalk; ++step) {
    // Only the reserved name counts, so a renamed predefined group still resolves; the start group
    // itself may be the answer.
    const auto found = byNormalised().constFind(norm(node->reservedName));
    if (found != byNormalised().constEnd()) return GstGroupResolution::of(*found);
    const QString key = node->guid.isEmpty() ? QStringLiteral("name:") + norm(node->name) : node->guid;
    if (visited.contains(key)) return GstGroupResolution::refused(GstGroupRefusal::cycle);
    visited.insert(key);
    const GstGroupNode* parent = lookup(node->parentName);
    if (!parent) return GstGroupResolution::refused(GstGroupRefusal::noReservedName);
    if (parent == &GstGroupNode::broken()) return GstGroupResolution::refused(GstGroupRefusal::brokenChain);
    // A group that is its own parent ends as noReservedName; without this test the next step would
    // call it a cycle, as it does for A under B under A.
    if (!parent->guid.isEmpty() && parent->guid == node->guid)
      return GstGroupResolution::refused(GstGroupRefusal::noReservedName);
    node = parent;
  }
  return GstGroupResolution::refused(GstGroupRefusal::tooDeep);
}

std::vector<GstLedgerRecord> GstLedgerSnapshot::ledgerRecords() const {
  std::vector<GstLedgerRecord> out;
  out.reserve(ledgers.size());
  // Filled by position, so the order must match GstLedgerRecord's fields.
  for (const auto& m : ledgers) out.push_back({m.guid, m.name, m.parentName, m.taxType, m.gstDutyHead});
  return out;
}

GstGroupIndex GstLedgerSnapshot::groupIndex() const {
  std::vector<GstGroupNode> nodes;
  nodes.reserve(groups.size());
  for (const auto& m : groups) nodes.push_back({m.guid, m.name, m.parentName, m.reservedName});
  return GstGroupIndex(std::move(nodes));
}

}  // namespace gst_recon
