#include "screens/mobile/voucher_prompt/prompt_sheets.h"

#include "core/async.h"
#include "core/json.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>

PromptSheets::PromptSheets(VoucherPromptScreenState* state) : QObject(state), state_(state) {}

QString PromptSheets::trimZeros(const QString& value) {
  static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d*$"));
  QString v = value.trimmed();
  if (!decimal.match(v).hasMatch()) return v;
  while (v.endsWith(QLatin1Char('0'))) v.chop(1);
  if (v.endsWith(QLatin1Char('.'))) v.chop(1);
  return v;
}

void PromptSheets::setNumberText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed();
}

QString PromptSheets::numberNote() const {
  if (!open_ || !error_.isEmpty()) return {};
  return QStringLiteral("Use the final total on the bill.");
}

bool PromptSheets::numberCanUse() const {
  bool ok = false;
  const double v = QString(text_).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  return open_ && !checking_ && ok && v > 0;
}

void PromptSheets::openBillTotal() {
  const auto& u = state_->understanding();
  if (!u || state_->busy() || !state_->canEditBillTotal(*u)) return;
  const QString gross = state_->barTotal();
  const std::optional<QString> requested = state_->requestedTotal();
  QString start;
  const Json totals = u->totals();
  if (requested) {
    start = *requested;
  } else if (totals.contains("gross")) {
    const Json& g = totals["gross"];
    start = g.is_string() ? json::toQString(g) : QString::fromStdString(g.dump());
  }
  text_ = trimZeros(start);
  error_.clear();
  keepLabel_ = QStringLiteral("Keep ") + gross;
  open_ = true;
  Q_EMIT changed();
}

void PromptSheets::useNumber() {
  if (!numberCanUse()) return;
  const QString value = QString(text_).remove(QLatin1Char(',')).trimmed();
  checking_ = true;
  Q_EMIT changed();
  launchAndLog([](QPointer<PromptSheets> self, QString v) -> QCoro::Task<void> {
    if (!self) co_return;
    auto job = self->state_->submitBillTotal(v);
    const std::optional<QString> refused = co_await std::move(job);
    if (!self) co_return;
    self->checking_ = false;
    if (refused) {
      self->error_ = *refused;
    } else {
      self->open_ = false;
      self->error_.clear();
    }
    Q_EMIT self->changed();
  }(this, value), QStringLiteral("[PROMPT] "));
}

void PromptSheets::keepNumber() {
  if (checking_) return;
  state_->keepBillTotal();
  closeNumber();
}

void PromptSheets::closeNumber() {
  open_ = false;
  error_.clear();
  Q_EMIT changed();
}
