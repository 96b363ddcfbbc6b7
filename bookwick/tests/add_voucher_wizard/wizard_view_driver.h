#pragma once
// Drives the wizard's views as a user does: items found by name among those shown, pressed at their centre,
// typed into with keys, and the search sheet narrowed and tapped.
#include "kits/base/message_helper.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace wizard_test {

// The wizard's screens over the synced company `guid`, with no local row, and the phone's screen ids known.
inline void registerSyncedCompanyWizard(const QString& guid) {
  class SyncedCompanyServices final : public AddVoucherWizardServices {
   public:
    explicit SyncedCompanyServices(QString guid) : guid_(std::move(guid)) {}
    QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return std::optional<QString>(guid_); }
    QCoro::Task<std::optional<Json>> localCompany(QString) override { co_return std::nullopt; }

   private:
    QString guid_;
  };
  registerAddVoucherWizardScreens(std::make_shared<SyncedCompanyServices>(guid));
  declareMobileScreenIds();
}

class WizardViewDriver {
 protected:
  // The sheets' slides run on the harness's animation clock; what comes over the network is waited for.
  WizardViewDriver() { h.stepAnimations(); }
  QmlHarness h;

  QList<QQuickItem*> shown(const char* name) const {
    QList<QQuickItem*> out;
    for (QQuickItem* i : itemsNamed(h.window()->contentItem(), QString::fromLatin1(name)))
      if (i->isVisible()) out << i;
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return out;
  }
  QQuickItem* one(const char* name, int index = 0) const {
    const auto items = shown(name);
    return index < items.size() ? items[index] : nullptr;
  }
  // Scrolls the step's body so that `item` is inside the window, as a user scrolls to reach it.
  void reveal(QQuickItem* item) {
    QQuickItem* scroll = one("wizardBodyScroll");
    auto* flick = scroll ? scroll->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!item || !flick || !flick->isAncestorOf(item)) return;
    const QRectF inFlick = item->mapRectToItem(flick, QRectF(0, 0, item->width(), item->height()));
    const QRectF view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (inScene.top() >= view.top() && inScene.bottom() <= view.bottom()) return;
    const qreal contentY = flick->property("contentY").toReal();
    const qreal room = flick->property("contentHeight").toReal() - flick->height();
    flick->setProperty("contentY", std::clamp(contentY + inFlick.center().y() - flick->height() / 2, 0.0, std::max(0.0, room)));
    h.settle();
  }
  // A press and release at the item's centre, as a finger or the mouse gives it.
  void tap(QQuickItem* item) {
    ASSERT_TRUE(item);
    reveal(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    ASSERT_TRUE(QRectF(QPointF(), QSizeF(h.window()->size())).contains(centre)) << item->objectName().toStdString();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre.toPoint());
    h.settle();
  }
  // Posts by the page's main button with the notices cleared first; whether the page then closed with a result
  // within a minute (posting goes to Tally and back).
  bool postedByTheMainButton(const std::optional<QVariant>& result) {
    MessageHelper::instance().clear();
    tap(one("wizardMain"));
    return h.settleUntil([&] { return result.has_value(); }, 60000);
  }
  void typeKeys(const QString& text) {
    for (QChar c : text) QTest::keyClick(h.window(), c.toLatin1());
  }
  // Types into a text box after selecting what it holds.
  void typeInto(QQuickItem* input, const QString& text) {
    tap(input);
    ASSERT_TRUE(input->hasActiveFocus()) << input->objectName().toStdString();
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    typeKeys(text);
    h.settle();
  }
  // The shown row named `rowName` whose `label` is `label`.
  QQuickItem* rowLabelled(const char* rowName, const QString& label) const {
    for (QQuickItem* r : shown(rowName))
      if (r->property("label").toString() == label) return r;
    return nullptr;
  }
  // Opens a picker, narrows the sheet by `search` when given, and taps the row labelled `label`.
  void pickInSheet(QQuickItem* field, const QString& search, const QString& label) {
    tap(field);
    chooseInSheet(search, label);
  }
  // In the sheet that is opening: narrows it by `search` when given and taps the row labelled `label`.
  void chooseInSheet(const QString& search, const QString& label) {
    ASSERT_TRUE(h.settleUntil([&] { return h.find(QStringLiteral("wizardSearchSheet")) != nullptr; }));
    h.settle();
    if (!search.isEmpty()) {
      typeKeys(search);
      h.settle();
    }
    QQuickItem* row = rowLabelled("wizardSheetRow", label);
    ASSERT_TRUE(row) << "no row " << label.toStdString();
    tap(row);
    ASSERT_TRUE(h.settleUntil([&] { return h.find(QStringLiteral("wizardSearchSheet")) == nullptr; }));
    h.settle();
  }
  QString valueOf(const char* name, int index = 0) const {
    QQuickItem* item = one(name, index);
    return item ? item->property("value").toString() : QStringLiteral("<none>");
  }
  QString textOf(const char* name, int index = 0) const {
    QQuickItem* item = one(name, index);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }
  // What the footer shows, caption to value.
  QMap<QString, QString> footer() const {
    QMap<QString, QString> out;
    for (QQuickItem* f : shown("wizardFigure")) out[f->property("caption").toString()] = f->property("value").toString();
    return out;
  }
  // What the review shows: each step's summary and the narration.
  QStringList reviewed() const {
    QStringList out;
    for (QQuickItem* i : shown("wizardReviewSection"))
      out << i->property("title").toString() + QStringLiteral(": ") + i->property("summary").toString();
    out << textOf("wizardNarration");
    return out;
  }
};

}  // namespace wizard_test
