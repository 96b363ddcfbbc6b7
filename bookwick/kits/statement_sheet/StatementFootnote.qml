import QtQuick
import Velmora
import Velmora.StatementSheet

// The note under a statement: what "—" means, then the screen's own sentence when it gives one.
VText {
    id: note
    objectName: "statement-footnote"
    property var extra: undefined
    text: StatementLook.footnoteText(note.extra)
    font: StatementLook.footnote.font
    lineHeight: 1.45
    wrapMode: Text.Wrap
    color: StatementLook.grey
}
