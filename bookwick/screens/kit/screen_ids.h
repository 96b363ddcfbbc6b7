#pragma once
// Every screen id in one place. C++ names them `ScreenIds::appShell`; QML reads the `ScreenIds` singleton
// (`Navigator.open(ScreenIds.assistant)`). An id opened that no area registered is a warning.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One line per screen; the constants, the QML properties and the list below all come from it.
#define VELMORA_SCREEN_IDS(X) \
  X(splash)                   \
  X(appShell)                 \
  X(dbCorrupt)                \
  X(appError)                 \
  X(noCompany)                \
  X(login)                    \
  X(signup)                   \
  X(otpVerification)          \
  X(forgotPassword)           \
  X(resetPassword)            \
  X(accountSelection)         \
  X(accountSettings)          \
  X(onboardingFlow)           \
  X(mobileOnboardingFlow)     \
  X(syncProcess)              \
  X(desktopProfile)           \
  X(dashboard)                \
  X(analyticsDeck)            \
  X(mobileAnalytics)          \
  X(mobileProfile)            \
  X(assistant)                \
  X(mobileVoucherEntry)       \
  X(mobileVoucherInbox)       \
  X(companySwitcher)          \
  X(completeProfile)          \
  X(signedInDevices)          \
  X(deleteAccount)            \
  X(onbSalesDeck)             \
  X(onbReceivablesDeck)       \
  X(onbChaseDeck)             \
  X(onbPayablesDeck)          \
  X(onbStockDeck)             \
  X(onbBurnDeck)              \
  X(onbRunwayDeck)            \
  X(salesBillSnapshot)        \
  X(customerSnapshot)         \
  X(universalVoucherDrilldown) \
  X(sqlLabStock)              \
  X(stockSnapshot)            \
  X(finalQuestionDrill)       \
  X(salesOrderSnapshot)       \
  X(billDueDateJourney)       \
  X(gstReturns)               \
  X(gstRegister)              \
  X(gstReconciliation)        \
  X(gstBooksMatch)            \
  X(questionEntityPicker)     \
  X(payingSpeedQuestion)      \
  X(finalQuestionAnswer)

namespace ScreenIds {
#define VELMORA_SCREEN_ID_CONSTANT(name) inline const QString name = QStringLiteral(#name);
VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_CONSTANT)
#undef VELMORA_SCREEN_ID_CONSTANT
// Every id above, in that order.
QStringList all();
}  // namespace ScreenIds

// The ids as read-only properties of the QML singleton `ScreenIds`.
class ScreenIdsForQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ScreenIds)
  QML_SINGLETON
#define VELMORA_SCREEN_ID_PROPERTY(name) Q_PROPERTY(QString name READ name CONSTANT)
  VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_PROPERTY)
#undef VELMORA_SCREEN_ID_PROPERTY

 public:
  using QObject::QObject;
#define VELMORA_SCREEN_ID_READ(name) \
  QString name() const { return ScreenIds::name; }
  VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_READ)
#undef VELMORA_SCREEN_ID_READ
};
