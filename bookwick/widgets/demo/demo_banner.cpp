/*
 * Decides whether the sample-data strip shows and what it says. Visibility needs an open sample
 * and an empty process-wide set of hiders, which HideDemoStripState objects join when complete and
 * leave on release or destruction. Changes to that set reach every scope through one shared
 * notifier, delayed to a later turn of the event loop.
 */
#include "widgets/demo/demo_banner.h"

#include "app_state/demo_mode.h"

#include <QSet>
#include <QTimer>

namespace demo_banner {

QString stripText(double width, const QString& companyName, const QString& bannerText) {
  if (width < kWideFrom) return companyName + QStringLiteral(" · sample data");
  return bannerText;
}

QString bannerTextFor(const QString& companyName) {
  return QStringLiteral("Sample data — ") + companyName + QStringLiteral(" · ") + DemoMode::periodLabel() +
         QStringLiteral(". Not a real client.");
}

}  // namespace demo_banner

namespace {
// The pointers serve only as identities and are never dereferenced here.
QSet<const HideDemoStripState*>& hiders() {
  static QSet<const HideDemoStripState*> set;
  return set;
}

// Raised by one after the frame in which the set of hiders changed.
class HidersChanged : public QObject {
  Q_OBJECT
 public:
  static HidersChanged& instance() {
    static HidersChanged* one = new HidersChanged();  // lives as long as the process
    return *one;
  }
  int value = 0;
  bool scheduled = false;
  void raiseAfterFrame() {
    // Several changes before the timer fires share one signal: two hides and a show raise value by
    // 1, not 3.
    if (scheduled) return;
    scheduled = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the signal, so a slot that changes the set again can schedule another
      // round.
      scheduled = false;
      ++value;
      Q_EMIT changed();
    });
  }
 Q_SIGNALS:
  void changed();
};
}  // namespace

DemoModeScopeState::DemoModeScopeState(QObject* parent) : QObject(parent) {
  connect(&demoViewsServices()->demoMode(), &DemoModePort::changed, this, &DemoModeScopeState::changed);
  connect(&HidersChanged::instance(), &HidersChanged::changed, this, &DemoModeScopeState::changed);
}

bool DemoModeScopeState::stripVisible() const {
  // The set is read live, so this answer may change before the delayed signal tells the bindings.
  return demoViewsServices()->demoMode().active().has_value() && hiders().isEmpty();
}

QString DemoModeScopeState::companyName() const {
  const auto open = demoViewsServices()->demoMode().active();
  return open ? open->companyName : QString();
}

void DemoModeScopeState::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  Q_EMIT changed();
}

QString DemoModeScopeState::stripText() const {
  const QString name = companyName();
  if (name.isEmpty()) return {};
  return demo_banner::stripText(width_, name, demo_banner::bannerTextFor(name));
}

int DemoModeScopeState::hiderCount() { return int(hiders().size()); }
int DemoModeScopeState::hidersChanged() { return HidersChanged::instance().value; }

void DemoModeScopeState::hide(const HideDemoStripState* hider) {
  const auto before = hiders().size();
  hiders().insert(hider);
  // Inserting the same hider twice leaves the size alone and signals nothing.
  if (hiders().size() != before) HidersChanged::instance().raiseAfterFrame();
}

void DemoModeScopeState::show(const HideDemoStripState* hider) {
  // A hider may be released and later destroyed; the second removal finds nothing, so it raises no
  // further change.
  if (hiders().remove(hider)) HidersChanged::instance().raiseAfterFrame();
}

void HideDemoStripState::componentComplete() { DemoModeScopeState::hide(this); }
HideDemoStripState::~HideDemoStripState() { DemoModeScopeState::show(this); }

#include "demo_banner.moc"
