#pragma once
// The states of the voucher pages: the frame (light colours and the views' decisions, shared by every page
// of the area), the screen of one voucher (its read cycle over its type's kind) and a page pushed from it
// (an entry page or the About page, drawn from the reply the screen kept).
#include "final/voucher_snapshots/voucher_snapshot_kind.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/voucher_door/voucher_door.h"

#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// What a pushed page is given: its type, the reply it shows, the company and what it shows of it.
struct VoucherSubPageInputs {
  const VoucherSnapshotKind* kind = nullptr;
  std::shared_ptr<const Json> reply;
  VoucherScope scope;
  QString companyName;
  QString action;  // an entry row's action, or "about"
};
Q_DECLARE_METATYPE(VoucherSubPageInputs)

class VoucherFrameState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the voucher pages' states")
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(bool showAbout READ showAbout NOTIFY frameChanged)
  Q_PROPERTY(QString aboutTooltip READ aboutTooltip NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* blocks READ blocks CONSTANT)
  // The report kit's light set, whatever the app's theme.
  Q_PROPERTY(QColor pageColor READ pageColor CONSTANT)
  Q_PROPERTY(QColor cardColor READ cardColor CONSTANT)
  Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
  Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)

 public:
  explicit VoucherFrameState(QObject* parent = nullptr);
  virtual QString title() const = 0;
  virtual bool showAbout() const = 0;
  virtual QString aboutTooltip() const = 0;
  KeyedListModelBase* blocks() const { return blocks_; }
  const std::vector<voucher_snapshot::Block>& blockList() const { return blocks_->rows(); }
  // The block of that key, or null.
  const voucher_snapshot::Block* block(const QString& key) const;
  QColor pageColor() const;
  QColor cardColor() const;
  QColor borderColor() const;
  QColor accentColor() const;
  Q_INVOKABLE QColor familyColor(int family) const;

  // The views' decisions.
  Q_INVOKABLE bool backIsIcon(double textScale) const { return voucher_snapshot::backIsIcon(textScale); }
  Q_INVOKABLE bool moneyRowStacked(double textScale) const { return voucher_snapshot::moneyRowStacked(textScale); }
  Q_INVOKABLE double prominentSize(double width) const { return voucher_snapshot::prominentSize(width); }
  Q_INVOKABLE double moneyBoxWidth(double measured, double rowWidth) const {
    return voucher_snapshot::moneyBoxWidth(measured, rowWidth);
  }
  // {lead, digits, paise} when the amount breaks into pieces; empty when it is drawn whole.
  Q_INVOKABLE QVariantMap amountPieces(const QString& shown, double measured, double available) const;
  // A text row keeps label and value on one line when both fit, 12 apart.
  Q_INVOKABLE bool textRowInline(double label, double value, double width) const { return label + 12 + value <= width; }

  // A row or disclosure header tapped; About pressed.
  Q_INVOKABLE void tap(const QString& action);
  Q_INVOKABLE void openAbout();
  QCoro::Task<void> tapFlow(QString action);

 Q_SIGNALS:
  void frameChanged();

 protected:
  virtual void rebuild() = 0;
  // The page an entry action opens; none when the page holds no reply.
  virtual std::optional<VoucherSubPageInputs> subPage(const QString& action) const = 0;
  void setBlocks(std::vector<voucher_snapshot::Block> blocks);
  QStringList open_;

 private:
  KeyedListModel<voucher_snapshot::Block>* blocks_;
};

// One voucher's page: reads its reply through its loader and shows it by its type.
class VoucherSnapshotScreenState : public VoucherFrameState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Content content READ content NOTIFY frameChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY frameChanged)
  Q_PROPERTY(QString scrollKey READ scrollKey NOTIFY frameChanged)

 public:
  enum class Content { Loading, Failed, Unavailable, Available };
  Q_ENUM(Content)
  explicit VoucherSnapshotScreenState(QObject* parent = nullptr);

  // The type, from the screen id the page was opened on.
  void setKind(const VoucherSnapshotKind* kind) { kind_ = kind; }
  const VoucherSnapshotKind* kind() const { return kind_; }
  // The page's inputs: the first call reads; later ones read again only for another scope or loader.
  void setInputs(VoucherScope scope, QString companyName, VoucherSnapshotLoader loader);
  Q_INVOKABLE void open(const QString& companyGuid, const QString& voucherGuid, const QString& noteType,
                        const QString& companyName, const QVariant& loader);
  Q_INVOKABLE void retry() override;
  // One read; public so a test awaits it.
  QCoro::Task<void> load();

  Content content() const;
  QString messageText() const;
  QString scrollKey() const;
  QString title() const override;
  bool showAbout() const override;
  QString aboutTooltip() const override;
  const Json* reply() const { return reply_.get(); }
  const VoucherScope& scope() const { return scope_; }

 protected:
  void rebuild() override;
  std::optional<VoucherSubPageInputs> subPage(const QString& action) const override;
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { rebuild(); }

 private:
  bool available() const;
  const VoucherSnapshotKind* kind_ = nullptr;
  VoucherScope scope_;
  QString companyName_;
  VoucherSnapshotLoader loader_;
  bool started_ = false;
  VoucherScope asked_;  // the scope of the running (or last) read
  std::shared_ptr<const Json> reply_;
};

// An entry page or the About page of a kept reply; it reads nothing.
class VoucherSubPageState : public VoucherFrameState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit VoucherSubPageState(QObject* parent = nullptr);
  void setInputs(VoucherSubPageInputs inputs);
  Q_INVOKABLE void open(const QVariant& inputs);
  QString title() const override { return page_.title; }
  bool showAbout() const override { return page_.about; }
  QString aboutTooltip() const override;

 protected:
  void rebuild() override;
  std::optional<VoucherSubPageInputs> subPage(const QString& action) const override;

 private:
  VoucherSubPageInputs inputs_;
  VoucherSubPage page_;
};
