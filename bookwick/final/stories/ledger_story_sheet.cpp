#include "final/stories/ledger_story_sheet.h"

#include "kits/base/navigator.h"
#include "final/stories/stories_screen_ids.h"

LedgerStorySheetState::LedgerStorySheetState(QObject* parent) : ScreenState(parent), story_(new LedgerStoryState(this)) {}

void LedgerStorySheetState::open(const QVariantMap& properties) {
  openWith(properties.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerStorySheetInputs>>());
}

void LedgerStorySheetState::openWith(std::shared_ptr<const LedgerStorySheetInputs> inputs) {
  in_ = std::move(inputs);
  if (in_ && in_->story) story_->setInputs(*in_->story);
  Q_EMIT changed();
}

QString LedgerStorySheetState::period() const {
  if (!in_) return {};
  return ledger_story::dateText(in_->fromDate) + QStringLiteral(" – ") + ledger_story::dateText(in_->toDate);
}

QString LedgerStorySheetState::message() const {
  if (hasStory()) return {};
  return in_ && !in_->message.isEmpty() ? in_->message : QStringLiteral("This breakdown is unavailable.");
}

namespace {
QVariantMap sheetProperties(LedgerStorySheetInputs inputs) {
  return {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerStorySheetInputs>(std::move(inputs)))}};
}
}  // namespace

QCoro::Task<void> openLedgerStorySheet(LedgerStorySheetInputs inputs) {
  co_await Navigator::instance().push(ScreenIds::ledgerStorySheet, sheetProperties(std::move(inputs)));
}
