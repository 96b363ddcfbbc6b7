/*
 * Ties the notes id to its QML page, its title and the setup that hands its state the services.
 */
#include "note_screens.h"

#include "kits/base/screen_registry.h"

#include <QUrl>

void registerNoteScreens(NotesServices services) {
  ScreenRegistry::registerScreen(kNotesScreenId, QUrl(QStringLiteral("qrc:/Velmora/ExampleNotes/NotesScreen.qml")),
                                 QStringLiteral("Notes"),
                                 ScreenRegistry::givingServices<NotesScreenState>(std::move(services)));
}
