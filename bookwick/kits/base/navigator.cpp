#include "navigator.h"

#include "kits/base/app_info.h"
#include "core/async.h"
#include "core/log.h"
// The error page and the first page after signing out belong to the areas that own them.
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screen_registry.h"
#include "screen_state.h"
#include "modal_await.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

#include <algorithm>

Navigator& Navigator::instance() {
  static Navigator* navigator = new Navigator();  // lives as long as the process; QML never owns it
  return *navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*) {
  Navigator* n = &instance();
  QQmlEngine::setObjectOwnership(n, QQmlEngine::CppOwnership);
  return n;
}

void Navigator::setHost(QObject* host) {
  for (const Page& p : pages_) leave(p.item);
  pages_.clear();
  // The old host's pages are ours to delete, whether or not it still shows them.
  for (const QPointer<QQuickItem>& item : std::exchange(left_, {}))
    if (item) item->deleteLater();
  host_ = host;
  if (host) {
    connect(host, &QObject::destroyed, this, [this] {
      for (const Page& p : pages_) leave(p.item);
      pages_.clear();
      for (const QPointer<QQuickItem>& item : std::exchange(left_, {}))
        if (item) item->deleteLater();
      Q_EMIT currentChanged();
    });
  }
  Q_EMIT currentChanged();
}

QString Navigator::currentId() const { return pages_.empty() ? QString() : pages_.back().id; }

QObject* Navigator::currentPage() const { return pages_.empty() ? nullptr : pages_.back().item.data(); }

QObject* Navigator::pageHolding(const QObject* object) const {
  for (const QObject* o = object; o;) {
    for (const Page& p : pages_)
      if (p.item == o) return p.item.data();
    const auto* item = qobject_cast<const QQuickItem*>(o);
    o = item && item->parentItem() ? item->parentItem() : o->parent();
  }
  return nullptr;
}

QObject* Navigator::pageBelow(QObject* page) const {
  for (size_t i = 1; i < pages_.size(); ++i)
    if (pages_[i].item == page) return pages_[i - 1].item.data();
  return nullptr;
}

QVariantMap Navigator::currentProperties() const { return pages_.empty() ? QVariantMap() : pages_.back().properties; }

void Navigator::leave(QObject* page) {
  if (!page) return;
  if (auto* state = qobject_cast<ScreenState*>(page->property("screenState").value<QObject*>())) state->setShown(false);
  if (auto* item = qobject_cast<QQuickItem*>(page)) left_.emplace_back(item);
  Q_EMIT pageClosed(page);
}

void Navigator::releaseLeft() {
  // The StackView hands an item it did not make back to its first parent (none) when it lets go of it.
  std::vector<QPointer<QQuickItem>> keep;
  for (const QPointer<QQuickItem>& item : std::exchange(left_, {})) {
    if (!item) continue;
    if (item->parentItem()) keep.push_back(item);
    else item->deleteLater();
  }
  left_ = std::move(keep);
}

QString Navigator::errorScreenId() { return ScreenIds::appError; }

QUrl Navigator::viewFor(const QString& id) const {
  // A typo or a screen whose area was never registered: the program still shows the "not built yet"
  // page, and screen tests fail on the warning.
  if (!ScreenRegistry::isKnown(id)) qWarning("[NAV] no screen registered as \"%s\"", qUtf8Printable(id));
  return ScreenRegistry::viewFor(id).value_or(ScreenRegistry::notBuiltView());
}

QVariantMap Navigator::propertiesFor(const QString& id, const QVariantMap& properties) const {
  if (ScreenRegistry::viewFor(id)) return properties;
  // The page that stands in knows only which screen it stands for.
  QVariantMap placeholder;
  placeholder.insert(QStringLiteral("screenId"), id);
  placeholder.insert(QStringLiteral("title"), ScreenRegistry::titleFor(id));
  return placeholder;
}

QQuickItem* Navigator::createPage(const QString& id, const QVariantMap& properties, QQuickItem* parent) {
  // Made in the context of what hosts it (as a StackView or a Loader would): its bindings end with it.
  QObject* holder = parent ? static_cast<QObject*>(parent) : host_.data();
  QQmlEngine* engine = qmlEngine(holder);
  QQmlContext* context = qmlContext(holder);
  if (!engine || !context) return nullptr;
  QQmlComponent component(engine, viewFor(id));
  if (component.isError()) {
    vlog::print(QStringLiteral("[NAV] could not open ") + id + QStringLiteral(": ") + component.errorString());
    return nullptr;
  }
  QObject* object = component.beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    vlog::print(QStringLiteral("[NAV] could not open ") + id + QStringLiteral(": ") + component.errorString());
    delete object;
    return nullptr;
  }
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  if (parent) {
    item->setParent(parent);
    item->setParentItem(parent);
  }
  component.setInitialProperties(item, propertiesFor(id, properties));
  // Before completeCreate: the view's Component.onCompleted then starts a state that has its services.
  if (const ScreenRegistry::StateSetup setup = ScreenRegistry::setupFor(id)) {
    if (QObject* state = item->property("screenState").value<QObject*>()) setup(state);
  }
  component.completeCreate();
  return item;
}

int Navigator::handInputs(QObject* page, const QVariantMap& before, const QVariantMap& properties) {
  if (!page || !page->property("screenSlotPage").toBool()) return 0;
  if (page->objectName() == QStringLiteral("notBuiltScreen")) return 0;
  int changed = 0;
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    const auto was = before.constFind(it.key());
    if (was != before.cend() && was.value() == it.value()) continue;
    QQmlProperty property(page, it.key());
    if (!property.isValid() || !property.isWritable()) continue;
    if (property.read() == it.value()) continue;
    if (property.write(it.value())) ++changed;
  }
  return changed;
}

QObject* Navigator::fillSlot(QObject* slotObject, const QString& id, const QVariantMap& properties) {
  auto* slot = qobject_cast<QQuickItem*>(slotObject);
  if (!slot) return nullptr;
  for (QQuickItem* child : slot->childItems()) {
    if (!child->property("screenSlotPage").toBool()) continue;
    if (auto* state = qobject_cast<ScreenState*>(child->property("screenState").value<QObject*>())) state->setShown(false);
    child->setVisible(false);
    child->setParentItem(nullptr);
    child->setParent(nullptr);
    child->deleteLater();
  }
  if (id.isEmpty()) return nullptr;
  QQuickItem* page = createPage(id, properties, slot);
  if (!page) page = createPage(errorScreenId(), {}, slot);
  if (!page) return nullptr;
  page->setProperty("screenSlotPage", true);
  QQmlProperty(page, QStringLiteral("anchors.fill")).write(QVariant::fromValue(slot));
  return page;
}

QObject* Navigator::show(Mode mode, const QString& id, QVariantMap properties, int fadeInMs, int fadeOutMs) {
  if (ScreenRegistry::DoorPtr door = ScreenRegistry::doorFor(id)) {
    launchAndLog([](ScreenRegistry::DoorPtr d, QVariantMap p) -> QCoro::Task<void> {
      auto job = d->open(std::move(p));
      co_await std::move(job);
    }(std::move(door), std::move(properties)), QStringLiteral("[NAV] ") + id + QStringLiteral(": "));
    return nullptr;
  }
  if (!host_) {
    vlog::print(QStringLiteral("[NAV] no navigator host for ") + id);
    return nullptr;
  }
  const QVariantMap asked = properties;
  opening_ = true;
  dropOpening_ = false;
  QQuickItem* page = createPage(id, properties, nullptr);
  if (!page) {
    // A view that fails to build: the error page takes its place; the rest of the app keeps working.
    opening_ = false;
    if (id == errorScreenId()) return nullptr;
    return show(mode, errorScreenId(), {});
  }
  // Gone with the StackView at the latest, in its order (after it lets go of its items).
  page->setParent(host_);
  QVariant shown;
  if (mode == Mode::Overlay) {
    QMetaObject::invokeMethod(host_, "openOverlayPage", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, QVariant::fromValue(page)),
                              Q_ARG(QVariant, fadeInMs));
  } else {
    const char* method = mode == Mode::Push ? "openPage" : mode == Mode::Replace ? "replaceTop" : "replaceAllWith";
    QMetaObject::invokeMethod(host_, method, Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, QVariant::fromValue(page)));
  }
  opening_ = false;
  releaseLeft();
  if (shown.value<QObject*>() != page) {
    vlog::print(QStringLiteral("[NAV] could not open ") + id);
    delete page;
    if (id == errorScreenId()) return nullptr;
    return show(mode, errorScreenId(), {});
  }
  if (dropOpening_) {
    dropOpening_ = false;
    leave(page);
    return nullptr;
  }
  pages_.push_back(Page{page, id, asked, mode == Mode::Overlay ? std::max(0, fadeOutMs) : -1});
  vlog::print(QStringLiteral("[NAV] showing ") + id);
  Q_EMIT currentChanged();
  return page;
}

QCoro::Task<QVariant> Navigator::push(QString id, QVariantMap properties) {
  if (ScreenRegistry::DoorPtr door = ScreenRegistry::doorFor(id)) {
    auto job = door->open(std::move(properties));
    co_return co_await std::move(job);
  }
  auto job = awaitClose(show(Mode::Push, id, std::move(properties)));
  co_return co_await std::move(job);
}

QCoro::Task<QVariant> Navigator::pushOverlay(QString id, QVariantMap properties, int fadeInMs, int fadeOutMs) {
  auto job = awaitClose(show(Mode::Overlay, id, std::move(properties), fadeInMs, fadeOutMs));
  co_return co_await std::move(job);
}

QObject* Navigator::openOverlay(const QString& id, const QVariantMap& properties, int fadeInMs, int fadeOutMs) {
  return show(Mode::Overlay, id, properties, fadeInMs, fadeOutMs);
}

void Navigator::removePageLater(QObject* page) {
  QTimer::singleShot(0, this, [this, p = QPointer<QObject>(page)] {
    if (p) remove(p);
  });
}

void Navigator::remove(QObject* page) {
  const auto it = std::find_if(pages_.begin(), pages_.end(), [page](const Page& p) { return p.item == page; });
  if (it == pages_.end() || !host_) return;
  if (it + 1 == pages_.end()) {
    pop();
    return;
  }
  // The first page is the app itself: it is replaced, never taken away from under the others.
  if (it == pages_.begin()) return;
  const Page gone = *it;
  pages_.erase(it);
  QMetaObject::invokeMethod(host_, "removePage", Q_ARG(QVariant, QVariant::fromValue(gone.item.data())));
  leave(gone.item);
  releaseLeft();
  Q_EMIT currentChanged();
}

QCoro::Task<QVariant> Navigator::awaitClose(QPointer<QObject> page) {
  if (!page) co_return QVariant();
  QObject* key = page.data();
  awaited_.insert(key);
  if (!results_.contains(key)) {
    // One wake-up for this page alone. Waiting on pageClosed itself would be woken once per page that
    // left, and pages leave several at a time (replaceAll, the host going): the later wake-ups would
    // reach a wait that had already ended.
    async_detail::Signal closedSignal;
    bool fired = false;
    auto fire = [&closedSignal, &fired] {
      if (fired) return;
      fired = true;
      Q_EMIT closedSignal.fired();
    };
    connect(this, &Navigator::pageClosed, &closedSignal, [key, fire](QObject* closed) mutable {
      if (closed == key) fire();
    });
    connect(page.data(), &QObject::destroyed, &closedSignal, fire);
    co_await qCoro(&closedSignal, &async_detail::Signal::fired);
  }
  awaited_.remove(key);
  co_return results_.take(key);
}

void Navigator::open(const QString& id, const QVariantMap& properties) { show(Mode::Push, id, properties); }

// Replacing destroys the pages it removes, and the caller is often one of them (its state object
// runs the code that navigates): the pages leave at once, the stack changes on the next turn.
void Navigator::replace(const QString& id, const QVariantMap& properties) {
  if (opening_) {
    dropOpening_ = true;
  } else if (!pages_.empty()) {
    const Page top = pages_.back();
    pages_.pop_back();
    leave(top.item);
  }
  QTimer::singleShot(0, this, [this, id, properties] { show(Mode::Replace, id, properties); });
}

void Navigator::replaceAllWithSignIn() {
  if (AppInfo::isPhone()) replaceAll(ScreenIds::login);
  else replaceAll(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
}

void Navigator::replaceAll(const QString& id, const QVariantMap& properties) {
  if (opening_) dropOpening_ = true;
  const std::vector<Page> old = std::move(pages_);
  pages_.clear();
  for (auto it = old.rbegin(); it != old.rend(); ++it) leave(it->item);
  QTimer::singleShot(0, this, [this, id, properties] { show(Mode::ReplaceAll, id, properties); });
}

void Navigator::pop(const QVariant& result) {
  if (pages_.size() < 2 || !host_) return;
  const Page top = pages_.back();
  pages_.pop_back();
  // A page's view closes with what QML holds (a picked row is a script object): its awaiter gets plain data.
  const QVariant plain = result.metaType() == QMetaType::fromType<QJSValue>() ? result.value<QJSValue>().toVariant() : result;
  if (awaited_.contains(top.item.data())) results_.insert(top.item.data(), plain);
  leave(top.item);
  if (top.fadeOutMs >= 0)
    QMetaObject::invokeMethod(host_, "closeTopFaded", Q_ARG(QVariant, top.fadeOutMs));
  else
    QMetaObject::invokeMethod(host_, "closeTop");
  releaseLeft();
  Q_EMIT currentChanged();
}

bool Navigator::back() {
  if (pages_.size() < 2 || !host_) return false;
  // A page in the middle of something it must finish (a save) holds the way back for that time.
  if (QObject* page = currentPage(); page && page->property("holdsBack").toBool()) return false;
  // A page may take the back itself first (a ledger closes its open month before the page closes).
  if (QObject* page = currentPage(); page && page->metaObject()->indexOfMethod("takeBack()") >= 0) {
    QVariant taken;
    if (QMetaObject::invokeMethod(page, "takeBack", Q_RETURN_ARG(QVariant, taken)) && taken.toBool()) return true;
  }
  pop();
  return true;
}

QCoro::Task<void> Navigator::showNotice(QString title, QString text) {
  const ModalOpen up;
  Q_EMIT noticeRequested(title, text);
  co_await waitForSignal(this, &Navigator::noticeClosed, std::chrono::milliseconds(-1));
}

void Navigator::closeNotice() { Q_EMIT noticeClosed(); }
