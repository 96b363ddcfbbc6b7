#pragma once
// The preferences store: small device and user settings. The program uses an INI file in the app-support
// folder; tests install an in-memory store.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;
  virtual std::optional<QVariant> value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const QVariant& value) = 0;
  virtual void remove(const QString& key) = 0;
  virtual QStringList keys() const = 0;
  bool contains(const QString& key) const { return value(key).has_value(); }
  // The value as text when it is text (or a number/bool kept as text by the INI file).
  std::optional<QString> text(const QString& key) const;

  // The process store: the INI store in the app-support folder unless a test installed another.
  static PreferencesStore& instance();
  static void setInstance(PreferencesStore* store);  // caller keeps ownership; nullptr restores the default
};

class IniPreferencesStore final : public PreferencesStore {
 public:
  explicit IniPreferencesStore(QString filePath);
  ~IniPreferencesStore() override;
  std::optional<QVariant> value(const QString& key) const override;
  void setValue(const QString& key, const QVariant& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;
  QString filePath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

class MemoryPreferencesStore final : public PreferencesStore {
 public:
  std::optional<QVariant> value(const QString& key) const override;
  void setValue(const QString& key, const QVariant& value) override { values_[key] = value; }
  void remove(const QString& key) override { values_.remove(key); }
  QStringList keys() const override { return values_.keys(); }

 private:
  QMap<QString, QVariant> values_;
};

// Installs a store for one scope.
class ScopedPreferences {
 public:
  explicit ScopedPreferences(PreferencesStore& s) { PreferencesStore::setInstance(&s); }
  ~ScopedPreferences() { PreferencesStore::setInstance(nullptr); }
};
