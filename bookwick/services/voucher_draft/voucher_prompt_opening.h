#pragma once
// What the add-voucher wizard hands the voucher prompt when it opens it by screen id, so neither area links
// the other: the company, the reading client and resolver, the queue callbacks (none when nobody is signed
// in), the remote-id maker, the hand-over to manual entry and the pending-list opener.
#include "services/api/queue_api.h"

#include <QMetaType>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <qcoro/qcorotask.h>

class VoucherUnderstanding;
class VoucherUnderstandClient;
class VoucherPromptMasterResolver;

struct VoucherPromptOpening {
  QString companyGuid;
  QString companyName;  // empty when the opener has none
  std::shared_ptr<const VoucherUnderstandClient> client;
  std::shared_ptr<const VoucherPromptMasterResolver> resolver;
  std::function<QCoro::Task<PromptQueueAcknowledgement>(VoucherUnderstanding)> onPost;
  std::function<QCoro::Task<PromptQueueAcknowledgement>(std::vector<VoucherUnderstanding>)> onSendEntries;
  std::function<QString()> makeRemoteId;
  // The reading and the typed line; the wizard closes the prompt when it takes the entry over.
  std::function<void(const VoucherUnderstanding&, const QString&)> onContinueManually;
  std::function<void()> openPendingList;
};

using VoucherPromptOpeningPtr = std::shared_ptr<const VoucherPromptOpening>;
Q_DECLARE_METATYPE(VoucherPromptOpeningPtr)
