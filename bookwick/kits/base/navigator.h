#pragma once
// The app's one navigator: opens screens by id through the screen registry on the StackView that the
// root view hands it. Opening a page can be awaited until the page closes.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <vector>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

class Navigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged)
  Q_PROPERTY(int depth READ depth NOTIFY currentChanged)

 public:
  static Navigator& instance();
  // The screen shown in place of a view that fails to build.
  static QString errorScreenId();
  static Navigator* create(QQmlEngine*, QJSEngine*);

  // The root view's StackView wrapper (it offers openPage / replaceAllWith / replaceTop / closeTop).
  Q_INVOKABLE void setHost(QObject* host);
  QObject* host() const { return host_; }

  QString currentId() const;
  QObject* currentPage() const;
  // The page on the stack that `object` is part of (itself, or an ancestor by item or by owner); null when
  // it is part of none.
  QObject* pageHolding(const QObject* object) const;
  // The page right under `page` on the stack (null for the first page or one not on the stack).
  Q_INVOKABLE QObject* pageBelow(QObject* page) const;
  // What the current page was opened with (before a placeholder stood in for it).
  QVariantMap currentProperties() const;
  int depth() const { return static_cast<int>(pages_.size()); }

  // The view an id opens (the "not built yet" page for one without a view) and the properties it is given.
  QUrl viewFor(const QString& id) const;
  QVariantMap propertiesFor(const QString& id, const QVariantMap& properties = {}) const;
  // For a view that hosts a screen by id in place (a tab): replaces the page inside `slot` with the screen
  // `id` (none for ""), made as the navigator makes its pages; gives the new page. The slot owns it.
  Q_INVOKABLE QObject* fillSlot(QObject* slot, const QString& id, const QVariantMap& properties = {});
  // A slot's host gave new properties: each one that differs from what it gave before and that the page
  // declares is written to it, so the page hears them as its own changes; one the host did not change is left
  // as the page holds it. A placeholder page takes none. Gives how many were written.
  Q_INVOKABLE int handInputs(QObject* page, const QVariantMap& before, const QVariantMap& properties);

  // Pushes a page over the current one and gives its result once it closes.
  QCoro::Task<QVariant> push(QString id, QVariantMap properties = {});
  Q_INVOKABLE void open(const QString& id, const QVariantMap& properties = {});
  // The page takes the current one's place (no way back to it).
  Q_INVOKABLE void replace(const QString& id, const QVariantMap& properties = {});
  // The page becomes the only one on the stack.
  Q_INVOKABLE void replaceAll(const QString& id, const QVariantMap& properties = {});
  // The sign-in page of the setting in use alone on the stack: the set-up wizard's sign-in step on the
  // desktop (which goes straight home for a finished set-up), the sign-in screen on a phone.
  void replaceAllWithSignIn();
  // A page over the current one that lets it show through (the page draws its own see-through background),
  // fading in and, when it closes, out; 0 ms: no fade. Awaitable as push is.
  QCoro::Task<QVariant> pushOverlay(QString id, QVariantMap properties, int fadeInMs, int fadeOutMs);
  QObject* openOverlay(const QString& id, const QVariantMap& properties, int fadeInMs, int fadeOutMs);
  // Completes with the page's result once it has closed (at once for none).
  QCoro::Task<QVariant> awaitClose(QPointer<QObject> page);
  // Takes a page off the stack after the current frame wherever it stands; the pages above it stay.
  Q_INVOKABLE void removePageLater(QObject* page);
  // Closes the top page with a result for whoever awaited it.
  Q_INVOKABLE void pop(const QVariant& result = {});
  // The user's back action (a back control, Escape, Alt+Left, the mouse's back button): closes the top
  // page unless it is the only one or its `holdsBack` property is true; gives whether a page closed. A page
  // with a `takeBack()` function answering true took the back itself (and gives true).
  Q_INVOKABLE bool back();

  // A message over whatever is shown, with one button; completes once the user closed it.
  QCoro::Task<void> showNotice(QString title, QString text);
  Q_INVOKABLE void closeNotice();

 Q_SIGNALS:
  void currentChanged();
  void pageClosed(QObject* page);
  void noticeRequested(const QString& title, const QString& text);
  void noticeClosed();

 private:
  // One instance: QML reaches it through create() (a public constructor would make QML build its own).
  Navigator() = default;
  struct Page {
    QPointer<QObject> item;
    QString id;
    QVariantMap properties;
    int fadeOutMs = -1;  // an overlay's fade when it closes; -1: a plain page
  };
  enum class Mode { Push, Replace, ReplaceAll, Overlay };
  QObject* show(Mode mode, const QString& id, QVariantMap properties, int fadeInMs = 0, int fadeOutMs = -1);
  void remove(QObject* page);
  // Makes the page for `id`: its initial properties set, its state given its services, then completed.
  // Null when the view fails to build.
  QQuickItem* createPage(const QString& id, const QVariantMap& properties, QQuickItem* parent);
  void leave(QObject* page);
  // Deletes the pages that left once the StackView has let go of them.
  void releaseLeft();

  // A page that navigates while it is still being built (its state decided at once) is dropped as soon
  // as it is on the stack.
  bool opening_ = false;
  bool dropOpening_ = false;
  QPointer<QObject> host_;
  std::vector<Page> pages_;
  // Pages the navigator made that have left, until the StackView drops them.
  std::vector<QPointer<QQuickItem>> left_;
  QHash<QObject*, QVariant> results_;  // only for pages someone awaits
  QSet<QObject*> awaited_;
};
