#pragma once
// The six-digit code input's controller and rules: what it keeps of what is typed or pasted (digits only,
// the first six), when it reports a finished code (a user edit that leaves exactly six), and how each of
// its six boxes is drawn. The screen owns it (as it would a text controller) and hands it to the view.
#include "kits/base/keyed_list_model.h"

#include <QString>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>
#include <optional>

class AuthCodeInput : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY boxesChanged)
  Q_PROPERTY(KeyedListModelBase* boxes READ boxes CONSTANT)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  static constexpr int kLength = 6;
  using Validator = std::function<std::optional<QString>(const QString& text)>;

  struct Box {
    int slot = 0;   // its place, which is its key
    QString digit;  // "" while empty
    bool filled = false;
    bool active = false;
    bool operator==(const Box&) const = default;
  };

  explicit AuthCodeInput(QObject* parent = nullptr);

  // What the field keeps of a text: its ASCII digits, the first six of them.
  static QString kept(const QString& typed);
  // The boxes for a text of n digits: box i holds digit i when i < n; it is active while the field has
  // focus and i == n, or n == 6 and i == 5.
  static std::array<Box, kLength> boxStates(const QString& text, bool focused);

  QString text() const { return text_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool focused() const { return focused_; }
  void setFocused(bool focused);
  // The six boxes as drawn; they follow the text and the focus.
  KeyedListModel<Box>* boxes() const { return boxes_; }
  QString errorText() const { return errorText_; }

  // The user typed or pasted: keeps what the rules keep and gives the text the field holds now. A change
  // that leaves six digits reports the code once; a disabled field takes nothing.
  Q_INVOKABLE QString edit(const QString& typed);
  // The program sets the text (clearing after a refused code): never reports a code.
  Q_INVOKABLE void setText(const QString& text);
  // The form validates on demand only: the validator sees the current text; gives whether it passed.
  void setValidator(Validator validator) { validator_ = std::move(validator); }
  Q_INVOKABLE bool validate();
  void clearError();

 Q_SIGNALS:
  void textChanged();
  void enabledChanged();
  void boxesChanged();
  void errorTextChanged();
  // Six digits were entered by the user.
  void completed(const QString& code);

 private:
  void store(const QString& text);
  QString text_;
  bool enabled_ = true;
  bool focused_ = false;
  QString errorText_;
  Validator validator_;
  KeyedListModel<Box>* boxes_;
};
