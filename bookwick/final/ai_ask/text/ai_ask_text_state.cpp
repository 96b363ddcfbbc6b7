#include "ai_ask_text_state.h"


namespace ai_ask {
AiAskLanguageScope::AiAskLanguageScope(QQuickItem* parent) : QQuickItem(parent) {}

AiAskLanguageScope::~AiAskLanguageScope() {
  // QQuickItem's destructor takes this item and its children off their parents, and the texts below look
  // for their scope again on each move. Done here, they look while this scope is still whole and find
  // they have left it; from QQuickItem's destructor they would read a scope that is half gone.
  setParentItem(nullptr);
  while (!childItems().isEmpty()) childItems().constFirst()->setParentItem(nullptr);
}

void AiAskLanguageScope::change(AiAskLanguageScopeValue next) {
  const bool notify = next.updateShouldNotify(value_);
  value_ = std::move(next);
  if (notify) Q_EMIT scopeChanged();
}

void AiAskLanguageScope::setLanguage(const QString& language) {
  AiAskLanguageScopeValue next = value_;
  next.language = language;
  change(std::move(next));
}

void AiAskLanguageScope::setTranslator(AiAskTranslator* translator) {
  AiAskLanguageScopeValue next = value_;
  next.translator = translator;
  change(std::move(next));
}

void AiAskLanguageScope::setNames(const QStringList& names) {
  AiAskLanguageScopeValue next = value_;
  next.names = names;
  change(std::move(next));
}

AiAskLanguageScope* AiAskLanguageScope::maybeOf(QQuickItem* item) {
  for (QQuickItem* at = item; at; at = at->parentItem())
    if (auto* scope = qobject_cast<AiAskLanguageScope*>(at)) return scope;
  return nullptr;
}

AiAskTextState::AiAskTextState(QObject* parent) : QObject(parent) {
  connect(&translated_, &AiAskTranslatedText::shownChanged, this, &AiAskTextState::shownChanged);
  translated_.setVisible(true);
}

AiAskTextState::~AiAskTextState() { translated_.setVisible(false); }

void AiAskTextState::setTarget(QQuickItem* item) {
  if (target_ == item) return;
  target_ = item;
  Q_EMIT targetChanged();
  findScope();
}

void AiAskTextState::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  Q_EMIT textChanged();
  rebuild();
}

void AiAskTextState::setFromModel(bool fromModel) {
  if (fromModel_ == fromModel) return;
  fromModel_ = fromModel;
  Q_EMIT textChanged();
  rebuild();
}

QString AiAskTextState::shown() const { return translatedView_ ? translated_.shown() : text_; }

void AiAskTextState::findScope() {
  // Watch every ancestor's parent: a move anywhere up the tree can bring another scope.
  for (const auto& c : parentWatch_) disconnect(c);
  parentWatch_.clear();
  for (QQuickItem* at = target_; at; at = at->parentItem())
    parentWatch_.append(connect(at, &QQuickItem::parentChanged, this, &AiAskTextState::findScope));
  AiAskLanguageScope* scope = AiAskLanguageScope::maybeOf(target_);
  if (scope != scope_) {
    disconnect(scopeWatch_);
    scope_ = scope;
    if (scope_) scopeWatch_ = connect(scope_, &AiAskLanguageScope::scopeChanged, this, &AiAskTextState::rebuild);
  }
  rebuild();
}

void AiAskTextState::rebuild() {
  const QString before = shown();
  const bool wasTranslated = translatedView_;
  const std::optional<AiAskLanguageScopeValue> value =
      scope_ ? std::optional<AiAskLanguageScopeValue>(scope_->value()) : std::nullopt;
  translatedView_ = aiAskUsesTranslatedView(value, text_, fromModel_);
  const QString language = value ? value->language : QString();
  // Set before the text changes when the new language needs it, after the text changes when it no
  // longer does, so no text is ever shaped in a font without its script.
  const QString family = language == QLatin1String("hi")   ? QStringLiteral("Noto Sans Devanagari")
                         : language == QLatin1String("gu") ? QStringLiteral("Noto Sans Gujarati")
                                                           : QString();
  if (!family.isEmpty() && family != fontFamily_) {
    fontFamily_ = family;
    Q_EMIT fontFamilyChanged();
  }
  if (translatedView_) translated_.update(text_, *value);
  if (shown() != before || wasTranslated != translatedView_) Q_EMIT shownChanged();
  if (family.isEmpty() && !fontFamily_.isEmpty()) {
    fontFamily_ = family;
    Q_EMIT fontFamilyChanged();
  }
}

}  // namespace ai_ask
