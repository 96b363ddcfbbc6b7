#pragma once
// Registers the notes screen; its state is given `services` as each page opens.
#include "tests/example_area/notes_screen_state.h"

#include <QString>

// The area's own id: a program's area adds its ids to kits/base/screen_ids.h instead.
inline const QString kNotesScreenId = QStringLiteral("exampleNotes");

void registerNoteScreens(NotesServices services = {});
