#pragma once
// One voucher type as the shared frame sees it: its texts, its call and check, and the blocks of its body,
// entry pages and About page. Each type's screen file gives one; the frame's states draw any of them.
#include "core/call_route.h"
#include "core/json.h"
#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>
#include <qcoro/qcorotask.h>
#include <utility>

// The scope any type's page is given: the two GUIDs, and a note's type.
struct VoucherScope {
  QString companyGuid, voucherGuid, noteType;
  bool sameAs(const VoucherScope& o) const {
    return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid && noteType == o.noteType;
  }
  QVariantMap toMap() const;
};

// A page pushed from a body: its title, whether it offers About, and its blocks.
struct VoucherSubPage {
  QString title;
  bool about = false;
  std::vector<voucher_snapshot::Block> blocks;
};

class VoucherSnapshotKind {
 public:
  virtual ~VoucherSnapshotKind() = default;
  virtual QString shellTitle(const VoucherScope& scope) const = 0;
  virtual QString failureText(const VoucherScope& scope) const = 0;
  virtual QString unavailableText() const = 0;
  virtual QString aboutTooltip() const { return QStringLiteral("About this voucher"); }
  virtual QString scrollKey(const Json& reply) const = 0;
  // The type's API object's load over `route` (the shared cloud client when null).
  virtual QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const = 0;
  // Throws before any call for a scope the type cannot read.
  virtual void checkScope(const VoucherScope&) const {}
  virtual void validate(const Json& reply, const VoucherScope& scope) const = 0;
  // The available body of a checked reply; `open` holds the keys of the open disclosures.
  virtual std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                                    const QStringList& open) const = 0;
  // The page an entry row's action opens (the row's `action`).
  virtual VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                               const VoucherScope& scope) const = 0;
  virtual VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const = 0;
};

// A type whose page texts are fixed and whose read, check and blocks are the type's own functions: each
// type's screen file fills one.
class VoucherTypeScreen final : public VoucherSnapshotKind {
 public:
  struct Texts {
    QString shellTitle, failureText, unavailableText, scrollKey;
  };
  struct Parts {
    QCoro::Task<Json> (*load)(CallRoutePtr route, VoucherScope scope);
    void (*validate)(const Json& reply, const VoucherScope& scope);
    std::vector<voucher_snapshot::Block> (*body)(const Json& reply, const QString& company, const QStringList& open);
    VoucherSubPage (*entry)(const Json& reply, const QString& company, const QString& action, const VoucherScope& scope);
    VoucherSubPage (*about)(const Json& reply, const QString& company, const VoucherScope& scope);
  };
  VoucherTypeScreen(Texts texts, Parts parts) : texts_(std::move(texts)), parts_(parts) {}

  QString shellTitle(const VoucherScope&) const override { return texts_.shellTitle; }
  QString failureText(const VoucherScope&) const override { return texts_.failureText; }
  QString unavailableText() const override { return texts_.unavailableText; }
  QString scrollKey(const Json&) const override { return texts_.scrollKey; }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override {
    return parts_.load(std::move(route), std::move(scope));
  }
  void validate(const Json& reply, const VoucherScope& scope) const override { parts_.validate(reply, scope); }
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override {
    return parts_.body(reply, company, open);
  }
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override {
    return parts_.entry(reply, company, action, scope);
  }
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override {
    return parts_.about(reply, company, scope);
  }

 private:
  Texts texts_;
  Parts parts_;
};

// The kind a screen id of the drill-down draws; null for another id.
const VoucherSnapshotKind* voucherSnapshotKindFor(const QString& screenId);
