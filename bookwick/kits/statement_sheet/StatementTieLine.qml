import QtQuick
import Velmora
import Velmora.StatementSheet

// Whether the statement's sides agree, in one sentence beside a mark: the tie sentence in grey with a
// check, or the issues in amber with an error outline.
Item {
    id: tie
    objectName: "statement-tie-line"
    property string sentence
    property var issues: []
    readonly property bool ties: !issues || issues.length === 0

    implicitHeight: Math.max(mark.height, sentenceText.implicitHeight)
    implicitWidth: mark.width + 8 + sentenceText.implicitWidth

    StatementMark {
        id: mark
        objectName: "statement-tie-mark"
        width: 15
        height: 15
        // Top-aligned with the sentence's first line.
        y: Math.max(0, (sentenceText.font.pixelSize * 1.4 - height) / 2)
        ties: tie.ties
        color: tie.ties ? AppColors.infoFg : AppColors.warningFg
    }
    VText {
        id: sentenceText
        objectName: "statement-tie-text"
        x: mark.width + 8
        width: tie.width - x
        text: StatementTexts.tieSentence(tie.sentence, tie.issues || [])
        font: AppTypography.statementTie.font
        lineHeight: 1.4
        wrapMode: Text.Wrap
        color: tie.ties ? AppColors.mutedText : AppColors.warningFg
    }
}
