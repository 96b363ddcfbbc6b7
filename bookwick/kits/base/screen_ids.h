#pragma once
// How an area names its screen ids. The ids themselves live with the area that owns them
// (`screens/<area>/<area>_screen_ids.h`), so adding or renaming one rebuilds only what names it:
//
//   #define VELMORA_GST_SCREEN_IDS(X) X(gstReturns, "GST Data") X(gstRegister, "Purchase Register")
//   VELMORA_DECLARE_SCREEN_IDS(declareGstScreenIds, VELMORA_GST_SCREEN_IDS)
//
// gives the C++ constants `ScreenIds::gstReturns` ... and `declareGstScreenIds()`, which the area's register
// function calls first: every id is then known to the registry (a placeholder with that title until the area
// registers its view, whatever order the areas register in) and is a property of the QML singleton
// `ScreenIds` (`Navigator.open(ScreenIds.gstReturns)`). An id opened that no area declared or registered is a
// warning.
#include <QString>
#include <QStringList>
#include <initializer_list>

struct ScreenIdDeclaration {
  const QString& id;
  const char* title;  // of the "not built yet" page, until a view comes
};

namespace ScreenIds {
// Registers a placeholder for each id no area registered yet; a view or door already registered stays.
void declare(std::initializer_list<ScreenIdDeclaration> ids);
// Every id declared so far, in the order the areas declared them.
QStringList all();
}  // namespace ScreenIds

#define VELMORA_SCREEN_ID_CONSTANT_(name, title) inline const QString name = QStringLiteral(#name);
#define VELMORA_SCREEN_ID_DECLARATION_(name, title) ScreenIdDeclaration{ScreenIds::name, title},
#define VELMORA_DECLARE_SCREEN_IDS(declareFunction, LIST)                   \
  namespace ScreenIds {                                                    \
  LIST(VELMORA_SCREEN_ID_CONSTANT_)                                        \
  }                                                                        \
  inline void declareFunction() { ScreenIds::declare({LIST(VELMORA_SCREEN_ID_DECLARATION_)}); }
