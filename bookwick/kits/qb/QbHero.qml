import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The headline card of an answer: family, question, figure, exact amount, basis and period, supporting
// lines in a soft box, and a closing note.
//   family; wording; figure; exact (text or null); basisLine; period; lines (list of texts); note (text or null)
OnbCard {
    id: root
    objectName: "qbHero"
    property string family
    property string wording
    property string figure
    property var exact: null
    property string basisLine
    property string period
    property var lines: []
    property var note: null
    readonly property bool hasExact: exact !== null && exact !== undefined
    readonly property bool hasNote: note !== null && note !== undefined
    readonly property bool hasLines: lines && lines.length > 0

    Column {
        width: parent.width

        StyledText {
            objectName: "qbHeroFamily"
            role: "reportKicker"
            width: parent.width
            text: QbKit.kicker(root.family)
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 7 }
        StyledText {
            objectName: "qbHeroWording"
            role: "reportTitle"
            width: parent.width
            text: root.wording
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14 }
        VText {
            objectName: "qbHeroFigure"
            readonly property var style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(root.Window.width))
            width: parent.width
            text: root.figure
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4; visible: root.hasExact }
        QbExactAmount {
            objectName: "qbHeroExact"
            visible: root.hasExact
            text: root.hasExact ? root.exact : ""
        }
        Item { width: 1; height: 4 }
        StyledText {
            objectName: "qbHeroBasis"
            role: "reportBody"
            width: parent.width
            text: root.basisLine
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "qbHeroPeriod"
            role: "reportBody"
            width: parent.width
            text: root.period
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12; visible: root.hasLines }
        Rectangle {
            objectName: "qbHeroLines"
            visible: root.hasLines
            width: parent.width
            height: linesColumn.implicitHeight + 24
            radius: 12
            color: AppColors.fill
            Column {
                id: linesColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                Repeater {
                    model: root.hasLines ? root.lines : []
                    delegate: QbExactAmount {
                        objectName: "qbHeroLine"
                        required property var modelData
                        text: modelData
                    }
                }
            }
        }
        Item { width: 1; height: 10; visible: root.hasNote }
        StyledText {
            objectName: "qbHeroNote"
            role: "reportBody"
            visible: root.hasNote
            width: parent.width
            text: root.hasNote ? root.note : ""
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
    }
}
