// The wizard's frame: the top bar's texts, the rail, the footer's figures and the moves between steps.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "widgets/message_helper.h"

#include <QVariantMap>

AddVoucherWizardScreenState::Body AddVoucherWizardScreenState::body() const {
  const int i = draft_.step;
  if (isInventoryMode()) {
    static const Body order[] = {Body::Basics, Body::Party, Body::Items, Body::Taxes};
    return i < 4 ? order[i] : Body::Review;
  }
  return i == 0 ? Body::Basics : i == 1 ? Body::LedgerLines : Body::Review;
}

QString AddVoucherWizardScreenState::typeBadge() const {
  if (draft_.voucherType)
    return (draft_.voucherType->primaryType + QStringLiteral(" · ") + draft_.voucherType->name).toUpper();
  return draft_.voucherPrimary.toUpper();
}

QString AddVoucherWizardScreenState::companyLine() const {
  return companyName_.value_or(QStringLiteral("—")) + QStringLiteral("   ·   ") + fyLabel();
}

QString AddVoucherWizardScreenState::fyLabel() const {
  const QDate d = date_.date();
  const int start = d.month() <= 3 ? d.year() - 1 : d.year();
  return QStringLiteral("FY %1-%2").arg(start).arg((start + 1) % 100, 2, 10, QLatin1Char('0'));
}

QString AddVoucherWizardScreenState::railHeader() const {
  return QStringLiteral("STEPS  ·  %1 OF %2").arg(draft_.step + 1).arg(steps().size());
}

QVariantList AddVoucherWizardScreenState::railRows() const {
  QVariantList rows;
  const auto list = steps();
  for (int i = 0; i < list.size(); ++i)
    rows.append(QVariantMap{{"title", list[i].title},
                            {"subtitle", list[i].subtitle},
                            {"number", QString::number(i + 1)},
                            {"state", i < draft_.step ? "done" : i == draft_.step ? "current" : "later"}});
  return rows;
}

QString AddVoucherWizardScreenState::stepTitle() const {
  const auto list = steps();
  return list.value(std::min<qsizetype>(draft_.step, list.size() - 1)).title;
}

QString AddVoucherWizardScreenState::stepDescription() const {
  const auto list = steps();
  return list.value(std::min<qsizetype>(draft_.step, list.size() - 1)).description;
}

QVariantList AddVoucherWizardScreenState::footerFigures() const {
  const voucher_draft::DraftFigures f = figures();
  auto figure = [](const char* caption, double value) {
    return QVariantMap{{"caption", QString::fromLatin1(caption)}, {"value", voucher_draft::money(value)}};
  };
  if (isInventoryMode())
    return {figure("Taxable", f.taxableTotal), figure("GST", f.gstTotal), figure("Invoice total", f.roundedTotal)};
  return {figure("Debit", f.drTotal), figure("Credit", f.crTotal), figure("Difference", f.drTotal - f.crTotal)};
}

QString AddVoucherWizardScreenState::mainButtonText() const {
  if (posting_) return QStringLiteral("Posting…");
  if (lastStep()) return QStringLiteral("Post to Tally");
  const QString next = steps().value(draft_.step + 1).title;
  return QStringLiteral("Continue to ") + next.section(QLatin1Char(' '), 0, 0).toLower();
}

void AddVoucherWizardScreenState::goNext() {
  if (lastStep()) {
    post();
    return;
  }
  if (blockedBy(draft_.step)) return;
  draft_.flaggedFields.clear();
  ++draft_.step;
  Q_EMIT changed();
}

void AddVoucherWizardScreenState::goBack() {
  if (draft_.step > 0) {
    draft_.flaggedFields.clear();
    --draft_.step;
    Q_EMIT changed();
    return;
  }
  Q_EMIT closeRequested(false);
}

void AddVoucherWizardScreenState::saveDraftNotice() {
  MessageHelper::showWarning(this, QStringLiteral("Drafts are not stored yet — finish the steps and post, or keep this screen open."));
}
