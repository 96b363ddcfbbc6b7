#include "navigator.h"

#include "core/log.h"
#include "screen_ids.h"
#include "screen_registry.h"
#include "screen_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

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
  host_ = host;
  if (host) {
    connect(host, &QObject::destroyed, this, [this] {
      for (const Page& p : pages_) leave(p.item);
      pages_.clear();
      Q_EMIT currentChanged();
    });
  }
  Q_EMIT currentChanged();
}

QString Navigator::currentId() const { return pages_.empty() ? QString() : pages_.back().id; }

QObject* Navigator::currentPage() const { return pages_.empty() ? nullptr : pages_.back().item.data(); }

QVariantMap Navigator::currentProperties() const { return pages_.empty() ? QVariantMap() : pages_.back().properties; }

void Navigator::leave(QObject* page) {
  if (!page) return;
  if (auto* state = qobject_cast<ScreenState*>(page->property("screenState").value<QObject*>())) state->setShown(false);
  Q_EMIT pageClosed(page);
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

QObject* Navigator::show(Mode mode, const QString& id, QVariantMap properties) {
  if (!host_) {
    vlog::print(QStringLiteral("[NAV] no navigator host for ") + id);
    return nullptr;
  }
  const QUrl view = viewFor(id);
  // A view that cannot be compiled never reaches the StackView (a failed replace leaves it in a bad state).
  if (QQmlEngine* engine = qmlEngine(host_)) {
    QQmlComponent component(engine, view);
    if (component.isError()) {
      vlog::print(QStringLiteral("[NAV] could not open ") + id + QStringLiteral(": ") + component.errorString());
      if (id == errorScreenId()) return nullptr;
      return show(mode, errorScreenId(), {});
    }
  }
  const QVariantMap asked = properties;
  properties = propertiesFor(id, properties);
  const char* method = mode == Mode::Push ? "openPage" : mode == Mode::Replace ? "replaceTop" : "replaceAllWith";
  QVariant item;
  opening_ = true;
  dropOpening_ = false;
  QMetaObject::invokeMethod(host_, method, Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, view),
                            Q_ARG(QVariant, QVariant(properties)));
  opening_ = false;
  QObject* page = item.value<QObject*>();
  if (!page) {
    // A view that fails to build: the error page takes its place; the rest of the app keeps working.
    vlog::print(QStringLiteral("[NAV] could not open ") + id);
    if (id == errorScreenId()) return nullptr;
    return show(mode, errorScreenId(), {});
  }
  if (dropOpening_) {
    dropOpening_ = false;
    leave(page);
    return nullptr;
  }
  pages_.push_back(Page{page, id, asked});
  vlog::print(QStringLiteral("[NAV] showing ") + id);
  Q_EMIT currentChanged();
  return page;
}

QCoro::Task<QVariant> Navigator::push(QString id, QVariantMap properties) {
  QPointer<QObject> page = show(Mode::Push, id, std::move(properties));
  if (!page) co_return QVariant();
  QObject* key = page.data();
  awaited_.insert(key);
  while (page && !results_.contains(key)) {
    QObject* closed = co_await qCoro(this, &Navigator::pageClosed);
    if (closed == key) break;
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
  if (awaited_.contains(top.item.data())) results_.insert(top.item.data(), result);
  leave(top.item);
  QMetaObject::invokeMethod(host_, "closeTop");
  Q_EMIT currentChanged();
}

bool Navigator::back() {
  if (pages_.size() < 2 || !host_) return false;
  pop();
  return true;
}

QCoro::Task<void> Navigator::showNotice(QString title, QString text) {
  Q_EMIT noticeRequested(title, text);
  co_await qCoro(this, &Navigator::noticeClosed);
}

void Navigator::closeNotice() { Q_EMIT noticeClosed(); }
