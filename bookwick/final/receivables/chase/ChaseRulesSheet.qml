pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// "How this list is made": the chase list's rules, one paragraph each, in a sheet that scrolls.
BottomSheet {
    id: sheet
    objectName: "chase-rules-sheet"
    property var paragraphs: []
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    onClosed: answered()
    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Flickable {
        implicitHeight: Math.min(rulesColumn.implicitHeight + 32, 2000)
        contentHeight: rulesColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: rulesColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
            InfoSheetHeader {
                title: StyledText { role: "reportName"; weight: Font.Bold; text: "How this list is made" }
            }
            Repeater {
                model: sheet.paragraphs
                delegate: StyledText {
                    required property var modelData
                    width: rulesColumn.width
                    wrapMode: Text.Wrap
                    role: "reportBody"
                    text: modelData
                }
            }
        }
    }
}
