/*
 * Answers which master a typed name means by asking an index built once from one company's
 * masters. The factory checks the company, fixes a revision and builds the index; each query then
 * turns the index's resolution into status text, choices and a selection. The index is shared and
 * const, so queries change nothing.
 */
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <QCryptographicHash>

using namespace voucher_entities;

namespace {

// The fields are copied once into a shared const object, which copies of the choice then share.
VoucherPromptChoice choiceOf(const VoucherEntity& e) {
  return {e.guid(), e.name(), std::make_shared<const Json>(e.fields())};
}

}  // namespace

VoucherPromptMasterResolver VoucherPromptMasterResolver::fromMasters(const QString& companyGuid,
                                                                     const VoucherMasters& masters) {
  const Json map = masters.toPromptMasters();
  // Masters that carry no company guid pass this check; only a different one is refused.
  if (const Json* company = json::present(map["company"], "company_guid"); company && json::valueText(*company) != companyGuid)
    throw FormatError(kOtherCompany);
  // Without a revision the content's own hash serves, so equal masters give equal revisions.
  const QString revision =
      masters.revision ? *masters.revision
                       : QString::fromLatin1(QCryptographicHash::hash(json::dump(map), QCryptographicHash::Sha256).toHex());
  return VoucherPromptMasterResolver(VoucherEntityIndex::fromMasters(companyGuid, map, revision));
}

VoucherPromptMatches VoucherPromptMasterResolver::match(const QString& companyGuid, const QString& kindName,
                                                        const QString& typed) const {
  VoucherPromptMatches out;
  const std::optional<VoucherEntityKind> kind = kindNamed(kindName);
  // An unknown kind is answered here, with no choices, before the index is asked.
  if (!kind) {
    out.status = statusName(VoucherResolutionStatus::missing);
    out.message = kChooseKind;
    return out;
  }
  const VoucherEntityResolution r = index_->resolve(typed, *kind, companyGuid);
  out.status = statusName(r.status);
  for (const VoucherEntity& e : r.candidates) out.choices.push_back(choiceOf(e));
  if (const auto selected = r.selected()) out.selected = choiceOf(*selected);
  out.message = r.message;
  return out;
}

QCoro::Task<VoucherPromptMatches> VoucherPromptMasterResolver::resolve(QString companyGuid, QString kindName,
                                                                       QString typed) const {
  co_return match(companyGuid, kindName, typed);
}
