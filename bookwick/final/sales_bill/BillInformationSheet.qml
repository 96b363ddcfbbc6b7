import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// "About this bill": the basis and period, then a note per field the state keeps. A scrollable bottom
// sheet with a drag handle, at most 0.8 of the window's height.
//   title, basis, notes ([{key, lines}]); answered() when it closes.
BottomSheet {
    id: sheet
    objectName: "billInformationSheet"
    property string title
    property string basis
    property var notes: []
    signal answered()
    dragHandle: true
    maxHeightRatio: 0.8
    sheetColor: OnbPalette.card
    edgeColor: OnbPalette.border
    onClosed: answered()

    contentItem: Flickable {
        implicitHeight: column.implicitHeight + 32
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetHeader {
                title: VText {
                    objectName: "billInformationTitle"
                    readonly property var style: OnbPalette.reportTitle(OnbPalette.context)
                    text: sheet.title
                    wrapMode: Text.Wrap
                    font: style.font
                    color: style.color
                }
            }
            VText {
                objectName: "billInformationBasis"
                width: parent.width
                wrapMode: Text.Wrap
                readonly property var style: OnbPalette.reportBody(OnbPalette.context)
                text: sheet.basis
                font: style.font
                color: style.color
            }
            // A Repeater: a few notes in a sheet that scrolls as a whole.
            Repeater {
                model: sheet.notes
                VText {
                    required property var modelData
                    objectName: "billInformationNote-" + modelData.key
                    width: column.width
                    wrapMode: Text.Wrap
                    readonly property var style: OnbPalette.reportBody(OnbPalette.context)
                    text: modelData.lines.join("\n")
                    font: style.font
                    color: style.color
                }
            }
        }
    }
}
