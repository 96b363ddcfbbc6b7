import QtQuick
import Velmora
import Velmora.StatementSheet

// The note under a statement: what "—" means, then the screen's own sentence when it gives one.
VText {
    id: note
    objectName: "statement-footnote"
    property var extra: undefined
    text: StatementTexts.footnoteText(note.extra)
    font: AppTypography.statementFootnote.font
    lineHeight: 1.45
    wrapMode: Text.Wrap
    color: AppColors.mutedText
}
