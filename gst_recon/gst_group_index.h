#pragma once
// Tally's account groups indexed by GUID and by normalised name, with the bounded walk up the parent chain
// to the predefined group a ledger finally sits under.
#include "gst_recon/gst_ledger_decision_types.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace gst_recon {

struct GstGroupNode {
  QString guid;
  QString name;
  QString parentName;
  QString reservedName;
  // A parent that is named but cannot be told apart: one shared instance, empty GUID and name.
  static const GstGroupNode& broken();
};

enum class GstGroupRefusal { noParent, brokenChain, noReservedName, cycle, tooDeep };
QString gstName(GstGroupRefusal refusal);

struct GstGroupResolution {
  std::optional<QString> group;  // the predefined group's exact name
  std::optional<GstGroupRefusal> refusal;
  static GstGroupResolution of(QString group) { return {std::move(group), std::nullopt}; }
  static GstGroupResolution refused(GstGroupRefusal r) { return {std::nullopt, r}; }
  bool isA(const QString& reservedGroup) const;
  // "group:<name>" or "refused:<refusal>"
  QString text() const;
};

class GstGroupIndex {
 public:
  static constexpr int kMaxWalk = 40;

  explicit GstGroupIndex(std::vector<GstGroupNode> nodes);

  const std::vector<GstGroupNode>& nodes() const { return nodes_; }
  const GstGroupNode* byGuid(const QString& guid) const;
  QSet<QString> guidsNamed(const QString& name) const;

  // The group a parent name points to; nullptr for none (no parent, or the top "Primary"), or the
  // broken node when the name is unknown or shared by several groups.
  const GstGroupNode* lookup(const QString& parentName) const;
  // The predefined group above `node`, or why none can be found.
  GstGroupResolution walk(const GstGroupNode& node) const;

  // The 28 predefined group names, spelled as Tally spells them.
  static const QStringList& recognised();

 private:
  std::vector<GstGroupNode> nodes_;
  QHash<QString, int> byGuid_;
  QHash<QString, QSet<QString>> byName_;
};

// A company's masters as the server keeps them, in the order Tally gave them.
struct GstLedgerSnapshot {
  std::vector<GstTallyMaster> ledgers;
  std::vector<GstTallyMaster> groups;
  std::vector<GstLedgerRecord> ledgerRecords() const;
  GstGroupIndex groupIndex() const;
};

}  // namespace gst_recon
