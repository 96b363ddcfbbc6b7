import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One figure in a card: the amount (exact, or compact over its exact text), the direction and metadata, the
// basis line, the reason, and the doors to the entries behind it and to the snapshot. Holds no state.
//   hasFigure, exact, exactAmount, compactAmount, direction, metadata, basis, reason, missingText, ready;
//   signals openSnapshot(), showEntries().
OnbCard {
    id: card
    objectName: "simpleAnswerCard"
    property bool hasFigure: false
    property bool exact: false
    property string exactAmount
    property string compactAmount
    property string direction
    property string metadata
    property string basis
    property string reason
    property string missingText
    property bool ready: false
    signal openSnapshot()
    signal showEntries()

    component Line: StyledText {
        role: "caption"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    Column {
        width: parent.width
        spacing: 8
        Line { objectName: "simpleAnswerMissing"; visible: !card.hasFigure; role: "reportBody"; text: card.missingText }
        StyledText {
            objectName: "simpleAnswerExact"
            visible: card.hasFigure && card.exact
            width: parent.width
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(card.Window.width))
            font: style.font; color: style.color
            text: card.exactAmount
        }
        StyledText {
            objectName: "simpleAnswerCompact"
            visible: card.hasFigure && !card.exact
            width: parent.width
            readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(card.Window.width))
            font: style.font; color: style.color
            text: card.compactAmount
        }
        Line { objectName: "simpleAnswerExactCaption"; visible: card.hasFigure && !card.exact; text: card.exactAmount }
        Line { objectName: "simpleAnswerDirection"; visible: card.hasFigure && text !== ""; role: "labelStrong"; text: card.direction }
        Line { objectName: "simpleAnswerMetadata"; visible: card.hasFigure && text !== ""; text: card.metadata }
        Line { objectName: "simpleAnswerBasis"; text: card.basis }
        Line { objectName: "simpleAnswerReason"; visible: card.ready && text !== ""; text: card.reason }
        OnbTextAction { objectName: "simpleAnswerEntries"; visible: card.ready; label: "View entries behind this amount"; onTapped: card.showEntries() }
        OnbTextAction { objectName: "simpleAnswerSnapshot"; label: "Open customer snapshot"; onTapped: card.openSnapshot() }
    }
}
